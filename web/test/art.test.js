// The screen's art in headless Chromium, read back from screenshots: blocks
// and backgrounds join with no seam at a table of window sizes and pixel
// densities; the cursor shows and blinks only where the reader takes typed
// text, and never blinks under reduced motion; print gives the screen as
// it stands.
'use strict';

const assert = require('node:assert/strict');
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
// wide, 5 rows high), the bottom rows blanks on coloured backgrounds.
function stackedBlocks() {
    const sgr = (kind, c) => `\x1b[${kind};2;${c >> 16};${(c >> 8) & 0xff};${c & 0xff}m`;
    let out = '\x1b[0m\x1b[H';
    for (let y = 0; y < 25; ++y) {
        out += `\x1b[${y + 1};1H`;
        for (let x = 0; x < 80; ++x) {
            const colour = Vga[1 + ((x >> 2) + Math.floor(y / 5)) % 15];
            out += y < 20 ? `${sgr(38, colour)}${sgr(48, 0)}\u2588` : `${sgr(48, colour)} `;
        }
    }
    return out + '\x1b[0m';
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

// Waits for the terminal to draw all its rows once more, and that frame to be shown.
function painted(page) {
    return page.evaluate(() => new Promise((resolve) => {
        const term = window.brisquell.terminal;
        const done = term.onRender(() => {
            done.dispose();
            requestAnimationFrame(() => requestAnimationFrame(resolve));
        });
        term.refresh(0, term.rows - 1);
    }));
}

// Every pixel of a screenshot inside a run of same-coloured solid cells
// (full blocks in their colour, blanks in their background; blinking cells
// left out) against that colour. A run's outer edge is left one device
// pixel of slack; the joins inside it are held exactly.
async function seams(page, { onGrid = true } = {}) {
    const layout = await page.evaluate(() => {
        const r = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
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
    assert.ok(!onGrid || (whole(x0) && whole(y0) && whole(cw) && whole(ch)),
        `the cells lie on whole device pixels: ${JSON.stringify(geometry)}`);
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
    await reader.page.evaluate((bytes) => new Promise((resolve) => window.brisquell.terminal.write(bytes, resolve)),
        stackedBlocks());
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

test('the check sees seams where the terminal draws blocks with the font\'s glyphs', async (t) => {
    // The terminal's own DOM rows, which draw a block with the font's glyph:
    // the same check must find the dark lines between its rows.
    const reader = await openAtMainMenu('/?renderer=dom');
    assert.equal((await reader.page.evaluate(() => window.brisquell.view())).renderer, 'dom');
    await writeStackedBlocks(reader);
    const seen = [];
    for (const size of Sizes.filter((s) => s.scale === 1)) {
        await showAt(reader.page, size);
        seen.push((await seams(reader.page, { onGrid: false })).wrong.length);
    }
    t.diagnostic(`pixels off with the font's blocks, a size each: ${seen}`);
    assert.ok(seen.some((n) => n > 0), `the font's blocks show seams at some size: ${seen}`);
    await reader.page.close();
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
