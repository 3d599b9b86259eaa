#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page's error report with a screen reader: Orca and Firefox ESR (a window, not headless) on
// a private desktop (tests/desktop/desktop.mjs: Xvfb, openbox, the session and accessibility
// buses, the watchdog), in German, driven by real key presses as a blind user drives it:
//
//   page-orca.mjs SITE FORM1_JSON RECHNER_EVAL [RUNS]
//
// Each of RUNS runs (20 by default; every fourth right after the page loaded, with x1 = abc
// typed and Tab to x1+x2) opens a fresh report with Space on x1+x2: Orca must say its caption
// and its message; Space or Enter on OK (in turn) closes it: Orca must say the focused button,
// its name, role and description. What Orca says is read from its debug file. Every run is
// counted; the failures are listed with what Orca said instead.
import { copyFileSync, readFileSync } from 'node:fs';
import { run, fail, ok, waitFor, startOrca, saysInOrder, expectedAnswers } from '../desktop/desktop.mjs';
import { serveFolder } from './devtools.mjs';
import { launch } from './engines.mjs';

const [site, descriptionFile, rechnerEval, runsArgument] = process.argv.slice(2);
if (!rechnerEval) {
  console.log('usage: page-orca.mjs SITE FORM1_JSON RECHNER_EVAL [RUNS]');
  process.exit(2);
}
const RUNS = Number(runsArgument ?? 20);
const form = JSON.parse(readFileSync(descriptionFile, 'utf8'));
const control = (name) => form.controls.find((c) => c.name === name) ?? fail(`the description has no control ${name}`);

run(async (desktop) => {
  await desktop.start({ bus: true, timeLimit: 200 });
  const orca = await startOrca(desktop);
  // RECHNER_ORCA_DEBUG=FILE keeps Orca's whole debug output.
  if (process.env.RECHNER_ORCA_DEBUG) desktop.stopHooks.push(() => copyFileSync(orca.debugFile, process.env.RECHNER_ORCA_DEBUG));
  const server = await serveFolder(site);
  desktop.stopHooks.push(() => server.stop());
  // Firefox turns its accessibility on for a screen reader it finds on the bus; it is told so
  // at once, as a desktop that runs one does.
  const browser = await launch('firefox', { acceptLanguage: 'de-DE', headless: false,
    env: { ...desktop.env, GNOME_ACCESSIBILITY: '1' } });
  desktop.stopHooks.push(() => browser.close());
  const page = await browser.newPage();

  const button = control('btnPlus');
  const [{ report }] = expectedAnswers(rechnerEval, [{ button: 'btnPlus', x1: 'abc', x2: '' }]);
  if (!report) fail('rechner-eval gives no report for abc + ""');
  const opened = [form.title, report];
  const closed = [`${button.spokenName} Druckknopf`, button.accessibleDescription];
  const focused = () => page.evaluate('document.activeElement ? document.activeElement.id : ""');

  // Whether Orca said `texts` in this order (since the marks) by the time it took the focus to
  // be on the push button `name`: it speaks while it handles the focus event, or never.
  const heard = async (marks, name, texts) => {
    const onIt = `EVENT MANAGER: locusOfFocus: [push button | ${name}]`;
    // Bounded generously: Orca waits for an answer of the browser's now and then for seconds.
    await waitFor(`Orca's focus on ${name}`, () => orca.lines().slice(marks.lines).some((l) => l.includes(onIt)), 30,
      () => `it said: ${orca.speechSince(marks.speech).join(' | ')}; the end of its log:\n${
        orca.lines().filter((l) => /EVENT MANAGER: [a-z]|ORCA:|WEB:/.test(l)).slice(-15).join('\n')}`);
    return saysInOrder(orca.speechSince(marks.speech), texts);
  };
  const marks = () => ({ lines: orca.lines().length, speech: orca.heardSoFar() });
  const failures = [];
  const failed = (what, mark) => {
    failures.push(what);
    console.log(`FAIL ${what}\n     Orca said: ${orca.speechSince(mark.speech).join(' | ') || '(nothing)'}`);
  };

  await page.navigate(`${server.origin}/`);
  for (let i = 0; i < RUNS; ++i) {
    const fresh = i % 4 === 0;
    const what = `run ${i + 1}${fresh ? ' (right after the page loaded)' : ''}`;
    if (fresh) {
      const logged = orca.lines().length;
      if (i > 0) await page.reload();
      // Right after the page loaded: as soon as Orca is on its first field, where the user is.
      const onX1 = `locusOfFocus: [entry | ${control('edtX1').spokenName}]`;
      await waitFor(`${what}: Orca on the first field`, () => orca.lines().slice(logged).some((l) => l.includes(onX1)), 30);
      await page.waitFor('document.activeElement?.id === "edtX1"', `${what}: the first focus`);
      // Typed by the browser's own input: letters would be Orca's commands while it has not
      // yet taken the page for a form to fill in.
      await page.type('abc');
      await desktop.key('Tab', 'Tab');
      await waitFor(`${what}: Tab to x1+x2`, async () => (await focused()) === button.name, 5);
    }
    let mark = marks();
    await desktop.key('space');
    await page.waitFor('document.getElementById("report").open && document.activeElement?.id === "report-ok"',
      `${what}: the report open, OK focused`);
    if (await heard(mark, 'OK', opened)) ok(`${what}: the report is spoken: ${orca.speechSince(mark.speech).join(' | ')}`);
    else failed(`${what}: the report's caption and message are not spoken`, mark);

    mark = marks();
    const key = i % 2 === 0 ? 'space' : 'Return';
    await desktop.key(key);
    await page.waitFor(`!document.getElementById("report").open && document.activeElement?.id === ${JSON.stringify(button.name)}`,
      `${what}: the report closed, the focus on ${button.name}`);
    if (await heard(mark, button.spokenName, closed)) ok(`${what}: ${key} on OK, the button is spoken: ${orca.speechSince(mark.speech).join(' | ')}`);
    else failed(`${what}: ${key} on OK, the focused button is not spoken`, mark);
  }
  if (failures.length) fail(`${failures.length} of ${2 * RUNS} checks in ${RUNS} runs failed:\n  ${failures.join('\n  ')}`);
}, `the report spoken by Orca in Firefox, ${RUNS} runs`);
