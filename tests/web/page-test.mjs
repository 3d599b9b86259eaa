#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page in a browser, driven with real mouse and key events, once with German and once with
// English as the browser's language:
//
//   page-test.mjs [--engine=chromium|firefox|webkit] SITE FORM1_JSON RECHNER_EVAL SCREENSHOT_FOLDER
//
// SITE is the page's folder (build-web/web), FORM1_JSON the description the page was made from,
// RECHNER_EVAL the evaluator whose answers the page must give, case for case. The engine is
// headless Chromium (the default, over the DevTools protocol), Firefox ESR (WebDriver BiDi) or
// WebKitGTK's MiniBrowser (WebDriver, under Xvfb). What only the DevTools protocol can see (the
// accessibility tree, text from an input method) is checked in Chromium alone.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serveFolder, SHIFT, CTRL } from './devtools.mjs';
import { launch } from './engines.mjs';

const args = process.argv.slice(2);
const engine = args[0]?.startsWith('--engine=') ? args.shift().slice('--engine='.length) : 'chromium';
const chromium = engine === 'chromium';
const [site, descriptionFile, rechnerEval, screenshots] = args;
if (!screenshots) {
  console.error('usage: page-test.mjs [--engine=chromium|firefox|webkit] SITE FORM1_JSON RECHNER_EVAL SCREENSHOT_FOLDER');
  process.exit(2);
}
mkdirSync(screenshots, { recursive: true });
const form = JSON.parse(readFileSync(descriptionFile, 'utf8'));

let failures = 0;
function check(condition, what, detail = '') {
  if (!condition) {
    failures++;
    console.log(`FAIL ${what}${detail ? `\n     ${detail}` : ''}`);
  }
}
// A check this engine cannot make, said so.
const skip = (what, why) => console.log(`SKIP ${engine}: ${what} (${why})`);
const same = (actual, expected, what) =>
  check(actual === expected, what, `got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);

// --- What the page must answer ------------------------------------------------------------

const OPERATION = { btnPlus: '+', btnMinus: '-', btnMal: '*', btnGeteilt: '/', btnDivision: 'div', btnRest: 'mod' };

// Per operation; "S" stands for the locale's separator, "T" for the other locale's mark.
const CASES = [
  ['btnPlus', '0S1', '0S2'], ['btnPlus', '16777217', '0'], ['btnPlus', '3e38', '3e38'],
  ['btnPlus', '1e39', 'abc'], ['btnPlus', 'abc', '1e39'], ['btnPlus', '1e-40', '0'], ['btnPlus', '', ''],
  ['btnPlus', '  -3S25 ', '+S5'], ['btnPlus', '3T5', '1'], ['btnPlus', 'ä€', '1'],
  ['btnPlus', '1234567890123456789012345678901234567890', '1e-5'],
  ['btnMinus', '1', '3'], ['btnMinus', '3e38', '3e38'], ['btnMinus', '-S', '0'], ['btnMinus', '1e', '1E-'],
  ['btnMal', '2S5', '-4'], ['btnMal', '0', '-5'], ['btnMal', '1e20', '1e10'], ['btnMal', '1e20', '1e20'],
  ['btnMal', '1e-30', '1e-30'],
  ['btnGeteilt', '1', '8'], ['btnGeteilt', '5', '8'], ['btnGeteilt', '-1', '3'], ['btnGeteilt', '2', '3'],
  ['btnGeteilt', '1', '0'], ['btnGeteilt', '1', '1e-50'], ['btnGeteilt', '0', '0'],
  ['btnDivision', '7', '2'], ['btnDivision', '-7', '2'], ['btnDivision', '7S9', '2S9'], ['btnDivision', '1e19', '5'],
  ['btnDivision', '5', '1e19'], ['btnDivision', '5', '0S9'], ['btnDivision', '2147483648', '1'],
  ['btnDivision', '-2147483648', '-1'],
  ['btnRest', '7', '2'], ['btnRest', '-7', '2'], ['btnRest', '7', '-2'], ['btnRest', '16777217', '20000000'],
  ['btnRest', '-2147483648', '-1'], ['btnRest', '1', '0'],
];

function casesFor(separator) {
  const other = separator === ',' ? '.' : ',';
  const text = (t) => t.replaceAll('S', separator).replaceAll('T', other);
  return CASES.map(([button, x1, x2]) => ({ button, x1: text(x1), x2: text(x2) }));
}

// rechner-eval's answer to each case: a result on standard output, or the error report's text on
// standard error (exit code 1); the error's class from its JSON Lines mode.
function expectedAnswers(cases, separator) {
  const lines = cases.map((c) => JSON.stringify({ op: OPERATION[c.button], x1: c.x1, x2: c.x2 })).join('\n') + '\n';
  const jsonl = spawnSync(rechnerEval, ['--separator', separator, '--jsonl'], { input: lines, encoding: 'utf8' });
  if (jsonl.status !== 0) throw new Error(`rechner-eval --jsonl: ${jsonl.stderr}`);
  const classes = jsonl.stdout.trimEnd().split('\n').map((line) => JSON.parse(line).error ?? null);
  return cases.map((c, i) => {
    const run = spawnSync(rechnerEval, ['--separator', separator, '--', c.x1, OPERATION[c.button], c.x2], { encoding: 'utf8' });
    if (run.status === 0) return { result: run.stdout.replace(/\n$/, '') };
    if (run.status === 1) return { report: run.stderr.replace(/\n$/, ''), errorClass: classes[i] };
    throw new Error(`rechner-eval ${JSON.stringify(c)}: exit ${run.status} ${run.stderr}`);
  });
}

// --- Driving the page -------------------------------------------------------------------------

const value = (page, id) => page.evaluate(`document.getElementById(${JSON.stringify(id)}).value`);
const focused = (page) => page.evaluate('document.activeElement ? document.activeElement.id : ""');
const reportOpen = (page) => page.evaluate('document.getElementById("report").open');

// A field's whole text replaced by typing: a click into it, Ctrl+A, the keys.
async function fill(page, id, text) {
  await page.click(`#${id}`);
  await page.control('a', 'selectAll');
  if (text === '') await page.press('Backspace');
  else await page.type(text);
}

