// What addresses cost, in headless Chromium (figures in web/bench/README.md).
// Run by hand, after web/build.sh:
//
//     node web/bench/address_bench.js [runs]
//
// 1. Back and Forward in the running page: from history.back() (or
//    forward()) to the reader's key wait at the screen of the address, for
//    Back out of an article's last page to its menu and Forward into it
//    again; medians of [runs] round trips.
// 2. Costly addresses opened in a fresh page: a page far past the end of the
//    longest article, the longest article's last page, and a path of 1,601
//    characters; from the start of navigation to the key wait at the screen
//    it opens, and the key waits the replay took; medians of [runs] loads.
'use strict';

const h = require('../test/harness.js');
const { issue } = require('../test/issue_facts.js');

const runs = Number(process.argv[2] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The longest article in a menu, and its address.
const longest = issue.sections.filter((s) => s.kind === 'menu')
    .flatMap((s) => s.items.filter((it) => it.kind === 'article').map((it) => ({ section: s, item: it })))
    .reduce((a, b) => (b.item.pages > a.item.pages ? b : a));
const item = `${longest.section.key}/${longest.item.key}`;

const atPlace = (page, place) => page.waitForFunction((p) => window.brisquell && window.brisquell.place() === p &&
    window.brisquell.state().waiting, { timeout: h.Ceiling, polling: 'raf' }, place);

async function backAndForward(browser, origin) {
    const page = await browser.newPage();
    await page.goto(`${origin}/#/${longest.section.key}`, { waitUntil: 'load' });
    await atPlace(page, longest.section.key);
    await page.keyboard.press(longest.item.key);
    await atPlace(page, item);
    await page.keyboard.press('End');
    const last = `${item}/${longest.item.pages}`;
    await atPlace(page, last);
    const back = [], forward = [];
    for (let i = 0; i < runs; ++i) {
        let t = Date.now();
        await page.evaluate(() => history.back());
        await atPlace(page, longest.section.key);
        back.push(Date.now() - t);
        t = Date.now();
        await page.evaluate(() => history.forward());
        await atPlace(page, last);
        forward.push(Date.now() - t);
    }
    await page.close();
    return { back: median(back), forward: median(forward) };
}

async function opening(browser, origin, address, place) {
    const times = [], waits = [];
    for (let i = 0; i < runs; ++i) {
        const page = await browser.newPage();
        await page.goto(`${origin}/${address}`, { waitUntil: 'load' });
        await atPlace(page, place);
        const m = await page.evaluate(() => ({ at: performance.now(), waits: window.brisquell.state().keyWaits }));
        times.push(m.at);
        waits.push(m.waits);
        await page.close();
    }
    return { ms: Math.round(median(times)), waits: median(waits) };
}

(async () => {
    const site = await h.serveSite();
    const chromium = await h.launchBrowser();
    try {
        const moves = await backAndForward(chromium.browser, site.origin);
        console.log(`Back out of ${item}/${longest.item.pages} (${longest.item.pages} pages) to its menu: ${moves.back} ms`);
        console.log(`Forward to that page again: ${moves.forward} ms`);
        const cases = [
            [`#/${item}/9999`, `${item}/${longest.item.pages}`, `#/${item}/9999`],
            [`#/${item}/${longest.item.pages}`, `${item}/${longest.item.pages}`, 'its last page'],
            [`#/${longest.section.key}/${'Z/'.repeat(800)}`, longest.section.key, 'a path of 1,601 characters'],
        ];
        for (const [address, place, name] of cases) {
            const r = await opening(chromium.browser, site.origin, address, place);
            console.log(`${name}: ${r.ms} ms to its screen, ${r.waits} key waits`);
        }
    } finally {
        await chromium.close();
        site.server.close();
    }
})();
