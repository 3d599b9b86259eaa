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
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { Browser, serveFolder, ALT, SHIFT, CTRL } from './devtools.mjs';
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
// Where the focus is once a report opened or closed: it moves a moment later, after the report
// came into the accessibility tree or left it.
async function focusedAfterReport(page, id) {
  await page.waitFor(`document.activeElement?.id === ${JSON.stringify(id)}`, `the focus on ${id}`, 2000).catch(() => {});
  return focused(page);
}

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
  same(await focusedAfterReport(page, 'report-ok'), 'report-ok', `${what}: OK has the focus`);
  same(await value(page, 'edtAusgabe'), before, `${what}: the output keeps its text`);
  const close = index % 3;
  if (close === 0) await page.press('Enter');
  else if (close === 1) await page.press('Escape');
  else await page.click('#report-ok');
  check(!(await reportOpen(page)), `${what}: the report closes (${['Enter', 'Escape', 'OK'][close]})`);
  if (close === 0) {
    // Tab at once, before the focus has come back by itself: it goes on from the button.
    const order = form.controls.filter((k) => k.tabOrder >= 0).sort((a, b) => a.tabOrder - b.tabOrder).map((k) => k.name);
    await page.press('Tab');
    const next = order[(order.indexOf(c.button) + 1) % order.length];
    same(await focused(page), next, `${what}: Tab right after the report goes on from the button`);
    await page.press('Tab', SHIFT);
  }
  same(await focusedAfterReport(page, c.button), c.button, `${what}: the focus is back on the button`);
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
               cut: e.tagName === 'BUTTON' && e.scrollWidth > e.clientWidth,
               labelFor: e.htmlFor || '' };
    })()`);
    const b = c.bounds;
    same(JSON.stringify(seen.rect), JSON.stringify([b.left, b.top, b.width, b.height]), `${c.name}: place and size`);
    same(seen.tag, { Label: 'LABEL', Edit: 'INPUT', Button: 'BUTTON' }[c.kind], `${c.name}: kind`);
    same(seen.text, c.caption, `${c.name}: caption`);
    same(seen.readOnly, c.readOnly, `${c.name}: read-only`);
    check(!seen.cut, `${c.name}: the caption is whole, with whichever font the system has`);
    if (c.kind === 'Label') same(seen.labelFor, c.labelFor, `${c.name}: names its field`);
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
  for (const c of form.controls.filter((control) => control.kind !== 'Label')) {
    const { node } = await page.send('DOM.describeNode', {
      objectId: (await page.send('Runtime.evaluate', { expression: `document.getElementById(${JSON.stringify(c.name)})` })).result.objectId,
    });
    const ax = byDomId.get(node.backendNodeId);
    // The rule's name: its own, else its label's caption, else its caption.
    const label = form.controls.find((l) => l.labelFor === c.name);
    same(c.spokenName, c.accessibleName || (label ? label.caption : c.caption), `${c.name}: the description's name`);
    same(ax?.name?.value, c.spokenName, `${c.name}: accessible name`);
    same(ax?.description?.value ?? '', c.accessibleDescription, `${c.name}: accessible description`);
    same(ax?.role?.value, c.kind === 'Button' ? 'button' : 'textbox', `${c.name}: role`);
    if (c.kind === 'Edit') {
      same(!!ax?.properties?.some((p) => p.name === 'readonly' && p.value.value === true), c.readOnly,
        `${c.name}: read-only to assistive technology`);
    }
  }
  same(form.controls.find((c) => c.readOnly)?.spokenName, 'Ergebnis', 'the output field is "Ergebnis"');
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

// --- The report's text rule ---------------------------------------------------------------

// What Ctrl+C on a report box copies, as system message boxes lay it out.
const boxCopy = (whole) => {
  const rule = '---------------------------\n';
  return `${rule}${form.title}\n${rule}${whole}\n${rule}OK   \n${rule}`;
};
const conversionReport = (operand) => `'${operand}' ist kein gültiger Gleitkommawert.`;

