// The browser's own keys: every key the reader does not use goes to the
// browser untouched (its default action not cancelled) and never reaches
// the reader; Ctrl+C with a selection on the screen copies it.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { menuSection } = require('./issue_facts.js');

const s = h.session();

const Intro = h.presses(' ', ' ');

// Each key event's fate once every handler has had it, recorded outside the
// page (the browser may reload it).
async function recordKeyFates(page, fates) {
    await page.exposeFunction('keyFate', (key, prevented) => fates.push({ key, prevented }));
    await page.evaluateOnNewDocument(() => {
        window.addEventListener('keydown', (e) => {
            setTimeout(() => window.keyFate(e.key, e.defaultPrevented), 0);
        }, true);
    });
}

// The browser's keys, each pressed at the main menu; the modifiers held.
const BrowserKeys = [
    ['F5'], ['r', 'Control'], ['f', 'Control'], ['p', 'Control'], ['l', 'Control'], ['t', 'Control'],
    ['PageDown', 'Control'], ['ArrowLeft', 'Alt'], ['d', 'Alt'], ['F3'], ['F4'], ['F6'], ['F7'], ['F8'], ['F9'],
    ['F10'], ['F11'], ['F12'], ['Home', 'Control'], ['w', 'Alt'],
];

test('the browser\'s keys are not cancelled and reach nothing in the reader', async () => {
    const fates = [];
    for (const [key, modifier] of BrowserKeys) {
        const reader = await h.openReader(s.chromium.browser, s.site.origin, { prepare: (p) => recordKeyFates(p, fates) });
        for (const k of Intro) {
            await reader.nextWait();
            await reader.press(k);
        }
        const menu = await reader.nextWait();
        const before = await reader.page.evaluate(() => window.brisquell.state().keyWaits);
        const seen = fates.length;
        if (modifier)
            await reader.page.keyboard.down(modifier);
        await reader.page.keyboard.press(key);
        if (modifier)
            await reader.page.keyboard.up(modifier);
        const deadline = Date.now() + h.Ceiling;
        while (!fates.slice(seen).some((f) => f.key === key) && Date.now() < deadline)
            await new Promise((resolve) => setTimeout(resolve, 20));
        const fate = fates.slice(seen).find((f) => f.key === key);
        assert.ok(fate, `the page saw ${modifier ? modifier + '+' : ''}${key}`);
        assert.equal(fate.prevented, false, `${modifier ? modifier + '+' : ''}${key} is left to the browser`);
        // Nothing reached the reader: a letter pressed now is the next key it takes, on the same screen.
        const still = await reader.page.evaluate(() => window.brisquell && {
            keyWaits: window.brisquell.state().keyWaits, rows: window.brisquell.screenText() }).catch(() => null);
        if (still && still.keyWaits === before) {
            assert.deepEqual(still.rows, menu.rows, `the menu stays after ${key}`);
            await reader.page.keyboard.press(menuSection.key);
            await h.waitInPage(reader.page, `the section after ${menuSection.key}`, (n, key) =>
                window.brisquell.state().keyWaits === n + 1 && window.brisquell.state().waiting &&
                window.brisquell.place() === key, before, menuSection.key);
        } else {
            // The browser reloaded the page: a fresh reader at the start (the address of the menu).
            assert.ok(['F5', 'r'].includes(key), `only the reload keys reload: ${key} (${JSON.stringify(still)})`);
        }
        assert.deepEqual(reader.faults, []);
        await reader.page.close();
    }
});

test('Ctrl+C with a selection on the screen copies it', async () => {
    const reader = await h.openReader(s.chromium.browser, s.site.origin);
    await reader.page.evaluate(() => {
        window.copied = [];
        // What the copy put on the clipboard, once the page's handlers have had it.
        document.addEventListener('copy', (e) => window.copied.push(e.clipboardData.getData('text/plain')));
    });
    for (const k of Intro) {
        await reader.nextWait();
        await reader.press(k);
    }
    const menu = await reader.nextWait();
    // The row with the section titles' first word, dragged over with the mouse.
    const row = menu.rows.findIndex((r) => /[A-Za-z]{4}/.test(r));
    const col = menu.rows[row].search(/[A-Za-z]{4}/);
    const word = menu.rows[row].slice(col).match(/^[A-Za-z]+/)[0];
    const box = await reader.page.evaluate(() => {
        const r = document.querySelector('#screen canvas').getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width / 80, h: r.height / 25 };
    });
    const y = box.y + (row + 0.5) * box.h;
    await reader.page.mouse.move(box.x + (col + 0.2) * box.w, y);
    await reader.page.mouse.down();
    await reader.page.mouse.move(box.x + (col + word.length / 2) * box.w, y, { steps: 4 });
    await reader.page.mouse.move(box.x + (col + word.length - 0.2) * box.w, y, { steps: 4 });
    await reader.page.mouse.up();
    await reader.page.keyboard.down('Control');
    await reader.page.keyboard.press('c');
    await reader.page.keyboard.up('Control');
    await h.waitInPage(reader.page, 'a copy', () => window.copied.length > 0);
    assert.deepEqual(await reader.page.evaluate(() => window.copied), [word]);
    // The reader took no key for it.
    assert.deepEqual(await reader.page.evaluate(() => window.brisquell.state()),
        { keyWaits: 3, ended: false, waiting: true });
    assert.deepEqual(reader.faults, []);
    await reader.page.close();
});
