// The issue's shape (issue.json, which the content tool writes from the
// manifest) and the reader's places in it, for the page's other scripts: the
// address, the titles, the screen's text, the menu buttons, the reading view.
//
// A place is the path of keys the reader tells (reader/place_path.h):
// "", "W", "W/A", "W/A/3", "F/A/B", ".../help", "intro/2", "closing/1". A node
// is a place understood against the issue:
//   {kind, keys, page, pages, help, entry, holders}
//   kind     'main', 'menu' (a section's menu), 'submenu', 'article', 'screen',
//            'intro' or 'closing'
//   keys     the menu keys from the main menu (upper case)
//   page     the page (1 for the first) of an article, or the intro or
//            closing screen's number; pages, how many there are
//   help     the help popup is over it
//   entry    the section or item of issue.json; holders, those above it
(function () {
    'use strict';

    let issue = null;
    const loaded = fetch('issue.json')
        .then((r) => (r.ok ? r.json() : null))
        .then((j) => { issue = j; return j; }, () => null);

    const clamp = (n, low, high) => Math.min(high, Math.max(low, n));
    const number = (step) => (/^[0-9]+$/.test(step) ? Number(step) : NaN);
    const childrenOf = (entry) => (entry && (entry.sections || entry.items)) || [];
    const helpOver = (kind) => kind === 'main' || kind === 'menu' || kind === 'submenu' || kind === 'article';

    // The node the steps name, as far as the issue has them: the first step it
    // does not have ends the path there, and a page number is held to the
    // article's pages. Null without the issue.
    function nodeOf(steps) {
        if (!issue)
            return null;
        const first = steps[0];
        if (first === 'intro' || first === 'closing') {
            const pages = first === 'intro' ? issue.intros : issue.closings;
            if (pages > 0) {
                const n = number(steps[1] || '1');
                return { kind: first, keys: [], page: clamp(Number.isNaN(n) ? 1 : n, 1, pages), pages, help: false,
                    entry: null, holders: [] };
            }
        }
        const node = { kind: 'main', keys: [], page: 0, pages: 0, help: false, entry: issue, holders: [] };
        for (const step of steps) {
            if (step === 'help') {
                node.help = helpOver(node.kind);
                break;
            }
            if (node.kind === 'article' && node.page === 1 && !Number.isNaN(number(step)) &&
                node.keys.length > 0) {
                node.page = clamp(number(step), 1, node.pages);
                continue;
            }
            if (!/^[A-Za-z]$/.test(step) || node.kind === 'article' || node.kind === 'screen')
                break;
            const child = childrenOf(node.entry).find((c) => c.key === step.toUpperCase());
            if (!child)
                break;
            node.holders.push(node.entry);
            node.entry = child;
            node.keys.push(child.key);
            node.kind = child.kind === 'menu' ? 'menu' : child.kind;
            node.pages = child.kind === 'article' ? child.pages : 0;
            node.page = child.kind === 'article' ? 1 : 0;
        }
        return node;
    }

    const nodeOfPlace = (place) => nodeOf(place.split('/').filter((s) => s !== ''));

    // The reader's place for a node.
    function placeOf(node) {
        if (node.kind === 'intro' || node.kind === 'closing')
            return `${node.kind}/${node.page}`;
        const steps = [...node.keys];
        if (node.kind === 'article' && node.page > 1)
            steps.push(String(node.page));
        if (node.help)
            steps.push('help');
        return steps.join('/');
    }

    // What a menu's picture offers: its items whose keys it shows (every
    // item when the issue does not say), then the reader's own keys it shows.
    // [{key, title}]
    function offers(node) {
        if (!node || node.help || !(node.kind === 'main' || node.kind === 'menu' || node.kind === 'submenu'))
            return [];
        const shows = typeof node.entry.shows === 'string' ? node.entry.shows : null;
        const shown = (key) => shows === null || shows.includes(key);
        const out = childrenOf(node.entry).filter((c) => shown(c.key)).map((c) => ({ key: c.key, title: c.title }));
        const back = node.kind === 'main' ? null
            : node.kind === 'menu' ? 'Return to the main menu' : `Return to ${node.holders.at(-1).title}`;
        const own = [['R', back], ['Q', 'Quit'], ['I', 'Quit at once']];
        for (const [key, title] of own)
            if (title && shows !== null && shows.includes(key) && !out.some((o) => o.key === key))
                out.push({ key, title });
        return out;
    }

    // Who made the picture on show, from the issue ("" when it does not say).
    function creditsOf(node) {
        if (!node || node.help)
            return '';
        if (node.kind === 'intro' || node.kind === 'closing') {
            const list = issue[node.kind === 'intro' ? 'introCredits' : 'closingCredits'] || [];
            return list[node.page - 1] || '';
        }
        return node.kind === 'screen' ? node.entry.credits || node.entry.title : '';
    }

    // An article in a menu: its pages are plain text.
    const isTextArticle = (node) => !!node && node.kind === 'article' && node.keys.length > 1;

    window.BrisquellPlaces = {
        loaded,
        issue: () => issue,
        nodeOf,
        nodeOfPlace,
        placeOf,
        offers,
        creditsOf,
        isTextArticle,
    };
})();
