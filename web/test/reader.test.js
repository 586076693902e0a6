// The web edition in headless Chromium, screen for screen against the
// native reader: start-up, every section, the help popups, saving as a
// download, and the ways out.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness.js');
const { issue, menuSection, longArticle } = require('./issue_facts.js');

const s = h.session();

const Intro = h.presses(' ', ' ');

// Into every section of the issue and out again, through each kind of
// item: an article paged every way, the others opened and left in turn by
// Esc, from the last page and from the second, the cannot-save message,
// single screens left by any key or by Esc, the submenu; letters in either
// case; then Q through the closing screens.
function everySection() {
    const either = (key, n) => (n % 2 ? key.toLowerCase() : key);
    const leaving = [['Escape'], ['End', 'Escape'], ['PageDown', 'Escape'], ['L', 'Escape']];
    let articles = 0, screens = 0;
    const item = (it) => {
        if (it.kind === 'article') {
            if (it === longArticle)
                return [it.key, 'PageDown', 'd', 'End', 'PageUp', 'Home', 'u', 'Escape'];
            const way = leaving[articles % leaving.length];
            return [either(it.key, articles++), ...(way[0] === 'PageDown' && it.pages < 2 ? ['Escape'] : way)];
        }
        if (it.kind === 'screen')
            return [either(it.key, screens), screens++ % 2 ? 'Escape' : 'x'];
        return [it.key, ...it.items.flatMap(item), 'R'];  // a submenu, left by R
    };
    const keys = [];
    issue.sections.forEach((s, n) => {
        if (s.kind === 'article')  // the message over its second page; on from the first past the last
            keys.push(either(s.key, n), ...(s.pages >= 2 ? ['PageDown'] : []), 'F2', ' ', ...Array(s.pages).fill('D'));
        else
            keys.push(either(s.key, n), ...s.items.flatMap(item), n % 2 ? 'r' : 'Escape');
    });
    return [...Intro, ...h.presses(...keys, 'Q', ...Array(issue.closings).fill(' '))];
}
const EverySection = everySection();

test('the page loads from its own folder without a console error and shows the first intro screen', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const native = h.nativeScreens(Intro, s.tempDir());
    await h.walk(reader, Intro, native);
    assert.deepEqual(reader.faults, []);
    for (const url of reader.requests.filter((u) => !u.startsWith('data:')))  // (the first screen is in the page)
        assert.ok(url.startsWith(s.site.origin + '/'), `a request left the site: ${url}`);
    // The main menu's every colour is one of the VGA's sixteen.
    const colours = await reader.page.evaluate(() => {
        const seen = new Set();
        for (let y = 0; y < 25; ++y)
            for (let x = 0; x < 80; ++x) {
                const c = window.brisquell.cell(y, x);
                seen.add(c.fg).add(c.bg);
            }
        return [...seen];
    });
    const vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
    for (const c of colours)
        assert.ok(vga.includes(c), `colour ${c.toString(16)} is not the VGA's`);
    assert.ok(colours.includes(0x0000aa) && colours.includes(0xffff55), 'blue and yellow are drawn');
    fs.mkdirSync(h.Artifacts, { recursive: true });
    await reader.page.screenshot({ path: path.join(h.Artifacts, 'main-menu.png') });
    await reader.page.close();
});

