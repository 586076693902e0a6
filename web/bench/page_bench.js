// The web edition's benchmarks, in headless Chromium (figures and goals in
// web/bench/README.md). Run by hand, after web/build.sh:
//
//     node web/bench/page_bench.js [runs]
//
// 1. Bytes on the wire: what the page fetches up to its first screen, and
//    the whole site (every file its service worker keeps, and the worker),
//    raw, gzip and brotli (the precompressed files beside each), served as
//    a static server with precompressed files serves them.
// 2. The first screen painted (from the cells in index.html), the reader's
//    first key wait (its own drawing of that screen) and the main menu (two
//    key presses later), from the start of navigation, beside a static page
//    of the same weight on the wire (its text painted), each load of the
//    one followed by a load of the other; on a line of 400 kbps each way
//    and 400 ms, on a slow 4G link (1.6 Mbps down, 750 kbps up, 150 ms) and
//    on the loopback; medians of [runs].
// 3. Idle CPU on the main menu: the renderer and GPU processes' CPU time
//    over 30 s of nothing happening, and the page's style recalculations.
// 4. Key to painted frame: 50 PgDn in an article, from the key event to the
//    reader's next key wait and to the first frame shown after the canvas
//    drew the new page; how many times it drew between one key and the
//    next (more than once would show a half-written screen).
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../test/harness.js');

const runs = Number(process.argv[2] || 5);
const Types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
};

// The site as a static server with precompressed files serves it: the .br
// or .gz beside a file when the browser takes that encoding. /static.html
// is the static page to compare with (staticPage()).
async function servePrecompressed(staticPage) {
    const sent = [];
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        if (url.pathname === '/static.html') {
            const accepts = req.headers['accept-encoding'] || '';
            const [bytes, encoding] = /\bbr\b/.test(accepts) ? [staticPage.br, 'br'] : [staticPage.gzip, 'gzip'];
            sent.push({ path: url.pathname, bytes: bytes.length, encoding });
            res.writeHead(200, { 'Content-Type': Types['.html'], 'Cache-Control': 'no-store', 'Content-Encoding': encoding,
                'Content-Length': bytes.length });
            res.end(bytes);
            return;
        }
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

const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The site's files: those its service worker keeps, and the worker.
function siteFiles() {
    const worker = fs.readFileSync(path.join(h.Site, 'service-worker.js'), 'utf8');
    return [...JSON.parse(worker.match(/const Files = (\[[^\]]*\]);/)[1]), 'service-worker.js'];
}

function siteBytes() {
    const total = { raw: 0, gzip: 0, brotli: 0 };
    for (const name of siteFiles()) {
        const file = path.join(h.Site, name);
        // a file without a .gz or .br (the icon) is sent as it is
        const size = (f) => fs.statSync(fs.existsSync(f) ? f : file).size;
        total.raw += size(file);
        total.gzip += size(file + '.gz');
        total.brotli += size(file + '.br');
    }
    return total;
}

// A static page as heavy on the wire as index.html, in gzip and in brotli:
// the first screen's rows as text, and enough random letters in a comment
// to weigh the same (nothing to run, nothing else to fetch).
function staticPage() {
    const index = fs.readFileSync(path.join(h.Site, 'index.html'), 'utf8');
    const rows = index.match(/<div class="screen-rows">(.*?)<\/div><\/div>/s)[1].replace(/<\/div><div>/g, '\n')
        .replace(/<\/?div>/g, '');
    const make = (n) => Buffer.from('<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Brisquell Magazine' +
        '</title></head><body style="background:#000;color:#aaa"><pre>' + rows + '</pre><!-- ' +
        crypto.randomBytes(n).toString('base64') + ' --></body></html>');
    const weigh = (want, pack) => {
        let lo = 0, hi = want * 2;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (pack(make(mid)).length < want)
                lo = mid + 1;
            else
                hi = mid;
        }
        return pack(make(lo));
    };
    const gzip = (b) => zlib.gzipSync(b, { level: 9 });
    const br = (b) => zlib.brotliCompressSync(b);
    return {
        gzip: weigh(fs.statSync(path.join(h.Site, 'index.html.gz')).size, gzip),
        br: weigh(fs.statSync(path.join(h.Site, 'index.html.br')).size, br),
    };
}

