// Screen readers: the page's text in the accessibility tree as Chromium
// hands it to assistive technology (Accessibility.getFullAXTree): after
// opening an article, its first page's words are there, in a live region
// that is announced politely; the page has a heading and a language; axe-core
// finds no violation on the menus, a page, the help popup and the end.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { menuSection, longArticle } = require('./issue_facts.js');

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
