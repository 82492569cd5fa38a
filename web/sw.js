// The offline copy of the build: every file the game loads, kept in one cache per build
// (the build list below is written in by web/finish-build.py). Served from the cache first, so a
// second visit loads nothing and a reload with no connection plays; a new build's worker fills a
// new cache while the old one serves, and takes over from the next load.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'pathfall-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page may already have put the big files here on its first visit.
    for (const file of FILES) if (!(await cache.match(file))) await cache.add(new Request(file, { cache: 'no-cache' }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('pathfall-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
