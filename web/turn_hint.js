// On a phone held upright the screen is small: the page suggests turning it,
// once (the browser remembers that it did). The page can still be zoomed
// and panned with the fingers: its viewport is not locked. The hint stands
// under the screen, above the key bar, never over it.
(function () {
    'use strict';

    const Remembered = 'brisquell-turn-hint';
    const upright = () => window.innerHeight > window.innerWidth && window.innerWidth < 600;
    const touchScreen = (window.matchMedia && matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
    let seen = false;
    try {
        seen = localStorage.getItem(Remembered) !== null;
    } catch (e) {
        seen = false;  // no storage (a private window, a file): shown once per visit
    }
    if (seen || !touchScreen)
        return;

    let hint = null;
    function offer() {
        if (hint || !upright())
            return;
        hint = document.createElement('aside');
        hint.id = 'turn-hint';
        hint.setAttribute('aria-label', 'Hint');
        const line = document.createElement('p');
        line.textContent = 'Turn your phone on its side for a larger screen, or zoom in with two fingers.';
        const ok = document.createElement('button');
        ok.type = 'button';
        ok.textContent = 'OK';
        ok.addEventListener('click', dismiss);
        hint.append(line, ok);
        const controls = document.getElementById('controls');
        if (controls)
            controls.before(hint);
        else
            document.body.appendChild(hint);
        window.dispatchEvent(new Event('resize'));  // the screen fits the room left
        try {
            localStorage.setItem(Remembered, '1');
        } catch (e) {
            // remembered for this visit only
        }
    }
    function dismiss() {
        window.removeEventListener('resize', onResize);
        if (hint) {
            hint.remove();
            window.dispatchEvent(new Event('resize'));
        }
    }
    function onResize() {
        if (hint && !upright())
            dismiss();
        else
            offer();
    }
    window.addEventListener('resize', onResize);
    offer();
})();
