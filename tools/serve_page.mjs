// Serves a folder (the web page, build-web/page) on this machine's loopback address, with the
// types a browser needs for the page's script and its WebAssembly, and nothing cached.
//
//   node tools/serve_page.mjs FOLDER [PORT]     prints the page's address; 0 picks a free port
//
// Only regular files whose real path (every symlink followed) lies inside the folder are served,
// streamed as they are read, to GET and HEAD; anything else is not there (404), and other
// methods are refused (405).
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

const kMethods = 'GET, HEAD';

function inside(root, file) {
  return file === root || file.startsWith(root + sep);
}

// The file a request names, opened for reading, with its size; null when there is none to serve.
// Opened without waiting (a FIFO would hold the server) and without following a link swapped in
// since its real path was found.
async function openServed(root, path) {
  let file;
  try {
    file = await realpath(join(root, path.endsWith('/') ? path + 'index.html' : path));
  } catch {
    return null;
  }
  if (!inside(root, file)) return null;
  let handle;
  try {
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
    const stats = await handle.stat();
    if (stats.isFile()) return { handle, file, size: stats.size };
  } catch {
    // gone, or not ours to read
  }
  await handle?.close();
  return null;
}

// Starts the server; resolves to it once it listens, with its address in `server.pageUrl`.
export async function servePage(folder, port = 0, host = '127.0.0.1') {
  const root = await realpath(resolve(folder));
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: kMethods }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.includes('\0')) {
      response.writeHead(400).end();
      return;
    }
    const served = await openServed(root, path);
    if (!served) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[extname(served.file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': served.size,
      'Cache-Control': 'no-store',
      'X-Content-Type-Options': 'nosniff',
    });
    if (request.method === 'HEAD') {
      await served.handle.close();
      response.end();
      return;
    }
    const stream = served.handle.createReadStream();
    stream.on('error', () => response.destroy());
    response.on('close', () => stream.destroy());
    stream.pipe(response);
  });
  return new Promise((resolveServer, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.pageUrl = `http://${host}:${server.address().port}/index.html`;
      resolveServer(server);
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node tools/serve_page.mjs FOLDER [PORT]');
    process.exit(2);
  }
  let server;
  try {
    server = await servePage(folder, Number(port || 8080));
  } catch (error) {
    console.error(`serve_page: cannot serve ${folder}: ${error.message}`);
    process.exit(2);
  }
  console.log(`The show is at ${server.pageUrl} (Ctrl-C stops the server)`);
}
