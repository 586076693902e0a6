// The screen made as soon as its markup is parsed (this script stands
// inline in index.html), showing the first screen (first_screen.js) until
// the reader's own drawing of the same screen takes over. A page opened at
// an address (#/W/A/3) shows its loading line instead, until the reader has
// replayed its way there.
(function () {
    'use strict';

    const box = document.getElementById('screen');
    window.brisquellScreen = BrisquellScreen.create(box, document.getElementById('stage'));
    if (!box.querySelector('canvas').hidden)
        document.getElementById('loading').hidden = true;
    else
        for (const row of box.querySelectorAll('.screen-rows > div'))
            row.textContent = '';
})();