async function openReportOf(page, operand) {
  await page.evaluate(`document.getElementById("edtX1").value = ${JSON.stringify(operand)}`);
  await page.click('#btnMal');
  await page.waitFor('document.getElementById("report").open', 'the report');
}

async function copied(page, selectScript) {
  await page.writeClipboard('');
  await page.evaluate(selectScript);
  await page.control('c', 'copy');
  return page.readClipboard();
}

const SELECT_NOTHING = 'document.getSelection().removeAllRanges()';
const SELECT_MESSAGE = 'document.getSelection().selectAllChildren(document.getElementById("report-message"))';
// From the shown text's 10th to its 10th last character (across the "…" of a long report).
const SELECT_MIDDLE = `(() => {
  const message = document.getElementById('report-message');
  const walker = document.createTreeWalker(message, NodeFilter.SHOW_TEXT);
  const texts = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node);
  const at = (offset) => {
    for (const node of texts) {
      if (offset <= node.length) return [node, offset];
      offset -= node.length;
    }
  };
  const total = texts.reduce((sum, node) => sum + node.length, 0);
  const range = document.createRange();
  range.setStart(...at(10));
  range.setEnd(...at(total - 10));
  document.getSelection().removeAllRanges();
  document.getSelection().addRange(range);
})()`;

// A long word breaks where the rule lets it, marked without a character; a long report shows
// its ends; whatever copies from the box copies the whole text; the box stays on the screen.
async function checkReportRule(page) {
  // Operand, and where a line may break: inside a word (the quoted operand) longer than 20.
  for (const [operand, breaks] of [['abc', 0], ['x'.repeat(18), 0], ['x'.repeat(19), 20], ['1'.repeat(20) + 'x', 22]]) {
    await openReportOf(page, operand);
    const seen = await page.evaluate(`(() => { const m = document.getElementById('report-message');
      return { text: m.textContent, breaks: m.querySelectorAll('wbr').length, elements: m.querySelectorAll('*').length }; })()`);
    same(seen.text, conversionReport(operand), `a report of ${operand.length} characters: no character inserted`);
    same(seen.breaks, breaks, `a report of ${operand.length} characters: its break points`);
    same(seen.elements, breaks, `a report of ${operand.length} characters: no other markup`);
    same(await copied(page, SELECT_MESSAGE), conversionReport(operand), `a report of ${operand.length} characters: its selection copies`);
    await page.press('Escape');
  }

  const long = '1'.repeat(1500) + 'x' + '2'.repeat(1500);
  const whole = conversionReport(long);
  await openReportOf(page, long);
  same(await page.evaluate('document.getElementById("report-message").textContent'),
    `${whole.slice(0, 500)}\u2026${whole.slice(-500)}`, 'a long report shows its first and last 500 characters');
  same(await copied(page, SELECT_NOTHING), boxCopy(whole), 'Ctrl+C in the report copies the box with the whole text');
  same(await copied(page, SELECT_MESSAGE), whole, 'the selected report copies the whole text');
  same(await copied(page, SELECT_MIDDLE), whole.slice(10, -10), 'a selection across the "…" copies all it stands for');
  await checkReportOnScreen(page, 'a long report');
  await page.press('Escape');
  check(!(await reportOpen(page)), 'the long report closes');
  await fill(page, 'edtX1', '');
}

