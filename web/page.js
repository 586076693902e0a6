// The page of the web edition. The reader (brisquell.js, WebAssembly) hands
// it the screen's cells that changed, which screen_canvas.js paints; key
// presses go to the reader byte by byte as an xterm sends them
// (key_input.js); a saved article comes back as a download. The reader's
// half of these calls is browser/browser_session.cpp, which reaches them as
// Module.page.
//
// For embedding and tests, window.brisquell holds:
//   ready            a promise, settled once the reader runs
//   screenText()     the screen's 25 rows as text
//   cursor()         the cursor, {row, col}, 0-based
//   state()          {keyWaits, waiting, ended}: how many times the reader
//                    has waited for a key, whether it waits now with the
//                    screen drawn whole, whether it has ended
//   cell(row, col)   {text, fg, bg, blink, ch, attr} of one cell as the page
//                    shows it
//   downloads()      the files offered so far, [{name, size}]
//   place()          where the reader says it is (reader/place_tracking.h)
//   send(text)       hands keys to the reader as an xterm sends them
//   on(event, fn)    'wait': the reader waits for a key, the screen drawn
//                    whole; 'end': the reader has ended; 'screen': the
//                    screen was drawn (a key's screen, a blink)
//   replay(next)     at each key wait asks next() for a key press (terminal
//                    bytes, or a promise of them) to hand in, until it gives
//                    none; only the screen the presses end at is drawn, then
//                    the promise settles
// The page's other scripts (key bar, address, screen text, end, the
// browser's keys: web/*.js) are built on these.
//   view()           how the screen is drawn: {renderer, cursorShown,
//                    cursorBlink, reducedMotion, scale, ...} (screen_canvas.js)
//   keyField         the field the soft keyboard types into
(function () {
    'use strict';

    // Opened from a file or in a browser without WebAssembly: loading.js says so.
    if (!BrisquellLoading.usable)
        return;

    // The screen, and the field the soft keyboard types into (index.html).
    const screenBox = document.getElementById('screen');
    const keyField = screenBox.querySelector('textarea');

    // What was typed that the reader has not taken yet.
    const input = [];
    const utf8 = new TextEncoder();
    let wake = null;  // ends the reader's wait for input
    let keyWaits = 0, waitingForKey = false, ended = false;
    const offered = [];
    const listeners = { wait: [], end: [], screen: [] };
    const notify = (event) => listeners[event].forEach((fn) => fn());
    // A key wait not announced yet (it is once the screen is drawn whole);
    // a replay under way: the keys it still hands in (its screens are
    // drawn only at its end).
    let unannounced = false, replaying = null;

    // Announces the key wait once the screen is drawn; in a replay, hands
    // in the next key instead, and at its last key wait draws the screen.
    function settle() {
        if (!unannounced || input.length > 0)
            return;
        if (replaying) {
            // next() may answer later (a promise): asked once a key wait
            if (replaying.asking)
                return;
            replaying.asking = true;
            const r = replaying;
            Promise.resolve(r.next()).then((key) => {
                r.asking = false;
                if (replaying !== r)
                    return;  // ended meanwhile
                if (key)
                    deliver(utf8.encode(key));
                else
                    finishReplay();
            });
            return;
        }
        unannounced = false;
        notify('wait');
    }
    // The screen the presses ended at is drawn once, and the replay is over.
    function finishReplay() {
        const { done } = replaying;
        replaying = null;
        flush(done);
    }

    function receive(bytes) {
        if (ended || replaying)
            return;
        deliver(bytes);
    }
    function deliver(bytes) {
        for (const b of bytes)
            input.push(b);
        if (wake) {
            const w = wake;
            wake = null;
            w(1);
        }
    }
    // Keys the reader does not use are the browser's (web/browser_keys.js).
    const passToBrowser = (e) => window.brisquellBrowserKeys !== undefined && window.brisquellBrowserKeys.pass(e);
    BrisquellKeyInput.attach(keyField, {
        send: (text) => receive(utf8.encode(text)),
        passToBrowser,
        active: () => !ended,
    });

    // The screen as large as the window allows, drawn exactly (screen_canvas.js).
    const view = window.brisquellScreen;
    const fit = () => view.fit();
    view.onPaint(() => notify('screen'));

    // Draws what changed since the last drawing; then runs after, if given,
    // and announces a key wait that is due.
    function flush(after) {
        view.paint();
        if (after)
            after();
        settle();
    }

    const page = {
        begin(info) {
            view.begin(info);
        },
        // What the reader draws between two of its yields to the browser is
        // painted at once at the yield, so that no frame shows a screen half
        // drawn (a page, then its status line); in a replay, only the screen
        // it ends at.
        cells(changes, row, col, cursorShown) {
            view.take(changes, row, col, cursorShown);
        },
        takeByte() {
            if (input.length === 0)
                return -1;
            waitingForKey = false;
            return input.shift();
        },
        waitForInput(timeoutMs, keyWait) {
            if ((keyWait || timeoutMs !== 0) && !replaying)
                view.paint();  // not at a mere look for typed keys in the middle of drawing
            if (input.length > 0)
                return Promise.resolve(1);
            const counted = keyWait && !waitingForKey;
            if (counted) {
                waitingForKey = true;
                if (++keyWaits === 1)
                    BrisquellLoading.shown();  // the first screen is whole: the loading line goes
                unannounced = true;
            }
            const wait = new Promise((resolve) => {
                let timer = null;
                wake = (v) => {
                    if (timer !== null)
                        clearTimeout(timer);
                    resolve(v);
                };
                if (timeoutMs >= 0)
                    timer = setTimeout(() => { wake = null; resolve(0); }, timeoutMs);
            });
            if (counted)
                settle();
            return wait;
        },
        offerDownload(path, name) {
            const bytes = Module.takeSavedFile(path);  // the browser has it now
            offered.push({ name, size: bytes.length });
            const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
            const link = document.createElement('a');
            link.href = url;
            link.download = name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(url), 60000);
        },
        ended() {
            ended = true;
            waitingForKey = false;
            if (replaying)
                finishReplay();
            view.stop();
            notify('end');
            fit();
        },
    };

    let started;
    const ready = new Promise((resolve, reject) => { started = { resolve, reject }; });

    window.brisquell = {
        ready,
        screenText: () => view.rows(),
        cursor: () => view.cursor(),
        state() {
            return { keyWaits, ended, waiting: waitingForKey && input.length === 0 && !replaying };
        },
        cell: (row, col) => view.cell(row, col),
        downloads() {
            return offered.map((f) => ({ name: f.name, size: f.size }));
        },
        place: () => (page.place ? page.place() : ''),
        send: (text) => receive(utf8.encode(text)),
        on(event, fn) {
            listeners[event].push(fn);
        },
        replay(next) {
            if (replaying || ended)
                return Promise.reject(new Error('the reader is replaying or has ended'));
            return new Promise((done) => {
                replaying = { next, done };
                if (waitingForKey)
                    unannounced = true;  // the wait under way takes the first key
                settle();
            });
        },
        view: () => view.state(),
        keyField,
    };

    // The module is already on its way (loading.js); the reader starts once it is ready.
    Module.page = page;
    const stopped = Module.onAbort;
    Module.onAbort = (what) => {
        stopped(what);
        started.reject(new Error('the reader stopped: ' + what));
    };
    keyField.focus({ preventScroll: true });
    // Not before the page's other scripts have run (they listen for the
    // first key wait, or replay an address from it).
    const afterScripts = (fn) => (document.readyState === 'loading'
        ? document.addEventListener('DOMContentLoaded', fn, { once: true }) : setTimeout(fn, 0));
    BrisquellLoading.onModuleReady(() => afterScripts(() => {
        started.resolve();
        Module.callMain([]);
    }));
})();
