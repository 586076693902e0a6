// Which key presses are the browser's, not the reader's: every Ctrl, Alt and
// Meta combination (find, print, reload, back, copy, zoom, the tab keys)
// and F3 to F12 go to the browser untouched; a character typed with AltGr or
// with Option on a Mac is typed, as without them. page.js asks, before the
// terminal turns a key into bytes for the reader.
(function () {
    'use strict';

    const BrowserFunctionKey = /^F([3-9]|1[0-9]|2[0-4])$/;
    const isCharacter = (key) => [...key].length === 1;

    window.brisquellBrowserKeys = {
        pass(e) {
            if (BrowserFunctionKey.test(e.key))
                return true;
            if (!(e.ctrlKey || e.altKey || e.metaKey))
                return false;
            if (isCharacter(e.key) && !e.metaKey) {
                if (e.getModifierState && e.getModifierState('AltGraph'))
                    return false;
                if (e.altKey && e.key.codePointAt(0) > 0x7f)
                    return false;
            }
            return true;
        },
    };
})();
