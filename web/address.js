// An address for every screen: the path of keys that leads to it, read from
// the reader's own account of where it is (brisquell.place(),
// reader/place_tracking.h) and written to the history at each key wait:
//   (none)      the first intro screen      #/intro/2   the second
//   #/          the main menu               #/W         a section
//   #/W/A       an article's first page     #/W/A/3     its third page
//   #/F/A/B     a submenu's screen          #/W/A/help  the help popup there
//   #/closing/2 a closing screen
// An address the page opens at (a reload, a shared link, Back and Forward)
// is replayed into a fresh reader, key by key at its key waits, with only
// the screen it ends at drawn. The page's title names the section, the
// item and the page, from the issue's shape (issue.json, built from the
// manifest).
(function () {
    'use strict';

    const b = window.brisquell;
    const Magazine = 'Brisquell Magazine';
    // The presses of a path, as the terminal sends them.
    const Space = ' ', F1 = '\x1bOP', PgDn = '\x1b[6~';

    const addressOf = (place) => (place === 'intro/1' ? '' : '#/' + place);

    // The presses after the intro screens that lead to the screen of path
    // (the steps of an address); a step the page does not know ends it.
    function pressesOf(steps) {
        const presses = [];
        for (let i = 0; i < steps.length; ++i) {
            const step = steps[i];
            if (step === 'closing') {
                presses.push('Q');
                for (let n = Number(steps[i + 1]) || 1; n > 1; --n)
                    presses.push(Space);
                break;
            }
            if (step === 'help')
                presses.push(F1);
            else if (/^[1-9][0-9]{0,3}$/.test(step))
                for (let n = Number(step); n > 1; --n)
                    presses.push(PgDn);
            else if (/^[A-Za-z]$/.test(step))
                presses.push(step);
            else
                break;
        }
        return presses;
    }

    // Replays the page's address, if it has one.
    function openAddress() {
        const hash = location.hash;
        if (!hash.startsWith('#/'))
            return;
        const steps = decodeURIComponent(hash.slice(2)).split('/').filter((s) => s !== '');
        const inIntro = () => b.place().startsWith('intro/');
        let next;
        if (steps[0] === 'intro') {
            const target = `intro/${Number(steps[1]) || 1}`;
            next = () => (inIntro() && b.place() !== target ? Space : null);
        } else {
            const presses = pressesOf(steps);
            next = () => (inIntro() ? Space : presses.shift() || null);
        }
        const screen = document.getElementById('screen');
        screen.style.visibility = 'hidden';
        b.replay(next).then(() => {
            screen.style.visibility = '';
            // A hidden terminal could not take the focus when the page began.
            const input = screen.querySelector('textarea');
            if (input && (document.activeElement === document.body || document.activeElement === null))
                input.focus();
        });
    }

    let issue = null;
    fetch('issue.json').then((r) => (r.ok ? r.json() : null)).then((j) => { issue = j; nameScreen(); }, () => {});

    // "Writer's Block: The Lost Node, Part One, page 3 of 12 - Brisquell Magazine".
    function titleOf(place) {
        const steps = place.split('/').filter((s) => s !== '');
        if (steps.length === 0)
            return `Main menu - ${Magazine}`;
        if (steps[0] === 'intro')
            return Magazine;
        if (steps[0] === 'closing')
            return `Closing - ${Magazine}`;
        if (steps[0] === 'help')
            return `Help - ${Magazine}`;
        const section = issue && issue.sections.find((s) => s.key === steps[0].toUpperCase());
        if (!section)
            return Magazine;
        const names = [section.title];
        let holder = section, article = section.kind === 'article' ? section : null, page = 1, help = false;
        for (const step of steps.slice(1)) {
            if (step === 'help')
                help = true;
            else if (/^[0-9]+$/.test(step))
                page = Number(step);
            else if (holder && holder.items) {
                const item = holder.items.find((it) => it.key === step.toUpperCase());
                if (!item)
                    break;
                names.push(item.title);
                holder = item;
                article = item.kind === 'article' ? item : null;
            }
        }
        let title = names.join(': ');
        if (article)
            title += `, page ${page} of ${article.pages}`;
        if (help)
            title += ' (help)';
        return `${title} - ${Magazine}`;
    }

    function nameScreen() {
        document.title = titleOf(b.place());
    }

    let first = true;
    b.on('wait', () => {
        const want = addressOf(b.place());
        if (want !== location.hash) {
            const url = want || location.pathname + location.search;
            if (first)
                history.replaceState(null, '', url);
            else
                history.pushState(null, '', url);
        }
        first = false;
        nameScreen();
    });

    // Back, Forward, or an address typed in: the page opens there afresh.
    window.addEventListener('popstate', () => location.reload());

    openAddress();
})();
