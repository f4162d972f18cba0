// The show's web page in a real browser: headless Chromium loads it from a local server, types
// keys, and reads the screen back through the page's wait records, which must equal the native
// headless screen log at the same waits; the canvas must equal the native --png pixel for pixel.
import assert from 'node:assert/strict';
import { gzipSync } from 'node:zlib';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { firstDifference, readPng, scaleUp } from './png.mjs';
import {
  kPageDir, kPageFiles, nativePng, nativeWaits, openPage, pageWaits, servedPage, startBrowser,
  typeAtWaits, waitForWaits, withoutTimes,
} from './browser.mjs';

const kDealerTitle = 'line one\r\nline two\r\nline three\r\nHarbor Lane Office Supply\r\n' +
                     'Your QRV dealer since 1989\r\n';
const kDealerContacts = 'C\r\nHarbor Lane Office Supply\r\n118 Harbor Lane\r\n' +
                        'Millbrook, Oregon 97399\r\n\r\nAsk for Dana Whitcombe\r\n(503) 555-0163\r\n';

let browser;
let plainPage;

before(async () => {
  browser = await startBrowser();
  plainPage = await servedPage();
});

after(async () => {
  await browser?.closeAll();
  plainPage?.close();
});

// The page's address and keys, and the native run that must show the same screens.
// clang-format off
const kWaitCases = [
  // Shift+S at a prompt switches Silent Mode on, and the prompt waits again (a small s would
  // only go on).
  { name: 'the display check, the title with Shift+S, and the first office prompt',
    query: '', keys: ['KeyX', 'Shift+KeyS', 'KeyX', 'KeyX'], waits: 5,
    native: ['--keys=x S x x'] },
  { name: 'monochrome and AutoDemo from the address',
    query: '?d+M', keys: [], waits: 1, native: ['--keys=', 'd', 'M'] },
  { name: 'Esc at the display check leaves the farewell',
    query: '', keys: ['Escape'], waits: 2, native: ['--keys={Esc}'] },
  { name: 'the dealer files fetched from beside the page',
    query: '', keys: ['KeyX', 'KeyX'], waits: 3, native: ['--keys=x x'],
    files: { 'QRVTITLE.OLV': kDealerTitle, 'OLVSALES.OLV': kDealerContacts } },
];
// clang-format on

for (const c of kWaitCases) {
  test(`waits: ${c.name}`, async () => {
    const served = c.files ? await servedPage(c.files) : plainPage;
    const page = await openPage(browser, served.url + c.query);
    try {
      await typeAtWaits(page, c.keys, c.waits);
      const web = (await pageWaits(page, c.waits)).map(withoutTimes);
      const native = nativeWaits(c.native, c.files).slice(0, c.waits).map(withoutTimes);
      assert.equal(native.length, c.waits, 'the native run waits as often');
      for (let i = 0; i < c.waits; ++i) {
        assert.deepEqual(web[i], native[i], `wait ${i + 1} (${native[i].wait})`);
      }
      assert.deepEqual(page.problems, []);
    } finally {
      await page.closeAll();
      if (c.files) served.close();
    }
  });
}

test('the end of the show: the last screen stays, and the page says the show has ended',
     async () => {
  const page = await openPage(browser, plainPage.url);
  try {
    await typeAtWaits(page, ['Escape'], 2);
    await page.waitForFunction(() => window.quorvane.status.endStatus !== null);
    const { endStatus, note } = await page.evaluate(() => ({
      endStatus: window.quorvane.status.endStatus,
      note: document.getElementById('note').textContent,
    }));
    assert.equal(endStatus, 0);
    assert.match(note, /has ended/);
    const farewell = (await pageWaits(page, 2))[1];
    assert.equal(farewell.wait, 'exit');
    assert.equal(farewell.text[0].trimEnd(), 'Quitting so early??');
    // Keys after the end reach nothing.
    await page.keyboard.press('x');
    assert.equal(await page.evaluate(() => window.quorvane.waitCount()), 2);
  } finally {
    await page.closeAll();
  }
});

