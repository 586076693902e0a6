// The screen's text for assistive technology: after each key wait the 25
// rows go, as text, into a live region that is announced politely. Box
// lines, blocks and shades are left out (read aloud they are noise), and so
// are the blanks at the ends of rows and the empty rows at the bottom.
(function () {
    'use strict';

    const b = window.brisquell;
    const Drawing = /[\u2500-\u259f\u25a0\u25ac\u25b2\u25ba\u25bc\u25c4\u25cb\u25d8\u25d9]/gu;

    const box = document.createElement('section');
    box.id = 'screen-text-box';
    box.className = 'visually-hidden';
    box.setAttribute('aria-label', 'Screen text');
    const text = document.createElement('pre');
    text.id = 'screen-text';
    text.setAttribute('aria-live', 'polite');
    text.setAttribute('aria-atomic', 'true');
    box.appendChild(text);
    (document.getElementById('stage') || document.body).appendChild(box);

    function screenText() {
        const rows = b.screenText().map((row) => row.replace(Drawing, ' ').trimEnd());
        while (rows.length > 0 && rows[rows.length - 1] === '')
            rows.pop();
        return rows.join('\n');
    }

    b.on('wait', () => {
        const now = screenText();
        if (text.textContent !== now)
            text.textContent = now;
    });
})();
