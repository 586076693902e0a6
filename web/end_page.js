// The end of the issue (Q or I): the last screen stays, as large as it was,
// and in place of the key bar the page says so and offers to read again,
// with a button, or any key (a tap on the screen on a touch device).
(function () {
    'use strict';

    const b = window.brisquell;
    const Modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'Fn']);
    const touchScreen = (window.matchMedia && matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;

    function readAgain() {
        if (location.hash !== '' || location.search !== '')
            location.assign(location.pathname);
        else
            location.reload();
    }

    b.on('end', () => {
        const panel = document.createElement('footer');
        panel.id = 'ended';
        const line = document.createElement('p');
        line.setAttribute('role', 'status');
        line.textContent = 'This issue of Brisquell Magazine has ended.';
        const again = document.createElement('button');
        again.type = 'button';
        again.textContent = 'Read again';
        again.addEventListener('click', readAgain);
        const hint = document.createElement('p');
        hint.textContent = touchScreen ? 'or tap to read again' : 'or press any key';
        panel.append(line, again, hint);
        // The key bar goes; the line takes its room, so that the screen keeps its size.
        const controls = document.getElementById('controls');
        if (controls) {
            if (!controls.classList.contains('closed'))  // the row's room, not more
                panel.style.minHeight = `${controls.getBoundingClientRect().height}px`;
            controls.hidden = true;
            controls.after(panel);
        } else {
            document.body.appendChild(panel);
        }
        again.focus();
        window.addEventListener('keydown', (e) => {
            if (e.repeat || Modifiers.has(e.key) || (e.target === again && (e.key === 'Enter' || e.key === ' ')) ||
                (window.brisquellBrowserKeys && window.brisquellBrowserKeys.pass(e)))
                return;  // the button's own keys, and the browser's
            e.preventDefault();
            readAgain();
        }, true);
        if (touchScreen)
            document.getElementById('stage').addEventListener('click', readAgain);
    });
})();
