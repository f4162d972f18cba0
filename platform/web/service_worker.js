// The page kept for use offline: its files are stored at the first visit and served from the
// store from then on, so the show loads with no network. A new build of the page (another
// version below) stores its files anew and drops the old ones. The dealer files are never
// stored: the page asks this worker for them, which fetches them fresh each time and answers
// "absent" for a file the server does not have (or when there is no network), as on disk.
'use strict';

const kVersion = '@PAGE_VERSION@';
const kStore = 'quorvane-page-' + kVersion;
const kPageFiles = [
  'index.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.webmanifest',
  'quorvane-64.png', 'quorvane-192.png', 'quorvane-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kStore)
    .then((store) => store.addAll(kPageFiles.map((name) => new Request(name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('quorvane-page-') && name !== kStore)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the store; the folder itself (and index.html with a command tail,
// index.html?D) is index.html. Everything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '') name = 'index.html';
  if (!kPageFiles.includes(name)) return;
  event.respondWith(caches.open(kStore)
    .then((store) => store.match(name))
    .then((stored) => stored || fetch(request)));
});

// { dealerFiles: [names] } with a port: each file's bytes, or null where it is absent.
self.addEventListener('message', (event) => {
  const names = event.data && event.data.dealerFiles;
  const port = event.ports[0];
  if (!Array.isArray(names) || !port) return;
  Promise.all(names.map((name) =>
    fetch(new URL(String(name), self.registration.scope), { cache: 'no-store' })
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .catch(() => null)))
    .then((files) => port.postMessage(files));
});
