// Addresses: every screen's address is the path of keys to it, as the
// native reader tells its place; the title names the section, the article
// and the page; a shared link and reload open the screen they name, replayed
// without drawing the screens on the way; turning pages replaces the
// address, and Back and Forward replay in the running page; an address the
// issue does not have (malformed, too long, a page past the end) opens the
// nearest screen it names, for what that screen costs.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { issue, menuSection, longArticle, articleSection, screenSection } = require('./issue_facts.js');

const s = h.session();

const Intro = h.presses(' ', ' ');
const addressOf = (place) => (place === 'intro/1' ? '' : '#/' + place);
const Magazine = 'Brisquell Magazine';

// The native reader's screen and place after these presses.
function nativeAt(keys) {
    const last = h.nativeScreens(keys, s.dir).waits.at(-1);
    return { rows: last.rows, place: last.place };
}

// The page's screen, address and title once a fresh reader (after a load)
// waits for a key with the screen drawn whole and shown in a frame.
async function settledAfterLoad(page, what) {
    await h.waitInPage(page, what, () => window.brisquell !== undefined && window.fresh === undefined &&
        window.brisquell.state().waiting && (window.drawn || []).length > 0);
    return page.evaluate(() => {
        window.fresh = false;  // gone again with the next load
        return { rows: window.brisquell.screenText(), hash: location.hash, title: document.title,
            drawn: window.drawn || [] };
    });
}

