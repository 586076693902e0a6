// The page's first moments in headless Chromium: the first screen is on
// screen, as the content tool draws it, before the reader's module has even
// arrived, and the reader takes it over with no pixel changed (opened at an
// address, the loading line shows until the reader is there); where the
// magazine cannot run, a message in its place says what to do.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');
const { menuSection } = require('./issue_facts.js');
const { decodePng } = require('./png.js');

const s = h.session();

// What the page shows in place of the screen: the loading line or the
// message, as the reader sees it.
function line(page) {
    return page.evaluate(() => {
        const el = document.getElementById('loading');
        const r = el.getBoundingClientRect();
        const style = getComputedStyle(el);
        return {
            text: el.textContent, failed: el.classList.contains('failed'), role: el.getAttribute('role'),
            visible: !el.hidden && style.display !== 'none' && style.visibility !== 'hidden' && r.width > 0 && r.height > 0 &&
                r.top >= 0 && r.bottom <= window.innerHeight,
        };
    });
}

// Where the magazine cannot run: how it is opened, and what the message must say.
const Failures = [
    { what: 'brisquell.wasm missing', missing: 'brisquell.wasm', says: /brisquell\.wasm.*reload/i },
    { what: 'brisquell.js missing', missing: 'brisquell.js', says: /brisquell\.js.*reload/i },
    { what: 'the page\'s script missing', missing: 'page.js', says: /could not start the magazine/ },
    { what: 'a browser without WebAssembly', noWasm: true, says: /needs WebAssembly/ },
    { what: 'opened as a file', file: true, says: /web server.*http\.server/ },
];

for (const failure of Failures) {
    test(`${failure.what}: a visible message says what to do`, async () => {
        const page = await s.chromium.browser.newPage();
        if (failure.missing) {
            await page.setRequestInterception(true);
            page.on('request', (r) => {
                if (new URL(r.url()).pathname === `/${failure.missing}`)
                    r.respond({ status: 404, contentType: 'text/plain', body: 'not here' });
                else
                    r.continue();
            });
        }
        if (failure.noWasm)
            await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
        const address = failure.file ? `file://${path.join(h.Site, 'index.html')}` : s.site.origin + '/';
        await page.goto(address, { waitUntil: 'load', timeout: h.Ceiling });
        await h.waitInPage(page, 'the failure message', () => document.getElementById('loading').classList.contains('failed'));
        const shown = await line(page);
        assert.ok(shown.visible, `the message is on screen: ${JSON.stringify(shown)}`);
        assert.match(shown.text, failure.says);
        assert.equal(shown.role, 'alert', 'the message is announced');
        assert.equal(await page.evaluate(() => document.getElementById('screen').hidden), true, 'no empty screen beside it');
        await page.close();
    });
}

// A page whose module (brisquell.js and brisquell.wasm) is held back until
// release() is called.
async function moduleHeld(page) {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.setRequestInterception(true);
    page.on('request', (r) => {
        if (/^\/brisquell\.(js|wasm)$/.test(new URL(r.url()).pathname))
            held.then(() => r.continue());
        else
            r.continue();
    });
    return release;
}

test('the first screen is painted from index.html before the module arrives, and the reader takes it over unchanged', async () => {
    const page = await s.chromium.browser.newPage();
    // Two device pixels a canvas pixel, the blink held in its shown phase.
    await page.setViewport({ width: 1440, height: 800 });
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    const release = await moduleHeld(page);
    await page.goto(s.site.origin + '/', { waitUntil: 'domcontentloaded', timeout: h.Ceiling });
    const before = await page.evaluate(() => ({
        module: typeof window.Module === 'object' && typeof window.Module.callMain === 'function',
        shown: !document.querySelector('#screen canvas').hidden,
        rows: Array.from(document.querySelectorAll('#screen .screen-rows > div'), (d) => d.textContent),
        scale: window.brisquellScreen.state().scale,
    }));
    assert.equal(before.module, false, 'the module has not arrived');
    assert.ok(before.shown, 'the first screen is shown');
    assert.equal(before.scale, 2);
    assert.equal((await line(page)).visible, false, 'no loading line over the first screen');
    const native = h.nativeScreens([], s.tempDir());
    assert.deepEqual(before.rows, native.waits[0].rows, 'the text layer holds the first screen\'s rows');
    const shot = async () => {
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        return Buffer.from(await page.screenshot({ type: 'png', clip: { x: 0, y: 0, width: 1440, height: 800 } }));
    };
    const first = await shot();
    // The content tool's drawing of the first screen, at twice its size in the middle of the window.
    const kit = decodePng(fs.readFileSync(path.join(pictures(), 'intro-1.png')));
    const shown = decodePng(first);
    const wrong = [];
    for (let y = 0; y < 800; ++y)
        for (let x = 0; x < 1440; ++x)
            if (shown.pixel(x, y) !== kit.pixel(x >> 1, y >> 1) && wrong.length < 10)
                wrong.push({ x, y });
    assert.deepEqual(wrong, [], 'the first screen is the content tool\'s drawing of it');

    release();
    await h.waitInPage(page, 'the first screen from the reader', () => window.brisquell && window.brisquell.state().waiting);
    assert.ok(first.equals(await shot()), 'the reader\'s first screen shows exactly as the picture did');
    assert.equal((await line(page)).visible, false);
    await page.close();
});

test('opened at an address, the loading line is on screen until the reader has replayed its way there', async () => {
    const page = await s.chromium.browser.newPage();
    const release = await moduleHeld(page);
    await page.goto(`${s.site.origin}/#/${menuSection.key}`, { waitUntil: 'domcontentloaded', timeout: h.Ceiling });
    const loading = await line(page);
    assert.ok(loading.visible && !loading.failed, `the loading line shows: ${JSON.stringify(loading)}`);
    assert.match(loading.text, /Loading Brisquell Magazine/);
    assert.equal(await page.evaluate(() => document.querySelector('#screen canvas').hidden), true,
        'no first screen under it');
    release();
    await h.waitInPage(page, 'the screen', (key) => window.brisquell && window.brisquell.state().waiting &&
        window.brisquell.place() === key, menuSection.key);
    await h.waitInPage(page, 'the loading line to go', () => document.getElementById('loading').hidden);
    await page.close();
});

// The content tool's drawings of the screens, made once.
let exported = null;
function pictures() {
    if (!exported)
        exported = h.exportPictures(s.tempDir());
    return exported;
}
