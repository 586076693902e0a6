// The screen's art in headless Chromium: the canvas holds the content
// tool's PNG of the same screen pixel for pixel, and shows it scaled by
// whole device pixels exactly; read back from screenshots, blocks and
// backgrounds join with no seam at a table of window sizes and pixel
// densities; the cursor shows and blinks only where the reader takes typed
// text, and never blinks under reduced motion; print gives the screen as
// it stands.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');
const { menuSection, longArticle } = require('./issue_facts.js');
const { decodePng } = require('./png.js');

const s = h.session();

// Desktop windows, phones both ways up at three device pixels a CSS pixel,
// and odd sizes at fractional densities.
const Sizes = [
    { width: 800, height: 600, scale: 1 },
    { width: 1280, height: 800, scale: 1 },
    { width: 1920, height: 1080, scale: 1 },
    { width: 390, height: 844, scale: 3 },
    { width: 844, height: 390, scale: 3 },
    { width: 1023, height: 767, scale: 1 },
    { width: 1368, height: 768, scale: 1.25 },
    { width: 777, height: 555, scale: 2 },
    { width: 1110, height: 642, scale: 1.5 },
];

const Vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const hex = (c) => c.toString(16).padStart(6, '0');

// A screen of stacked full blocks in bands of every VGA colour (4 cells
// wide, 5 rows high), the bottom rows blanks on coloured backgrounds, as
// the module's changed cells (browser/cell_changes.h).
function stackedBlocks() {
    const cells = [];
    for (let y = 0; y < 25; ++y)
        for (let x = 0; x < 80; ++x) {
            const band = (x >> 2) + Math.floor(y / 5);
            const attr = y < 20 ? 1 + band % 15 : (1 + band % 7) << 4;
            cells.push(((y * 80 + x) << 16) | ((y < 20 ? 0xdb : 0x20) << 8) | attr);
        }
    return cells;
}

// Sets the window and waits until the screen is fitted to it and painted.
async function showAt(page, size) {
    await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale });
    await h.waitInPage(page, `the screen fitted to ${size.width} x ${size.height} at ${size.scale}`, (s) => {
        const v = window.brisquell.view();
        return window.innerWidth === s.width && window.innerHeight === s.height && window.devicePixelRatio === s.scale &&
            v.fitted && v.fittedTo && v.fittedTo.width === s.width && v.fittedTo.dpr === s.scale;
    }, size);
    await painted(page);
}

