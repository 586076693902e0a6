// The screen made as soon as its markup is parsed (this script stands
// inline in index.html): sized to the window before it is first painted,
// showing the first screen's picture, which the reader's own drawing of
// the same screen takes over. A page opened at an address (#/W/A/3) shows
// its loading line instead, until the reader has replayed its way there.
(function () {
    'use strict';

    const box = document.getElementById('screen');
    window.brisquellScreen = BrisquellScreen.create(box, document.getElementById('stage'));
    const first = document.getElementById('first-screen');
    const address = location.hash.startsWith('#/') && location.hash !== '#/intro/1';
    if (address) {
        if (first)
            first.remove();
        for (const row of box.querySelectorAll('.screen-rows > div'))
            row.textContent = '';
    } else if (first) {
        document.getElementById('loading').hidden = true;
    }
})();
