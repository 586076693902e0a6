// The screen's text for assistive technology: after each key wait the 25
// rows go, as text, into a live region that is announced politely. Box
// lines, blocks and shades are left out (read aloud they are noise), and so
// are the blanks at the ends of rows and the empty rows at the bottom.
//
// What the screen is comes first, from the issue (issue.json): a menu names
// the keys its picture offers ("W: Writer's Block", since the picture marks
// them by colour alone), a picture its title and who made it. A popup (the
// help, the save dialog) is read alone: only the part of the screen that
// changed under it. The field
// that takes the keys is labelled with the keys of the screen on show.
(function () {
    'use strict';

    const b = window.brisquell;
    const places = window.BrisquellPlaces;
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

    const clean = (rows) => {
        const out = rows.map((row) => row.replace(Drawing, ' ').trimEnd());
        while (out.length > 0 && out[out.length - 1] === '')
            out.pop();
        while (out.length > 0 && out[0] === '')
            out.shift();
        return out;
    };

    // The part of the screen that differs from the one before: the box of
    // every cell that changed, row by row; all of it when nothing did.
    function changedPart(rows, before) {
        if (!before)
            return rows;
        let top = -1, bottom = -1, left = Infinity, right = -1;
        rows.forEach((row, r) => {
            const was = before[r] || '';
            const a = [...row], w = [...was];
            let first = -1, last = -1;
            for (let c = 0; c < Math.max(a.length, w.length); ++c) {
                if ((a[c] || ' ') !== (w[c] || ' ')) {
                    if (first < 0)
                        first = c;
                    last = c;
                }
            }
            if (first >= 0) {
                if (top < 0)
                    top = r;
                bottom = r;
                left = Math.min(left, first);
                right = Math.max(right, last);
            }
        });
        if (top < 0)
            return rows;
        return rows.slice(top, bottom + 1).map((row) => [...row].slice(left, right + 1).join(''));
    }

    const menuName = (node) => (node.kind === 'main' ? 'Main menu' : `${node.entry.title} menu`);

    // What the screen is, in words, from the issue; "" when it says nothing.
    function heading(node) {
        if (!node)
            return '';
        const offered = places.offers(node);
        if (offered.length > 0)
            return `${menuName(node)}. Keys: ${offered.map((o) => `${o.key}: ${o.title}`).join(', ')}.`;
        const credits = places.creditsOf(node);
        if (credits)
            return `Picture: ${credits}.`;
        if (node.help)
            return 'Help.';
        return '';
    }

    // The keys of the screen on show, for the field that takes them.
    function keysLabel(node) {
        if (!node)
            return 'The magazine\'s screen: type its keys here';
        if (node.help)
            return 'Help: any key closes it';
        const offered = places.offers(node);
        if (offered.length > 0)
            return `${menuName(node)}: keys ${offered.map((o) => `${o.key} ${o.title}`).join(', ')}; F1 help`;
        if (node.kind === 'article') {
            const save = places.isTextArticle(node) ? '; F2 save the article' : '';
            return `Page ${node.page} of ${node.pages}: keys D or Page Down next page, U or Page Up previous page, ` +
                `B or Home first page, L or End last page, Escape leave the article; F1 help${save}`;
        }
        if (node.kind === 'screen')
            return 'Any key goes back to the menu';
        if (node.kind === 'intro')
            return 'Any key shows the next screen';
        if (node.kind === 'closing')
            return 'Any key goes on';
        return 'The magazine\'s screen: type its keys here';
    }

    let previous = null, current = null;  // the screens at the last two key waits
    let previousPlace = null, currentPlace = null;
    function say() {
        const rows = b.screenText();
        const node = places.nodeOfPlace(b.place());
        // a popup: the help, or the dialog that takes a file name over the page
        const typing = b.view && b.view().cursorShown;
        const popup = node && (node.help || (typing && b.place() === previousPlace));
        const shown = popup ? changedPart(rows, previous) : rows;
        const head = heading(node);
        const now = (head ? [head, ...clean(shown)] : clean(shown)).join('\n');
        if (text.textContent !== now)
            text.textContent = now;
        const field = document.querySelector('#screen textarea');
        if (field)
            field.setAttribute('aria-label', keysLabel(node));
    }
    b.on('wait', () => {
        previous = current;
        current = b.screenText();
        previousPlace = currentPlace;
        currentPlace = b.place();
        say();
    });
    // The issue's shape may come after the first screen: what is said of it then.
    places.loaded.then(() => {
        if (current !== null && b.state().waiting)
            say();
    });
})();
