// The page's chapters: ?start=NAME in the address starts the show at that chapter, and the
// Chapters menu lists the show's chapters and starts the page again at the one chosen, keeping
// the other words of the address. The screens are those of the native program's --start runs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import {
  kNativeShow, nativeWaits, openPage, pageWaits, servedPage, startBrowser, typeAtWaits,
  withoutTimes,
} from './browser.mjs';

let browser;
let served;

before(async () => {
  browser = await startBrowser();
  served = await servedPage();
});

after(async () => {
  await browser?.closeAll();
  served?.close();
});

// The page's first waits against the native run's with the same words and keys.
async function expectNativeWaits(page, keys, count, native) {
  await typeAtWaits(page, keys, count);
  const web = (await pageWaits(page, count)).map(withoutTimes);
  const expected = nativeWaits(native).slice(0, count).map(withoutTimes);
  assert.equal(expected.length, count, 'the native run waits as often');
  for (let i = 0; i < count; ++i) assert.deepEqual(web[i], expected[i], `wait ${i + 1}`);
}

test('?start=NAME in the address: after the display check, the chapter from its first screen',
     async () => {
  const page = await openPage(browser, served.url + '?start=mail');
  try {
    await expectNativeWaits(page, ['KeyX', 'KeyX'], 3, ['--start=mail', '--keys=x x']);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
});

test('the Chapters menu lists the chapters and starts the page again at the one chosen',
     async () => {
  const listed = spawnSync(kNativeShow, ['--list-chapters'], { encoding: 'utf8' }).stdout
    .trim().split('\n').map((line) => line.split(/\s+/)[0]);
  const page = await openPage(browser, served.url + '?M');
  try {
    await page.waitForFunction(() => document.querySelectorAll('#chapters option').length > 1);
    const options = await page.$$eval('#chapters option', (list) => list.map((o) => o.value));
    assert.deepEqual(options, ['', ...listed]);
    await Promise.all([page.waitForNavigation(), page.select('#chapters', 'switchbox')]);
    assert.equal(new URL(page.url()).search, '?M+start=switchbox');
    assert.equal(await page.$eval('#chapters', (menu) => menu.value), 'switchbox');
    await expectNativeWaits(page, ['KeyX'], 2, ['--start=switchbox', '--keys=x', 'M']);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
});
