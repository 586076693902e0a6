// Offline and installable, in headless Chromium: once the page has been
// read, its service worker serves the whole site with the server gone (the
// first screen, the menus, an address opened afresh); the web app manifest
// names the magazine as its manifest titles it, with the content tool's
// drawing of the main menu for its icon, and Chromium finds nothing that
// stops the site from being installed.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, after } = require('node:test');
const h = require('./harness.js');
const { issue, menuSection, longArticle } = require('./issue_facts.js');
const { decodePng } = require('./png.js');

const made = [];
after(() => made.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));
const tempDir = () => {
    made.push(fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'brisquell-offline-')));
    return made.at(-1);
};

// The page in a browser that keeps service workers, once the worker
// controls it (and so has kept every file of the site).
async function readOnce(chromium, origin) {
    const reader = await h.openReader(chromium.browser, origin);
    await h.waitInPage(reader.page, 'the service worker in control', () => navigator.serviceWorker.controller !== null);
    return reader;
}

test('once read, the site is served by its service worker with the server gone', async () => {
    const site = await h.serveSite();
    const chromium = await h.launchBrowser([], { serviceWorkers: true });
    try {
        const first = await readOnce(chromium, site.origin);
        await first.page.close();
        // The server gone: nothing answers on its port any more.
        site.server.closeAllConnections();
        await new Promise((resolve) => site.server.close(resolve));
        const gone = await fetch(site.origin + '/index.html').then(() => 'answered', () => 'refused');
        assert.equal(gone, 'refused', 'the server is gone');

        const keys = h.presses(' ', ' ', menuSection.key, longArticle.key);
        const native = h.nativeScreens(keys, tempDir());
        const reader = await h.openReader(chromium.browser, site.origin);
        await h.walk(reader, keys, native);
        assert.deepEqual(reader.faults, []);
        await reader.page.close();

        // An address opened afresh: the reader replays its way there, offline.
        const address = `#/${menuSection.key}/${longArticle.key}/2`;
        const deep = await h.openReader(chromium.browser, site.origin, { address });
        await h.waitInPage(deep.page, 'the article\'s second page', (want) => window.brisquell.state().waiting &&
            window.brisquell.place() === want, address.slice(2));
        assert.deepEqual(deep.faults, []);
        await deep.page.close();
    } finally {
        await chromium.close();
        site.server.close();
    }
});

test('the web app manifest names the magazine, its icon is the main menu, and nothing stops an install', async () => {
    const site = await h.serveSite();
    const chromium = await h.launchBrowser([], { serviceWorkers: true });
    try {
        const reader = await readOnce(chromium, site.origin);
        const session = await reader.page.createCDPSession();
        const { url, errors, data } = await session.send('Page.getAppManifest');
        assert.ok(url.endsWith('/brisquell.webmanifest'), url);
        assert.deepEqual(errors, []);
        const manifest = JSON.parse(data);
        assert.equal(manifest.name, issue.title);
        assert.equal(manifest.display, 'standalone');
        const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await session.detach();

        // The icon: the content tool's main menu, whole, in the middle of a black square.
        assert.equal(manifest.icons.length, 1);
        const icon = decodePng(fs.readFileSync(path.join(h.Site, manifest.icons[0].src)));
        assert.equal(`${icon.width}x${icon.height}`, manifest.icons[0].sizes);
        assert.equal(icon.width, icon.height, 'square');
        const pictures = h.exportPictures(tempDir());
        const menu = decodePng(fs.readFileSync(path.join(pictures, 'main-menu.png')));
        const top = (icon.height - menu.height) / 2, left = (icon.width - menu.width) / 2;
        const wrong = [];
        for (let y = 0; y < icon.height; ++y)
            for (let x = 0; x < icon.width; ++x) {
                const inside = y >= top && y < top + menu.height && x >= left && x < left + menu.width;
                const want = inside ? menu.pixel(x - left, y - top) : 0;
                if (icon.pixel(x, y) !== want && wrong.length < 10)
                    wrong.push({ x, y });
            }
        assert.deepEqual(wrong, [], 'the icon is the main menu as the content tool draws it');
        assert.deepEqual(reader.faults, []);
        await reader.page.close();
    } finally {
        await chromium.close();
        site.server.close();
    }
});
