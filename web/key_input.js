// Key presses as the reader's key decoder takes them: the bytes an xterm
// sends for each key (F1 ESC O P, PgDn ESC [ 6 ~, Backspace DEL, letters
// as UTF-8). A hardware keyboard's keys are read wherever the focus is; the
// soft keyboard and input methods type into the screen's input field
// (#screen textarea), whose text goes to the reader as it comes.
//
// The browser keeps its own keys (web/browser_keys.js says which: Ctrl and
// Alt combinations, F3 to F12), Tab (the focus moves on), and the keys of
// any other control that has the focus (a button's Enter and Space).
window.BrisquellKeyInput = (function () {
    'use strict';

    const Named = {
        Enter: '\r', Escape: '\x1b', Backspace: '\x7f', Delete: '\x1b[3~', Insert: '\x1b[2~',
        ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
        Home: '\x1b[H', End: '\x1b[F', PageUp: '\x1b[5~', PageDown: '\x1b[6~', F1: '\x1bOP', F2: '\x1bOQ',
    };
    const isCharacter = (key) => [...key].length === 1;
    // Whether the focused control keeps this key: a field every key, a
    // button or link its Enter and Space.
    const controlKeeps = (el, key) => !!el && el.tagName !== undefined &&
        (/^(INPUT|SELECT|TEXTAREA)$/.test(el.tagName) || el.isContentEditable ||
            (/^(BUTTON|A|SUMMARY)$/.test(el.tagName) && (key === 'Enter' || key === ' ')));

    // What the key sends, or null when it is not the reader's.
    function bytesOf(e, passToBrowser) {
        if (e.isComposing || e.key === 'Tab' || passToBrowser(e))
            return null;
        if (e.key in Named)
            return Named[e.key];
        if (isCharacter(e.key) && !e.ctrlKey && !e.metaKey)
            return e.key;
        return null;
    }

    // send(text): hands the reader keys; passToBrowser(e): the browser's
    // key; active(): whether the reader takes keys now.
    function attach(field, { send, passToBrowser, active }) {
        window.addEventListener('keydown', (e) => {
            if (!active() || e.defaultPrevented)
                return;
            if (e.target !== field && controlKeeps(e.target, e.key))
                return;
            const bytes = bytesOf(e, passToBrowser);
            if (bytes === null)
                return;
            e.preventDefault();
            send(bytes);
        }, true);
        // A click on the screen (not a drag that selects) gives the field
        // the focus again, for the soft keyboard and input methods.
        field.parentElement.addEventListener('click', () => {
            const selection = document.getSelection();
            if (active() && (!selection || selection.isCollapsed))
                field.focus({ preventScroll: true });
        });
        // The soft keyboard and input methods: what they typed into the field.
        field.addEventListener('input', (e) => {
            if (e.isComposing)
                return;
            const text = field.value;
            field.value = '';
            if (active() && text !== '')
                send(text.replace(/\n/g, '\r'));
        });
        field.addEventListener('compositionend', () => {
            const text = field.value;
            field.value = '';
            if (active() && text !== '')
                send(text);
        });
    }

    return { attach, bytesOf };
})();