async function waitReady(page) {
  await page.waitFor('performance.getEntriesByName("rechner-ready").length > 0', 'the core');
}

// One case: both fields typed, the button run by the mouse or from the keyboard, the answer
// compared with rechner-eval's; a report closed by Enter, Escape or its OK button in turn.
async function runCase(page, c, expected, index, locale) {
  const what = `${locale} ${c.button} ${JSON.stringify(c.x1)} ${JSON.stringify(c.x2)}`;
  await fill(page, 'edtX1', c.x1);
  await fill(page, 'edtX2', c.x2);
  same(await value(page, 'edtX1'), c.x1, `${what}: x1 as typed`);
  same(await value(page, 'edtX2'), c.x2, `${what}: x2 as typed`);
  const before = await value(page, 'edtAusgabe');
  if (index % 2 === 0) {
    await page.click(`#${c.button}`);
  } else {
    // From x2, Tab runs through the buttons in tab order; Enter runs the focused one.
    const steps = Object.keys(OPERATION).indexOf(c.button) + 1;
    for (let i = 0; i < steps; ++i) await page.press('Tab');
    same(await focused(page), c.button, `${what}: Tab reaches the button`);
    await page.press('Enter');
  }
  if (expected.result !== undefined) {
    await page.waitFor(`document.getElementById("edtAusgabe").value === ${JSON.stringify(expected.result)}`,
      `${what}: the result ${expected.result}`, 2000).catch(() => {});
    same(await value(page, 'edtAusgabe'), expected.result, `${what}: result`);
    check(!(await reportOpen(page)), `${what}: no report`);
    await page.waitFor(`document.getElementById("announcement").textContent === ${JSON.stringify('Ergebnis ' + expected.result)}`,
      `${what}: announced`, 2000).catch(() => {});
    same(await page.evaluate('document.getElementById("announcement").textContent'), `Ergebnis ${expected.result}`,
      `${what}: the live region`);
    return;
  }
  await page.waitFor('document.getElementById("report").open', `${what}: the report`, 2000).catch(() => {});
  check(await reportOpen(page), `${what}: the report opens`);
  same(await page.evaluate('document.getElementById("report-message").textContent'), expected.report, `${what}: report text`);
  same(await page.evaluate('document.getElementById("report").dataset.errorClass'), expected.errorClass, `${what}: error class`);
  same(await page.evaluate('document.getElementById("report-caption").textContent'), form.title, `${what}: report caption`);
  check(await page.evaluate('document.getElementById("report").matches(":modal")'), `${what}: the report is modal`);
  same(await focused(page), 'report-ok', `${what}: OK has the focus`);
  same(await value(page, 'edtAusgabe'), before, `${what}: the output keeps its text`);
  const close = index % 3;
  if (close === 0) await page.press('Enter');
  else if (close === 1) await page.press('Escape');
  else await page.click('#report-ok');
  check(!(await reportOpen(page)), `${what}: the report closes (${['Enter', 'Escape', 'OK'][close]})`);
  same(await focused(page), c.button, `${what}: the focus is back on the button`);
  same(await value(page, 'edtAusgabe'), before, `${what}: the output still keeps its text`);
}

