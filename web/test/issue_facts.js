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
