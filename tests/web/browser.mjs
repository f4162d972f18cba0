// What the web page's tests share: Debian's Chromium, headless, with a fresh profile and the
// network closed to it; the page served from a folder of its own; and the native program's
// headless runs to hold the page against.
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { servePage } from '../../tools/serve_page.mjs';

const kRoot = resolve(fileURLToPath(import.meta.url), '../../..');
export const kPageDir = process.env.QUORVANE_WEB_PAGE || join(kRoot, 'build-web/page');
export const kNativeShow = process.env.QUORVANE_BINARY || join(kRoot, 'build/quorvane');
export const kPageFiles = ['index.html', 'quorvane.js', 'quorvane.wasm', 'quorvane.webmanifest',
                                  'service_worker.js', 'quorvane-64.png', 'quorvane-192.png',
                                  'quorvane-512.png'];

function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (spawnSync('test', ['-x', candidate]).status === 0) return candidate;
    }
  }
  throw new Error('no chromium on PATH (scripts/deps --browser installs it)');
}

export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'quorvane-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--force-color-profile=srgb', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumOnPath(), headless: true, args, pipe: true,
  });
  // Closes the browser and removes its profile.
  browser.closeAll = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return browser;
}

// A folder with the page and `files` beside it (name to text), served on the loopback address.
// `bytesSent()` counts the bytes of the bodies the server has sent; `stop()` ends the server and
// every connection to it, so the page finds no network.
export async function servedPage(files = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'quorvane-page-'));
  for (const name of kPageFiles) copyFileSync(join(kPageDir, name), join(folder, name));
  for (const [name, text] of Object.entries(files)) writeFileSync(join(folder, name), text);
  const server = await servePage(folder);
  let bytes = 0;
  server.on('request', (request, response) => {
    for (const method of ['write', 'end']) {
      const original = response[method].bind(response);
      response[method] = (chunk, ...rest) => {
        if (chunk && typeof chunk !== 'function') bytes += Buffer.byteLength(chunk);
        return original(chunk, ...rest);
      };
    }
  });
  const stop = () => {
    server.close();
    server.closeAllConnections();
  };
  return {
    url: server.pageUrl,
    folder,
    bytesSent: () => bytes,
    stop,
    close: () => {
      stop();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// A phone held upright, as puppeteer emulates one: its screen, pixel ratio and touch screen.
export const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                        hasTouch: true };

// Opens the page in a fresh context of its own. `page.problems` collects the page's uncaught
// errors and its console's errors and warnings.
export async function openPage(browser, url, viewport = { width: 800, height: 460 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (['error', 'warn', 'warning'].includes(message.type())) {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  await page.setViewport({ deviceScaleFactor: 1, ...viewport });
  await page.goto(url);
  page.problems = problems;
  page.closeAll = () => context.close();
  return page;
}

export async function waitForWaits(page, count, timeout = 30_000) {
  await page.waitForFunction((n) => window.quorvane && window.quorvane.waitCount() >= n,
                             { timeout, polling: 20 }, count);
}

// Types each key once the show has waited for the viewer one more time, as a key script's keys
// without a time are typed; then waits until the show has waited `count` times in all. A key is
// a name of the keyboard's (KeyX, Escape), with modifiers held down around it (Shift+KeyS).
export async function typeAtWaits(page, keys, count) {
  for (let i = 0; i < keys.length; ++i) {
    await waitForWaits(page, i + 1);
    const parts = keys[i].split('+');
    const key = parts.pop();
    for (const modifier of parts) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
  }
  await waitForWaits(page, count);
}

export async function pageWaits(page, count) {
  return page.evaluate((n) => {
    const lines = [];
    for (let i = 0; i < n; ++i) lines.push(window.quorvane.waitLine(i));
    return lines;
  }, count).then((lines) => lines.map((line) => JSON.parse(line)));
}

// The native program's headless run in a folder with `files` beside it: its screen log records.
export function nativeWaits(args, files = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'quorvane-native-'));
  try {
    for (const [name, text] of Object.entries(files)) writeFileSync(join(folder, name), text);
    const log = join(folder, 'screen.jsonl');
    spawnSync(kNativeShow, ['--display=headless', `--screen-log=${log}`, ...args],
              { cwd: folder, stdio: 'ignore' });
    return readFileSync(log, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The native program's --transcript of a headless run: its blocks, each the lines after its
// header.
export function nativeTranscript(args) {
  const folder = mkdtempSync(join(tmpdir(), 'quorvane-native-'));
  try {
    const transcript = join(folder, 'transcript.txt');
    spawnSync(kNativeShow, ['--display=headless', `--transcript=${transcript}`, ...args],
              { cwd: folder, stdio: 'ignore' });
    return readFileSync(transcript, 'utf8').split('\n\n').filter((block) => block !== '')
      .map((block) => block.split('\n').slice(1).join('\n') + '\n');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The native program's --png of the screen it stops at.
export function nativePng(args) {
  const folder = mkdtempSync(join(tmpdir(), 'quorvane-native-'));
  try {
    const png = join(folder, 'screen.png');
    spawnSync(kNativeShow, ['--display=headless', `--png=${png}`, ...args], { stdio: 'ignore' });
    return readFileSync(png);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// A wait record without its times, which the real clock of the page makes its own.
export function withoutTimes(record) {
  const { t, tick, ...rest } = record;
  return rest;
}