test('a walk through every section shows the native reader\'s screen at every key wait, then ends', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const native = h.nativeScreens(EverySection, s.tempDir());
    assert.equal(native.waits.length, EverySection.length, 'the native reader waits for every press');
    await h.walk(reader, EverySection, native);
    const end = await reader.untilEnded();
    assert.deepEqual(end.rows, native.end.rows, 'the last screen stays');
    assert.match(end.line, /has ended/);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('F1 in the main menu, a section menu and the pager: the popup, then the screen exactly as before', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    // Whether the browser's own use of the reader's keys was stopped: each
    // key event as it stands once every handler has had it.
    await reader.page.evaluate(() => {
        window.prevented = [];
        window.addEventListener('keydown', (e) => {
            setTimeout(() => window.prevented.push([e.key, e.defaultPrevented]), 0);
        }, true);
    });
    const keys = [...Intro, ...h.presses('F1', 'x', menuSection.key, 'F1', 'Escape', longArticle.key, 'PageDown', 'F1',
        'F2', 'PageUp', 'Home', 'End', 'F1', 'q', 'Escape')];
    const native = h.nativeScreens(keys, s.tempDir());
    const seen = await h.walk(reader, keys, native);
    // Each F1 press: the popup at the next wait, the screen as before it at
    // the one after. The main menu's popup holds the menu help, the others
    // the article help: its title row (the popup's columns 17-65) is theirs.
    const f1 = keys.map((k, i) => (k.name === 'F1' ? i : -1)).filter((i) => i >= 0);
    assert.equal(f1.length, 4);
    const titleRow = (i) => seen[i + 1].rows[4].slice(16, 65);
    assert.ok(titleRow(f1[0]).trim() !== '', `the popup's title at wait ${f1[0] + 1}: ${seen[f1[0] + 1].rows[4]}`);
    assert.notEqual(titleRow(f1[1]), titleRow(f1[0]), 'the article help is not the menu help');
    f1.forEach((i, n) => {
        const want = titleRow(n === 0 ? f1[0] : f1[1]);
        assert.equal(titleRow(i), want, `the popup's title at wait ${i + 1}: ${seen[i + 1].rows[4]}`);
        assert.notDeepEqual(seen[i + 1].rows, seen[i].rows, `the popup shows at wait ${i + 1}`);
        assert.deepEqual(seen[i + 2].rows, seen[i].rows, `the screen after the popup at wait ${i + 2}`);
    });
    const prevented = await reader.page.evaluate(() => window.prevented);
    const named = prevented.filter(([key]) => ['F1', 'F2', 'PageUp', 'PageDown', 'Home', 'End', 'Escape'].includes(key));
    assert.deepEqual(new Set(named.map(([key]) => key)),
        new Set(['F1', 'F2', 'PageUp', 'PageDown', 'Home', 'End', 'Escape']));
    for (const [key, stopped] of named)
        assert.ok(stopped, `the browser's own action of ${key} is stopped`);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('the screen fills the window over the row of controls as far as its aspect allows, centred, at every window size', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    await reader.nextWait();
    const sizes = [[1280, 800], [700, 900], [1920, 1080], [500, 300]];
    const aspects = [];
    for (const [width, height] of sizes) {
        await reader.page.setViewport({ width, height });
        // Fitted: the screen inside the room over the row of controls and filling it in one
        // direction (to a font step, or to the last whole device pixel a cell).
        await h.waitInPage(reader.page, `the screen fitted to ${width} x ${height}`, (w, hh) => {
            const r = document.querySelector('#screen canvas').getBoundingClientRect();
            const room = document.getElementById('stage').getBoundingClientRect();
            const W = room.width, H = room.height, px = 1 / window.devicePixelRatio;
            return window.innerWidth === w && window.innerHeight === hh && room.width === w && H > hh * 0.8 &&
                r.left >= room.left && r.top >= room.top && r.right <= room.right && r.bottom <= room.bottom &&
                (r.width >= W * 0.93 || r.height >= H * 0.93 || r.width + 80 * px > W || r.height + 25 * px > H);
        }, width, height);
        const box = await reader.page.evaluate(() => {
            const r = document.querySelector('#screen canvas').getBoundingClientRect();
            const room = document.getElementById('stage').getBoundingClientRect();
            return { left: r.left - room.left, right: room.right - r.right, top: r.top - room.top,
                bottom: room.bottom - r.bottom, width: r.width, height: r.height };
        });
        assert.ok(Math.abs(box.left - box.right) <= 2 && Math.abs(box.top - box.bottom) <= 2,
            `centred in ${width} x ${height}: ${JSON.stringify(box)}`);
        aspects.push(box.width / box.height);
    }
    for (const a of aspects)
        assert.ok(Math.abs(a - aspects[0]) / aspects[0] < 0.05, `the aspect kept: ${aspects}`);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('F2 with a typed name: a download of that name, byte for byte the native reader\'s save', async () => {
    const downloaded = s.tempDir(), nativeDir = s.tempDir();
    const downloads = await h.downloadsInto(s.chromium.browser, downloaded);
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const name = 'Lists-1993-café.txt';
    const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'PageDown', 'F2'), ...h.typed('Lx'),
        ...h.presses('Backspace'),
        ...h.typed(name.slice(1)), ...h.presses('Enter', 'Escape')];
    const native = h.nativeScreens(keys, nativeDir);
    await h.walk(reader, keys, native);
    // The native reader names its file in the typed CP437 bytes; the download is named in Unicode.
    const saved = fs.readFileSync(Buffer.concat([Buffer.from(`${nativeDir}/Lists-1993-caf`), Buffer.from([0x82]),
        Buffer.from('.txt')]));
    const bytes = await downloads.file(name);
    assert.equal(bytes.length, saved.length);
    assert.ok(bytes.equals(saved), 'the download holds the bytes the native reader saves');
    assert.deepEqual(await reader.page.evaluate(() => window.brisquell.downloads()), [{ name, size: saved.length }]);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
    await downloads.close();
});

test('F2 with a name the browser would change: the cannot-open message, and no download', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    for (const name of ['a:b.txt', 'notes.', 'CON']) {
        const keys = [...Intro, ...h.presses(menuSection.key, longArticle.key, 'F2'), ...h.typed(name),
            ...h.presses('Enter')];
        for (const k of keys.slice(reader.waits ? 2 : 0)) {
            await reader.nextWait();
            await reader.press(k);
        }
        const shown = await reader.nextWait();
        assert.ok(shown.rows[11].includes('  Sorry, Brisquell Magazine'), `the message for ${name}: ${shown.rows[11]}`);
        assert.ok(shown.rows[12].includes(`  cannot open ${name}`), `the name in the message: ${shown.rows[12]}`);
        await reader.press(h.press('x'));  // the message goes; the article is left
        await reader.nextWait();
        assert.equal(await reader.page.evaluate(() => window.brisquell.place()), menuSection.key,
            'back in the section menu');
        await reader.press(h.press('Escape'));
    }
    assert.deepEqual(await reader.page.evaluate(() => window.brisquell.downloads()), []);
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});

test('I ends the reader at once: the last screen stays, the page says the issue has ended, and nothing throws', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    const keys = [...Intro, ...h.presses(menuSection.key, 'i')];
    const native = h.nativeScreens(keys, s.tempDir());
    await h.walk(reader, keys, native);
    const end = await reader.untilEnded();
    assert.deepEqual(end.rows, native.end.rows);
    assert.match(end.line, /This issue of Brisquell Magazine has ended/);
    assert.match(end.line, /Read again/);
    // (a key after the end reads the issue again: end.test.js)
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});
