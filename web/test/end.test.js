// The end of the issue in the page: after Q (through the closing screens)
// or I (at once) the last screen stays, the page says plainly that the
// issue has ended and offers to read it again, by its button or by any key;
// either starts the reader afresh at the first intro screen.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./harness.js');
const { issue, menuSection, screenSection } = require('./issue_facts.js');

const s = h.session();

const Intro = h.presses(' ', ' ');

// How the reader ends, and how the reader asks to read again.
const Cases = [
    { name: 'Q and the closing screens, then the button',
      keys: [...Intro, ...h.presses(menuSection.key, 'q', ...Array(issue.closings).fill(' '))],
      again: (page) => page.click('#ended button') },
    { name: 'I at once, then a letter', keys: [...Intro, ...h.presses(screenSection.key, 'i')],
      again: (page) => page.keyboard.press('x') },
    { name: 'I in the main menu, then Enter with the button focused', keys: [...Intro, ...h.presses('I')],
      again: (page) => page.keyboard.press('Enter') },
];

for (const c of Cases) {
    test(`the end after ${c.name}: the page says so and reads the issue again`, async () => {
        const reader = await h.openReader(s.chromium.browser, s.site.origin);
        const native = h.nativeScreens(c.keys, s.dir);
        await h.walk(reader, c.keys, native);
        const end = await reader.untilEnded();
        assert.deepEqual(end.rows, native.end.rows, 'the last screen stays');
        assert.match(end.line, /This issue of Brisquell Magazine has ended\./);
        assert.match(end.line, /or press any key/, 'no touch screen: any key');
        assert.equal(await reader.page.evaluate(() => document.getElementById('controls').getClientRects().length), 0,
            'the key bar and its buttons are gone');
        const offer = await reader.page.evaluate(() => {
            const b = document.querySelector('#ended button');
            return b && { text: b.textContent, focused: document.activeElement === b,
                shown: b.getBoundingClientRect().height > 0 && getComputedStyle(b).visibility === 'visible' };
        });
        assert.deepEqual(offer, { text: 'Read again', focused: true, shown: true });
        // A modifier on its own is no key to read again by.
        await reader.page.keyboard.press('Shift');
        assert.ok(await reader.page.evaluate(() => window.brisquell.state().ended), 'Shift alone leaves the end');
        const reloaded = reader.page.waitForNavigation({ waitUntil: 'load', timeout: h.Ceiling });
        await c.again(reader.page);
        await reloaded;
        await h.waitInPage(reader.page, 'a fresh reader', () => window.brisquell !== undefined &&
            window.brisquell.state().keyWaits >= 1 && window.brisquell.state().waiting);
        const fresh = await reader.page.evaluate(() => ({ rows: window.brisquell.screenText(), url: location.href,
            ended: document.getElementById('ended') }));
        assert.deepEqual(fresh.rows, native.waits[0].rows, 'the first intro screen again');
        assert.equal(fresh.url, s.site.origin + '/', 'the address of the start');
        assert.equal(fresh.ended, null);
        assert.deepEqual(reader.faults, []);
        await reader.page.close();
    });
}
