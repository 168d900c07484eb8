// Zimbal's offline copy. Installing, it keeps every file of its version (the page and the files
// named by their content) in a cache of that version; from then on the page and the files come
// from there, so a version's page only ever meets its own files, with or without a network. A
// newer version installs beside the running one and takes over when no page of the old one is
// open (or when a page asks, before its game starts); the older caches are deleted then. The
// save lives in IndexedDB, which this worker never touches.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'zimbal-' + VERSION;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page asked past the browser's cache: it must be this version's, which names these files.
    const page = await fetch(new Request('./', { cache: 'no-cache' }));
    const text = await page.clone().text();
    if (!page.ok || !text.includes(`content="${VERSION}"`)) throw new Error('the page is of another version');
    await cache.put('./', page);
    await cache.addAll(FILES.filter((f) => f !== './'));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('zimbal-') && name !== CACHE) await caches.delete(name);
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  const isPage = request.mode === 'navigate' && (path === '' || path === 'index.html');
  if (!isPage && !FILES.includes(path)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(isPage ? './' : path);
    return kept || fetch(request);
  })());
});
