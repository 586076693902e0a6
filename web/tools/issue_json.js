// The issue's shape as the page and its tests need it, read from the issue's
// manifest (its grammar: tools/manifest.h): the number of intro and closing
// screens, and every section and item with its key, title, kind and page
// count. Run as a program it writes that as JSON:
//   node issue_json.js MANIFEST OUT.json
'use strict';

const fs = require('node:fs');

// The words of one manifest line: blanks between them, titles in double quotes.
function words(line) {
    const out = [];
    const re = /"([^"]*)"|(\S+)/g;
    for (let m; (m = re.exec(line)) !== null;)
        out.push(m[1] !== undefined ? m[1] : m[2]);
    return out;
}

function itemOf([kind, key, title, , pages]) {
    const item = { key: key.toUpperCase(), title, kind };
    if (kind === 'article')
        item.pages = Number(pages);
    if (kind === 'submenu')
        item.items = [];
    return item;
}

// { intros, closings, sections: [{key, title, kind: 'menu'|'article', pages?,
//   items: [{key, title, kind: 'article'|'screen'|'submenu', pages?, items?}]}] }
function parseManifest(text) {
    const issue = { intros: 0, closings: 0, sections: [] };
    let section = null, submenu = null;
    text.split('\n').forEach((raw, i) => {
        const w = words(raw.replace(/#.*/, ''));
        if (w.length === 0)
            return;
        const fault = (what) => new Error(`manifest line ${i + 1}: ${what}: ${raw.trim()}`);
        switch (w[0]) {
        case 'intro': ++issue.intros; break;
        case 'closing': ++issue.closings; break;
        case 'main-menu': case 'menu-help': case 'article-help': break;
        case 'section':
            section = { key: w[1].toUpperCase(), title: w[2], kind: w[3], items: [] };
            if (w[3] === 'article')
                section.pages = Number(w[5]);
            issue.sections.push(section);
            submenu = null;
            break;
        case 'end':
            submenu = null;
            break;
        case 'screen': case 'article': case 'submenu': {
            if (!section)
                throw fault('an item before any section');
            const item = itemOf(w);
            (submenu ? submenu.items : section.items).push(item);
            if (w[0] === 'submenu')
                submenu = item;
            break;
        }
        default:
            throw fault('not an entry');
        }
    });
    const byKey = (a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);
    for (const s of issue.sections) {
        s.items.sort(byKey);
        for (const item of s.items)
            if (item.items)
                item.items.sort(byKey);
    }
    issue.sections.sort(byKey);
    return issue;
}

const readManifest = (file) => parseManifest(fs.readFileSync(file, 'utf8'));

module.exports = { parseManifest, readManifest };

if (require.main === module) {
    const [manifest, out] = process.argv.slice(2);
    if (!manifest || !out) {
        console.error('usage: node issue_json.js MANIFEST OUT.json');
        process.exit(2);
    }
    fs.writeFileSync(out, JSON.stringify(readManifest(manifest)) + '\n');
}
