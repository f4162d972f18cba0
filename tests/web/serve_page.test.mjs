// The page server (tools/serve_page.mjs) keeps to its folder: regular files inside it only,
// found by their real paths, to GET and HEAD, streamed, with the types the page's files need.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { servePage } from '../../tools/serve_page.mjs';

let folder;
let outside;
let server;
let base;

before(async () => {
  outside = await mkdtemp(join(tmpdir(), 'serve-outside-'));
  folder = await mkdtemp(join(tmpdir(), 'serve-page-'));
  await writeFile(join(outside, 'secret.txt'), 'not for the page\n');
  await writeFile(join(folder, 'index.html'), '<!doctype html>\n');
  await writeFile(join(folder, 'manifest.webmanifest'), '{}\n');
  await writeFile(join(folder, 'icon.svg'), '<svg/>\n');
  await writeFile(join(folder, 'favicon.ico'), Buffer.from([0, 0, 1, 0]));
  await writeFile(join(folder, 'quorvane.wasm'), Buffer.from('\x00asm', 'latin1'));
  await writeFile(join(folder, 'QRVTITLE.OLV'), 'Tallowfield Office Systems\r\n');
  await mkdir(join(folder, 'sub'));
  await symlink(join(outside, 'secret.txt'), join(folder, 'escape.txt'));
  await symlink(outside, join(folder, 'away'));
  await symlink('index.html', join(folder, 'home.html'));  // a link that stays inside
  execFileSync('mkfifo', [join(folder, 'pipe.html')]);
  server = await servePage(folder);
  base = server.pageUrl.replace('/index.html', '');
});

after(async () => {
  server.close();
  await rm(folder, { recursive: true, force: true });
  await rm(outside, { recursive: true, force: true });
});

function fetchRaw(path, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request(base + path, { method }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () =>
        resolve({ status: response.statusCode, headers: response.headers,
                  body: Buffer.concat(chunks).toString() }));
    });
    req.setTimeout(3000, () => req.destroy(new Error(`no answer to ${method} ${path}`)));
    req.on('error', reject);
    req.end();
  });
}

test('the page files are served with their types', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8'],
    ['/index.html', 'text/html; charset=utf-8'],
    ['/home.html', 'text/html; charset=utf-8'],
    ['/manifest.webmanifest', 'application/manifest+json'],
    ['/icon.svg', 'image/svg+xml'],
    ['/favicon.ico', 'image/x-icon'],
    ['/quorvane.wasm', 'application/wasm'],
    ['/QRVTITLE.OLV', 'application/octet-stream'],
  ];
  for (const [path, type] of cases) {
    const response = await fetchRaw(path);
    assert.equal(response.status, 200, path);
    assert.equal(response.headers['content-type'], type, path);
    assert.equal(Number(response.headers['content-length']), Buffer.byteLength(response.body), path);
  }
});

test('nothing outside the folder, and nothing that is not a regular file', async () => {
  for (const path of ['/escape.txt', '/away/secret.txt', '/../' + 'etc/passwd',
                      '/%2e%2e/%2e%2e/etc/passwd', '/sub', '/sub/', '/pipe.html', '/none.js',
                      '/index.html%00.js']) {
    const response = await fetchRaw(path);
    assert.ok(response.status === 404 || response.status === 400, `${path}: ${response.status}`);
    assert.ok(!response.body.includes('not for the page'), path);
  }
  // The FIFO held nothing up: the server still answers at once.
  assert.equal((await fetchRaw('/index.html')).status, 200);
});

test('GET and HEAD only', async () => {
  const head = await fetchRaw('/index.html', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
  assert.equal(head.headers['content-length'], String('<!doctype html>\n'.length));
  for (const method of ['POST', 'PUT', 'DELETE', 'TRACE', 'OPTIONS', 'PATCH']) {
    const response = await fetchRaw('/index.html', method);
    assert.equal(response.status, 405, method);
    assert.equal(response.headers.allow, 'GET, HEAD', method);
    assert.equal(response.body, '', method);
  }
});
