// Touch alone, on an emulated phone: taps on the key bar, the soft
// keyboard's text (no key events) and swipes read a section, an article to
// its last page, the F1 popup and a save, the screen at every key wait the
// native reader's; the phone's screen is legible and zoomable.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');
const { menuSection, longArticle } = require('./issue_facts.js');

const s = h.session();

const Landscape = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Portrait = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A phone whose key events the test counts: there must be none.
const phone = (viewport) => async (page) => {
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(() => {
        window.keyEvents = 0;
        for (const type of ['keydown', 'keypress', 'keyup'])
            window.addEventListener(type, () => { ++window.keyEvents; }, true);
    });
};

// Touch gestures as presses for the walk: what the finger does, and the DOS
// codes the native reader gets for the same key.
function touchPresses(page) {
    const centre = async (selector) => {
        const r = await page.$eval(selector, (el) => { const b = el.getBoundingClientRect(); return [b.x, b.y, b.width, b.height]; });
        return { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
    };
    const barButton = async (label) => {
        const i = await page.$$eval('#key-bar button', (bs, l) => bs.findIndex((b) => b.textContent === l), label);
        assert.ok(i >= 0, `a key bar button ${label}`);
        return centre(`#key-bar button:nth-child(${i + 1})`);
    };
    const tap = (label, codes) => ({ name: `tap ${label}`, codes, async act() {
        const p = await barButton(label);
        await page.touchscreen.tap(p.x, p.y);
    } });
    const swipe = (toLeft) => ({ name: `swipe ${toLeft ? 'left' : 'right'}`, codes: [0, toLeft ? 0x51 : 0x49], async act() {
        const c = await centre('#stage');
        const from = c.x + (toLeft ? 120 : -120), to = c.x + (toLeft ? -120 : 120);
        // One finger down, along, up: each swipe a touch of its own.
        const session = await page.createCDPSession();
        const touch = (type, x, y) => session.send('Input.dispatchTouchEvent',
            { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
        await touch('touchStart', from, c.y);
        for (let s = 1; s <= 4; ++s)
            await touch('touchMove', from + ((to - from) * s) / 4, c.y + s);
        await touch('touchEnd');
        await session.detach();
    } });
    // The soft keyboard: the letters button, then the text as an input method commits it.
    const soft = (text) => Array.from(text, (ch) => ({ name: `type ${ch}`, codes: h.press(ch).codes, async act() {
        const p = await barButton('abc');
        await page.touchscreen.tap(p.x, p.y);
        const session = await page.createCDPSession();
        await session.send('Input.insertText', { text: ch });
        await session.detach();
    } }));
    return { tap, swipe, soft };
}

test('touch alone reads a section, an article to its last page, the help popup and a save', async () => {
    const downloaded = s.tempDir(), nativeDir = s.tempDir();
    const downloads = await h.downloadsInto(s.chromium.browser, downloaded);
    const reader = await h.openReader(s.chromium.browser, s.site.origin, { prepare: phone(Landscape) });
    const { tap, swipe, soft } = touchPresses(reader.page);
    reader.press = (k) => k.act();
    const name = 'node.txt';
    const keys = [
        tap('Enter', [13]), tap('Enter', [13]),
        ...soft(menuSection.key), ...soft(longArticle.key),
        ...Array.from({ length: longArticle.pages - 1 }, () => swipe(true)),  // to the last page
        swipe(false), tap('PgUp', [0, 0x49]), tap('Home', [0, 0x47]), tap('End', [0, 0x4f]), tap('PgDn', [0, 0x51]),
        ...soft(longArticle.key),  // the article again, from its menu
        tap('F1', [0, 0x3b]), tap('Esc', [27]),
        tap('F2', [0, 0x3c]), ...soft(name), tap('Enter', [13]),
        tap('Esc', [27]), tap('Esc', [27]),
    ];
    const native = h.nativeScreens(keys, nativeDir);
    assert.equal(native.waits.length, keys.length + 1, 'the native reader waits for every press and after');
    const seen = await h.walk(reader, keys, native);
    // It went where it should: the last page, the popup, the main menu at the end.
    const places = native.waits.map((w) => w.place);
    assert.ok(places.includes(`${menuSection.key}/${longArticle.key}/${longArticle.pages}`), 'the last page');
    assert.ok(places.includes(`${menuSection.key}/${longArticle.key}/help`), 'the help popup');
    assert.equal(places.at(-1), '');
    assert.equal(seen.length, native.waits.length);
    const saved = fs.readFileSync(path.join(nativeDir, name));
    const bytes = await downloads.file(name);
    assert.ok(bytes.equals(saved), 'the download holds the native reader\'s save');
    assert.equal(await reader.page.evaluate(() => window.keyEvents), 0, 'no key events');
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
    await downloads.close();
});

test('on a phone: the key bar shows, the cells are legible in landscape, the viewport zooms, the turn hint once', async () => {
    const meta = fs.readFileSync(path.join(h.Site, 'index.html'), 'utf8').match(/<meta name="viewport" content="([^"]*)"/);
    assert.ok(meta, 'a viewport');
    assert.doesNotMatch(meta[1], /user-scalable\s*=\s*(no|0)|maximum-scale/, 'the viewport is not locked');

    const reader = await h.openReader(s.chromium.browser, s.site.origin, { prepare: phone(Portrait) });
    await reader.nextWait();
    const upright = await reader.page.evaluate(() => ({
        bar: !document.getElementById('key-bar').hidden, hint: document.getElementById('turn-hint') !== null }));
    assert.deepEqual(upright, { bar: true, hint: true });
    await reader.page.click('#turn-hint button');
    await reader.page.setViewport(Landscape);
    const cell = async () => reader.page.evaluate(() => {
        const r = document.querySelector('#screen canvas').getBoundingClientRect();
        const bar = document.getElementById('key-bar').getBoundingClientRect();
        return { height: r.height / 25, bottom: r.bottom, barTop: bar.top };
    });
    await h.waitInPage(reader.page, 'the screen fitted in landscape', () => {
        const r = document.querySelector('#screen canvas').getBoundingClientRect();
        return r.bottom <= document.getElementById('key-bar').getBoundingClientRect().top &&
            (r.width >= window.innerWidth * 0.9 || r.height >= (window.innerHeight - 60) * 0.9);
    });
    const c = await cell();
    assert.ok(c.height >= 8, `cells at least 8 px high: ${c.height}`);
    await reader.page.close();

    // Once: a second visit in the same browser is not told again.
    const again = await h.openReader(s.chromium.browser, s.site.origin, { prepare: phone(Portrait) });
    await again.nextWait();
    assert.equal(await again.page.evaluate(() => document.getElementById('turn-hint')), null);
    await again.page.close();
    // On a desktop the bar is closed, and opens.
    const desk = await h.openReader(s.chromium.browser, s.site.origin);
    await desk.nextWait();
    assert.equal(await desk.page.evaluate(() => document.getElementById('key-bar').hidden), true);
    await desk.page.click('#key-bar-toggle');
    assert.equal(await desk.page.evaluate(() => document.getElementById('key-bar').hidden), false);
    assert.deepEqual(desk.faults, []);
    await desk.page.close();
});
