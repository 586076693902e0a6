// The page of the web edition. xterm.js is the terminal the reader draws on,
// as on an xterm of 80 x 25 with 24-bit colour; what it sends for key
// presses is handed to the reader (brisquell.js, WebAssembly) byte by byte;
// a saved article comes back as a download. The reader's half of these calls
// is browser/browser_session.cpp, which reaches them as Module.page.
//
// For embedding and tests, window.brisquell holds:
//   ready            a promise, settled once the reader runs
//   screenText()     the terminal's 25 rows as text
//   cursor()         the cursor, {row, col}, 0-based
//   state()          {keyWaits, waiting, ended}: how many times the reader
//                    has waited for a key, whether it waits now with the
//                    screen drawn whole, whether it has ended
//   cell(row, col)   {text, fg, bg, blink} of one cell as the terminal shows it
//   downloads()      the files offered so far, [{name, size}]
//   place()          where the reader says it is (reader/place_path.h)
//   send(text)       hands keys to the reader as the terminal sends them
//   on(event, fn)    'wait': the reader waits for a key, the screen drawn
//                    whole; 'end': the reader has ended
//   replay(next)     at each key wait asks next() for a key press (terminal
//                    bytes, or a promise of them) to hand in, until it gives
//                    none; only the screen the presses end at is drawn, then
//                    the promise settles
// The page's other scripts (key bar, address, screen text, end, the
// browser's keys: web/*.js) are built on these.
//   view()           how the screen is drawn: {renderer, cursorShown,
//                    cursorBlink, reducedMotion} (screen_view.js)
//   terminal         the xterm.js terminal itself
(function () {
    'use strict';

    // Opened from a file or in a browser without WebAssembly: loading.js says so.
    if (!BrisquellLoading.usable)
        return;

    const Cols = 80, Rows = 25;

    // The VGA's sixteen colours in the terminal's order (black, red, green,
    // yellow, blue, magenta, cyan, white, then the bright eight): DOS brown
    // is the VGA's dark yellow.
    const VgaTheme = {
        background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000',
        black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
        blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
        brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
        brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
    };

    const AnsiOrder = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white', 'brightBlack',
        'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta', 'brightCyan', 'brightWhite']
        .map((name) => VgaTheme[name]);
    const rgb = (colour) => (typeof colour === 'number' ? colour : parseInt(colour.slice(1), 16));

    // Keys the reader uses that the browser would take for itself (help,
    // scrolling, stopping the page).
    const ReaderKeys = new Set(['F1', 'F2', 'PageUp', 'PageDown', 'Home', 'End', 'Escape']);

    const screenBox = document.getElementById('screen');
    const stage = document.getElementById('stage');

    const term = new Terminal({
        cols: Cols,
        rows: Rows,
        scrollback: 0,
        fontFamily: '"Brisquell Mono", monospace',
        fontSize: 20,
        lineHeight: 1,
        theme: VgaTheme,
        cursorBlink: false,  // screen_view.js blinks it where the reader shows it
        cursorStyle: 'underline',
        customGlyphs: true,
        drawBoldTextInBrightColors: false,
    });

    // What the terminal sent that the reader has not taken yet.
    const input = [];
    const utf8 = new TextEncoder();
    let wake = null;  // ends the reader's wait for input
    let keyWaits = 0, waitingForKey = false, writesInFlight = 0, ended = false;
    const offered = [];
    const listeners = { wait: [], end: [] };
    const notify = (event) => listeners[event].forEach((fn) => fn());
    // A key wait not announced yet (it is once the screen is drawn whole);
    // a replay under way: the keys it still hands in, the writes it holds.
    let unannounced = false, replaying = null;

    // Announces the key wait once the screen is drawn; in a replay, hands
    // in the next key instead, and at its last key wait draws what it held.
    function settle() {
        if (!unannounced || writesInFlight > 0 || input.length > 0)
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
    // The screen the presses ended at goes to the terminal in one write, and
    // the replay is over once the terminal holds it (not before: a screen
    // shown then would still hold the one before the replay).
    function finishReplay() {
        const { held: replayed, done } = replaying;
        replaying = null;
        held.push(...replayed);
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
    term.onData((text) => receive(utf8.encode(text)));
    term.onBinary((text) => receive(Array.from(text, (c) => c.charCodeAt(0) & 0xff)));

    // Keys the reader does not use are the browser's (web/browser_keys.js).
    const passToBrowser = (e) => window.brisquellBrowserKeys !== undefined && window.brisquellBrowserKeys.pass(e);
    term.attachCustomKeyEventHandler((e) => !passToBrowser(e));

    window.addEventListener('keydown', (e) => {
        if (ReaderKeys.has(e.key) && !passToBrowser(e))
            e.preventDefault();
        if (!ended && document.activeElement !== term.textarea)
            term.focus();
    }, true);

    // The terminal as large as the window allows, drawn exactly (screen_view.js).
    const view = BrisquellScreenView.create(term, screenBox, stage);
    const fit = () => view.fit();

    let held = [];
    // Writes what is held in one write; then (once the terminal has taken it
    // in) runs after, if given, and announces a key wait that is due.
    function flush(after) {
        if (held.length === 0) {
            if (after) {
                after();
                settle();
            }
            return;
        }
        let bytes = held[0];
        if (held.length > 1) {
            bytes = new Uint8Array(held.reduce((n, b) => n + b.length, 0));
            let at = 0;
            for (const b of held) {
                bytes.set(b, at);
                at += b.length;
            }
        }
        held = [];
        ++writesInFlight;
        term.write(bytes, () => {
            --writesInFlight;
            if (after)
                after();
            settle();
        });
    }

    const page = {
        // What the reader draws between two of its yields to the browser
        // goes to the terminal in one write, so that no frame shows a
        // screen half drawn (a page, then its status line).
        write(bytes) {
            if (replaying) {
                replaying.held.push(bytes);
                return;
            }
            held.push(bytes);
        },
        takeByte() {
            if (input.length === 0)
                return -1;
            waitingForKey = false;
            return input.shift();
        },
        waitForInput(timeoutMs, keyWait) {
            if (keyWait || timeoutMs !== 0)
                flush();  // not at a mere look for typed keys in the middle of drawing
            if (input.length > 0)
                return Promise.resolve(1);
            const counted = keyWait && !waitingForKey;
            if (counted) {
                waitingForKey = true;
                if (++keyWaits === 1)
                    term.write('', BrisquellLoading.shown);  // the first screen is whole: the loading line goes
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
            flush();
            ended = true;
            waitingForKey = false;
            term.options.cursorBlink = false;
            if (replaying)
                finishReplay();
            notify('end');
            fit();
        },
    };

    let started;
    const ready = new Promise((resolve, reject) => { started = { resolve, reject }; });

    window.brisquell = {
        ready,
        screenText() {
            const buffer = term.buffer.active;
            const rows = [];
            for (let y = 0; y < Rows; ++y) {
                const line = buffer.getLine(buffer.viewportY + y);
                rows.push(line ? line.translateToString(false, 0, Cols) : ' '.repeat(Cols));
            }
            return rows;
        },
        cursor() {
            const buffer = term.buffer.active;
            return { row: buffer.cursorY, col: buffer.cursorX };
        },
        state() {
            return {
                keyWaits, ended,
                waiting: waitingForKey && writesInFlight === 0 && input.length === 0 && !replaying,
            };
        },
        // One cell as the terminal shows it: its text, its colours as
        // 24-bit values, and whether it is marked as blinking.
        cell(row, col) {
            const buffer = term.buffer.active;
            const c = buffer.getLine(buffer.viewportY + row).getCell(col);
            const fg = c.isFgDefault() ? VgaTheme.foreground : c.isFgPalette() ? AnsiOrder[c.getFgColor()] : c.getFgColor();
            const bg = c.isBgDefault() ? VgaTheme.background : c.isBgPalette() ? AnsiOrder[c.getBgColor()] : c.getBgColor();
            return { text: c.getChars() || ' ', fg: rgb(fg), bg: rgb(bg), blink: c.isBlink() !== 0 };
        },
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
                replaying = { next, held: [], done };
                if (waitingForKey)
                    unannounced = true;  // the wait under way takes the first key
                settle();
            });
        },
        view: () => view.state(),
        terminal: term,
    };

    // The module is already on its way (loading.js); the reader starts once
    // it and the terminal are both ready.
    function startReader() {
        view.open();
        term.focus();
        Module.page = page;
        const stopped = Module.onAbort;
        Module.onAbort = (what) => {
            stopped(what);
            started.reject(new Error('the reader stopped: ' + what));
        };
        BrisquellLoading.onModuleReady(() => {
            started.resolve();
            Module.callMain([]);
        });
    }

    // The font first, so that the terminal measures its cells in it.
    document.fonts.load('20px "Brisquell Mono"').then(startReader, startReader);
})();