// One load of a page: ms from the start of navigation to its first paint
// (the first contentful paint: the static page's text; the magazine's
// first screen, its canvas shown before that paint, or the load does not
// count); for the magazine, to the reader's first key wait and to the main
// menu's.
async function load(browser, url, conditions, { reader = true } = {}) {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (conditions)
        await session.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
    // Watched from before the page loads: its first contentful paint, and
    // when the screen's canvas was shown.
    await page.evaluateOnNewDocument(() => {
        window.firstPaint = new Promise((resolve) => {
            new PerformanceObserver((list) => {
                for (const e of list.getEntries())
                    if (e.name === 'first-contentful-paint')
                        resolve(e.startTime);
            }).observe({ type: 'paint', buffered: true });
        });
        new MutationObserver((changes, observer) => {
            const canvas = document.querySelector('#screen canvas');
            if (canvas && !canvas.hidden) {
                window.canvasShown = performance.now();
                observer.disconnect();
            }
        }).observe(document, { subtree: true, childList: true, attributes: true });
    });
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    const shown = await page.evaluate(() => window.firstPaint);
    if (reader) {
        const canvasShown = await page.evaluate(() => window.canvasShown);
        if (!(canvasShown <= shown))
            throw new Error(`the first paint (${shown} ms) came before the first screen (${canvasShown} ms)`);
    }
    const result = { shown };
    if (reader) {
        const at = (n) => page.waitForFunction((k) => window.brisquell && window.brisquell.state().keyWaits >= k &&
            window.brisquell.state().waiting && performance.now(), { polling: 'raf', timeout: 120000 }, n)
            .then((handle) => handle.jsonValue());
        result.first = await at(1);
        await page.keyboard.press(' ');
        await at(2);
        await page.keyboard.press(' ');
        result.menu = await at(3);
    }
    await page.close();
    return result;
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
    // the canvas drew and when that drawing was first shown.
    await page.evaluate(() => {
        const log = window.benchLog = [];
        let current = null;
        // A drawing whose screen differs from the one the reader waits
        // with after the key is a half-written screen.
        const text = () => window.brisquell.screenText().join('\n');
        // (counted at the reader's key wait: by the next key's event the
        // page may hold the cells of the next screen already)
        window.brisquell.on('wait', () => {
            if (current && current.halfWritten === undefined)
                current.halfWritten = current.drawn.filter((t) => t !== text()).length;
        });
        window.addEventListener('keydown', () => {
            current = { key: performance.now(), renders: 0, drawn: [] };
            log.push(current);
        }, true);
        const waitFor = Module.page.waitForInput;
        Module.page.waitForInput = function (timeoutMs, keyWait) {
            if (keyWait && current && current.wait === undefined)
                current.wait = performance.now();
            return waitFor.call(this, timeoutMs, keyWait);
        };
        window.brisquell.on('screen', () => {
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
        halfWritten: log.reduce((n, e) => n + (e.halfWritten || 0), 0),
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
    const page = staticPage();
    const served = await servePrecompressed(page);
    try {
        const whole = siteBytes();
        console.log(`whole site (${siteFiles().length} files): raw ${kb(whole.raw)}, gzip ${kb(whole.gzip)}, ` +
            `brotli ${kb(whole.brotli)}; index.html and the static page on the wire: gzip ` +
            `${kb(fs.statSync(path.join(h.Site, 'index.html.gz')).size)} and ${kb(page.gzip.length)}, brotli ` +
            `${kb(fs.statSync(path.join(h.Site, 'index.html.br')).size)} and ${kb(page.br.length)}`);

        const Line400 = { latency: 400, downloadThroughput: 400e3 / 8, uploadThroughput: 400e3 / 8 };
        const Slow4G = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
        for (const [name, conditions] of [['loopback', null], ['400 kbps, 400 ms', Line400], ['slow 4G', Slow4G]]) {
            const seen = [], still = [];
            let wire = 0, fetched = '';
            await inBrowser(async (browser) => {
                for (let i = 0; i < runs; ++i) {
                    served.sent.length = 0;
                    seen.push(await load(browser, served.origin + '/', conditions));
                    wire = served.sent.reduce((sum, s) => sum + s.bytes, 0);
                    fetched = served.sent.map((s) => `${s.path} ${s.encoding || 'raw'}`).join(', ');
                    still.push(await load(browser, served.origin + '/static.html', conditions, { reader: false }));
                }
            });
            const m = (key, of = seen) => median(of.map((s) => s[key]));
            console.log(`${name}: first screen painted ${m('shown').toFixed(0)} ms (the static page ` +
                `${m('shown', still).toFixed(0)} ms: ${(m('shown') / m('shown', still)).toFixed(2)} x), ` +
                `the reader's first screen ${m('first').toFixed(0)} ms, main menu ${m('menu').toFixed(0)} ms ` +
                `(medians of ${runs}); ${kb(wire)} on the wire (${fetched})`);
        }

        const quiet = await inBrowser((browser) => idle(browser, served.origin, 30));
        console.log(`idle on the main menu, 30 s: renderer ${quiet.renderer.toFixed(2)}% of a core, ` +
            `GPU process ${quiet.gpu.toFixed(2)}%, ${quiet.recalcsPerSecond.toFixed(1)} style recalculations ` +
            `and ${quiet.layoutsPerSecond.toFixed(1)} layouts a second`);

        const keys = await inBrowser((browser) => keyToFrame(browser, served.origin, 50));
        console.log(`50 PgDn: key to the reader's wait ${keys.toWait.toFixed(1)} ms, key to the frame shown ` +
            `${keys.toFrame.toFixed(1)} ms (medians); at most ${keys.mostRenders} drawing(s) of the screen a key, ` +
            `${keys.halfWritten} of them with a half-written screen`);
    } finally {
        served.server.close();
    }
})();
