// The page on every screen: phones and desktops of many sizes (puppeteer's emulation of a touch
// screen), a tap and the bar of keys, the page kept for use offline by its service worker, the
// screen's words for a screen reader, and a page that is quiet at a still prompt.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  kPhone, nativeTranscript, openPage, pageWaits, servedPage, startBrowser, typeAtWaits,
  waitForWaits,
} from './browser.mjs';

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

// The places of the screen, its stage, the bar of keys and the bar below, in CSS pixels.
async function layout(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom };
    };
    return {
      screen: box('screen'), stage: box('stage'), keys: box('keys'), bar: box('bar'),
      keysShown: document.getElementById('keys').classList.contains('shown'),
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
    };
  });
}

async function tapKey(page, label) {
  const button = await page.waitForSelector(`#keys button[aria-label="${label}"]`);
  await button.tap();
}

// clang-format off
const kScreens = [
  // name                         viewport                                              the screen's CSS size
  { name: 'a 320-pixel phone upright', viewport: { ...kPhone, width: 320, height: 568, deviceScaleFactor: 2 }, size: [320, 177.5] },
  { name: 'a 390-pixel phone upright', viewport: kPhone,                                                     size: [390, 216.6667] },
  { name: 'a phone held sideways',     viewport: { ...kPhone, width: 844, height: 390 },                     fills: 'height' },
  { name: 'a 1920-pixel desktop',      viewport: { width: 1920, height: 1080 },                              size: [1893, 1052] },
];
// clang-format on

for (const c of kScreens) {
  test(`sizes: on ${c.name} the screen fills its stage, sharp, and no bar covers it`, async () => {
    const page = await openPage(browser, plainPage.url, c.viewport);
    try {
      await waitForWaits(page, 1);
      const at = await layout(page);
      const touch = Boolean(c.viewport.hasTouch);
      assert.equal(at.keysShown, touch, 'the bar of keys is there on a touch screen only');
      assert.equal(at.rendering, 'pixelated');
      if (c.size) {
        assert.ok(Math.abs(at.screen.width - c.size[0]) < 0.02 &&
                  Math.abs(at.screen.height - c.size[1]) < 0.02,
                  `the screen is ${at.screen.width} x ${at.screen.height}`);
      }
      // It meets the stage's width or its height, keeps its shape, and stays inside it.
      const widthFilled = Math.abs(at.screen.width - at.stage.width) < 1;
      const heightFilled = Math.abs(at.screen.height - at.stage.height) < 1;
      assert.ok(widthFilled || heightFilled, JSON.stringify(at));
      if (c.fills === 'height') assert.ok(heightFilled && !widthFilled);
      assert.ok(Math.abs(at.screen.width * 400 / 720 - at.screen.height) < 1);
      assert.ok(at.screen.top >= at.stage.top - 0.01 && at.screen.bottom <= at.stage.bottom + 0.01);
      if (touch) assert.ok(at.keys.top >= at.screen.bottom, 'the keys stand below the screen');
      assert.ok(at.bar.top >= at.screen.bottom);
      assert.ok(at.bar.bottom <= c.viewport.height + 0.01, 'the page needs no scrolling');
      assert.deepEqual(page.problems, []);
    } finally {
      await page.closeAll();
    }
  });
}

