// Touch: a bar of the reader's keys that are not letters (Esc, F1, F2, PgUp,
// PgDn, Home, End, Enter) and a button that opens the soft keyboard for
// letters and file names; swipes to the left and right page forward and back
// (PgDn, PgUp), as the mouse wheel does. The bar is shown on touch screens
// and can be opened on any other ("Keys"). Beside it, always there, the
// "Keys" button and "Copy link", which copies the address of the screen on
// show. With the bar they make a row of their own under the screen
// (#controls), which the page's other aids (menu buttons, the reading
// view's switch, the turn hint, the end) share or stand just above; without
// it the two sit over the screen's top right corner, taking no room from it
// and shown only when pointed at or focused, never over the art.
(function () {
    'use strict';

    const b = window.brisquell;
    // Each button: its label, its name for assistive technology, and the
    // bytes the terminal sends for that key.
    const Keys = [
        ['Esc', 'Escape', '\x1b'], ['F1', 'F1 help', '\x1bOP'], ['F2', 'F2 save', '\x1bOQ'],
        ['PgUp', 'Page up', '\x1b[5~'], ['PgDn', 'Page down', '\x1b[6~'], ['Home', 'Home', '\x1b[H'],
        ['End', 'End', '\x1b[F'], ['Enter', 'Enter', '\r'],
    ];
    const PgUp = '\x1b[5~', PgDn = '\x1b[6~';
    const touchScreen = (window.matchMedia && matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;

    const bar = document.createElement('nav');
    bar.id = 'key-bar';
    bar.setAttribute('aria-label', 'Keys');
    const button = (label, name, action) => {
        const el = document.createElement('button');
        el.type = 'button';
        el.textContent = label;
        if (name !== label)
            el.setAttribute('aria-label', name);
        // The focus stays where it was (the soft keyboard stays open).
        el.addEventListener('mousedown', (e) => e.preventDefault());
        el.addEventListener('click', action);
        return el;
    };
    for (const [label, name, bytes] of Keys)
        bar.appendChild(button(label, name, () => b.send(bytes)));
    const textarea = () => document.querySelector('#screen textarea');
    const letters = button('abc', 'Letters: open the keyboard', () => {
        const t = textarea();
        if (t)
            t.focus();
    });
    letters.id = 'key-letters';
    bar.appendChild(letters);

    const toggle = button('Keys', 'Show the key bar', () => show(bar.hidden));
    toggle.id = 'key-bar-toggle';
    toggle.setAttribute('aria-expanded', 'false');
    toggle.setAttribute('aria-controls', 'key-bar');

    // The address of the screen on show, to the clipboard; said in a status line.
    const copied = document.createElement('span');
    copied.id = 'link-copied';
    copied.setAttribute('role', 'status');
    const copyLink = button('Copy link', 'Copy the link to this screen', async () => {
        const url = location.href;
        let done = false;
        try {
            await navigator.clipboard.writeText(url);
            done = true;
        } catch (e) {
            // no asynchronous clipboard (an insecure origin, a denial): the old way
            const field = document.createElement('textarea');
            field.value = url;
            field.setAttribute('aria-hidden', 'true');
            field.style.cssText = 'position:fixed;opacity:0;left:0;top:0';
            document.body.appendChild(field);
            field.select();
            try {
                done = document.execCommand('copy');
            } catch (e2) {
                done = false;
            }
            field.remove();
        }
        copied.textContent = done ? 'Link copied' : `Copy this link: ${url}`;
    });
    copyLink.id = 'copy-link';
    b.on('wait', () => { copied.textContent = ''; });  // said once, for the screen it was of

    const tools = document.createElement('div');
    tools.id = 'page-tools';
    tools.append(copied, copyLink, toggle);
    const controls = document.createElement('div');
    controls.id = 'controls';
    controls.append(bar, tools);

    function show(on) {
        bar.hidden = !on;
        // closed, the row is "Keys" and "Copy link" alone, over the screen's corner: it takes no room from it
        controls.classList.toggle('closed', !on);
        toggle.setAttribute('aria-expanded', String(on));
        toggle.setAttribute('aria-label', on ? 'Hide the key bar' : 'Show the key bar');
        window.dispatchEvent(new Event('resize'));  // the screen fits the room left
    }
    const stage = document.getElementById('stage');
    stage.after(controls);
    show(touchScreen);

    // A swipe: one finger, mostly sideways, far enough; not while the page is
    // zoomed in, where a finger pans. Seen on the way down to the terminal,
    // which keeps some touches to itself.
    const SwipeMin = 40;
    let start = null;
    stage.addEventListener('touchstart', (e) => {
        start = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY } : null;
    }, { passive: true, capture: true });
    const zoomed = () => window.visualViewport && window.visualViewport.scale > 1.01;
    stage.addEventListener('touchmove', (e) => {
        if (e.touches.length !== 1)
            start = null;
        // A sideways swipe is the magazine's, not the browser's (which would
        // go back or forward in the history); zoomed in, the finger pans.
        if (start && !zoomed() && e.cancelable) {
            const dx = e.touches[0].clientX - start.x, dy = e.touches[0].clientY - start.y;
            if (Math.abs(dx) > Math.abs(dy))
                e.preventDefault();
        }
    }, { passive: false, capture: true });
    stage.addEventListener('touchend', (e) => {
        if (!start || e.changedTouches.length !== 1)
            return;
        const dx = e.changedTouches[0].clientX - start.x, dy = e.changedTouches[0].clientY - start.y;
        start = null;
        if (!zoomed() && Math.abs(dx) >= SwipeMin && Math.abs(dx) > 2 * Math.abs(dy))
            b.send(dx < 0 ? PgDn : PgUp);
    }, { passive: true, capture: true });

    // The wheel: a page a notch, one key for each key wait.
    stage.addEventListener('wheel', (e) => {
        if (e.ctrlKey || e.deltaY === 0)
            return;
        // the reading view scrolls first, and turns the page at its top or bottom
        const reading = e.target.closest && e.target.closest('#reading-view');
        if (reading && (e.deltaY > 0 ? reading.scrollTop + reading.clientHeight < reading.scrollHeight - 1
            : reading.scrollTop > 0))
            return;
        e.preventDefault();
        if (b.state().waiting)
            b.send(e.deltaY > 0 ? PgDn : PgUp);
    }, { passive: false });
})();