// The page as the description has it: places, sizes, captions, order, names.
async function checkForm(page) {
  const outer = await page.evaluate('(() => { const r = document.getElementById("Form1").getBoundingClientRect(); return [r.width, r.height]; })()');
  same(JSON.stringify(outer), JSON.stringify([form.bounds.width, form.bounds.height]), 'the window\'s outer size');
  same(await page.evaluate('document.getElementById("Form1-caption").textContent'), form.caption, 'the window\'s caption');
  same(await page.evaluate('document.title'), form.title, 'the page\'s title');
  for (const c of form.controls) {
    const seen = await page.evaluate(`(() => {
      const e = document.getElementById(${JSON.stringify(c.name)});
      const o = document.querySelector('.controls').getBoundingClientRect();
      const r = e.getBoundingClientRect();
      return { tag: e.tagName, rect: [r.left - o.left, r.top - o.top, r.width, r.height],
               text: e.tagName === 'INPUT' ? e.value : e.textContent, readOnly: !!e.readOnly,
               labelFor: e.htmlFor || '' };
    })()`);
    const b = c.bounds;
    same(JSON.stringify(seen.rect), JSON.stringify([b.left, b.top, b.width, b.height]), `${c.name}: place and size`);
    same(seen.tag, { label: 'LABEL', edit: 'INPUT', button: 'BUTTON' }[c.kind], `${c.name}: kind`);
    same(seen.text, c.caption, `${c.name}: caption`);
    same(seen.readOnly, c.readOnly, `${c.name}: read-only`);
    if (c.kind === 'label') same(seen.labelFor, c.labelFor, `${c.name}: names its field`);
  }

  // Accessible names and descriptions as the browser gives them to assistive technology.
  if (!chromium) {
    skip('accessible names, roles and the live region', 'the accessibility tree is read over the DevTools protocol');
    return;
  }
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const byDomId = new Map();
  for (const node of nodes) {
    if (node.backendDOMNodeId === undefined) continue;
    byDomId.set(node.backendDOMNodeId, node);
  }
  for (const c of form.controls.filter((control) => control.kind !== 'label')) {
    const { node } = await page.send('DOM.describeNode', {
      objectId: (await page.send('Runtime.evaluate', { expression: `document.getElementById(${JSON.stringify(c.name)})` })).result.objectId,
    });
    const ax = byDomId.get(node.backendNodeId);
    const label = form.controls.find((l) => l.labelFor === c.name);
    const name = c.accessibleName || (label ? label.caption : '');
    same(ax?.name?.value, name, `${c.name}: accessible name`);
    if (c.accessibleDescription) same(ax?.description?.value, c.accessibleDescription, `${c.name}: accessible description`);
    same(ax?.role?.value, c.kind === 'button' ? 'button' : 'textbox', `${c.name}: role`);
  }
  const live = nodes.find((n) => n.role?.value === 'status');
  check(live && live.properties?.some((p) => p.name === 'live' && p.value.value === 'polite'), 'a polite live region');
}

