// Addresses: every screen's address is the path of keys to it, as the
// native reader tells its place; the title names the section, the article
// and the page; a shared link, Back, Forward and reload open the screen
// they name, replayed without drawing the screens on the way.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { menuSection, longArticle, articleSection, screenSection } = require('./issue_facts.js');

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

test('at every key wait the address is the reader\'s place and the title names the section and article', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'PageDown', 'End', 'F1', 'x', 'Home',
        'Escape', 'Escape', screenSection.key, screenSection.items[0].key, 'x', 'Escape', articleSection.key,
        'PageDown', 'Escape', 'q', ' ')];
    const native = h.nativeScreens(keys, s.dir);
    const titles = [];
    for (let i = 0; i < native.waits.length; ++i) {
        const shown = await reader.nextWait();
        assert.deepEqual(shown.rows, native.waits[i].rows, `screen at wait ${i}`);
        const at = await reader.page.evaluate(() => ({ hash: location.hash, title: document.title }));
        assert.equal(at.hash, addressOf(native.waits[i].place), `the address at wait ${i}`);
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
    // Each move is an entry of the history.
    const entries = await reader.page.evaluate(() => history.length);
    assert.ok(entries >= native.waits.length - 1, `history entries: ${entries}`);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('a link to an article page opens that page, drawn alone; Back, Forward and reload land where they should', async () => {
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

    // A key from there, and the address follows.
    await page.keyboard.press('PageDown');
    await h.waitInPage(page, 'the next page', (hash) => location.hash === hash && window.brisquell.state().waiting,
        `#/${fourth.place}`);
    assert.deepEqual(await page.evaluate(() => window.brisquell.screenText()), fourth.rows);

    // Back, Forward, reload, and Back twice to the section's menu.
    const moves = [
        { name: 'Back', go: () => page.goBack(), want: third },
        { name: 'Forward', go: () => page.goForward(), want: fourth },
        { name: 'reload', go: () => page.reload(), want: fourth },
        { name: 'Back', go: () => page.goBack(), want: third },
    ];
    for (const move of moves) {
        await move.go();
        at = await settledAfterLoad(page, `the screen after ${move.name}`);
        assert.deepEqual(at.rows, move.want.rows, `the screen after ${move.name}`);
        assert.equal(at.hash, `#/${move.want.place}`, `the address after ${move.name}`);
        assert.deepEqual(at.drawn, [move.want.rows.join('\n')], `only that screen drawn after ${move.name}`);
    }
    // A link to a section's menu.
    await page.goto(`${s.site.origin}/#/${menu.place}`, { waitUntil: 'load' });
    at = await settledAfterLoad(page, 'the linked menu');
    assert.deepEqual(at.rows, menu.rows);
    assert.deepEqual(faults, []);
    await page.close();
});
