// The web edition's benchmarks, in headless Chromium (figures and goals in
// web/bench/README.md). Run by hand, after web/build.sh:
//
//     node web/bench/page_bench.js [runs]
//
// 1. Bytes on the wire: what the page fetches up to its first screen, and
//    the whole site, raw, gzip and brotli (the precompressed files beside
//    each), served as a static server with precompressed files serves them.
// 2. The first screen (the reader's first key wait, the screen whole) and
//    the main menu (two key presses later), from the start of navigation,
//    on a slow 4G link (1.6 Mbps down, 750 kbps up, 150 ms) and on the
//    loopback; medians of [runs].
// 3. Idle CPU on the main menu: the renderer and GPU processes' CPU time
//    over 30 s of nothing happening, and the page's style recalculations.
// 4. Key to painted frame: 50 PgDn in an article, from the key event to the
//    reader's next key wait and to the first frame shown after the
//    terminal drew the new page; how many times the terminal drew between
//    one key and the next (more than once would show a half-written screen).
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const h = require('../test/harness.js');

const runs = Number(process.argv[2] || 5);
const Types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.woff2': 'font/woff2', '.txt': 'text/plain',
};

// The site as a static server with precompressed files serves it: the .br
// or .gz beside a file when the browser takes that encoding.
async function servePrecompressed() {
    const sent = [];
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        const file = path.join(h.Site, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
        if (!file.startsWith(h.Site + path.sep) || !fs.existsSync(file)) {
            res.writeHead(404);
            res.end();
            return;
        }
        const accepts = req.headers['accept-encoding'] || '';
        let body = file, encoding = null;
        if (/\bbr\b/.test(accepts) && fs.existsSync(file + '.br'))
            [body, encoding] = [file + '.br', 'br'];
        else if (/\bgzip\b/.test(accepts) && fs.existsSync(file + '.gz'))
            [body, encoding] = [file + '.gz', 'gzip'];
        const headers = { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
        if (encoding)
            headers['Content-Encoding'] = encoding;
        const bytes = fs.readFileSync(body);
        headers['Content-Length'] = bytes.length;
        sent.push({ path: url.pathname, bytes: bytes.length, encoding });
        res.writeHead(200, headers);
        res.end(bytes);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { server, sent, origin: `http://127.0.0.1:${server.address().port}` };
}

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function siteBytes() {
    const total = { raw: 0, gzip: 0, brotli: 0 };
    const walk = (dir) => {
        for (const name of fs.readdirSync(dir)) {
            const file = path.join(dir, name);
            if (fs.statSync(file).isDirectory())
                walk(file);
            else if (!/\.(gz|br)$/.test(name) && !/^LICENSE/.test(name)) {
                // a file without a .gz or .br (the font) is sent as it is
                const size = (f) => fs.statSync(fs.existsSync(f) ? f : file).size;
                total.raw += size(file);
                total.gzip += size(file + '.gz');
                total.brotli += size(file + '.br');
            }
        }
    };
    walk(h.Site);
    return total;
}

// One load of the page: ms from the start of navigation to the first key
// wait and to the main menu's, what was fetched on the way.
async function load(browser, origin, conditions) {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (conditions)
        await session.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
    await page.goto(origin + '/', { waitUntil: 'domcontentloaded', timeout: 120000 });
    const at = (n) => page.waitForFunction((k) => window.brisquell && window.brisquell.state().keyWaits >= k &&
        window.brisquell.state().waiting && performance.now(), { polling: 'raf', timeout: 120000 }, n)
        .then((handle) => handle.jsonValue());
    const first = await at(1);
    const paint = await page.evaluate(() => (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime);
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
        .map((r) => ({ name: new URL(r.name).pathname, bytes: r.transferSize })));
    await page.keyboard.press(' ');
    await at(2);
    await page.keyboard.press(' ');
    const menu = await at(3);
    await page.close();
    return { first, menu, paint, fetched };
}

async function idle(browser, origin, seconds) {
    const page = await browser.newPage();
    await page.goto(origin + '/', { waitUntil: 'load' });
    const wait = (n) => page.waitForFunction((k) => window.brisquell && window.brisquell.state().keyWaits >= k &&
        window.brisquell.state().waiting, { polling: 100, timeout: 60000 }, n);
    await wait(1);
    await page.keyboard.press(' ');
    await wait(2);
    await page.keyboard.press(' ');
    await wait(3);
    await new Promise((resolve) => setTimeout(resolve, 2000));  // settled on the main menu
    const browserSession = await browser.target().createCDPSession();
    const pageSession = await page.createCDPSession();
    await pageSession.send('Performance.enable');
    const cpu = async () => {
        const info = await browserSession.send('SystemInfo.getProcessInfo');
        const by = {};
        for (const p of info.processInfo)
            by[p.type] = (by[p.type] || 0) + p.cpuTime;
        return by;
    };
    const metrics = async () => Object.fromEntries((await pageSession.send('Performance.getMetrics')).metrics
        .map((m) => [m.name, m.value]));
    const c0 = await cpu(), m0 = await metrics();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const c1 = await cpu(), m1 = await metrics();
    await page.close();
    const share = (type) => ((c1[type] || 0) - (c0[type] || 0)) / seconds * 100;
    return {
        renderer: share('renderer'), gpu: share('GPU'),
        recalcsPerSecond: (m1.RecalcStyleCount - m0.RecalcStyleCount) / seconds,
        layoutsPerSecond: (m1.LayoutCount - m0.LayoutCount) / seconds,
    };
}

async function keyToFrame(browser, origin, presses) {
    const page = await browser.newPage();
    await page.goto(origin + '/', { waitUntil: 'load' });
    await page.evaluate(() => window.brisquell.ready);
    // In the page: when each key went in, when the reader next waited, when
    // the terminal drew and when that drawing was first shown.
    await page.evaluate(() => {
        const log = window.benchLog = [];
        let current = null;
        // A drawing whose screen differs from the one the reader waits
        // with after the key is a half-written screen.
        const text = () => window.brisquell.screenText().join('\n');
        window.addEventListener('keydown', () => {
            if (current)
                current.halfWritten = current.drawn.filter((t) => t !== text()).length;
            current = { key: performance.now(), renders: 0, drawn: [] };
            log.push(current);
        }, true);
        const waitFor = Module.page.waitForInput;
        Module.page.waitForInput = function (timeoutMs, keyWait) {
            if (keyWait && current && current.wait === undefined)
                current.wait = performance.now();
            return waitFor.call(this, timeoutMs, keyWait);
        };
        window.brisquell.terminal.onRender(() => {
            if (!current)
                return;
            const entry = current;
            ++entry.renders;
            entry.drawn.push(text());
            if (entry.render === undefined) {
                entry.render = performance.now();
                requestAnimationFrame(() => { entry.frame = performance.now(); });
            }
        });
    });
    const waitFor = (n) => page.waitForFunction((k) => window.brisquell.state().keyWaits >= k &&
        window.brisquell.state().waiting, { polling: 'raf', timeout: 60000 }, n);
    let n = 1;
    await waitFor(n);
    for (const key of [' ', ' ', 'W', 'A']) {
        await page.keyboard.press(key);
        await waitFor(++n);
    }
    await page.evaluate(() => { window.benchLog.length = 0; });
    for (let i = 0; i < presses; ++i) {
        // Home every tenth press keeps the walk inside the article.
        await page.keyboard.press(i % 10 === 9 ? 'Home' : 'PageDown');
        await waitFor(++n);
        await page.waitForFunction(() => window.benchLog.at(-1).frame !== undefined, { polling: 'raf' });
    }
    await page.keyboard.press('x');  // closes the last press's account
    const log = (await page.evaluate(() => window.benchLog)).slice(0, presses);
    await page.close();
    return {
        toWait: median(log.map((e) => e.wait - e.key)),
        toFrame: median(log.map((e) => e.frame - e.key)),
        mostRenders: Math.max(...log.map((e) => e.renders)),
        halfWritten: log.reduce((n, e) => n + e.halfWritten, 0),
    };
}

// Each measure in a browser of its own: one browser taking every page in
// turn lost its session now and then between the measures.
async function inBrowser(fn) {
    const chromium = await h.launchBrowser();
    try {
        return await fn(chromium.browser);
    } finally {
        await chromium.close();
    }
}

(async () => {
    const served = await servePrecompressed();
    try {
        const whole = siteBytes();
        console.log(`whole site (every file but the licences): raw ${kb(whole.raw)}, gzip ${kb(whole.gzip)}, ` +
            `brotli ${kb(whole.brotli)}`);

        const Slow4G = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
        for (const [name, conditions] of [['loopback', null], ['slow 4G', Slow4G]]) {
            const seen = [];
            await inBrowser(async (browser) => {
                for (let i = 0; i < runs; ++i) {
                    served.sent.length = 0;
                    seen.push(await load(browser, served.origin, conditions));
                }
            });
            const wire = served.sent.reduce((sum, s) => sum + s.bytes, 0);
            console.log(`${name}: first screen ${median(seen.map((s) => s.first)).toFixed(0)} ms, ` +
                `main menu ${median(seen.map((s) => s.menu)).toFixed(0)} ms, ` +
                `loading line painted ${median(seen.map((s) => s.paint)).toFixed(0)} ms (medians of ${runs}); ` +
                `${kb(wire)} on the wire (${served.sent.map((s) => `${s.path} ${s.encoding || 'raw'}`).join(', ')})`);
        }

        const quiet = await inBrowser((browser) => idle(browser, served.origin, 30));
        console.log(`idle on the main menu, 30 s: renderer ${quiet.renderer.toFixed(2)}% of a core, ` +
            `GPU process ${quiet.gpu.toFixed(2)}%, ${quiet.recalcsPerSecond.toFixed(1)} style recalculations ` +
            `and ${quiet.layoutsPerSecond.toFixed(1)} layouts a second`);

        const keys = await inBrowser((browser) => keyToFrame(browser, served.origin, 50));
        console.log(`50 PgDn: key to the reader's wait ${keys.toWait.toFixed(1)} ms, key to the frame shown ` +
            `${keys.toFrame.toFixed(1)} ms (medians); at most ${keys.mostRenders} drawing(s) of the terminal a key, ` +
            `${keys.halfWritten} of them with a half-written screen`);
    } finally {
        served.server.close();
    }
})();