// The keyboard contract, on a page that has just opened.
async function checkKeyboard(page) {
  same(await focused(page), 'edtX1', 'the first focus is on edtX1');
  const order = form.controls.filter((c) => c.tabOrder >= 0).sort((a, b) => a.tabOrder - b.tabOrder).map((c) => c.name);
  const forward = [];
  for (let i = 0; i < order.length; ++i) {
    await page.press('Tab');
    forward.push(await focused(page));
  }
  same(forward.join(' '), [...order.slice(1), order[0]].join(' '), 'Tab runs round in tab order');
  const backward = [];
  for (let i = 0; i < order.length; ++i) {
    await page.press('Tab', SHIFT);
    backward.push(await focused(page));
  }
  same(backward.join(' '), [...order].reverse().join(' '), 'Shift+Tab runs round backwards');

  // Arrows on buttons move the focus; in a field they move the caret.
  await page.evaluate('document.getElementById("btnPlus").focus()');
  const arrows = [];
  for (const key of ['ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowLeft', 'ArrowLeft']) {
    await page.press(key);
    arrows.push(await focused(page));
  }
  same(arrows.join(' '), 'btnMinus btnMal btnMinus btnPlus edtX2', 'arrows on buttons move the focus');
  await fill(page, 'edtX1', '12');
  await page.press('ArrowLeft');
  same(await focused(page), 'edtX1', 'an arrow in a field stays in the field');
  same(await page.evaluate('document.getElementById("edtX1").selectionStart'), 1, 'an arrow in a field moves the caret');

  // Enter in a field, Escape, and Enter with Shift, Ctrl or Alt on a button run nothing.
  await fill(page, 'edtX2', '3');
  const output = await value(page, 'edtAusgabe');
  await page.press('Enter');
  await page.press('Escape');
  await page.evaluate('document.getElementById("btnPlus").focus()');
  for (const modifier of [SHIFT, CTRL, 1]) await page.press('Enter', modifier);
  await new Promise((resolve) => setTimeout(resolve, 100));
  same(await value(page, 'edtAusgabe'), output, 'Enter in a field, Escape, and Enter with a modifier run nothing');
  check(!(await reportOpen(page)), 'no report from them either');

  // A field the keyboard brings the focus to selects its text; a click does not.
  await page.press('Tab', SHIFT);
  same(await focused(page), 'edtX2', 'Shift+Tab from the first button reaches x2');
  same(await page.evaluate('(() => { const e = document.getElementById("edtX2"); return [e.selectionStart, e.selectionEnd]; })()').then(JSON.stringify),
    '[0,1]', 'Shift+Tab into a field selects all');
  await page.click('#edtX1');
  check(await page.evaluate('(() => { const e = document.getElementById("edtX1"); return e.selectionStart === e.selectionEnd; })()'),
    'a click into a field selects nothing');

  // The output: reached by Tab, all of it selected, not to be typed into.
  await page.evaluate('document.getElementById("btnRest").focus()');
  await page.press('Tab');
  same(await focused(page), 'edtAusgabe', 'the output takes the focus');
  await page.type('9');
  await page.press('Backspace');
  same(await value(page, 'edtAusgabe'), output, 'the output cannot be typed into');

  // A paste keeps the first line only, in the middle of a text too.
  for (const [before, caret, pasted, after] of [['', 0, '5\n6', '5'], ['12', 1, '3\r\n4', '132'], ['7', 1, '\u20288', '7'],
    ['', 0, '1\u000b2', '1'], ['1', 1, '\t2', '1\t2']]) {
    await fill(page, 'edtX1', before);
    await page.evaluate(`document.getElementById("edtX1").setSelectionRange(${caret}, ${caret})`);
    await page.writeClipboard(pasted);
    await page.control('v', 'paste');
    same(await value(page, 'edtX1'), after, `a paste of ${JSON.stringify(pasted)} into ${JSON.stringify(before)}`);
  }
  // Text from an input method or an on-screen keyboard, not from a key press.
  if (chromium) {
    await fill(page, 'edtX2', '');
    await page.send('Input.insertText', { text: '7\n8' });
    same(await value(page, 'edtX2'), '7', 'text from an input method keeps its first line');
  } else {
    skip('text from an input method', 'only the DevTools protocol inserts text as an input method does');
  }
}

