// Screen readers: the page's text in the accessibility tree as Chromium
// hands it to assistive technology (Accessibility.getFullAXTree): after
// opening an article, its first page's words are there, in a live region
// that is announced politely; the page has a heading and a language; a menu
// is announced with its keys and a picture with its title and makers (from
// the issue), a popup alone; the field that takes the keys is labelled with
// the keys of its screen; axe-core finds no violation on the menus, a page,
// the help popup and the end.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { issue, menuSection, longArticle, screenSection, submenuSection, submenu } = require('./issue_facts.js');

const s = h.session();

const Intro = h.presses(' ', ' ');

// The names and values of every node in the page's accessibility tree.
async function accessibleText(page) {
    const session = await page.createCDPSession();
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    await session.detach();
    const texts = [];
    for (const n of nodes) {
        if (n.ignored)
            continue;
        for (const v of [n.name, n.value])
            if (v && typeof v.value === 'string' && v.value.trim() !== '')
                texts.push(v.value);
    }
    return { nodes, text: texts.join('\n') };
}

const axeViolations = h.axeViolations;

test('an article\'s first page is in the accessibility tree, in a polite live region', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key)];
    const native = h.nativeScreens(keys, s.dir);
    await h.walk(reader, keys, native);
    const firstPage = native.waits.at(-1).rows;
    // Its lines of words (the pager's prompt among them), as they stand on the screen.
    const lines = firstPage.map((r) => r.trim()).filter((r) => /[A-Za-z]{3}/.test(r) && !/[\u2500-\u259f]/.test(r));
    assert.ok(lines.length >= 10, `a page of text: ${lines.length} lines`);
    await h.waitInPage(reader.page, 'the screen text', (line) =>
        document.getElementById('screen-text').textContent.includes(line), lines[0]);
    const { nodes, text } = await accessibleText(reader.page);
    for (const line of lines)
        assert.ok(text.includes(line), `in the accessibility tree: ${JSON.stringify(line)}`);
    // What holds them: announced politely, whole.
    const live = await reader.page.evaluate(() => {
        const el = document.getElementById('screen-text');
        return { live: el.getAttribute('aria-live'), atomic: el.getAttribute('aria-atomic') };
    });
    assert.deepEqual(live, { live: 'polite', atomic: 'true' });
    const headings = nodes.filter((n) => !n.ignored && n.role && n.role.value === 'heading');
    assert.ok(headings.some((n) => n.name && n.name.value === 'Brisquell Magazine'), 'the page\'s heading');
    assert.equal(await reader.page.evaluate(() => document.documentElement.lang), 'en');

    // The next page replaces the text.
    await reader.press(h.press('PageDown'));
    const next = h.nativeScreens([...keys, h.press('PageDown')], s.dir).waits.at(-1).rows;
    const nextLine = next.map((r) => r.trim()).find((r) => /[A-Za-z]{3}/.test(r) && !lines.includes(r));
    await h.waitInPage(reader.page, 'the second page\'s text', (line) =>
        document.getElementById('screen-text').textContent.includes(line), nextLine);
    // (a line of the first page that is neither on the second nor in the page's title)
    const title = await reader.page.title();
    const gone = lines.find((line) => !title.includes(line) && !next.some((r) => r.includes(line)));
    assert.ok(gone, 'a line only the first page has');
    assert.ok(!(await accessibleText(reader.page)).text.includes(gone), `the first page's text is gone: ${gone}`);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('axe-core finds no violation on the menus, an article page, the help popup, the key bar and the end', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'F1', 'x', 'Escape', 'Escape', 'I')];
    const native = h.nativeScreens(keys, s.dir);
    // The screens to check, by the key wait they are at.
    const check = new Set([0, 2, 3, 4, 5]);
    for (let i = 0; i < native.waits.length; ++i) {
        await reader.nextWait();
        if (check.has(i))
            assert.deepEqual(await axeViolations(reader.page), [], `axe-core at wait ${i} (${native.waits[i].place})`);
        if (i === 4) {
            await reader.page.click('#key-bar-toggle');
            assert.deepEqual(await axeViolations(reader.page), [], 'axe-core with the key bar open');
        }
        await reader.press(keys[i]);
    }
    await reader.untilEnded();
    assert.deepEqual(await axeViolations(reader.page), [], 'axe-core at the end');
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

const liveText = (page) => page.evaluate(() => document.getElementById('screen-text').textContent);
const keysLabel = (page) => page.evaluate(() => {
    const el = document.activeElement;
    return el && el.closest('#screen') ? el.getAttribute('aria-label') : `focus elsewhere: ${el && el.tagName}`;
});

