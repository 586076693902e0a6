// Reading on a phone, emulated as a phone held upright (390 x 844, three
// device pixels a CSS pixel, touch), on its side and as a tablet: an
// article's pages as text the browser sets, the lines of the page's own file;
// a menu's items as buttons a finger can hit, each sending its key; the end
// in place of the key bar, the screen keeping its size; "Keys" in sight and
// the turn hint clear of the key bar; axe-core finding nothing on the way.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { issue, menuSection, longArticle, submenuSection, submenu, pageLines } = require('./issue_facts.js');

const s = h.session(h.scaleArgs(h.Devices.phoneUpright));
const Upright = h.Devices.phoneUpright, OnItsSide = h.Devices.phoneOnItsSide, Tablet = h.Devices.tablet;

const device = (viewport) => (page) => page.setViewport(viewport);

// The reader opened at an address on a device, once it waits there.
async function openAt(address, viewport, browser = s.chromium.browser) {
    const reader = await h.openReader(browser, s.site.origin, { address, prepare: device(viewport) });
    await waitAt(reader.page, address.replace(/^#\//, ''));
    return reader;
}
const waitAt = (page, place) => h.waitInPage(page, `the reader at "${place}"`, (p) =>
    window.brisquell.place() === p && window.brisquell.state().waiting &&
    document.getElementById('screen').style.visibility === '', place);

async function centre(page, selector) {
    const r = await page.$eval(selector, (el) => { const b = el.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; });
    return { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
}
async function tap(page, selector) {
    const c = await centre(page, selector);
    await page.touchscreen.tap(c.x, c.y);
}
// One finger from right to left (the next page) across the stage.
async function swipeLeft(page) {
    const c = await centre(page, '#stage');
    const session = await page.createCDPSession();
    const touch = (type, x, y) => session.send('Input.dispatchTouchEvent',
        { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    await touch('touchStart', c.x + 120, c.y);
    for (let i = 1; i <= 4; ++i)
        await touch('touchMove', c.x + 120 - 60 * i, c.y + i);
    await touch('touchEnd');
    await session.detach();
}

// The page's text, as the reading view sets it: each of its lines is one
// line of the file or several that follow each other, joined by a blank;
// every line of the file is in it, in order. Returns how many were joined.
function assertSameText(shown, file, what) {
    let at = 0, joined = 0;
    for (const line of shown) {
        let text = file[at], end = at + 1;
        while (text !== line && end < file.length && line.startsWith(text + ' ') && file[end] !== '')
            text += ' ' + file[end++];
        assert.equal(line, text, `${what}: line ${at + 1} of the file`);
        joined += end - at - 1;
        at = end;
    }
    assert.equal(at, file.length, `${what}: every line of the file`);
    return joined;
}

// The reading view as it stands.
const readingView = (page) => page.evaluate(() => {
    const v = document.getElementById('reading-view');
    const lines = [...v.querySelectorAll('.line')];
    const style = lines.length > 0 ? getComputedStyle(lines[0]) : null;
    const lineHeight = style ? parseFloat(style.lineHeight) : 0;
    return {
        shown: !v.hidden && v.getBoundingClientRect().width > 0,
        title: v.querySelector('h2').textContent,
        pageOf: v.querySelector('.page-of').textContent,
        lines: lines.map((l) => l.textContent),
        fontPx: style ? parseFloat(style.fontSize) : 0,
        overflows: v.scrollWidth > v.clientWidth || v.getBoundingClientRect().right > window.innerWidth,
        wrapped: lines.some((l) => l.getBoundingClientRect().height >= 1.9 * lineHeight),
        switchText: document.getElementById('view-switch').textContent,
    };
});

test('on a phone held upright an article reads as text: its page\'s lines, title and page; swipes turn it; one tap back to 80 x 25, remembered', async () => {
    const item = `${menuSection.key}/${longArticle.key}`;
    const reader = await openAt(`#/${item}`, Upright);
    const page = reader.page;
    let v = await readingView(page);
    assert.equal(v.shown, true, 'the reading view');
    assert.equal(v.title, longArticle.title);
    assert.equal(v.pageOf, `page 1 of ${longArticle.pages}`);
    const first = pageLines(menuSection.key, longArticle.key, 1);
    assert.ok(assertSameText(v.lines, first, 'page 1') > 0, 'sentences run on from line to line are joined');
    // a short line followed by more (a byline, a heading) stays a line of its own
    const short = first.findIndex((l, i) => l !== '' && l.length < 40 && first[i + 1] && !first[i + 1].startsWith(' '));
    assert.ok(short >= 0 && v.lines.includes(first[short]), `the short line ${JSON.stringify(first[short])} kept`);
    assert.ok(v.fontPx >= 16, `letters of at least 16 CSS px: ${v.fontPx}`);
    assert.equal(v.overflows, false, 'nothing wider than the window');
    assert.equal(v.wrapped, true, 'long lines wrap to the width');
    assert.deepEqual(await h.axeViolations(page), [], 'axe-core on the reading view');

    // A swipe: the next page, its own lines.
    await swipeLeft(page);
    await waitAt(page, `${item}/2`);
    v = await readingView(page);
    assert.equal(v.pageOf, `page 2 of ${longArticle.pages}`);
    assertSameText(v.lines, pageLines(menuSection.key, longArticle.key, 2), 'page 2');
    // The key bar turns it too.
    const pgdn = await page.$$eval('#key-bar button', (bs) => bs.findIndex((el) => el.textContent === 'PgDn'));
    await tap(page, `#key-bar button:nth-child(${pgdn + 1})`);
    await waitAt(page, `${item}/3`);
    assertSameText((await readingView(page)).lines, pageLines(menuSection.key, longArticle.key, 3), 'page 3');

    // One tap: the 80 x 25 screen; remembered over a reload; one tap back.
    assert.equal(v.switchText, '80 x 25');
    await tap(page, '#view-switch');
    await h.waitInPage(page, 'the 80 x 25 screen', () => document.getElementById('reading-view').hidden);
    await page.reload({ waitUntil: 'load' });
    await h.waitInPage(page, 'the ready signal', () => window.brisquell !== undefined);
    await waitAt(page, `${item}/3`);
    v = await readingView(page);
    assert.equal(v.shown, false, 'the 80 x 25 screen is remembered');
    assert.equal(v.switchText, 'Text');
    await tap(page, '#view-switch');
    await h.waitInPage(page, 'the reading view again', () => !document.getElementById('reading-view').hidden);
    assertSameText((await readingView(page)).lines, pageLines(menuSection.key, longArticle.key, 3), 'page 3');

    // The help popup and a menu are the screen itself.
    await page.keyboard.press('F1');
    await waitAt(page, `${item}/3/help`);
    assert.equal((await readingView(page)).shown, false, 'the help popup on the screen');
    assert.deepEqual(await h.axeViolations(page), [], 'axe-core over the help popup');
    assert.deepEqual(reader.faults, []);
    await page.close();
});

// The buttons under a menu: [{key, text, width, height}].
const menuButtons = (page) => page.$$eval('#menu-buttons button', (bs) => bs.map((el) => {
    const r = el.getBoundingClientRect();
    return { key: el.dataset.key, text: el.textContent, width: r.width, height: r.height,
        inView: r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 && r.right <= window.innerWidth };
}));

// Each button of the menu on show sends its key (sends recorded, not handed
// in); the buttons name every item whose key the picture shows.
async function checkMenu(page, entries, shows, what) {
    const buttons = await menuButtons(page);
    for (const entry of entries.filter((e) => shows.includes(e.key)))
        assert.ok(buttons.some((b) => b.key === entry.key && b.text === `${entry.key} ${entry.title}`),
            `${what}: a button for ${entry.key} ${entry.title}`);
    for (const b of buttons) {
        assert.ok(shows.includes(b.key), `${what}: ${b.key} is a key the picture shows`);
        assert.ok(b.width >= 44 && b.height >= 44, `${what}: ${b.text} is ${b.width} x ${b.height} CSS px`);
        assert.ok(b.inView, `${what}: ${b.text} is on screen`);
    }
    await page.evaluate(() => {
        window.sent = [];
        window.realSend = window.brisquell.send;
        window.brisquell.send = (text) => window.sent.push(text);
    });
    for (let i = 0; i < buttons.length; ++i)
        await tap(page, `#menu-buttons button:nth-child(${i + 1})`);
    const sent = await page.evaluate(() => {
        window.brisquell.send = window.realSend;
        return window.sent;
    });
    assert.deepEqual(sent, buttons.map((b) => b.key), `${what}: each button sends its key`);
    return buttons;
}

test('on a narrow screen each item a menu offers is a button for a finger, and a tap sends its key', async () => {
    const reader = await openAt('#/', Upright);
    const page = reader.page;
    await checkMenu(page, issue.sections, issue.shows, 'the main menu');
    assert.deepEqual(await h.axeViolations(page), [], 'axe-core with the menu buttons');
    // A real tap: the section's menu, then its submenu, then one of its screens.
    await tap(page, `#menu-buttons button[data-key="${submenuSection.key}"]`);
    await waitAt(page, submenuSection.key);
    await checkMenu(page, submenuSection.items, submenuSection.shows, `the menu of ${submenuSection.title}`);
    await tap(page, `#menu-buttons button[data-key="${submenu.key}"]`);
    await waitAt(page, `${submenuSection.key}/${submenu.key}`);
    await checkMenu(page, submenu.items, submenu.shows, `the submenu ${submenu.title}`);
    const screen = submenu.items.find((it) => submenu.shows.includes(it.key));
    await tap(page, `#menu-buttons button[data-key="${screen.key}"]`);
    const place = `${submenuSection.key}/${submenu.key}/${screen.key}`;
    await waitAt(page, place);
    const native = h.nativeScreens(h.presses(' ', ' ', ...place.split('/')), s.dir).waits.at(-1);
    assert.deepEqual(await page.evaluate(() => window.brisquell.screenText()), native.rows);
    assert.deepEqual(await menuButtons(page), [], 'no buttons on a picture');
    assert.deepEqual(reader.faults, []);
    await page.close();
});

test('on its side and on a tablet: the 80 x 25 screen for articles and menus, no menu buttons', async () => {
    const tablet = await h.launchBrowser(h.scaleArgs(Tablet));
    try {
        for (const [name, viewport, browser] of [['on its side', OnItsSide, s.chromium.browser],
            ['a tablet', Tablet, tablet.browser]]) {
            const reader = await openAt(`#/${menuSection.key}`, viewport, browser);
            assert.deepEqual(await menuButtons(reader.page), [], `${name}: no menu buttons`);
            await reader.page.keyboard.press(longArticle.key);
            await waitAt(reader.page, `${menuSection.key}/${longArticle.key}`);
            const v = await readingView(reader.page);
            assert.equal(v.shown, false, `${name}: the 80 x 25 screen`);
            assert.equal(await reader.page.evaluate(() => document.getElementById('view-switch').hidden), true);
            assert.deepEqual(reader.faults, []);
            await reader.page.close();
        }
    } finally {
        await tablet.close();
    }
});

test('after I on a phone on its side: the key bar goes, the screen keeps its size, "tap to read again", a tap does', async () => {
    const reader = await openAt('#/', OnItsSide);
    const page = reader.page;
    const screenBox = () => page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const before = await screenBox();
    assert.equal(await page.evaluate(() => document.getElementById('key-bar').hidden), false, 'the key bar on a phone');
    await page.keyboard.press('i');
    await h.waitInPage(page, 'the end said', () => document.getElementById('ended') !== null);
    const end = await page.evaluate(() => {
        const panel = document.getElementById('ended').getBoundingClientRect();
        const controls = document.getElementById('controls');
        return { text: document.getElementById('ended').innerText, controlsShown: controls.getClientRects().length > 0,
            inView: panel.top >= 0 && panel.bottom <= window.innerHeight };
    });
    assert.match(end.text, /tap to read again/);
    assert.doesNotMatch(end.text, /press any key/);
    assert.equal(end.controlsShown, false, 'the key bar is hidden');
    assert.equal(end.inView, true, 'the end is in sight');
    // The screen is laid out again at the next frames, if at all: two frames on, it is where it was.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await h.waitInPage(page, 'the screen fitted', () => window.brisquell.view().fitted !== false);
    assert.deepEqual(await screenBox(), before, 'the last screen keeps its size');
    // A tap on the screen reads again, from the start.
    const reloaded = page.waitForNavigation({ waitUntil: 'load', timeout: h.Ceiling });
    await tap(page, '#stage');
    await reloaded;
    await h.waitInPage(page, 'a fresh reader', () => window.brisquell !== undefined &&
        window.brisquell.state().keyWaits >= 1 && window.brisquell.state().waiting);
    assert.equal(await page.evaluate(() => location.href), s.site.origin + '/');
    assert.deepEqual(reader.faults, []);
    await page.close();
});

test('"Keys" is in sight wherever it is, and the turn hint stands clear of the key bar', async () => {
    // (a visit that has not seen the hint yet)
    const unseen = async (page) => {
        await page.setViewport(Upright);
        await page.evaluateOnNewDocument(() => localStorage.removeItem('brisquell-turn-hint'));
    };
    const reader = await h.openReader(s.chromium.browser, s.site.origin, { address: '#/', prepare: unseen });
    const page = reader.page;
    await waitAt(page, '');
    const look = await page.evaluate(() => {
        const keys = document.getElementById('key-bar-toggle');
        const k = keys.getBoundingClientRect();
        const hint = document.getElementById('turn-hint');
        const bar = document.getElementById('key-bar').getBoundingClientRect();
        const hr = hint ? hint.getBoundingClientRect() : null;
        const apart = (a, b2) => a.bottom <= b2.top || b2.bottom <= a.top || a.right <= b2.left || b2.right <= a.left;
        return {
            opacity: getComputedStyle(keys).opacity, visibility: getComputedStyle(keys).visibility,
            onTop: document.elementFromPoint(k.x + k.width / 2, k.y + k.height / 2) === keys,
            inView: k.top >= 0 && k.bottom <= window.innerHeight,
            hint: hr !== null, clear: hr === null || apart(hr, bar),
            barInView: bar.bottom <= window.innerHeight,
        };
    });
    assert.deepEqual(look, { opacity: '1', visibility: 'visible', onTop: true, inView: true, hint: true, clear: true,
        barInView: true });
    assert.deepEqual(reader.faults, []);
    await page.close();
});
