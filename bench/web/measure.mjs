#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page's size and speed, in headless Chromium from a local server:
//
//   bench/web/measure.mjs SITE [RUNS]
//
// - size: every file the page and its service worker fetch on a first visit, gzipped (-9), as a
//   static host that compresses would send them;
// - start: from navigation to a usable form (the core compiled and ready:
//   the page's "rechner-ready" mark), median and worst of RUNS navigations without any cache,
//   and as many from the service worker's cache;
// - a click: the core's part of one click (the texts to UTF-8, the call, the answer back), on
//   the page's own core, 20,000 clicks in a loop; against it as baseline, the same loop with the
//   call left out.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { Browser, serveFolder } from '../../tests/web/devtools.mjs';

const [site, runsText] = process.argv.slice(2);
if (!site) {
  console.error('usage: measure.mjs SITE [RUNS]');
  process.exit(2);
}
const runs = Number(runsText ?? 15);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serveFolder(site);
const browser = await Browser.launch({ acceptLanguage: 'de-DE' });
try {
  const page = await browser.newPage();
  await page.navigate(`${server.origin}/`);
  await page.waitFor('navigator.serviceWorker.controller !== null', 'the service worker', 10000);
  await page.waitFor('caches.keys().then((keys) => keys.length === 1)', 'the service worker\'s cache', 10000);

  const fetched = server.requests.map((path) => (path.endsWith('/') ? path + 'index.html' : path));
  let total = 0;
  const sizes = new Map();
  for (const path of fetched) {
    const size = gzipSync(readFileSync(join(site, path)), { level: 9 }).length;
    sizes.set(path, size);
    total += size;
  }
  const unique = [...sizes.values()].reduce((a, b) => a + b, 0);
  console.log(`size: ${fetched.length} fetches on the first visit (the page's, the browser's icons and the service `
    + `worker's), ${(total / 1024).toFixed(1)} KiB gzipped in all; ${sizes.size} files, ${(unique / 1024).toFixed(1)} KiB`);
  for (const [path, size] of sizes) console.log(`  ${path.padEnd(24)} ${(size / 1024).toFixed(1)} KiB`);

  const ready = 'performance.getEntriesByName("rechner-ready").length > 0';
  const readyAt = 'performance.getEntriesByName("rechner-ready")[0].startTime';
  const start = async (bypass) => {
    await page.send('Network.setCacheDisabled', { cacheDisabled: bypass });
    await page.send('Network.setBypassServiceWorker', { bypass });
    const times = [];
    for (let i = 0; i < runs; ++i) {
      await page.navigate(`${server.origin}/`);
      await page.waitFor(ready, 'the core');
      times.push(await page.evaluate(readyAt));
      shown.push(await page.evaluate('performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd'));
    }
    return times;
  };
  let shown = [];
  for (const [what, bypass] of [['no cache', true], ['service worker', false]]) {
    shown = [];
    const times = await start(bypass);
    console.log(`start (${what}): navigation to a usable form, median ${median(times).toFixed(1)} ms, `
      + `worst ${Math.max(...times).toFixed(1)} ms of ${runs} (the form parsed and its script run: `
      + `median ${median(shown).toFixed(1)} ms)`);
  }

  const perClick = await page.evaluate(`createRechnerCore().then((core) => {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const toCore = (text) => {
      const bytes = encoder.encode(text);
      const pointer = core._malloc(bytes.length + 1);
      core.HEAPU8.set(bytes, pointer);
      core.HEAPU8[pointer + bytes.length] = 0;
      return [pointer, bytes.length];
    };
    const cases = [['btnPlus', '0,1', '0,2'], ['btnGeteilt', '1', '3'], ['btnMal', '1e20', '1e10'],
                   ['btnRest', '16777217', '20000000'], ['btnPlus', 'abc', '1'], ['btnGeteilt', '1', '0']];
    const loop = (call) => {
      const begin = performance.now();
      let answers = 0;
      for (let i = 0; i < 20000; ++i) {
        const [button, x1, x2] = cases[i % cases.length];
        const texts = [toCore(button), toCore(x1), toCore(x2)];
        if (call) {
          core._rechner_click(texts[0][0], texts[1][0], texts[1][1], texts[2][0], texts[2][1], 44);
          const answer = core._rechner_answer();
          answers += decoder.decode(core.HEAPU8.subarray(answer, answer + core._rechner_answer_size())).length;
        }
        for (const [pointer] of texts) core._free(pointer);
      }
      return (performance.now() - begin) / 20000 * 1000;
    };
    const clicks = [];
    const baselines = [];
    for (let round = 0; round < 7; ++round) {
      clicks.push(loop(true));
      baselines.push(loop(false));
    }
    const median = (values) => values.sort((a, b) => a - b)[3];
    return [median(clicks), median(baselines)];
  })`);
  const [click, baseline] = perClick;
  console.log(`click: ${click.toFixed(2)} µs per click with the core's call (texts in, call, answer out), `
    + `${baseline.toFixed(2)} µs without the call; the call ${(click - baseline).toFixed(2)} µs, `
    + `ratio ${(click / baseline).toFixed(2)} (medians of 7 rounds of 20,000)`);
} finally {
  await browser.close();
  await server.stop();
}
