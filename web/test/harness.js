// What the browser tests share: the site served on the loopback, Debian's
// Chromium driven by puppeteer-core, key presses in both the browser's and
// the DOS console's terms, and the native reader's screens for the same
// presses (tests/web_screens of the native tree web/build.sh used, named in
// build-web/host-tree), and that tree's content tool.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before } = require('node:test');
const puppeteer = require('puppeteer-core');

const Root = path.resolve(__dirname, '..', '..');
const Build = process.env.BRISQUELL_WEB_BUILD || path.join(Root, 'build-web');
const Site = path.join(Build, 'site');
const Artifacts = path.join(Build, 'artifacts');
const HostTree = path.join(Build, 'host-tree');
const Host = fs.existsSync(HostTree) ? fs.readFileSync(HostTree, 'utf8').trim() : path.join(Build, 'host');
const NativeScreens = path.join(Host, 'tests', 'web_screens');
// The content tool the site was built with, and the manifest.
const ContentTool = path.join(Host, 'brisquell-content');
const Manifest = path.join(Root, 'content', 'issue.manifest');

// Every wait for a state ends after this long, saying what it saw last.
const Ceiling = 60000;

const Types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.txt': 'text/plain', '.png': 'image/png',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

// A static server for the site folder on 127.0.0.1, on a port of the kernel's choosing.
async function serveSite() {
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        const file = path.join(Site, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
        if (!file.startsWith(Site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404);
            res.end();
            return;
        }
        res.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(res);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

function findOnPath(names) {
    for (const dir of (process.env.PATH || '').split(path.delimiter))
        for (const name of names) {
            const file = path.join(dir, name);
            if (fs.existsSync(file))
                return file;
        }
    return null;
}

// Debian's Chromium (BRISQUELL_CHROMIUM names another), a fresh profile,
// nothing fetched on its own account; extraArgs for Chromium after those.
// Its pages get the site from the server, past the service worker that an
// earlier page registered (as with a fresh visit), unless serviceWorkers.
async function launchBrowser(extraArgs = [], { serviceWorkers = false } = {}) {
    const executablePath = process.env.BRISQUELL_CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
    assert.ok(executablePath, 'no chromium on the PATH (set BRISQUELL_CHROMIUM)');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brisquell-chromium-'));
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, ...extraArgs];
    if (process.getuid && process.getuid() === 0)
        args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath, headless: true, args, userDataDir: profile,
        defaultViewport: { width: 1280, height: 800 },
    });
    if (!serviceWorkers) {
        const newPage = browser.newPage.bind(browser);
        browser.newPage = async (...args) => {
            const page = await newPage(...args);
            await page.setBypassServiceWorker(true);
            return page;
        };
    }
    return {
        browser,
        async close() {
            await browser.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A key press: what the test presses in the browser, and the DOS codes the
// native reader gets for it.
const Extended = { F1: 0x3b, F2: 0x3c, Home: 0x47, PageUp: 0x49, End: 0x4f, PageDown: 0x51 };
const Plain = { Escape: 27, Enter: 13, Backspace: 8 };
// Letters beyond ASCII that the tests type, as CP437 codes.
const Cp437 = { 'é': 0x82, 'ü': 0x81 };
function press(name) {
    if (name in Extended)
        return { name, key: name, codes: [0, Extended[name]] };
    if (name in Plain)
        return { name, key: name, codes: [Plain[name]] };
    assert.equal(name.length, 1, `not a key: ${name}`);
    const code = name.charCodeAt(0) < 0x80 ? name.charCodeAt(0) : Cp437[name];
    assert.ok(code !== undefined, `no CP437 code for ${name}`);
    return { name, text: name, codes: [code] };
}
// "W", "F1", "PageDown", or typed text as one press per character.
const presses = (...names) => names.map(press);
const typed = (text) => Array.from(text, press);

// The native reader's screen at each key wait for these presses, and at its
// end, run in dir (where a save lands).
function nativeScreens(keys, dir) {
    const input = keys.map((k) => k.codes.map((c) => c.toString(16)).join(' ')).join('\n') + '\n';
    const run = spawnSync(NativeScreens, [], { input, cwd: dir, encoding: 'utf8', timeout: Ceiling });
    assert.equal(run.status, 0, `web_screens failed: ${run.stderr}`);
    const screens = run.stdout.trim().split('\n').map((line) => JSON.parse(line));
    return {
        waits: screens.filter((s) => s.wait !== 'end'),
        end: screens.find((s) => s.wait === 'end'),
    };
}

// The content tool's PNG of every screen of the issue, as it exports them
// (intro-1.png, main-menu.png, w-a-01.png ...), written into dir.
function exportPictures(dir) {
    const run = spawnSync(ContentTool, ['export', '--png', dir, '--manifest', Manifest], { encoding: 'utf8' });
    assert.equal(run.status, 0, `the content tool's export: ${run.stderr}`);
    return dir;
}

// Waits until fn (run in the page) returns something true, for at most
// Ceiling; a failure says what it waited for and what the page showed last.
async function waitInPage(page, what, fn, ...args) {
    try {
        await page.waitForFunction(fn, { timeout: Ceiling, polling: 20 }, ...args);
    } catch (e) {
        const seen = await page.evaluate(() => window.brisquell && {
            state: window.brisquell.state(), rows: window.brisquell.screenText(),
        }).catch(() => null);
        throw new Error(`waited ${Ceiling / 1000} s for ${what}; saw last: ${JSON.stringify(seen, null, 1)}`);
    }
}

// The page of a fresh reader, everything it asks for and says recorded.
// options: address, the page's address to open ("#/W/A/3"); prepare(page),
// run before the page loads (a viewport, touch).
async function openReader(browser, origin, { address = '', prepare = null } = {}) {
    const page = await browser.newPage();
    if (prepare)
        await prepare(page);
    const faults = [];
    const requests = [];
    page.on('console', (m) => { if (m.type() === 'error') faults.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => faults.push(`page error: ${e.message}`));
    page.on('request', (r) => requests.push(r.url()));
    page.on('requestfailed', (r) => faults.push(`request failed: ${r.url()}`));
    page.on('response', (r) => { if (r.status() >= 400) faults.push(`${r.status()}: ${r.url()}`); });
    await page.goto(origin + '/' + address, { waitUntil: 'load', timeout: Ceiling });
    await waitInPage(page, 'the ready signal', () => window.brisquell !== undefined);
    await page.evaluate(() => window.brisquell.ready);
    const reader = {
        page, faults, requests,
        waits: 0,
        // Waits for the reader's next key wait, the screen drawn whole.
        async nextWait() {
            const n = ++reader.waits;
            try {
                await waitInPage(page, `key wait ${n}`, (k) => {
                    const s = window.brisquell.state();
                    return s.keyWaits >= k && s.waiting;
                }, n);
            } catch (e) {
                // what the page said meanwhile tells why the reader stopped
                e.message += `\npage faults: ${JSON.stringify(faults)}`;
                throw e;
            }
            return page.evaluate(() => ({ rows: window.brisquell.screenText(), cursor: window.brisquell.cursor() }));
        },
        async untilEnded() {
            await waitInPage(page, 'the reader to end', () => window.brisquell.state().ended);
            await waitInPage(page, 'the end said', () => document.getElementById('ended') !== null);
            return page.evaluate(() => ({ rows: window.brisquell.screenText(), cursor: window.brisquell.cursor(),
                line: document.getElementById('ended').innerText }));
        },
        async press(k) {
            if (k.key)
                await page.keyboard.press(k.key);
            else
                await page.keyboard.type(k.text);
        },
    };
    return reader;
}

// Presses the keys one at a time, each once the reader waits for it, and
// holds the page's screen at every wait against the native reader's.
// Returns the page's screens at the waits.
async function walk(reader, keys, native) {
    const seen = [];
    for (let i = 0; i <= keys.length; ++i) {
        if (i === keys.length && i >= native.waits.length)
            break;  // the last press ended the reader
        const shown = await reader.nextWait();
        const want = native.waits[i];
        assert.ok(want, `the page waits for a key (wait ${i}) where the native reader had ended`);
        assert.deepEqual(shown.rows, want.rows,
            `screen at key wait ${i} (before ${keys[i] ? keys[i].name : 'the end'})`);
        assert.deepEqual(shown.cursor, { row: want.row, col: want.col }, `cursor at key wait ${i}`);
        seen.push(shown);
        if (i < keys.length)
            await reader.press(keys[i]);
    }
    return seen;
}

// Lets the browser download into dir, and waits there for a file.
async function downloadsInto(browser, dir) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
    const done = new Set();
    session.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') done.add(e.guid); });
    const named = new Map();
    session.on('Browser.downloadWillBegin', (e) => named.set(e.guid, e.suggestedFilename));
    return {
        async file(name) {
            const deadline = Date.now() + Ceiling;
            while (Date.now() < deadline) {
                const guid = [...named].find(([, n]) => n === name);
                if (guid && done.has(guid[0]) && fs.existsSync(path.join(dir, name)))
                    return fs.readFileSync(path.join(dir, name));
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
            throw new Error(`waited ${Ceiling / 1000} s for the download ${name}; saw begin: ` +
                `${JSON.stringify([...named.values()])}, in ${dir}: ${JSON.stringify(fs.readdirSync(dir))}`);
        },
        close: () => session.detach(),
    };
}

// What the tests of one file share: the site served and one browser (with
// extraArgs for Chromium), made before them and closed after them; dir, a
// folder of their own, and tempDir() for more, removed with them.
function session(extraArgs = []) {
    const s = { site: null, chromium: null, dir: null };
    const made = [];
    s.tempDir = () => {
        made.push(fs.mkdtempSync(path.join(os.tmpdir(), 'brisquell-web-')));
        return made.at(-1);
    };
    before(async () => {
        s.site = await serveSite();
        s.chromium = await launchBrowser(extraArgs);
        s.dir = s.tempDir();
    });
    after(async () => {
        if (s.chromium)
            await s.chromium.close();
        if (s.site)
            s.site.server.close();
        for (const d of made)
            fs.rmSync(d, { recursive: true, force: true });
    });
    return s;
}

// The devices the page is tried on, as CDP emulates them; Chromium is
// started with the same scale (--force-device-scale-factor), since the
// metrics alone give a canvas CSS pixels for device pixels.
const Devices = {
    phoneUpright: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    phoneOnItsSide: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    tablet: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};
const scaleArgs = (device) => [`--force-device-scale-factor=${device.deviceScaleFactor}`];

// axe-core's findings on the page as it stands: [{id, impact, nodes}].
const Axe = require.resolve('axe-core/axe.min.js');
async function axeViolations(page) {
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined')))
        await page.addScriptTag({ path: Axe });
    return page.evaluate(async () => (await window.axe.run(document)).violations
        .map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) })));
}

module.exports = {
    Devices, scaleArgs, axeViolations,
    session, Site, Artifacts, Ceiling, exportPictures, serveSite, launchBrowser, openReader, nativeScreens, walk, waitInPage,
    press, presses, typed, downloadsInto,
};
