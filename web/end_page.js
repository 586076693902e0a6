// The end of the issue (Q or I): the last screen stays, and under it the
// page says so and offers to read again, with a button or any key.
(function () {
    'use strict';

    const b = window.brisquell;
    const Modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'Fn']);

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
        hint.textContent = 'or press any key';
        panel.append(line, again, hint);
        document.body.appendChild(panel);
        again.focus();
        window.addEventListener('keydown', (e) => {
            if (e.repeat || Modifiers.has(e.key) || (e.target === again && (e.key === 'Enter' || e.key === ' ')) ||
                (window.brisquellBrowserKeys && window.brisquellBrowserKeys.pass(e)))
                return;  // the button's own keys, and the browser's
            e.preventDefault();
            readAgain();
        }, true);
    });
})();
