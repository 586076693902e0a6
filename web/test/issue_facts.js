// The issue's facts for the browser tests, from its manifest: sections,
// items, keys, titles and page counts, as the content tool's outline command
// wrote them into the built site (issue.json).
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { Site } = require('./harness.js');

const issue = JSON.parse(fs.readFileSync(path.join(Site, 'issue.json'), 'utf8'));

const section = (kind) => issue.sections.find((s) => s.kind === kind && (kind !== 'menu' ||
    s.items.some((it) => it.kind === 'article' && it.pages >= 4)));
// A menu section with an article of four pages or more, that article, and a
// single-article section.
const menuSection = section('menu');
const longArticle = menuSection.items.find((it) => it.kind === 'article' && it.pages >= 4);
const articleSection = section('article');
// A menu section of single screens.
const screenSection = issue.sections.find((s) => s.kind === 'menu' && s.items.length > 0 &&
    s.items.every((it) => it.kind === 'screen'));

module.exports = { issue, menuSection, longArticle, articleSection, screenSection };

// The manifest the site was built from: the build's issue (BRISQUELL_ISSUE
// in the host build's cache), the shipped one by default.
const Root = path.resolve(__dirname, '..', '..');
function manifestPath() {
    const cache = path.join(path.dirname(Site), 'host', 'CMakeCache.txt');
    const set = fs.existsSync(cache) && fs.readFileSync(cache, 'utf8').match(/^BRISQUELL_ISSUE:PATH=(.*)$/m);
    const folder = set ? path.resolve(Root, set[1]) : path.join(Root, 'content');
    return path.join(folder, 'issue.manifest');
}

// The folder of an article's pages as the manifest names it: the section's
// own (an article section) or its item's.
function articleFolder(sectionKey, itemKey) {
    const manifest = manifestPath();
    let section = null;
    for (const line of fs.readFileSync(manifest, 'utf8').split('\n')) {
        const m = line.replace(/#.*$/, '').match(/^\s*(section|submenu|article|screen)\s+(\S+)\s+"[^"]*"\s+(.*?)\s*$/);
        if (!m)
            continue;
        const [, what, key, rest] = m;
        if (what === 'section') {
            section = key.toUpperCase();
            const article = rest.match(/^article\s+(\S+)/);
            if (article && section === sectionKey && !itemKey)
                return path.join(path.dirname(manifest), article[1]);
        } else if (what === 'article' && section === sectionKey && key.toUpperCase() === itemKey) {
            return path.join(path.dirname(manifest), rest.split(/\s+/)[0]);
        }
    }
    throw new Error(`no article ${sectionKey}/${itemKey} in ${manifest}`);
}

// CP437's upper half, as the reader's screen shows it.
const Cp437High = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
    'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// The lines of page n (from 1) of an article, from its file: the clear
// screen it begins with left out, CP437 as the screen shows it, the blanks
// at the ends of lines and the empty lines at the end left out.
function pageLines(sectionKey, itemKey, n) {
    const folder = articleFolder(sectionKey, itemKey);
    const file = fs.readdirSync(folder).find((f) => {
        const m = f.match(/^page-0*([0-9]+)\.(txt|ans)$/);
        return m && Number(m[1]) === n;
    });
    if (!file)
        throw new Error(`no page ${n} in ${folder}`);
    const bytes = fs.readFileSync(path.join(folder, file));
    let text = Array.from(bytes, (c) => (c < 0x80 ? String.fromCharCode(c) : Cp437High[c - 0x80])).join('');
    text = text.replace(/^\x1b\[2J/, '').replace(/\r/g, '');
    const lines = text.split('\n').map((l) => l.trimEnd());
    while (lines.length > 0 && lines[lines.length - 1] === '')
        lines.pop();
    return lines;
}

// A submenu item (its section and the item), if the issue has one.
const submenuSection = issue.sections.find((s) => s.kind === 'menu' && s.items.some((it) => it.kind === 'submenu'));
const submenu = submenuSection && submenuSection.items.find((it) => it.kind === 'submenu');

module.exports.pageLines = pageLines;
module.exports.submenuSection = submenuSection;
module.exports.submenu = submenu;