async function checkReportOnScreen(page, what) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('report').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight]; })()`);
  check(box[0] >= 0 && box[1] >= 0 && box[2] <= box[4] && box[3] <= box[5], `${what}: the box stays on the screen`,
    `box ${box.slice(0, 4).join(' ')} in ${box[4]} x ${box[5]}`);
}

// --- The keyboard table ------------------------------------------------------------------------

// Every row of the window's keyboard table, pressed on a control of its kind: the focus, the
// fields and the output afterwards as the row's action says.
async function checkKeyboardTable(page) {
  const order = form.controls.filter((c) => c.tabOrder >= 0).sort((a, b) => a.tabOrder - b.tabOrder).map((c) => c.name);
  const onKind = { Edit: 'edtX2', Button: 'btnMal' };
  const MODIFIER = { Shift: SHIFT, Ctrl: CTRL, Alt: ALT };
  const KEY = { Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown' };
  check(form.keyboard.length > 0, 'the description has a keyboard table');
  for (const row of form.keyboard) {
    const what = `${row.kind} ${[...row.modifiers, row.key].join('+')} (${row.action})`;
    const at = onKind[row.kind];
    await fill(page, 'edtX1', '2');
    await fill(page, 'edtX2', '3');
    await page.evaluate('document.getElementById("edtAusgabe").value = ""');
    await page.evaluate(`(() => { const e = document.getElementById(${JSON.stringify(at)}); e.focus();
      if (e.setSelectionRange) e.setSelectionRange(1, 1); })()`);
    await page.press(KEY[row.key] ?? row.key, row.modifiers.reduce((bits, m) => bits | MODIFIER[m], 0));
    await new Promise((resolve) => setTimeout(resolve, 50));
    const i = order.indexOf(at);
    const expected = {
      FocusNext: order[(i + 1) % order.length],
      FocusPrevious: order[(i + order.length - 1) % order.length],
    }[row.action] ?? at;
    same(await focused(page), expected, `${what}: the focus`);
    same(await value(page, 'edtAusgabe'), row.action === 'Click' ? '6,00' : '', `${what}: the output`);
    same(`${await value(page, 'edtX1')} ${await value(page, 'edtX2')}`, '2 3', `${what}: the fields`);
    if (row.action === 'Toolkit' && row.kind === 'Edit') {
      same(await page.evaluate('document.getElementById("edtX2").selectionStart'), row.key === 'Left' ? 0 : 1,
        `${what}: the caret moves`);
    }
    check(!(await reportOpen(page)), `${what}: no report`);
  }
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
  same(await focusedAfterReport(page, 'btnGeteilt'), 'btnGeteilt', 'and gives the focus back');
}

// --- The page for everyone who opens it ---------------------------------------------------------

// Narrow viewports (Chromium only: its device emulation): a phone, and a 1280 x 1024 window at
// 200 % and 400 % zoom. Below the window's own size: one column in tab order, each label beside
// its field, text of 16 px, targets of 44 px, nothing off to the side, the report on the screen.
const NARROW = [
  { name: 'phone 360 x 740', width: 360, height: 740, scale: 3, mobile: true, shot: 'phone-360.png' },
  { name: 'zoom 200 %', width: 640, height: 512, scale: 2, mobile: false },
  { name: 'zoom 400 %', width: 320, height: 256, scale: 4, mobile: false, shot: 'zoom-400.png' },
];

async function checkNarrow(page) {
  const order = form.controls.filter((c) => c.tabOrder >= 0).sort((a, b) => a.tabOrder - b.tabOrder).map((c) => c.name);
  for (const view of NARROW) {
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: view.width, height: view.height, deviceScaleFactor: view.scale, mobile: view.mobile });
    const seen = await page.evaluate(`(() => {
      const place = (id) => { const e = document.getElementById(id); const r = e.getBoundingClientRect();
        return { id, top: r.top + scrollY, bottom: r.bottom + scrollY, left: r.left, right: r.right, height: r.height,
                 font: parseFloat(getComputedStyle(e).fontSize), cut: e.tagName !== 'INPUT' && e.scrollWidth > e.clientWidth + 1 }; };
      return { width: innerWidth, scrollWidth: document.documentElement.scrollWidth,
               controls: ${JSON.stringify(form.controls.map((c) => c.name))}.map(place) };
    })()`);
    const at = Object.fromEntries(seen.controls.map((c) => [c.id, c]));
    same(seen.scrollWidth, seen.width, `${view.name}: no sideways scrolling`);
    for (const c of form.controls) {
      const p = at[c.name];
      check(p.left >= 0 && p.right <= seen.width, `${view.name}: ${c.name} within the screen's width`, JSON.stringify(p));
      check(p.font >= 16, `${view.name}: ${c.name}'s text at least 16 px`, `${p.font} px`);
      if (c.kind !== 'Label') check(p.height >= 44, `${view.name}: ${c.name} at least 44 px high`, `${p.height} px`);
      check(!p.cut, `${view.name}: ${c.name}'s caption whole`);
    }
    // One column in tab order, the output last; a label on its field's line, before it.
    for (let i = 1; i < order.length; ++i) {
      check(at[order[i]].top >= at[order[i - 1]].bottom, `${view.name}: ${order[i]} below ${order[i - 1]}`);
    }
    for (const label of form.controls.filter((c) => c.labelFor)) {
      const [l, f] = [at[label.name], at[label.labelFor]];
      check(l.right <= f.left && l.top >= f.top && l.bottom <= f.bottom, `${view.name}: ${label.name} beside ${label.labelFor}`,
        `${JSON.stringify(l)} ${JSON.stringify(f)}`);
    }
    // A tap where a button is seen lands on it.
    for (const c of form.controls.filter((control) => control.kind === 'Button')) {
      await page.evaluate(`document.getElementById(${JSON.stringify(c.name)}).scrollIntoView({ block: 'center' })`);
      const { x, y } = await page.centreOf(`#${c.name}`);
      same(await page.evaluate(`document.elementFromPoint(${x}, ${y})?.id`), c.name, `${view.name}: a tap at ${c.name}'s centre`);
    }
    await page.evaluate('window.scrollTo(0, 0)');
    await fill(page, 'edtX1', '1');
    await fill(page, 'edtX2', '2');
    await page.evaluate('document.getElementById("btnPlus").scrollIntoView({ block: "center" })');
    await page.click('#btnPlus');
    same(await value(page, 'edtAusgabe'), '3,00', `${view.name}: a tap computes`);
    if (view.shot) writeFileSync(join(screenshots, view.shot), await page.screenshot());
    await openReportOf(page, '1'.repeat(3000));
    await checkReportOnScreen(page, `${view.name}: a long report`);
    await page.press('Escape');
  }
  await page.send('Emulation.clearDeviceMetricsOverride');
}