// A report of a long text shows its ends; copying gives all of it.
async function checkLongReport(page) {
  const long = '1'.repeat(1500) + 'x' + '2'.repeat(1500);
  await page.evaluate(`document.getElementById("edtX1").value = ${JSON.stringify(long)}`);
  await page.click('#btnMal');
  await page.waitFor('document.getElementById("report").open', 'the report');
  const whole = `'${long}' ist kein gültiger Gleitkommawert.`;
  same(await page.evaluate('document.getElementById("report-message").textContent'),
    `${whole.slice(0, 500)}\u2026${whole.slice(-500)}`, 'a long report shows its first and last 500 characters');
  await page.writeClipboard('');
  await page.control('c', 'copy');
  same(await page.readClipboard(), whole, 'Ctrl+C in the report copies the whole text');
  await page.press('Escape');
  check(!(await reportOpen(page)), 'the long report closes');
  await fill(page, 'edtX1', '');
}

// While the report is open nothing else takes input.
async function checkInert(page) {
  await fill(page, 'edtX1', '1');
  await fill(page, 'edtX2', '0');
  await page.click('#btnGeteilt');
  await page.waitFor('document.getElementById("report").open', 'the report');
  const output = await value(page, 'edtAusgabe');
  await page.click('#btnPlus');
  await page.click('#edtX1');
  await page.type('5');
  await page.press('Tab');
  check(await reportOpen(page), 'a click behind the report does not close it');
  check(!['edtX1', 'edtX2', 'edtAusgabe', ...Object.keys(OPERATION)].includes(await focused(page)),
    'neither click nor Tab reach the window behind the report');
  same(await value(page, 'edtX1'), '1', 'nothing is typed behind the report');
  same(await value(page, 'edtAusgabe'), output, 'no button runs behind the report');
  writeFileSync(join(screenshots, 'report-de-DE.png'), await page.screenshot());

  // What assistive technology hears when the report opens.
  if (chromium) {
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const dialog = nodes.find((n) => n.role?.value === 'alertdialog');
    same(dialog?.name?.value, form.title, 'the report\'s accessible name');
    same(dialog?.description?.value, 'Gleitkommadivision durch Null.', 'the report\'s accessible description');
    check(dialog?.properties?.some((p) => p.name === 'modal' && p.value.value === true), 'the report is modal to assistive technology');
  } else {
    skip('the report\'s accessible name and description', 'the accessibility tree is read over the DevTools protocol');
  }

  await page.click('#report-message');
  check((await focused(page)) !== 'report-ok', 'a click on the report\'s text takes the focus from OK');
  await page.press('Enter');
  check(!(await reportOpen(page)), 'Enter closes the report after all that');
  same(await focused(page), 'btnGeteilt', 'and gives the focus back');
}

async function consoleCheck(page, locale) {
  if (page.collectConsole) await page.collectConsole();
  if (page.consoleSince) skip(`${locale}: console messages before ${page.consoleSince}`, 'the driver has no console log');
  same(page.console.join('\n'), '', `${locale}: no console errors or warnings`);
}

// A run that failed shows the end of what the browser (and its driver) printed.
function showLogIfFailed(browser, before) {
  if (failures > before) console.log(`--- the end of ${engine}'s own log ---\n${browser.log().slice(-6000)}\n---`);
}

