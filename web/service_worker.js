// The site kept for reading offline: once the page has been opened, every
// file of the site is in the browser's cache, and the page, the reader and
// the issue come from there, with or without a connection. The build
// writes the list of files and a version made from their contents; a new
// build is a new version, which fetches the site afresh and drops the old.
'use strict';

const Files = []; // the site's files
const Version = ''; // a hash of their contents
const Cache = `brisquell-${Version}`;

self.addEventListener('install', (e) => {
    e.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
    e.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith('brisquell-') && n !== Cache)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page, at any of its addresses,
// is index.html); anything else, or a file not kept, from the network.
self.addEventListener('fetch', (e) => {
    const url = new URL(e.request.url);
    if (e.request.method !== 'GET' || url.origin !== self.location.origin)
        return;
    const scope = new URL(self.registration.scope);
    const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
    if (path === null)
        return;
    const file = path === '' ? 'index.html' : path;
    e.respondWith(caches.open(Cache).then((cache) => cache.match(file, { ignoreSearch: true }))
        .then((kept) => kept || fetch(e.request)));
});