// WCAG's contrast of two sRGB colours.
function contrast(a, b) {
  const luminance = ([r, g, bl]) => [r, g, bl].map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const [la, lb] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (la + 0.05) / (lb + 0.05);
}

// Each text's colour and the background it stands on, for the window's texts and the report's.
const TEXT_COLOURS = `(() => {
  const rgb = (text) => (text.match(/[\\d.]+/g) || []).map(Number);
  const background = (e) => {
    for (; e; e = e.parentElement) {
      const c = rgb(getComputedStyle(e).backgroundColor);
      if (c.length === 3 || c[3] > 0) return c.slice(0, 3);
    }
    return [255, 255, 255];
  };
  const texts = [...document.querySelectorAll('.controls > *, #Form1-caption, #report-message, #report-ok')]
    .filter((e) => e.getClientRects().length > 0);
  return { canvas: rgb(getComputedStyle(document.documentElement).backgroundColor).slice(0, 3),
           texts: texts.map((e) => ({ id: e.id, colour: rgb(getComputedStyle(e).color).slice(0, 3), background: background(e) })) };
})()`;

// The system's colours (Chromium only: its media emulation): light and dark as preferred, the
// texts readable in both, and the error icon still a red circle with a cross under forced colours.
async function checkColours(page) {
  for (const scheme of ['light', 'dark']) {
    await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-color-scheme', value: scheme }] });
    await fill(page, 'edtX1', 'abc');
    await page.click('#btnPlus');
    await page.waitFor('document.getElementById("report").open', 'the report');
    const seen = await page.evaluate(TEXT_COLOURS);
    const light = contrast(seen.canvas, [0, 0, 0]) > contrast(seen.canvas, [255, 255, 255]);
    same(light, scheme === 'light', `${scheme}: the page follows the preference (background ${seen.canvas})`);
    for (const t of seen.texts) {
      check(contrast(t.colour, t.background) >= 4.5, `${scheme}: ${t.id}'s text contrast at least 4.5:1`,
        `${t.colour} on ${t.background}: ${contrast(t.colour, t.background).toFixed(2)}:1`);
    }
    if (scheme === 'dark') writeFileSync(join(screenshots, 'dark.png'), await page.screenshot());
    await page.press('Escape');
  }
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
  await fill(page, 'edtX1', 'abc');
  await page.click('#btnPlus');
  await page.waitFor('document.getElementById("report").open', 'the report');
  const icon = await page.evaluate(`(() => { const icon = document.querySelector('.report-icon');
    const style = getComputedStyle(icon);
    return { circle: style.backgroundColor, cross: getComputedStyle(icon, '::before').backgroundColor, radius: style.borderRadius,
             forced: matchMedia('(forced-colors: active)').matches }; })()`);
  check(icon.forced, 'forced colours are on');
  check(icon.circle !== icon.cross && icon.radius === '50%', 'forced colours: the error icon keeps its circle and cross',
    JSON.stringify(icon));
  writeFileSync(join(screenshots, 'forced-colours.png'), await page.screenshot());
  await page.press('Escape');
  await page.send('Emulation.setEmulatedMedia', { features: [] });
  await fill(page, 'edtX1', '');
}