test('the live text names the keys of each menu, a picture by its title and makers, and the popup alone', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const page = reader.page;
    const screenItem = screenSection.items.find((it) => it.credits);
    const keys = [...Intro, ...h.presses(submenuSection.key, submenu.key, 'Escape', 'Escape', screenSection.key,
        screenItem.key, 'x', 'Escape', menuSection.key, longArticle.key, 'F1', 'x', 'F2')];
    const native = h.nativeScreens(keys, s.dir);
    // The waits to look at, by the place the native reader tells there.
    const menus = new Map([['', issue], [submenuSection.key, submenuSection], [`${submenuSection.key}/${submenu.key}`, submenu]]);
    const heard = [];
    for (let i = 0; i < native.waits.length; ++i) {
        const w = native.waits[i];
        await reader.nextWait();
        // A popup (the help, the save dialog at the last wait) and the words of it: of the part of each row that changed.
        const popup = w.place.endsWith('/help') || i === native.waits.length - 1;
        const under = i > 0 ? native.waits[i - 1].rows : null;
        const changed = popup ? w.rows.map((r, y) => {
            const a = [...r], was = [...under[y]];
            const at = a.findIndex((c, x) => c !== was[x]);
            const end = a.length - [...a].reverse().findIndex((c, x) => c !== was[a.length - 1 - x]);
            return at < 0 ? '' : a.slice(at, end).join('');
        }) : [];
        const popupWords = changed.join(' ').match(/[A-Za-z]{4,}/g) || [];
        await h.waitInPage(page, 'the live text of this screen', (line) =>
            document.getElementById('screen-text').textContent.includes(line),
        popup ? popupWords.at(-1) || ''
            : w.rows.map((r) => r.replace(/[\u2500-\u259f]/g, ' ').trim()).filter((r) => /[a-z]{3}/i.test(r)).at(-1) || '');
        // (the issue's shape may come after the first screen, and what is said of it then)
        const first = menus.has(w.place) ? `${[...(menus.get(w.place).sections || menus.get(w.place).items)]
            .find((e) => menus.get(w.place).shows.includes(e.key)).key}: ` : i === 0 ? issue.introCredits[0] : '';
        await h.waitInPage(page, `the live text to say ${first}`, (part) =>
            document.getElementById('screen-text').textContent.includes(part), first);
        const text = await liveText(page), label = await keysLabel(page);
        if (menus.has(w.place)) {
            const m = menus.get(w.place);
            const offered = (m.sections || m.items).filter((e) => m.shows.includes(e.key));
            assert.ok(offered.length > 0, `the menu at "${w.place}" shows keys`);
            for (const e of offered) {
                assert.ok(text.includes(`${e.key}: ${e.title}`), `the live text at "${w.place}" names ${e.key}: ${text}`);
                assert.ok(label.includes(`${e.key} ${e.title}`), `the keys field at "${w.place}" names ${e.key}: ${label}`);
            }
            heard.push(w.place);
        }
        if (w.place === `${screenSection.key}/${screenItem.key}`) {
            assert.ok(text.includes(screenItem.credits), `the picture's makers: ${text}`);
            assert.ok(screenItem.credits.includes(screenItem.title), 'the credits name the picture');
        }
        if (i === 0 && issue.introCredits[0])
            assert.ok(text.includes(issue.introCredits[0]), `the intro screen's makers: ${text}`);
        if (w.place === `${menuSection.key}/${longArticle.key}`)
            assert.match(label, new RegExp(`^Page 1 of ${longArticle.pages}: keys D or Page Down next page`));
        if (popup) {
            // alone: the rows the popup left as they were are not read again
            const kept = w.rows.filter((r, y) => r === under[y] && /[a-z]{3}/i.test(r)).map((r) => r.trim());
            assert.ok(kept.length > 0, 'the popup leaves some of the page in sight');
            for (const line of kept)
                assert.ok(!text.includes(line), `the page's line under the popup at "${w.place}" is not read: ${line}`);
            assert.ok(popupWords.length >= 2, `the popup has words: ${changed.join('|')}`);
            for (const word of popupWords)
                assert.ok(text.includes(word), `the popup's word ${word} is read: ${text}`);
        }
        if (i < keys.length)
            await reader.press(keys[i]);
    }
    assert.deepEqual([...new Set(heard)], [...menus.keys()], 'three menus heard');
    assert.deepEqual(reader.faults, []);
    await page.close();
});