// Waits for the screen's last drawing to be shown.
function painted(page) {
    return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// Every pixel of a screenshot inside a run of same-coloured solid cells
// (full blocks in their colour, blanks in their background; blinking cells
// left out) against that colour. A run's outer edge is left one device
// pixel of slack; the joins inside it are held exactly.
async function seams(page, { onGrid = true } = {}) {
    const layout = await page.evaluate(() => {
        const r = document.querySelector('#screen canvas').getBoundingClientRect();
        const cells = [];
        for (let y = 0; y < 25; ++y) {
            const row = [];
            for (let x = 0; x < 80; ++x) {
                const c = window.brisquell.cell(y, x);
                row.push(c.blink ? -1 : c.text === '\u2588' ? c.fg : c.text === ' ' ? c.bg : -1);
            }
            cells.push(row);
        }
        return { left: r.left, top: r.top, width: r.width, height: r.height, dpr: window.devicePixelRatio, cells };
    });
    const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    const { dpr, cells } = layout;
    const x0 = layout.left * dpr, y0 = layout.top * dpr;
    const cw = (layout.width * dpr) / 80, ch = (layout.height * dpr) / 25;
    // (layout positions are kept in 64ths of a CSS pixel)
    const whole = (v) => Math.abs(v - Math.round(v)) < 0.05;
    const geometry = { x0, y0, cw, ch };
    assert.ok(!onGrid || (whole(x0) && whole(y0) && whole(layout.width * dpr) && whole(layout.height * dpr)),
        `the screen lies on whole device pixels: ${JSON.stringify(geometry)}`);
    const same = (y, x, k) => y >= 0 && y < 25 && x >= 0 && x < 80 && cells[y][x] === k;
    const near = (a, b) => [16, 8, 0].every((s) => Math.abs(((a >> s) & 0xff) - ((b >> s) & 0xff)) <= 2);
    const wrong = [];
    let joins = 0, pixels = 0;
    for (let y = 0; y < 25; ++y)
        for (let x = 0; x < 80; ++x) {
            const k = cells[y][x];
            if (k < 0)
                continue;
            if (same(y + 1, x, k))
                ++joins;
            const left = Math.round(x0 + x * cw) + (same(y, x - 1, k) ? 0 : 1);
            const right = Math.round(x0 + (x + 1) * cw) - (same(y, x + 1, k) ? 0 : 1);
            const top = Math.round(y0 + y * ch) + (same(y - 1, x, k) ? 0 : 1);
            const bottom = Math.round(y0 + (y + 1) * ch) - (same(y + 1, x, k) ? 0 : 1);
            for (let py = top; py < bottom; ++py)
                for (let px = left; px < right; ++px) {
                    ++pixels;
                    const got = shot.pixel(px, py);
                    if (!near(got, k) && wrong.length < 2000)
                        wrong.push({ row: y, col: x, px, py, want: hex(k), got: hex(got) });
                }
        }
    return { wrong, joins, pixels, geometry };
}

function describeSeams(found) {
    const rows = new Set(found.wrong.map((w) => w.py));
    return `${found.wrong.length} pixels off (device rows ${[...rows].slice(0, 12).join(', ')}); ` +
        `first: ${JSON.stringify(found.wrong.slice(0, 4))}`;
}

// The reader at its main menu, and at an article page (a screen with no
// blinking text, for the stacked blocks to be written over).
// The 80 x 25 screen is chosen over the reading view of narrow windows.
async function openAtMainMenu(address, browser = s.chromium.browser) {
    const screenView = (page) => page.evaluateOnNewDocument(() => localStorage.setItem('brisquell-view', 'screen'));
    const reader = await h.openReader(browser, s.site.origin, { prepare: screenView });
    if (address) {
        await reader.page.goto(s.site.origin + address, { waitUntil: 'load', timeout: h.Ceiling });
        await h.waitInPage(reader.page, 'the ready signal', () => window.brisquell !== undefined);
        await reader.page.evaluate(() => window.brisquell.ready);
    }
    for (const k of h.presses(' ', ' ')) {
        await reader.nextWait();
        await reader.press(k);
    }
    await reader.nextWait();
    return reader;
}

async function writeStackedBlocks(reader) {
    for (const k of h.presses(menuSection.key, longArticle.key)) {
        await reader.press(k);
        await reader.nextWait();
    }
    const blinking = await reader.page.evaluate(() => {
        let n = 0;
        for (let y = 0; y < 25; ++y)
            for (let x = 0; x < 80; ++x)
                n += window.brisquell.cell(y, x).blink ? 1 : 0;
        return n;
    });
    assert.equal(blinking, 0, 'the article page has no blinking text that would be redrawn over the blocks');
    await reader.page.evaluate((cells) => {
        const c = window.brisquell.cursor();
        window.brisquellScreen.take(cells, c.row, c.col, false);
        window.brisquellScreen.paint();
    }, stackedBlocks());
}

test('the main menu and a screen of stacked blocks have no seam at any window size or pixel density', async () => {
    // A browser a pixel density, as a screen of that density gives it (an
    // emulated density alone leaves the canvases' device-pixel boxes at one).
    for (const scale of new Set(Sizes.map((s) => s.scale))) {
        const sizes = Sizes.filter((s) => s.scale === scale);
        const dense = await h.launchBrowser([`--force-device-scale-factor=${scale}`]);
        try {
            const reader = await openAtMainMenu(undefined, dense.browser);
            assert.equal((await reader.page.evaluate(() => window.brisquell.view())).renderer, 'canvas');
            for (const size of sizes) {
                await showAt(reader.page, size);
                const found = await seams(reader.page);
                assert.ok(found.joins >= 200, `the main menu has blocks and blanks stacked over each other (${found.joins})`);
                assert.equal(found.wrong.length, 0,
                    `main menu at ${size.width} x ${size.height} x ${size.scale}: ${describeSeams(found)}`);
            }
            await writeStackedBlocks(reader);
            for (const size of sizes) {
                await showAt(reader.page, size);
                const found = await seams(reader.page);
                assert.ok(found.joins >= 1600, `the blocks are stacked (${found.joins} joins)`);
                assert.equal(found.wrong.length, 0,
                    `stacked blocks at ${size.width} x ${size.height} x ${size.scale}: ${describeSeams(found)}`);
            }
            assert.deepEqual(reader.faults, []);
            await reader.page.close();
        } finally {
            await dense.close();
        }
    }
});

test('the check sees a seam of one canvas pixel between rows', async (t) => {
    // The stacked blocks with a dark line at the top of every row, as a
    // screen drawn a glyph at a time in a font whose blocks fall short of
    // the cell shows: the same check must find them.
    const reader = await openAtMainMenu();
    await writeStackedBlocks(reader);
    await reader.page.evaluate(() => {
        const g = document.querySelector('#screen canvas').getContext('2d');
        g.fillStyle = '#000000';
        for (let row = 1; row < 25; ++row)
            g.fillRect(0, row * 16, 720, 1);
    });
    const seen = [];
    for (const size of Sizes.filter((s) => s.scale === 1)) {
        await showAt(reader.page, size);
        seen.push((await seams(reader.page)).wrong.length);
    }
    t.diagnostic(`pixels off with a seam between rows, a size each: ${seen}`);
    assert.ok(seen.every((n) => n > 0), `the seams are seen at every size: ${seen}`);
    await reader.page.close();
});

// The content tool's own drawing of every screen of the issue, as it
// exports them (intro-1.png, main-menu.png, w-a-01.png ...).
let kitPictures = null;
function kitPicture(name) {
    if (!kitPictures)
        kitPictures = h.exportPictures(s.tempDir());
    return decodePng(fs.readFileSync(path.join(kitPictures, name)));
}

// Pixels of got (a {width, height, pixel} at scale times the picture's
// size, from its corner x0, y0) that differ from the picture's.
function unlike(picture, got, scale, x0 = 0, y0 = 0) {
    const wrong = [];
    for (let y = 0; y < picture.height * scale; ++y)
        for (let x = 0; x < picture.width * scale; ++x) {
            const want = picture.pixel(Math.floor(x / scale), Math.floor(y / scale));
            const seen = got.pixel(x0 + x, y0 + y);
            if (seen !== want && wrong.length < 20)
                wrong.push({ x, y, want: hex(want), got: hex(seen) });
        }
    return wrong;
}

async function canvasPixels(page) {
    const { width, height, data } = await page.evaluate(() => {
        const c = document.querySelector('#screen canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
        return { width: c.width, height: c.height, data: Array.from(new Uint32Array(d.data.buffer)) };
    });
    return { width, height, pixel: (x, y) => { const v = data[y * width + x]; return ((v & 0xff) << 16) | (v & 0xff00) | ((v >> 16) & 0xff); } };
}

// The screen on its own in a screenshot: the page's other controls hidden.
async function screenShot(page) {
    await page.addStyleTag({ content: 'body > :not(#stage) { visibility: hidden !important; }' });
    await painted(page);
    const box = await page.evaluate(() => {
        const r = document.querySelector('#screen canvas').getBoundingClientRect();
        return { left: r.left, top: r.top, dpr: window.devicePixelRatio };
    });
    const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    return { shot, x0: Math.round(box.left * box.dpr), y0: Math.round(box.top * box.dpr) };
}

test('the canvas is the content tool\'s PNG of the same screen, pixel for pixel, and twice and three times its size', async () => {
    // Blinking text held in its shown phase, as the tool draws it.
    const walk = [[null, 'intro-1.png'], [' ', 'intro-2.png'], [' ', 'main-menu.png'],
        [menuSection.key, `${menuSection.key.toLowerCase()}.png`],
        [longArticle.key, `${menuSection.key.toLowerCase()}-${longArticle.key.toLowerCase()}-01.png`],
        ['PageDown', `${menuSection.key.toLowerCase()}-${longArticle.key.toLowerCase()}-02.png`]];
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    await reader.page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    for (const [key, picture] of walk) {
        if (key)
            await reader.press(h.press(key));
        await reader.nextWait();
        const wrong = unlike(kitPicture(picture), await canvasPixels(reader.page), 1);
        assert.deepEqual(wrong, [], `the canvas against ${picture}`);
    }
    // Shown at two device pixels a canvas pixel, by the window's size.
    await showAt(reader.page, { width: 1440, height: 800, scale: 1 });
    assert.equal((await reader.page.evaluate(() => window.brisquell.view())).scale, 2);
    const twice = await screenShot(reader.page);
    assert.deepEqual(unlike(kitPicture(walk.at(-1)[1]), twice.shot, 2, twice.x0, twice.y0), [], 'twice its size');
    assert.deepEqual(reader.faults, []);
    await reader.page.close();

    // And at three, by the screen's pixel density.
    const dense = await h.launchBrowser(['--force-device-scale-factor=3']);
    try {
        const phone = await h.openReader(dense.browser, s.site.origin);
        await showAt(phone.page, { width: 720, height: 400, scale: 3 });
        await phone.page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
        await phone.nextWait();
        assert.equal((await phone.page.evaluate(() => window.brisquell.view())).scale, 3);
        const thrice = await screenShot(phone.page);
        assert.deepEqual(unlike(kitPicture('intro-1.png'), thrice.shot, 3, thrice.x0, thrice.y0), [], 'three times its size');
        await phone.page.close();
    } finally {
        await dense.close();
    }
});

test('the cursor shows only in the name entry, blinking there, and steady under reduced motion', async () => {
    const cases = [
        { motion: 'no-preference', blinks: true },
        { motion: 'reduce', blinks: false },
    ];
    for (const { motion, blinks } of cases) {
        const reader = await h.openReader(s.chromium.browser, s.site.origin);
        await reader.page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: motion }]);
        // Screens and whether the reader takes typed text on them.
        const walk = [
            [' ', false], [' ', false], ['F1', false], ['x', false], [menuSection.key, false], ['F1', false],
            ['Escape', false], [longArticle.key, false], ['PageDown', false], ['F2', false], ['L', true], ['Escape', true],
            ['F1', false],
            ['Escape', false],
        ];
        const seen = [];
        for (const [key, entry] of walk) {
            const shown = await reader.nextWait();
            const view = await reader.page.evaluate(() => window.brisquell.view());
            seen.push({ before: key, row: shown.cursor.row, ...view });
            assert.equal(view.cursorShown, entry, `cursor shown before ${key}: ${JSON.stringify(seen.at(-1))}`);
            assert.equal(view.cursorBlink, entry && blinks, `cursor blinks before ${key} (${motion})`);
            await reader.press(h.press(key));
        }
        assert.deepEqual(reader.faults, []);
        await reader.page.close();
    }
});