// The canvas at the display check, shot by the browser, against the native picture of the
// same screen: on pages whose height the screen fills at a whole step (the bar below, on one
// line, is 28 pixels high).
for (const { step, viewport } of [
  { step: 1, viewport: { width: 1400, height: 428 } },
  { step: 2, viewport: { width: 1500, height: 828 } },
]) {
  test(`pixels: the canvas at scale ${step} is the native picture, pixel for pixel`, async () => {
    const page = await openPage(browser, plainPage.url, viewport);
    try {
      await waitForWaits(page, 1);
      const canvas = await page.$('#screen');
      const box = await canvas.boundingBox();
      assert.deepEqual([box.width, box.height], [720 * step, 400 * step]);
      const shot = readPng(Buffer.from(await canvas.screenshot({ type: 'png' })));
      const native = scaleUp(readPng(nativePng(['--keys='])), step);
      assert.equal(firstDifference(shot, native), null);
    } finally {
      await page.closeAll();
    }
  });
}

test('sound begins with the first key, and the speaker reaches Web Audio', async () => {
  const page = await openPage(browser, plainPage.url);
  try {
    await waitForWaits(page, 1);
    const before = await page.evaluate(() => ({
      note: document.getElementById('note').textContent,
      buffers: window.quorvane.status.soundBuffers,
    }));
    assert.match(before.note, /first key, click or tap/);
    assert.equal(before.buffers, 0);
    // Past the display check the title's panel opens with the exploding box's whistle.
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.quorvane.status.loudBuffers > 0, { timeout: 15_000 });
    assert.equal(await page.evaluate(() => document.getElementById('note').textContent), '');
  } finally {
    await page.closeAll();
  }
});

// The figures of the closing note, printed; the goals that are plain facts of the build are
// held, the timings only against gross faults (a loaded test machine is slower).
test('figures: the page files, the time to the first frame, the CPU at an idle prompt',
     async (t) => {
  let raw = 0;
  let gzip = 0;
  for (const name of kPageFiles) {
    const bytes = readFileSync(join(kPageDir, name));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
    t.diagnostic(`${name}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzip`);
  }
  t.diagnostic(`page files: ${raw} bytes, ${gzip} gzip-compressed`);
  assert.ok(gzip < 1024 * 1024, 'the page is under 1 MB compressed');

  const page = await openPage(browser, plainPage.url);
  try {
    await waitForWaits(page, 1);
    await page.waitForFunction(() => window.quorvane.status.firstFrameMs !== null);
    const firstFrameMs = await page.evaluate(() => window.quorvane.status.firstFrameMs);
    t.diagnostic(`page load to the first frame: ${firstFrameMs.toFixed(0)} ms`);
    assert.ok(firstFrameMs < 3000);

    // The share of the page's thread its tasks take over five seconds of a wait for the viewer.
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const metrics = async () => {
      const { metrics: list } = await session.send('Performance.getMetrics');
      return Object.fromEntries(list.map((m) => [m.name, m.value]));
    };
    const busyShare = async () => {
      const start = await metrics();
      await new Promise((done) => setTimeout(done, 5000));
      const end = await metrics();
      return (end.TaskDuration - start.TaskDuration) / (end.Timestamp - start.Timestamp);
    };
    const atCheck = await busyShare();
    t.diagnostic(`the page's CPU at the display check: ${(atCheck * 100).toFixed(1)} %`);
    await typeAtWaits(page, ['KeyX'], 2);
    const late = await page.evaluate(() => window.quorvane.lateSound());
    t.diagnostic(`the title's sound: ${late.changes} changes of the speaker came after their ` +
                 `time had been played, the latest by ${late.latestMs.toFixed(1)} ms`);
    const atPrompt = await busyShare();
    t.diagnostic(`the page's CPU at the title's continue prompt: ${(atPrompt * 100).toFixed(1)} %`);
    assert.ok(atCheck < 0.25 && atPrompt < 0.25);
  } finally {
    await page.closeAll();
  }
});