// A copy of the page's folder, `change` applied to it; removed by the returned function.
function siteCopy(change) {
  const folder = mkdtempSync(join(tmpdir(), 'rechner-site-'));
  cpSync(site, folder, { recursive: true });
  change(folder);
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

async function loadFailureReport(page, what, text) {
  await page.waitFor('performance.getEntriesByName("rechner-failed").length > 0', `${what}: the core's failure`);
  await page.click('#btnPlus');
  await page.waitFor('document.getElementById("report").open', `${what}: a report`, 2000).catch(() => {});
  check(await reportOpen(page), `${what}: a click opens a report`);
  same(await page.evaluate('document.getElementById("report-message").textContent'), text, `${what}: the report's text`);
  same(await page.evaluate('document.getElementById("report-caption").textContent'), form.title, `${what}: the report's caption`);
  same(await focusedAfterReport(page, 'report-ok'), 'report-ok', `${what}: OK has the focus`);
  await page.press('Escape');
  same(await focusedAfterReport(page, 'btnPlus'), 'btnPlus', `${what}: the focus back on the button`);
}

// No silent failure: a core that cannot load says so on a click, a browser without JavaScript
// is told that the page needs it, and keys typed while the core loads arrive as typed.
async function checkWithoutCore(browser) {
  const page = await browser.newPage();
  const broken = siteCopy((folder) => writeFileSync(join(folder, 'rechner-core.wasm'), 'kein WebAssembly'));
  const server = await serveFolder(broken.folder);
  try {
    await page.navigate(`${server.origin}/`);
    await loadFailureReport(page, 'a broken core', 'Der Rechenkern konnte nicht geladen werden. Bitte laden Sie die Seite neu.');
    const filePage = await browser.newPage();
    await filePage.navigate(pathToFileURL(join(resolve(site), 'index.html')).href);
    await loadFailureReport(filePage, 'the page as a file',
      'Der Rechenkern konnte nicht geladen werden: Die Seite ist als Datei geöffnet. Sie muss von einem Webserver ausgeliefert werden.');
  } finally {
    await server.stop();
    broken.remove();
  }

  // JavaScript off: the page says it needs it (Chromium only).
  const server2 = await serveFolder(site);
  try {
    await page.send('Emulation.setScriptExecutionDisabled', { value: true });
    await page.navigate(`${server2.origin}/`);
    check((await page.evaluate('document.body.innerText')).includes('Dieser Rechner braucht JavaScript.'),
      'without JavaScript the page says it needs it');
    await page.send('Emulation.setScriptExecutionDisabled', { value: false });

    // The core held back while keys are typed and a button is clicked (Chromium only: its
    // request interception).
    const held = [];
    const stop = browser.on((message) => {
      if (message.method === 'Fetch.requestPaused') held.push(message.params.requestId);
    });
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.send('Network.setBypassServiceWorker', { bypass: true });
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*rechner-core.wasm*' }] });
    await page.send('Page.navigate', { url: `${server2.origin}/?loading` });
    await page.waitFor('document.activeElement && document.activeElement.id === "edtX1"', 'the form before its core');
    for (let waited = 0; held.length === 0 && waited < 5000; waited += 10) await new Promise((resolve) => setTimeout(resolve, 10));
    check(held.length > 0 && !(await page.evaluate('performance.getEntriesByName("rechner-ready").length > 0')),
      'the core is held back');
    await page.type('12');
    await page.press('Backspace');
    await page.type('3');
    same(await value(page, 'edtX1'), '13', 'keys typed while the core loads arrive in order');
    await fill(page, 'edtX2', '1');
    await page.click('#btnPlus');
    await fill(page, 'edtX2', '5');
    await page.send('Fetch.disable');
    for (const requestId of held) await page.send('Fetch.continueRequest', { requestId }).catch(() => {});
    stop();
    await waitReady(page);
    await page.waitFor('document.getElementById("edtAusgabe").value !== ""', 'the early click\'s result', 2000).catch(() => {});
    same(await value(page, 'edtAusgabe'), '14,00', 'a click while the core loads computes the texts of its moment');
    same(await value(page, 'edtX1'), '13', 'and nothing typed is lost');
    await page.send('Network.setCacheDisabled', { cacheDisabled: false });
    await page.send('Network.setBypassServiceWorker', { bypass: false });
  } finally {
    await server2.stop();
  }
}

// A good guest: framed in another page it takes no focus on load, and Tab leaves the frame
// at either end; the host page's own controls stand before and after it.
async function checkGuest(browser) {
  const host = mkdtempSync(join(tmpdir(), 'rechner-host-'));
  symlinkSync(resolve(site), join(host, 'page'));
  writeFileSync(join(host, 'index.html'), '<!DOCTYPE html><html lang="de"><title>Gastgeber</title>'
    + '<button id="before" autofocus>Vorher</button><iframe id="frame" src="page/" title="Rechner" width="760" height="540"></iframe>'
    + '<button id="after">Nachher</button>');
  const server = await serveFolder(host);
  const page = await browser.newPage();
  try {
    await page.navigate(`${server.origin}/`);
    const frame = 'document.getElementById("frame").contentWindow';
    await page.waitFor(`${frame}.performance.getEntriesByName("rechner-ready").length > 0`, 'the framed page\'s core');
    same(await focused(page), 'before', 'framed: the host page keeps its focus on load');
    await page.press('Tab');
    same(await page.evaluate(`${frame}.document.activeElement.id`), 'edtX1', 'framed: Tab from the host enters the form');
    await page.press('Tab');
    same(await page.evaluate(`${frame}.document.activeElement.id`), 'edtX2', 'framed: Tab inside the form');
    await page.press('Tab', SHIFT);
    await page.press('Tab', SHIFT);
    same(await focused(page), 'before', 'framed: Shift+Tab from the first control leaves the frame');
    await page.evaluate(`${frame}.document.getElementById("edtAusgabe").focus()`);
    await page.press('Tab');
    same(await focused(page), 'after', 'framed: Tab from the last control leaves the frame');
  } finally {
    await server.stop();
    rmSync(host, { recursive: true, force: true });
  }
}

// A first visit fetches every file once; a new release is used at the latest on the second
// load, never mixed with the old one.
async function checkReleases(browser) {
  const release = siteCopy(() => {});
  const server = await serveFolder(release.folder);
  const page = await browser.newPage();
  try {
    await page.navigate(`${server.origin}/`);
    await waitReady(page);
    await page.waitFor('navigator.serviceWorker.controller !== null', 'the service worker', 10000);
    await page.waitFor('caches.keys().then((keys) => keys.length === 1)', 'the cache');
    const counts = new Map();
    for (const path of server.requests) counts.set(path, (counts.get(path) ?? 0) + 1);
    const twice = [...counts].filter(([, n]) => n > 1).map(([path, n]) => `${path} ${n}x`);
    same(twice.join(', '), '', `a first visit fetches every file once (${server.requests.join(' ')})`);

    // The next release: another style and another script, and the worker that lists them.
    const sha = (text) => createHash('sha256').update(text).digest('hex');
    const files = ['rechner.css', 'application.js'];
    let worker = readFileSync(join(release.folder, 'sw.js'), 'utf8');
    for (const file of files) {
      const before = readFileSync(join(release.folder, file));
      const after = Buffer.concat([before, Buffer.from(file.endsWith('.css') ? '\n:root { --release: "2"; }\n' : '\n// release 2\n')]);
      writeFileSync(join(release.folder, file), after);
      worker = worker.replace(sha(before), sha(after));
    }
    worker = worker.replace(/rechner-[0-9a-f]{16}/, 'rechner-0000000000000002');
    writeFileSync(join(release.folder, 'sw.js'), worker);
    const onDisk = Object.fromEntries(files.map((file) => [file, readFileSync(join(release.folder, file), 'utf8')]));
    const served = async () => {
      const texts = await page.evaluate(`Promise.all(${JSON.stringify(files)}.map((file) => fetch(file).then((r) => r.text())))`);
      return texts.map((text, i) => text === onDisk[files[i]]);
    };
    const releases = [];
    for (let load = 1; load <= 2; ++load) {
      await page.reload();
      await waitReady(page);
      const news = await served();
      check(news.every((n) => n === news[0]), `load ${load} after a release: no old file mixed with new ones`, JSON.stringify(news));
      const style = await page.evaluate('getComputedStyle(document.documentElement).getPropertyValue("--release").trim()');
      releases.push(`files ${news[0] ? 'new' : 'old'}, style ${style || 'old'}`);
      // The new release's worker in place: its cache complete, the old one gone.
      await page.waitFor('caches.keys().then((keys) => keys.join() === "rechner-0000000000000002")', 'the new release\'s cache', 10000)
        .catch(() => {});
    }
    same(releases[1], 'files new, style "2"', `the new release is used at the latest on the second load (the first: ${releases[0]})`);
  } finally {
    await server.stop();
    release.remove();
  }
}

async function runEveryone() {
  const browser = await Browser.launch({ acceptLanguage: 'de-DE' });
  const server = await serveFolder(site);
  try {
    const page = await browser.newPage();
    await page.navigate(`${server.origin}/`);
    await waitReady(page);
    await page.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    await checkNarrow(page);
    await checkColours(page);
    await checkWithoutCore(browser);
    await checkGuest(browser);
    await checkReleases(browser);
  } finally {
    await browser.close();
    await server.stop().catch(() => {});
  }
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
      await checkKeyboardTable(page);
      await checkInert(page);
      await checkReportRule(page);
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
  // Device, media and script emulation and request interception: the DevTools protocol's.
  if (chromium) await runEveryone();
  else skip('narrow screens, colours, a core that cannot load, framing, releases', 'they use Chromium\'s emulation');
} catch (error) {
  failures++;
  console.log(`FAIL ${error.stack}`);
}
console.log(failures ? `${failures} checks failed` : 'every check passed');
process.exit(failures ? 1 : 0);