// Every screen the page showed, sampled each frame while the screen was visible.
function recordDrawnScreens() {
    window.drawn = [];
    const sample = () => {
        const el = document.getElementById('screen');
        if (window.brisquell && el && getComputedStyle(el).visibility === 'visible') {
            const rows = window.brisquell.screenText().join('\n');
            if (rows.trim() !== '' && window.drawn.at(-1) !== rows)
                window.drawn.push(rows);
        }
        requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
}

// The article a place is in (its pages and its help popup), from the issue's
// shape; null outside articles.
function articleOf(place) {
    const steps = place.split('/');
    const section = issue.sections.find((x) => x.key === steps[0]);
    if (!section)
        return null;
    if (section.kind === 'article')
        return section.key;
    const item = section.items.find((it) => it.key === steps[1]);
    return item && item.kind === 'article' ? `${section.key}/${item.key}` : null;
}

test('at every key wait the address is the reader\'s place and the title names the section and article', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'PageDown', 'End', 'F1', 'x', 'Home',
        'Escape', 'Escape', screenSection.key, screenSection.items[0].key, 'x', 'Escape', articleSection.key,
        'PageDown', 'Escape', 'q', ' ')];
    const native = h.nativeScreens(keys, s.dir);
    const titles = [];
    let base = 0;
    for (let i = 0; i < native.waits.length; ++i) {
        const shown = await reader.nextWait();
        assert.deepEqual(shown.rows, native.waits[i].rows, `screen at wait ${i}`);
        const at = await reader.page.evaluate(() => ({ hash: location.hash, title: document.title,
            entries: history.length }));
        assert.equal(at.hash, addressOf(native.waits[i].place), `the address at wait ${i}`);
        if (i === 0)
            base = at.entries;
        titles.push(at.title);
        if (i < keys.length)
            await reader.press(keys[i]);
    }
    // Titles: the manifest's names of what is on screen.
    const pageTitle = (n) => `${menuSection.title}: ${longArticle.title}, page ${n} of ${longArticle.pages} - ${Magazine}`;
    assert.equal(titles[0], Magazine);
    assert.equal(titles[2], `Main menu - ${Magazine}`);
    assert.equal(titles[3], `${menuSection.title} - ${Magazine}`);
    assert.equal(titles[4], pageTitle(1));
    assert.equal(titles[5], pageTitle(2));
    assert.equal(titles[6], pageTitle(longArticle.pages));
    assert.equal(titles[7], pageTitle(longArticle.pages).replace(' - ', ' (help) - '));
    assert.equal(titles[10], `${menuSection.title} - ${Magazine}`);
    assert.equal(titles[13], `${screenSection.title}: ${screenSection.items[0].title} - ${Magazine}`);
    assert.equal(titles[16], `${articleSection.title}, page 1 of ${articleSection.pages} - ${Magazine}`);
    assert.equal(titles[17], `${articleSection.title}, page 2 of ${articleSection.pages} - ${Magazine}`);
    assert.equal(titles[19], `Closing - ${Magazine}`);
    // Each move is an entry of the history, but for the pages of one article (and its help).
    const moves = native.waits.filter((w, i) => i > 0 && w.place !== native.waits[i - 1].place &&
        !(articleOf(w.place) !== null && articleOf(w.place) === articleOf(native.waits[i - 1].place))).length;
    const entries = await reader.page.evaluate(() => history.length);
    assert.equal(entries, base + moves, 'history entries');
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('a link to an article page opens that page, drawn alone; its pages replace the address; reload reopens it', async () => {
    const page = await s.chromium.browser.newPage();
    const faults = [];
    page.on('pageerror', (e) => faults.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') faults.push(m.text()); });
    await page.evaluateOnNewDocument(recordDrawnScreens);
    const toPage = (n) => [...Intro, ...h.presses(menuSection.key, longArticle.key),
        ...Array(n - 1).fill(h.press('PageDown'))];
    const third = nativeAt(toPage(3)), fourth = nativeAt(toPage(4)), menu = nativeAt(toPage(1).slice(0, 3));
    assert.equal(third.place, `${menuSection.key}/${longArticle.key}/3`);

    // The shared link: the screen it names, and no other drawn before it.
    await page.goto(`${s.site.origin}/#/${third.place}`, { waitUntil: 'load' });
    let at = await settledAfterLoad(page, 'the linked page');
    assert.deepEqual(at.rows, third.rows);
    assert.equal(at.hash, `#/${third.place}`);
    assert.match(at.title, new RegExp(`page 3 of ${longArticle.pages}`));
    assert.deepEqual(at.drawn, [third.rows.join('\n')], 'only the linked screen is drawn');
    const entries = await page.evaluate(() => history.length);

    // A page on: the address follows, in place of the one before.
    await page.keyboard.press('PageDown');
    await h.waitInPage(page, 'the next page', (hash) => location.hash === hash && window.brisquell.state().waiting,
        `#/${fourth.place}`);
    assert.deepEqual(await page.evaluate(() => window.brisquell.screenText()), fourth.rows);
    assert.equal(await page.evaluate(() => history.length), entries, 'the page replaced the address');

    // Reload: the page it is at, alone.
    await page.reload();
    at = await settledAfterLoad(page, 'the screen after reload');
    assert.deepEqual(at.rows, fourth.rows);
    assert.equal(at.hash, `#/${fourth.place}`);
    assert.deepEqual(at.drawn, [fourth.rows.join('\n')], 'only that screen drawn after reload');

    // A link to a section's menu, followed from the page: there in the running reader.
    await page.goto(`${s.site.origin}/#/${menu.place}`, { waitUntil: 'load' });
    await h.waitInPage(page, 'the linked menu', (place) => window.brisquell.place() === place &&
        window.brisquell.state().waiting, menu.place);
    assert.deepEqual(await page.evaluate(() => window.brisquell.screenText()), menu.rows);
    assert.equal(await page.evaluate(() => window.fresh), false, 'no reload');
    assert.deepEqual(faults, []);
    await page.close();
});

test('Back leaves an article in one step, Forward returns to its page, an address typed in goes there, all in the running page', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const page = reader.page;
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'PageDown', 'PageDown', 'F1', 'x', 'PageDown')];
    const native = h.nativeScreens(keys, s.dir);
    await h.walk(reader, keys, native);
    const pageAt = native.waits.at(-1);
    const menuAt = native.waits[3];
    assert.equal(menuAt.place, menuSection.key);
    await page.evaluate(() => { window.sameDocument = true; });  // gone with a reload
    const waitsBefore = await page.evaluate(() => window.brisquell.state().keyWaits);

    const moves = [
        { name: 'Back', go: () => page.evaluate(() => history.back()), want: menuAt },
        { name: 'Forward', go: () => page.evaluate(() => history.forward()), want: pageAt },
        { name: 'Back', go: () => page.evaluate(() => history.back()), want: menuAt },
        { name: 'Back', go: () => page.evaluate(() => history.back()), want: native.waits[2] },  // the main menu
    ];
    for (const move of moves) {
        await move.go();
        await h.waitInPage(page, `the screen after ${move.name}`, (place) => window.brisquell.place() === place &&
            window.brisquell.state().waiting, move.want.place);
        const at = await page.evaluate(() => ({ rows: window.brisquell.screenText(), hash: location.hash,
            same: window.sameDocument === true }));
        assert.deepEqual(at.rows, move.want.rows, `the screen after ${move.name}`);
        assert.equal(at.hash, `#/${move.want.place}`, `the address after ${move.name}`);
        assert.ok(at.same, `no reload for ${move.name}`);
    }
    // The keys went in as keys: a few for each move, not a walk from the start.
    const waits = (await page.evaluate(() => window.brisquell.state().keyWaits)) - waitsBefore;
    assert.ok(waits <= 2 + longArticle.pages + 4, `key waits for the four moves: ${waits}`);

    // An address typed in, past the article's end: its last page, in the running page, the address put right;
    // typed again there, only the address is put right.
    const last = `${menuSection.key}/${longArticle.key}/${longArticle.pages}`;
    for (const time of ['from the main menu', 'at that page']) {
        await page.evaluate((item) => { location.hash = `#/${item}/99999`; }, `${menuSection.key}/${longArticle.key}`);
        await h.waitInPage(page, `the last page, typed ${time}`, (place, hash) => window.brisquell.place() === place &&
            window.brisquell.state().waiting && location.hash === hash, last, `#/${last}`);
        assert.ok(await page.evaluate(() => window.sameDocument === true), `no reload, typed ${time}`);
    }
    assert.deepEqual(reader.faults, []);
    await page.close();
});

