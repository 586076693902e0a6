// The page's first moments in headless Chromium: the loading line is on
// screen before the reader's module has even arrived and goes with the
// first screen; where the magazine cannot run, a message in its place says
// what to do.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');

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

test('the loading line is on screen before the reader\'s module arrives, and goes with the first screen', async () => {
    const page = await s.chromium.browser.newPage();
    // The module held back until the loading line has been seen.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.setRequestInterception(true);
    page.on('request', (r) => {
        if (new URL(r.url()).pathname === '/brisquell.wasm')
            held.then(() => r.continue());
        else
            r.continue();
    });
    await page.goto(s.site.origin + '/', { waitUntil: 'domcontentloaded', timeout: h.Ceiling });
    const loading = await line(page);
    assert.ok(loading.visible && !loading.failed, `the loading line shows: ${JSON.stringify(loading)}`);
    assert.match(loading.text, /Loading Brisquell Magazine/);
    release();
    await h.waitInPage(page, 'the first screen', () => window.brisquell && window.brisquell.state().waiting);
    await h.waitInPage(page, 'the loading line to go', () => document.getElementById('loading').hidden);
    const rows = await page.evaluate(() => window.brisquell.screenText());
    assert.ok(rows.join('').trim().length > 0, 'the first screen is drawn');
    await page.close();
});