async function runLocale(locale, separator) {
  const server = await serveFolder(site);
  const browser = await launch(engine, { acceptLanguage: locale });
  const before = failures;
  try {
    const page = await browser.newPage();
    await page.navigate(`${server.origin}/`);
    await waitReady(page);
    same(await page.evaluate('navigator.language'), locale, `${locale}: the browser's language`);

    if (locale === 'de-DE') {
      await checkForm(page);
      await checkKeyboard(page);
      await checkInert(page);
      await checkLongReport(page);
    }

    const cases = casesFor(separator);
    const expected = expectedAnswers(cases, separator);
    const classes = new Set(expected.map((e) => e.errorClass).filter(Boolean));
    same(classes.size, 6, `${locale}: the cases reach every error class`);
    for (let i = 0; i < cases.length; ++i) await runCase(page, cases[i], expected[i], i, locale);

    // A result to look at.
    await fill(page, 'edtX1', `0${separator}1`);
    await fill(page, 'edtX2', `0${separator}2`);
    await page.click('#btnPlus');
    same(await value(page, 'edtAusgabe'), `0${separator}30`, `${locale}: 0${separator}1 + 0${separator}2`);
    writeFileSync(join(screenshots, `result-${locale}.png`), await page.screenshot());
    // The output's text is there to be copied.
    await page.click('#edtAusgabe');
    await page.control('a', 'selectAll');
    await page.writeClipboard('');
    await page.control('c', 'copy');
    same(await page.readClipboard(), `0${separator}30`, `${locale}: the output's text copies`);

    // Offline: once the service worker holds the page, a reload without the server still works.
    if (locale === 'de-DE') {
      await page.waitFor('navigator.serviceWorker.controller !== null', 'the service worker', 10000);
      await server.stop();
      await page.reload();
      await waitReady(page);
      await fill(page, 'edtX1', '0,1');
      await fill(page, 'edtX2', '0,2');
      await page.click('#btnPlus');
      same(await value(page, 'edtAusgabe'), '0,30', 'offline: the page reloads and computes');
      await fill(page, 'edtX1', 'abc');
      await page.click('#btnPlus');
      same(await page.evaluate('document.getElementById("report-message").textContent'),
        '\'abc\' ist kein gültiger Gleitkommawert.', 'offline: the report');
      await page.press('Escape');
    }

    if (page.requests) {
      const foreign = page.requests.filter((url) => !url.startsWith(server.origin + '/'));
      same(foreign.join(' '), '', `${locale}: no request beyond the page's own files`);
    } else {
      skip(`${locale}: no request beyond the page's own files`, 'WebDriver does not see the requests');
    }
    await consoleCheck(page, locale);

    // The policy holds: the page may not turn text into code, nor run a script of its own text.
    // From a timer, so that it is the page's own script and not the driver's (Firefox's and
    // WebKit's drivers run theirs beyond the policy, as Chromium's does without `asPage`).
    same(await page.evaluate(`new Promise((resolve) => setTimeout(() => {
      try { resolve(String(eval("1 + 1"))); } catch (e) { resolve(e.name); }
    }))`, { asPage: true }),
      'EvalError', `${locale}: eval is refused`);
    same(await page.evaluate(`new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), { once: true });
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.head.append(script);
      setTimeout(() => resolve(window.inlineRan ? 'ran' : 'silent'), 1000);
    }).then((directive) => directive.startsWith('script-src') ? 'refused' : directive)`), 'refused', `${locale}: an inline script is refused`);
  } catch (error) {
    failures++;
    console.log(`FAIL ${locale}: ${error.stack}`);
  } finally {
    showLogIfFailed(browser, before);
    await browser.close();
    await server.stop().catch(() => {});
  }
}

// A language whose decimal mark is no ASCII character (Arabic's U+066B) computes with ".".
async function runWideMark() {
  const server = await serveFolder(site);
  const browser = await launch(engine, { acceptLanguage: 'ar-EG' });
  const before = failures;
  try {
    const page = await browser.newPage();
    await page.navigate(`${server.origin}/`);
    await waitReady(page);
    same(await page.evaluate('new Intl.NumberFormat(navigator.language).formatToParts(0.5).find((p) => p.type === "decimal").value'),
      '\u066b', 'ar-EG: the browser\'s mark');
    await fill(page, 'edtX1', '0.1');
    await fill(page, 'edtX2', '0.2');
    await page.click('#btnPlus');
    same(await value(page, 'edtAusgabe'), '0.30', 'ar-EG: the separator is "."');
    await consoleCheck(page, 'ar-EG');
  } catch (error) {
    failures++;
    console.log(`FAIL ar-EG: ${error.stack}`);
  } finally {
    showLogIfFailed(browser, before);
    await browser.close();
    await server.stop();
  }
}

try {
  await runLocale('de-DE', ',');
  await runLocale('en-US', '.');
  await runWideMark();
} catch (error) {
  failures++;
  console.log(`FAIL ${error.stack}`);
}
console.log(failures ? `${failures} checks failed` : 'every check passed');
process.exit(failures ? 1 : 0);