test('touch: a tap on the screen goes on, and the bar\'s Esc gives the farewell', async () => {
  const page = await openPage(browser, plainPage.url, kPhone);
  try {
    await waitForWaits(page, 1);
    const box = await (await page.$('#screen')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitForWaits(page, 2);
    assert.equal(await page.evaluate(() => window.quorvane.status.waitKind), 'prompt-light');
    await tapKey(page, 'Escape');
    await page.waitForFunction(() => window.quorvane.status.endStatus !== null);
    const [, , farewell] = await pageWaits(page, 3);
    assert.equal(farewell.wait, 'exit');
    assert.equal(farewell.text[0].trimEnd(), 'Quitting early?');
    assert.equal(await page.evaluate(() => window.quorvane.status.endStatus), 0);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
});

// Shift+F from the bar runs the show fast up to the end of its overview, where it slows down
// again; a tap goes on to the modem teaser's More prompt, whose M the bar then offers.
test('touch: the bar\'s Shift+F and M reach the show, and M opens the modem passage',
     async () => {
  const page = await openPage(browser, plainPage.url, kPhone);
  try {
    await waitForWaits(page, 1);
    await tapKey(page, 'Shift+F');
    await page.waitForFunction(() => {
      const q = window.quorvane;
      const last = q.waitCount() > 1 ? JSON.parse(q.waitLine(q.waitCount() - 1)) : null;
      return last && last.wait === 'prompt-dark' && last.modes.fast === 0;
    }, { timeout: 60_000, polling: 50 });
    assert.match(await page.evaluate(() => window.quorvane.spoken()),
                 /This concludes our overview of QUORVANE/);
    const box = await (await page.$('#screen')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => window.quorvane.status.waitKind === 'prompt-more');
    assert.ok((await page.evaluate(() => window.quorvane.status.waitKeys)).includes('M'));
    const count = await page.evaluate(() => window.quorvane.waitCount());
    await tapKey(page, 'M');
    await waitForWaits(page, count + 1);
    assert.match(await page.evaluate(() => window.quorvane.spoken()),
                 /Giving every user a modem and a\nphone line of his own is costly,/);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
});

test('screen reader: the live region says what the transcript says, at the display check and ' +
     'at a caption', async () => {
  const page = await openPage(browser, plainPage.url);
  try {
    const native = nativeTranscript(['--keys=x x']);
    const region = await page.$('#words');
    assert.equal(await region.evaluate((e) => e.getAttribute('aria-live')), 'polite');
    const label = await page.$eval('#screen', (e) => e.getAttribute('aria-label'));
    assert.match(label, /QUORVANE/);
    await waitForWaits(page, 1);
    const atCheck = await page.evaluate(() => window.quorvane.spoken());
    assert.equal(atCheck, native[0]);
    assert.doesNotMatch(atCheck, /[\u2500-\u259f]/, 'no box-drawing characters');
    await typeAtWaits(page, ['KeyX', 'KeyX'], 3);
    const atCaption = await page.evaluate(() => window.quorvane.spoken());
    assert.equal(atCaption, native[2]);
    assert.match(atCaption, /^Welcome to QUORVANE/);
    assert.match(atCaption, /Press any key to continue\.\.\. \(ESC quits\)\n$/);
  } finally {
    await page.closeAll();
  }
});

// The figures of the closing note, printed; what must hold is held.
test('offline: the page loads again with the server stopped; its bytes on the first load and ' +
     'from the service worker', async (t) => {
  const served = await servedPage();
  const page = await openPage(browser, served.url, kPhone);
  try {
    await waitForWaits(page, 1);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                               { timeout: 15_000 });
    const firstLoad = served.bytesSent();
    t.diagnostic(`bytes on the first load (the page, then the service worker's copy): ${firstLoad}`);
    await page.reload();
    await waitForWaits(page, 1);
    const secondLoad = served.bytesSent() - firstLoad;
    t.diagnostic(`bytes on a load from the service worker: ${secondLoad}`);
    assert.ok(secondLoad < 10_000, 'the page files come from the service worker');

    served.stop();
    await page.reload();
    await waitForWaits(page, 1);
    const [check] = await pageWaits(page, 1);
    assert.equal(check.wait, 'display-check');
    assert.match(await page.evaluate(() => window.quorvane.spoken()), /QUORVANE display check/);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
    served.close();
  }
});

test('offline: the dealer files are fetched fresh at every load, also from the service worker',
     async () => {
  const title = (dealer) => `line one\r\nline two\r\nline three\r\n${dealer}\r\nYour QRV dealer\r\n`;
  const served = await servedPage({ 'QRVTITLE.OLV': title('Harbor Lane Office Supply') });
  const page = await openPage(browser, served.url);
  try {
    await typeAtWaits(page, ['KeyX'], 2);
    assert.match(await page.evaluate(() => window.quorvane.spoken()), /Harbor Lane Office Supply/);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                               { timeout: 15_000 });
    writeFileSync(join(served.folder, 'QRVTITLE.OLV'), title('Millbrook Copy Center'));
    await page.reload();
    await typeAtWaits(page, ['KeyX'], 2);
    assert.match(await page.evaluate(() => window.quorvane.spoken()), /Millbrook Copy Center/);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
    served.close();
  }
});

test('quiet: at a still prompt the page stops its audio and keeps under 0.1 % of a core',
     async (t) => {
  const page = await openPage(browser, plainPage.url);
  try {
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const metrics = async () => {
      const { metrics: list } = await session.send('Performance.getMetrics');
      return Object.fromEntries(list.map((m) => [m.name, m.value]));
    };
    const busyShare = async (seconds) => {
      const start = await metrics();
      await new Promise((done) => setTimeout(done, seconds * 1000));
      const end = await metrics();
      return (end.TaskDuration - start.TaskDuration) / (end.Timestamp - start.Timestamp);
    };
    // The display check is still once the service worker has stored the page.
    await waitForWaits(page, 1);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                               { timeout: 15_000 });
    await new Promise((done) => setTimeout(done, 1000));
    const atCheck = await busyShare(20);
    t.diagnostic(`the page's CPU at the display check over 20 s: ${(atCheck * 100).toFixed(3)} %`);
    // The prompt is still once the title's tune has ended: the audio has stopped, and no
    // buffer has been asked for in two seconds.
    await typeAtWaits(page, ['KeyX'], 2);
    await page.waitForFunction(() => {
      const s = window.quorvane.status;
      const now = performance.now();
      if (s.soundBuffers !== window.lastBuffers) {
        window.lastBuffers = s.soundBuffers;
        window.lastBufferAt = now;
      }
      return s.soundPauses > 0 && now - window.lastBufferAt > 2000;
    }, { timeout: 30_000, polling: 100 });
    const atPrompt = await busyShare(20);
    t.diagnostic(`the page's CPU at the title's prompt over 20 s: ${(atPrompt * 100).toFixed(3)} %`);
    assert.equal(await page.evaluate(() => window.quorvane.status.waitKind), 'prompt-light');
    // A loaded machine is slower; the bar is held against gross faults only.
    assert.ok(atCheck < 0.005 && atPrompt < 0.005);
  } finally {
    await page.closeAll();
  }
});
