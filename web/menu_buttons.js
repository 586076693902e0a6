// Menus on a narrow screen (a phone held upright): each item the menu's
// picture offers, its key and title from the issue (issue.json), is also a
// button big enough for a finger, and a tap on it sends its key. The buttons
// stand under the screen, above the key bar, while a menu is on show.
(function () {
    'use strict';

    const b = window.brisquell;
    const places = window.BrisquellPlaces;
    const Narrow = 600;  // CSS pixels: narrower than this, the 80 x 25 screen's letters are too small to tap

    const nav = document.createElement('nav');
    nav.id = 'menu-buttons';
    nav.setAttribute('aria-label', 'Menu');
    nav.hidden = true;
    const controls = document.getElementById('controls');
    if (controls)
        controls.before(nav);
    else
        document.getElementById('stage').after(nav);

    let shownFor = null;  // the place the buttons are of
    function update() {
        const place = b.place();
        const s = b.state();
        const node = s.ended || s.keyWaits === 0 || window.innerWidth >= Narrow ? null : places.nodeOfPlace(place);
        const offered = places.offers(node);
        const key = offered.length > 0 ? place : null;
        if (key === shownFor)
            return;
        shownFor = key;
        nav.replaceChildren(...offered.map((o) => {
            const el = document.createElement('button');
            el.type = 'button';
            el.dataset.key = o.key;
            const letter = document.createElement('span');
            letter.className = 'menu-key';
            letter.textContent = o.key;
            el.append(letter, ` ${o.title}`);
            el.addEventListener('mousedown', (e) => e.preventDefault());  // the focus stays on the screen
            el.addEventListener('click', () => b.send(o.key));
            return el;
        }));
        const hidden = offered.length === 0;
        if (nav.hidden !== hidden) {
            nav.hidden = hidden;
            window.dispatchEvent(new Event('resize'));  // the screen fits the room left
        }
    }
    b.on('wait', update);
    b.on('end', update);
    window.addEventListener('resize', () => {
        if ((window.innerWidth >= Narrow) !== (shownFor === null))
            update();
    });
    places.loaded.then(update);
})();