test('blinking text blinks in the canvas, glyph and background in turn, and stays shown under reduced motion', async () => {
    const reader = await openAtMainMenu();
    // A full block blinking yellow on blue in the top-left cell, as the module hands it in.
    const blinking = (0 << 16) | (0xdb << 8) | 0x9e;
    await reader.page.evaluate((cell) => {
        const c = window.brisquell.cursor();
        window.brisquellScreen.take([cell], c.row, c.col, false);
        window.brisquellScreen.paint();
    }, blinking);
    // The cell's colour once the blink is in the phase wanted, read in the same turn.
    const inPhase = async (on) => (await reader.page.waitForFunction((want) => {
        if (window.brisquell.view().blinkOn !== want)
            return false;
        const d = document.querySelector('#screen canvas').getContext('2d').getImageData(4, 8, 1, 1).data;
        return ((d[0] << 16) | (d[1] << 8) | d[2]).toString(16).padStart(6, '0');
    }, { timeout: h.Ceiling, polling: 20 }, on)).jsonValue();
    for (const phase of [false, true, false])
        assert.equal(await inPhase(phase), phase ? 'ffff55' : '0000aa', `the blinking cell, ${phase ? 'shown' : 'hidden'}`);
    await reader.page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    assert.equal(await inPhase(true), 'ffff55', 'shown under reduced motion');
    assert.equal((await reader.page.evaluate(() => window.brisquell.view())).blinkOn, true, 'and stays so');
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('print gives the screen as it stands, its colours kept, fitted to the page', async () => {
    const reader = await openAtMainMenu();
    await showAt(reader.page, { width: 1280, height: 800, scale: 1 });
    await reader.page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    await reader.page.emulateMediaType('print');
    const printed = await reader.page.evaluate(async () => {
        const img = document.getElementById('print-screen');
        await img.decode();
        const r = img.getBoundingClientRect();
        const screen = document.querySelector('#screen');
        const g = document.createElement('canvas');
        g.width = img.naturalWidth;
        g.height = img.naturalHeight;
        const ctx = g.getContext('2d');
        ctx.drawImage(img, 0, 0);
        // Every cell's colour at its centre (a full block's, or a blank's background).
        const cw = img.naturalWidth / 80, ch = img.naturalHeight / 25;
        const wrong = [];
        let solid = 0;
        for (let y = 0; y < 25; ++y)
            for (let x = 0; x < 80; ++x) {
                const c = window.brisquell.cell(y, x);
                const want = c.blink ? -1 : c.text === '\u2588' ? c.fg : c.text === ' ' ? c.bg : -1;
                if (want < 0)
                    continue;
                ++solid;
                const p = ctx.getImageData(Math.floor((x + 0.5) * cw), Math.floor((y + 0.5) * ch), 1, 1).data;
                const got = (p[0] << 16) | (p[1] << 8) | p[2];
                if (got !== want)
                    wrong.push({ y, x, want, got });
            }
        return {
            shown: getComputedStyle(img).display !== 'none', screenShown: getComputedStyle(screen.parentElement).display !== 'none',
            width: r.width, height: r.height, pageWidth: document.documentElement.clientWidth,
            natural: [img.naturalWidth, img.naturalHeight], solid, wrong: wrong.slice(0, 5), wrongCount: wrong.length,
            adjust: getComputedStyle(img).printColorAdjust,
        };
    });
    assert.ok(printed.shown && !printed.screenShown, `the picture is printed in place of the live screen: ${JSON.stringify(printed)}`);
    assert.ok(printed.width >= printed.pageWidth - 1 && printed.width <= printed.pageWidth + 1,
        `the picture spans the page: ${JSON.stringify(printed)}`);
    assert.ok(Math.abs(printed.width / printed.height - printed.natural[0] / printed.natural[1]) < 0.01, 'its aspect kept');
    assert.equal(printed.adjust, 'exact', 'its colours are printed');
    assert.ok(printed.solid > 500, 'the main menu has solid cells to compare');
    assert.equal(printed.wrongCount, 0, `the printed cells have the screen's colours: ${JSON.stringify(printed.wrong)}`);
    await reader.page.emulateMediaType(null);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});
