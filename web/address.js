// An address for every screen: the path of keys that leads to it, read from
// the reader's own account of where it is (brisquell.place(),
// reader/place_tracking.h) and written to the history at each key wait:
//   (none)      the first intro screen      #/intro/2   the second
//   #/          the main menu               #/W         a section
//   #/W/A       an article's first page     #/W/A/3     its third page
//   #/F/A/B     a submenu's screen          #/W/A/help  the help popup there
//   #/closing/2 a closing screen
// Turning the pages of an article (and its help) replaces the address, so
// that Back leaves the article in one step; every other move is an entry of
// the history.
//
// An address the page opens at (a reload, a shared link) is replayed into
// the fresh reader, key by key at its key waits, with only the screen it ends
// at drawn. Back and Forward replay in the reader as it runs: the keys that
// lead from the screen on show to the one of the address. An address is read
// as far as the issue (issue.json) has its steps: a step it does not have, or
// one that is not even text, ends the path there; a page number is held to
// the article's pages; and a page is reached the short way (Home or End
// first when nearer), so that no replay takes longer than one article's
// pages. The page's title names the section, the item and the page.
(function () {
    'use strict';

    const b = window.brisquell;
    const places = window.BrisquellPlaces;
    const Magazine = 'Brisquell Magazine';
    // The presses of a path, as the terminal sends them.
    const Space = ' ', F1 = '\x1bOP', Esc = '\x1b', PgDn = '\x1b[6~', PgUp = '\x1b[5~', Home = '\x1b[H', End = '\x1b[F';

    const addressOf = (place) => (place === 'intro/1' ? '' : '#/' + place);

    // The steps of an address, each decoded; the first that cannot be (a
    // stray "%", half a character) and all after it are left out. Null for
    // an address that is not a path.
    function stepsOf(hash) {
        if (!hash.startsWith('#/'))
            return null;
        const steps = [];
        for (const raw of hash.slice(2).split('/')) {
            let step;
            try {
                step = decodeURIComponent(raw);
            } catch (e) {
                break;
            }
            if (step !== '')
                steps.push(step);
        }
        return steps;
    }

    const copy = (node) => ({ ...node, keys: [...node.keys], holders: [...node.holders] });
    const sameKeys = (a, b2) => a.keys.length === b2.keys.length && a.keys.every((k, i) => k === b2.keys[i]);
    const leads = (a, b2) => a.keys.length <= b2.keys.length && a.keys.every((k, i) => k === b2.keys[i]);

    // The presses from page `from` to page `to` of an article of n pages,
    // the shortest of: PgDn or PgUp one at a time; Home, then PgDn; End, then PgUp.
    function pageMoves(from, to, n) {
        const ways = [
            Array(Math.abs(to - from)).fill(to > from ? PgDn : PgUp).map((k, i) => [k, from + (to > from ? i + 1 : -i - 1)]),
            [[Home, 1], ...Array(to - 1).fill(PgDn).map((k, i) => [k, i + 2])],
            [[End, n], ...Array(n - to).fill(PgUp).map((k, i) => [k, n - i - 1])],
        ];
        return ways.reduce((best, w) => (w.length < best.length ? w : best));
    }

    // The presses that lead from node `from` to node `to` in the running
    // reader, each with the place it leads to: [[press, place]]; null when
    // no keys lead there (back to an intro screen, out of the closing).
    function route(from, to) {
        if (from.kind === 'intro' || from.kind === 'closing' || to.kind === 'intro' || to.kind === 'closing')
            return null;
        const at = copy(from), presses = [];
        const step = (press) => presses.push([press, places.placeOf(at)]);
        for (;;) {
            if (at.help && !(to.help && sameKeys(at, to) && at.page === to.page)) {
                at.help = false;  // any key closes the popup
                step(Space);
                continue;
            }
            if (sameKeys(at, to) || (leads(at, to) && at.kind !== 'article' && at.kind !== 'screen'))
                break;
            // one level up: out of an article (Esc), a single screen (any key), a menu (R)
            const press = at.kind === 'article' ? Esc : at.kind === 'screen' ? Space : 'R';
            at.entry = at.holders.pop();
            at.keys.pop();
            at.kind = at.keys.length === 0 ? 'main' : at.entry.kind === 'menu' ? 'menu' : at.entry.kind;
            at.page = 0;
            at.pages = 0;
            step(press);
        }
        // down to it: its keys, then its page, then the help
        for (const key of to.keys.slice(at.keys.length)) {
            at.holders.push(at.entry);
            at.entry = (at.entry.sections || at.entry.items).find((c) => c.key === key);
            at.keys.push(key);
            at.kind = at.entry.kind === 'menu' ? 'menu' : at.entry.kind;
            at.pages = at.entry.kind === 'article' ? at.entry.pages : 0;
            at.page = at.pages > 0 ? 1 : 0;
            step(key);
        }
        if (at.kind === 'article' && at.page !== to.page) {
            for (const [press, page] of pageMoves(at.page, to.page, at.pages)) {
                at.page = page;
                step(press);
            }
        }
        if (to.help && !at.help) {
            at.help = true;
            step(F1);
        }
        return presses;
    }

    // Hands in the presses at the reader's key waits, each once the reader
    // stands where the one before led (else it stops there).
    function presser(presses) {
        let expect = null;
        return () => {
            if (expect !== null && b.place() !== expect)
                return null;
            const next = presses.shift();
            if (!next)
                return null;
            expect = next[1];
            return next[0];
        };
    }

    // A replay is under way; the address it ends at is put right, not added.
    let replaying = false;

    // Replays the page's address into the fresh reader, if it has one.
    function openAddress() {
        const steps = stepsOf(location.hash);
        if (steps === null)
            return;
        const inIntro = () => b.place().startsWith('intro/');
        let ahead = null;  // the presses after the intro screens, once the issue is known
        const next = () => places.loaded.then(() => {
            const target = places.nodeOf(steps);
            if (!target)
                return null;  // no issue: the start
            if (target.kind === 'intro')
                return inIntro() && b.place() !== places.placeOf(target) ? Space : null;
            if (inIntro())
                return Space;
            if (ahead === null) {
                const main = places.nodeOf([]);
                ahead = target.kind === 'closing'
                    ? presser([['Q', 'closing/1'], ...Array.from({ length: target.page - 1 }, (_, i) => [Space, `closing/${i + 2}`])])
                    : presser(route(main, target));
            }
            return ahead();
        });
        const screen = document.getElementById('screen');
        screen.style.visibility = 'hidden';
        replaying = true;
        b.replay(next).then(() => {
            replaying = false;
            screen.style.visibility = '';
            // A hidden terminal could not take the focus when the page began.
            const input = screen.querySelector('textarea');
            if (input && (document.activeElement === document.body || document.activeElement === null))
                input.focus();
        });
    }

    // "Writer's Block: The Lost Node, page 3 of 12 - Brisquell Magazine".
    function titleOf(place) {
        const node = places.nodeOfPlace(place);
        if (place.startsWith('intro/') || !node)
            return Magazine;
        if (node.kind === 'closing')
            return `Closing - ${Magazine}`;
        if (node.kind === 'main')
            return `${node.help ? 'Help' : 'Main menu'} - ${Magazine}`;
        const names = [...node.holders.slice(1), node.entry].map((e) => e.title);
        let title = names.join(': ');
        if (node.kind === 'article')
            title += `, page ${node.page} of ${node.pages}`;
        if (node.help)
            title += ' (help)';
        return `${title} - ${Magazine}`;
    }

    const nameScreen = () => { document.title = titleOf(b.place()); };
    places.loaded.then(nameScreen);

    // The article a place is in ("W/A" for its pages and its help), or null.
    function articleOf(place) {
        const node = places.nodeOfPlace(place);
        return node && node.kind === 'article' ? node.keys.join('/') : null;
    }

    let first = true, lastPlace = null;
    b.on('wait', () => {
        const place = b.place();
        const want = addressOf(place);
        if (want !== location.hash) {
            const url = want || location.pathname + location.search;
            const article = articleOf(place);
            if (first || replaying || (article !== null && article === articleOf(lastPlace)))
                history.replaceState(null, '', url);
            else
                history.pushState(null, '', url);
        }
        first = false;
        lastPlace = place;
        nameScreen();
    });

    // Back, Forward, or an address typed in: the keys from here to there,
    // in the running reader; a fresh reader where no keys lead.
    window.addEventListener('popstate', () => {
        const steps = stepsOf(location.hash);
        const target = places.nodeOf(steps === null ? ['intro'] : steps);
        const from = places.nodeOfPlace(b.place());
        const presses = target && from && !b.state().ended && !replaying ? route(from, target) : null;
        if (presses === null) {
            location.reload();
            return;
        }
        const want = places.placeOf(target);
        if (presses.length === 0) {
            if (addressOf(want) !== location.hash)
                history.replaceState(null, '', addressOf(want) || location.pathname + location.search);
            return;
        }
        replaying = true;
        b.replay(presser(presses)).then(() => {
            replaying = false;
            if (b.place() !== want)
                location.reload();  // the keys did not lead there (a dialog was open): afresh
        }, () => location.reload());
    });

    openAddress();
})();