// Addresses the issue does not have, and where each opens: the place the
// native reader tells for the nearest screen the address names.
const Item = `${menuSection.key}/${longArticle.key}`;
const NoItem = 'ZYXWVUTSQPONMLKJIHGFEDCBA'.split('').find((k) => !menuSection.items.some((it) => it.key === k));
const NoSection = 'ZYXWVUTSPONMLKJHGFEDCBA'.split('').find((k) => !issue.sections.some((x) => x.key === k) &&
    k !== 'Q' && k !== 'I');
const Unlikely = [
    { address: '#/%', place: '' },
    { address: '#/%E0%A4%A', place: '' },
    { address: `#/${menuSection.key}/%E0%A4%A`, place: menuSection.key },
    { address: `#/${menuSection.key}/%`, place: menuSection.key },
    { address: `#/${Item}/9999`, place: `${Item}/${longArticle.pages}` },
    { address: `#/${Item}/99999999999999999999999`, place: `${Item}/${longArticle.pages}` },
    { address: `#/${Item}/0`, place: Item },
    { address: `#/${Item}/2/3/help`, place: `${Item}/2` },
    { address: `#/${menuSection.key}/${NoItem}/3`, place: menuSection.key },
    { address: `#/${NoSection}/A`, place: '' },
    { address: `#/${menuSection.key}/${'Z/'.repeat(800)}`, place: menuSection.key },
    { address: `#/${'A'.repeat(1600)}`, place: '' },
    { address: `#/intro/77`, place: `intro/${issue.intros}` },
    { address: '#nothing-of-ours', place: 'intro/1' },
];

test('an address the issue does not have opens the nearest screen it names, for what that screen costs', async () => {
    const page = await s.chromium.browser.newPage();
    const faults = [];
    page.on('pageerror', (e) => faults.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') faults.push(m.text()); });
    // The presses to each screen the long way: intro screens, menu keys, pages.
    for (const u of Unlikely) {
        await page.goto(`${s.site.origin}/${u.address}`, { waitUntil: 'load' });
        await page.reload({ waitUntil: 'load' });  // the address opened as a fresh page, not a move in the last one
        await h.waitInPage(page, `the screen of ${u.address.slice(0, 40)}`, () => window.brisquell !== undefined &&
            window.brisquell.state().waiting && document.getElementById('screen').style.visibility === '');
        const at = await page.evaluate(() => ({ place: window.brisquell.place(), hash: location.hash,
            waits: window.brisquell.state().keyWaits, failed: document.getElementById('loading').className,
            rows: window.brisquell.screenText() }));
        const name = u.address.slice(0, 40);
        assert.equal(at.place, u.place, `the place for ${name}`);
        assert.equal(at.hash, addressOf(u.place), `the address put right for ${name}`);
        assert.equal(at.failed, '', `the page runs for ${name}`);
        // What the screen costs: at most a key wait for each step and half the article's pages (End, then back).
        const steps = u.place.split('/').filter((x) => x !== '' && x !== 'intro');
        assert.ok(at.waits <= issue.intros + 2 + steps.length + Math.ceil(longArticle.pages / 2),
            `key waits for ${name}: ${at.waits}`);
        // And it is that screen, as the native reader shows it.
        const keys = u.place.startsWith('intro/') ? Array(Number(u.place.split('/')[1]) - 1).fill(h.press(' '))
            : [...Intro, ...steps.flatMap((x) => (/^[0-9]+$/.test(x) ? Array(Number(x) - 1).fill(h.press('PageDown'))
                : [h.press(x)]))];
        assert.deepEqual(at.rows, h.nativeScreens(keys, s.dir).waits.at(-1).rows, `the screen for ${name}`);
    }
    assert.deepEqual(faults, []);
    await page.close();
});

test('"Copy link" puts the address of the screen on show on the clipboard', async () => {
    const context = s.chromium.browser.defaultBrowserContext();
    await context.overridePermissions(s.site.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'PageDown')];
    await h.walk(reader, keys, h.nativeScreens(keys, s.dir));
    // (on a screen without touch it is in sight once pointed at or reached with Tab)
    await reader.page.focus('#copy-link');
    const button = await reader.page.evaluate(() => {
        const el = document.getElementById('copy-link');
        const r = el.getBoundingClientRect();
        return { text: el.textContent,
            shown: r.width > 0 && getComputedStyle(document.getElementById('controls')).opacity === '1' };
    });
    assert.deepEqual(button, { text: 'Copy link', shown: true });
    await reader.page.click('#copy-link');
    await h.waitInPage(reader.page, 'the link copied', () => document.getElementById('link-copied').textContent !== '');
    const copied = await reader.page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, `${s.site.origin}/#/${Item}/2`);
    assert.equal(await reader.page.evaluate(() => document.getElementById('link-copied').textContent), 'Link copied');
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});
