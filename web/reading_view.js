// Reading on a phone held upright: on a narrow screen the pages of an
// article (plain text, each a screen of its own) are shown as text the
// browser sets, in letters of a readable size, its sentences wrapped to the
// width, under the article's title and "page N of M". The reader runs
// beneath as ever: the text is the screen's own (brisquell.screenText(), the
// rows above the pager's prompt), the keys, the key bar and the swipes turn
// its pages. One tap on "80 x 25" shows the screen itself, and the choice is
// remembered. Pictures, menus, the help popup and the save dialog are always
// the screen.
(function () {
    'use strict';

    const b = window.brisquell;
    const places = window.BrisquellPlaces;
    const Narrow = 600;  // CSS pixels, as for the menu buttons
    const Remembered = 'brisquell-view';

    let mode = 'reading';
    try {
        mode = localStorage.getItem(Remembered) === 'screen' ? 'screen' : 'reading';
    } catch (e) {
        mode = 'reading';  // no storage: the reading view, chosen again each visit
    }

    const view = document.createElement('article');
    view.id = 'reading-view';
    view.hidden = true;
    view.setAttribute('aria-label', 'Reading view');
    view.tabIndex = 0;  // scrolled with the keyboard too
    const head = document.createElement('header');
    const title = document.createElement('h2');
    const pageOf = document.createElement('p');
    pageOf.className = 'page-of';
    head.append(title, pageOf);
    const lines = document.createElement('div');
    lines.className = 'lines';
    view.append(head, lines);
    document.getElementById('stage').appendChild(view);

    const switcher = document.createElement('button');
    switcher.type = 'button';
    switcher.id = 'view-switch';
    switcher.hidden = true;
    switcher.addEventListener('mousedown', (e) => e.preventDefault());  // the focus stays on the screen
    switcher.addEventListener('click', () => {
        mode = mode === 'reading' ? 'screen' : 'reading';
        try {
            localStorage.setItem(Remembered, mode);
        } catch (e) {
            // remembered for this visit only
        }
        update();
    });
    const tools = document.getElementById('page-tools');
    if (tools)
        tools.prepend(switcher);

    // The page's text as the screen shows it: the rows above the prompt the
    // cursor waits at, the blanks at the ends of lines and the empty rows
    // under the text left out.
    function pageText() {
        const rows = b.screenText().slice(0, Math.max(0, b.cursor().row)).map((r) => r.trimEnd());
        while (rows.length > 0 && rows[rows.length - 1] === '')
            rows.pop();
        return rows;
    }

    // The page's lines as the reader would have them on a narrower page: a
    // line the text ran on from (the next word would not have fitted after
    // it within the page's widest line) is joined with the next, so that the
    // browser wraps the sentence to the width; a line that ends short, and
    // one before an indented line (verse, a byline, a list, a table), ends
    // where it did.
    function reflowed(rows) {
        const width = Math.max(...rows.map((r) => r.length), 0);
        const out = [];
        let open = false;  // the last line out ran on into this one
        rows.forEach((row, i) => {
            if (open && row !== '' && !/^\s/.test(row))
                out[out.length - 1] += ' ' + row;
            else
                out.push(row);
            const word = i + 1 < rows.length ? rows[i + 1].split(/\s/)[0] : '';
            open = row !== '' && word !== '' && row.length + 1 + word.length > width;
        });
        return out;
    }

    let shownPlace = null;
    function update() {
        const s = b.state();
        const node = s.keyWaits > 0 && !s.ended ? places.nodeOfPlace(b.place()) : null;
        const typing = b.view && b.view().cursorShown;  // the save dialog takes a name
        const readable = window.innerWidth < Narrow && places.isTextArticle(node) && !node.help && !typing;
        switcher.hidden = !readable;
        switcher.textContent = mode === 'reading' ? '80 x 25' : 'Text';
        switcher.setAttribute('aria-label', mode === 'reading' ? 'Show the 80 x 25 screen' : 'Show the reading view');
        const on = readable && mode === 'reading';
        if (view.hidden === on)
            view.hidden = !on;
        document.body.classList.toggle('reading', on);
        if (!on) {
            shownPlace = null;
            return;
        }
        const place = b.place();
        title.textContent = node.entry.title;
        pageOf.textContent = `page ${node.page} of ${node.pages}`;
        lines.replaceChildren(...reflowed(pageText()).map((line) => {
            const el = document.createElement('p');
            el.className = 'line';
            el.textContent = line;
            return el;
        }));
        if (place !== shownPlace)
            view.scrollTop = 0;
        shownPlace = place;
    }
    b.on('wait', update);
    b.on('end', update);
    window.addEventListener('resize', () => {
        if ((window.innerWidth < Narrow) === view.hidden && b.state().waiting)
            update();
    });
    places.loaded.then(() => {
        if (b.state().waiting)
            update();
    });
})();
