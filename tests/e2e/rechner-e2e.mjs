#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Drives the built calculator the way a user does, on a private virtual X display with a window
// manager (tests/desktop/desktop.mjs): real mouse clicks at the controls' places, real key
// presses, and the output field read back by selecting it and copying it to the clipboard. The
// places, captions, the keyboard table and the expected answers are read from the description's
// dump (form_description_dump) and from rechner-eval, never written here.
//
//   rechner-e2e.mjs RECHNER RECHNER_EVAL DESCRIPTION_DUMP QT_FORM_DUMP CASE
//
// CASE is one of
//   sum           2 + 3 shows rechner-eval's answer; closing the window ends the program with
//                 exit code 0; the window's class (WM_CLASS) is the desktop entry's StartupWMClass
//   error         both fields empty: an error report titled "rechner" appears, Ctrl+C on it copies
//                 rechner-eval's report, Return closes it, the output field keeps its earlier
//                 result, and the window works on
//   paste         "5\n" copied as from a terminal, pasted into x1: 5 + 1 computes
//   command-line  Qt's options on the command line (-qwindowtitle Hallo, -qwindowgeometry,
//                 -style, -platform, -reverse) change nothing: the window where the description
//                 puts it
//   hidden-title  a copy named ".hidden" gives its error reports an empty caption, empty for
//                 the window manager too (WM_NAME and _NET_WM_NAME)
//   long-path     a copy whose full path is longer than 255 characters takes its title from
//                 the path's first 255 characters
//   resolution    at "Xft.dpi: 192" the outer window keeps its place and size and the controls,
//                 where the scaling rule puts them for the text height Qt measures, still compute
//   keyboard      every row of the keyboard table on a control of its kind: the focus goes where
//                 the table says, a click runs the button, nothing is nothing; the first focus;
//                 the focus back on the button after a report
//   report-copy   a report on a 3000-digit operand: Ctrl+C on the box copies the whole text as
//                 ui::copiedReport lays it out
//   soak-memory   error reports opened by Space and closed by Return, as fast as X delivers
//                 them: after a warm-up of 300, another RECHNER_SOAK_REPORTS (default 10000)
//                 leave the resident memory within 64 KB of where it was
//   orca          the screen reader Orca, driven by keys alone as a blind user does: what Orca
//                 would speak (its debug output; the speech server has a module that synthesises
//                 nothing) names the window, each field by its label with its whole contents,
//                 each button, the result after Space with the focus staying on the button, the
//                 read-only output field, and an error report, with the focus back on the
//                 button after Return and after Escape
//   no-display    without any display: status 1 and one line on standard error that names the
//                 cause, among them Qt's Wayland plugin missing (no Xvfb)
//
// Every wait is bounded, and a watchdog ends the whole run (the soak's after its reports have
// had 25 ms each), so a missing window or a stuck program fails the test instead of hanging it.
// With RECHNER_E2E_SCREENSHOT=FILE the sum and resolution cases also save a picture of the
// framed window (that is how docs/screenshot.png is made).
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  run, fail, ok, waitFor, output, runProgram, Form, Keyboard, xdotoolKey, expectedAnswers, startOrca,
} from '../desktop/desktop.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [rechner, rechnerEval, descriptionDump, qtFormDump, caseName] = process.argv.slice(2);
const CASES = ['sum', 'error', 'paste', 'command-line', 'hidden-title', 'long-path', 'resolution', 'keyboard',
  'report-copy', 'soak-memory', 'orca', 'no-display'];
if (!CASES.includes(caseName)) {
  console.log(`usage: rechner-e2e.mjs RECHNER RECHNER_EVAL DESCRIPTION_DUMP QT_FORM_DUMP CASE\nCASE: ${CASES.join(', ')}`);
  process.exit(2);
}
const soakReports = Number(process.env.RECHNER_SOAK_REPORTS ?? 10000);
const screenshot = process.env.RECHNER_E2E_SCREENSHOT ?? '';
const GERMAN = { LANG: 'de_DE.UTF-8', LC_ALL: 'de_DE.UTF-8' };
const description = Form.fromDump(output(descriptionDump));

// --- Steps on the calculator --------------------------------------------------------------

// Starts the program and waits for its window; { app, window, form } with the places `form`.
async function startRechner(desktop, program = rechner, args = [], form = description) {
  const app = desktop.spawn('rechner', program, args, { env: GERMAN });
  const window = await desktop.waitForWindow(form.window.caption, 15);
  await desktop.activate(window);
  ok(`the window "${form.window.caption}" appeared`);
  return { app, window, form };
}

// Both fields typed, the button clicked.
async function calculate(desktop, { window, form }, c) {
  await desktop.fill(window, form.control('edtX1'), c.x1);
  await desktop.fill(window, form.control('edtX2'), c.x2);
  await desktop.click(window, form.control(c.button));
}

// A case computed and its result compared with rechner-eval's.
async function expectResult(desktop, session, c, what = `${JSON.stringify(c.x1)} ${c.button} ${JSON.stringify(c.x2)}`) {
  const [expected] = expectedAnswers(rechnerEval, [c]);
  if (expected.result === undefined) fail(`${what}: rechner-eval reports an error: ${expected.report}`);
  await calculate(desktop, session, c);
  await desktop.expectField(session.window, session.form.control('edtAusgabe'), expected.result, what);
  return expected.result;
}

async function closeAndCheckExit(desktop, { app, window }) {
  await desktop.activate(window);
  await desktop.key('alt+F4');
  const { code, signal } = await desktop.exitOf(app, 10, 'closing the window');
  if (code !== 0) fail(`rechner ended with ${code ?? signal}, expected exit code 0`);
  ok('closing the window ended rechner with exit code 0');
}

async function expectOuterGeometry(desktop, window, what) {
  const w = description.window;
  const expected = `${w.left},${w.top} ${w.width}x${w.height}`;
  const geometry = await desktop.outerGeometry(window);
  if (geometry !== expected) fail(`${what}: the outer window is ${geometry}, expected ${expected}`);
  ok(`${what}: the outer window is ${geometry}`);
}

// Closes the report `box` with `key` and waits until it is gone.
async function closeReport(desktop, { app, window }, box, key = 'Return') {
  await desktop.activate(box);
  await desktop.key(key);
  await waitFor(`the report closed by ${key}`, async () => (await desktop.otherWindows(app.pid, window)).length === 0, 5);
}

// What Ctrl+C on a report box copies.
async function copiedFromBox(desktop, box) {
  await desktop.activate(box);
  return desktop.copied(() => desktop.key('ctrl+c'), 'Ctrl+C on the report');
}

function expectedCopy(caption, report) {
  return output(descriptionDump, ['--copied-report', caption], { input: report });
}

async function screenshotOf(desktop, window) {
  if (!screenshot) return;
  const r = runProgram('import', ['-silent', '-frame', '-window', window, screenshot], { env: desktop.env });
  if (r.status !== 0) fail(`no screenshot taken: ${r.stderr}`);
  ok(`screenshot saved to ${screenshot}`);
}

// --- The cases ------------------------------------------------------------------------------

const cases = {
  async sum(desktop) {
    const session = await startRechner(desktop);
    // Docks find the desktop entry by the class of WM_CLASS: it must be the entry's StartupWMClass.
    const entry = readFileSync(join(here, '../../packaging/rechner.desktop.in'), 'utf8');
    const entryClass = entry.match(/^StartupWMClass=(.*)$/m)?.[1];
    const wmClass = desktop.output('xprop', ['-id', session.window, 'WM_CLASS']).trim();
    if (!entryClass || wmClass !== `WM_CLASS(STRING) = "rechner", "${entryClass}"`) {
      fail(`the window has ${wmClass}, the desktop entry StartupWMClass=${entryClass}`);
    }
    ok(`the window's class is the desktop entry's StartupWMClass: ${wmClass}`);
    await expectResult(desktop, session, { button: 'btnPlus', x1: '2', x2: '3' });
    if (screenshot) {
      // The focus on the first field, as after typing, for a calm picture.
      await desktop.click(session.window, description.control('edtX1'));
      await desktop.key('End');
      await sleep(500);
      await screenshotOf(desktop, session.window);
    }
    await closeAndCheckExit(desktop, session);
  },

  async error(desktop) {
    const session = await startRechner(desktop);
    const first = await expectResult(desktop, session, { button: 'btnPlus', x1: '2', x2: '3' });
    const empty = { button: 'btnPlus', x1: '', x2: '' };
    const [{ report }] = expectedAnswers(rechnerEval, [empty]);
    await calculate(desktop, session, empty);
    const box = await desktop.waitForWindow('rechner', 10);
    ok('an error report "rechner" appeared');
    // The report's text, copied as a user would to paste it into a mail.
    const copied = await copiedFromBox(desktop, box);
    if (copied !== expectedCopy('rechner', report)) fail(`the report's copied text is ${JSON.stringify(copied)}, expected the report ${JSON.stringify(report)}`);
    ok(`the error report says ${JSON.stringify(report)}`);
    await closeReport(desktop, session, box, 'Return');
    ok('Return closed the error report');
    await desktop.activate(session.window);
    await desktop.expectField(session.window, description.control('edtAusgabe'), first, 'after the error');
    await expectResult(desktop, session, { button: 'btnMal', x1: '7', x2: '2' }, '7 x1*x2 2 after the error');
    await closeAndCheckExit(desktop, session);
  },

  async paste(desktop) {
    const session = await startRechner(desktop);
    // What a terminal or a spreadsheet puts into the clipboard: the number and a line break.
    await desktop.setClipboard('5\n');
    await desktop.click(session.window, description.control('edtX1'));
    await desktop.key('ctrl+a', 'ctrl+v');
    await desktop.fill(session.window, description.control('edtX2'), '1');
    await desktop.click(session.window, description.control('btnPlus'));
    const [{ result }] = expectedAnswers(rechnerEval, [{ button: 'btnPlus', x1: '5', x2: '1' }]);
    await desktop.expectField(session.window, description.control('edtAusgabe'), result, 'pasted "5\\n" x1+x2 1');
    await desktop.expectField(session.window, description.control('edtX1'), '5', 'x1 without the line break');
    await closeAndCheckExit(desktop, session);
  },

  async 'command-line'(desktop) {
    const session = await startRechner(desktop, rechner,
      ['-qwindowtitle', 'Hallo', '-qwindowgeometry', '300x200+0+0', '-style', 'windows', '-platform', 'offscreen', '-reverse']);
    if ((await desktop.windowsNamed('Hallo')).length) fail('a window "Hallo" appeared');
    await expectOuterGeometry(desktop, session.window, 'rechner -qwindowtitle Hallo …');
    await expectResult(desktop, session, { button: 'btnPlus', x1: '2', x2: '3' }, 'controls where the description puts them');
    await closeAndCheckExit(desktop, session);
  },

  async 'hidden-title'(desktop) {
    const copy = join(desktop.work, '.hidden');
    copyFileSync(rechner, copy);
    const session = await startRechner(desktop, copy);
    await desktop.click(session.window, description.control('btnPlus'));
    const box = await desktop.waitForReport(session.app.pid, session.window);
    for (const property of ['WM_NAME', '_NET_WM_NAME']) {
      const value = desktop.output('xprop', ['-id', box, property]).trim();
      if (!new RegExp(`^${property}\\([A-Z0-9_]+\\) =( "")?$`).test(value)) fail(`the error report of .hidden has ${value}, expected an empty ${property}`);
      ok(`the error report of .hidden has an empty caption: ${value}`);
    }
    await closeReport(desktop, session, box);
    await closeAndCheckExit(desktop, session);
  },

  async 'long-path'(desktop) {
    // A directory of 249 characters, then the name: the path's first 255 characters end in "RECHN".
    let dir = realpathSync(desktop.work);
    while (dir.length < 220) dir += `/${'v'.repeat(20)}`;
    dir += `/${'w'.repeat(248 - dir.length)}`;
    if (dir.length !== 249) fail(`could not build the long path (${dir.length})`);
    mkdirSync(dir, { recursive: true });
    copyFileSync(rechner, join(dir, 'RECHNERMITLANGEMNAMEN.BIN'));
    const session = await startRechner(desktop, join(dir, 'RECHNERMITLANGEMNAMEN.BIN'));
    await desktop.click(session.window, description.control('btnPlus'));
    const box = await desktop.waitForWindow('Rechn', 10);
    ok(`the error report of a program at a path of ${dir.length + 22} characters is titled "Rechn"`);
    await closeReport(desktop, session, box);
    await closeAndCheckExit(desktop, session);
  },

  async resolution(desktop) {
    // Where the scaling rule puts the controls, for the resolution and the height of "0" that Qt
    // has here, in screen pixels (Qt scales its own places by the device pixel ratio).
    const [, dpi, textHeight, ratio] = desktop.output(qtFormDump, ['--screen'], { env: GERMAN }).trim().split(' ');
    const form = Form.fromDump(desktop.output(descriptionDump, ['--dpi', dpi, '--text-height', textHeight])).scaled(Number(ratio));
    ok(`at Xft.dpi 192 Qt has ${dpi} dpi, "0" ${textHeight} pixels high, a pixel ratio of ${ratio}: x1+x2 at ${form.control('btnPlus').left},${form.control('btnPlus').top}`);
    const session = await startRechner(desktop, rechner, [], form);
    await expectOuterGeometry(desktop, session.window, 'at 192 dpi');
    const c = { button: 'btnPlus', x1: '7', x2: '2' };
    const [{ result }] = expectedAnswers(rechnerEval, [c]);
    await calculate(desktop, session, c);
    // The output field may lie beyond the window's edge: Tab from the button brings it into view.
    const keyboard = Keyboard.fromDump(output(descriptionDump, ['--keyboard']));
    let at = 'btnPlus';
    const copied = await desktop.copied(async () => {
      while (at !== 'edtAusgabe') {
        await desktop.key('Tab');
        at = keyboard.after(at, 'FocusNext');
      }
      await desktop.key('ctrl+a', 'ctrl+c');
    }, 'the output field at 192 dpi');
    if (copied !== result) fail(`at 192 dpi the output field shows ${JSON.stringify(copied)}, expected ${JSON.stringify(result)}`);
    ok(`at 192 dpi 7 x1+x2 2 shows ${JSON.stringify(copied)}`);
    await screenshotOf(desktop, session.window);

    // The window is smaller than its controls: the wheel over a button scrolls it. (The focus
    // stays in the read-only output field, which shows no blinking caret.)
    await desktop.xdo('mousemove', '--window', session.window, String(form.control('btnPlus').left + 12), String(form.control('btnPlus').top + 12));
    await sleep(300);
    const before = desktop.screenPicture();
    await desktop.xdo('click', '--repeat', '3', '5');
    await waitFor('the wheel scrolling the window', () => !desktop.screenPicture().equals(before), 3);
    ok('the wheel over x1+x2 scrolled the window');
    await closeAndCheckExit(desktop, session);
  },

  async keyboard(desktop) {
    const keyboard = Keyboard.fromDump(output(descriptionDump, ['--keyboard']));
    const session = await startRechner(desktop);
    const { window } = session;
    const control = (name) => description.control(name);
    const fields = ['edtX1', 'edtX2', 'edtAusgabe'];
    // The texts the fields hold.
    let shown = '';
    let x1 = '';
    let x2 = '';
    const texts = () => ({ edtX1: x1, edtX2: x2, edtAusgabe: shown });

    // The first focus: what is typed first goes there.
    await desktop.type('5');
    await desktop.expectField(window, control(keyboard.firstFocus), '5', `the first focus is ${keyboard.firstFocus}`);
    // Something in the output field, for telling it from the other fields.
    shown = await expectResult(desktop, session, { button: 'btnPlus', x1: '5', x2: '1' });

    // The focus on a control without clicking it: the button goes down there, up elsewhere.
    const focus = async (name) => {
      const c = control(name);
      if (c.kind === 'Edit') return desktop.click(window, c);
      await desktop.xdo('mousemove', '--window', window, String(c.left + 4), String(c.top + 4), 'mousedown', '1');
      await desktop.xdo('mousemove', '--window', window, '2', '2', 'mouseup', '1');
    };
    // Which control has the focus: a field by what Ctrl+A, Ctrl+C copies (the three hold
    // different texts), a button by the result its Space gives.
    const focused = async () => {
      const copied = await desktop.copiedIfAny(() => desktop.key('ctrl+a', 'ctrl+c'), 1);
      if (copied !== null) return fields.find((f) => texts()[f] === copied) ?? `a field showing ${JSON.stringify(copied)}`;
      await desktop.key('space');
      const after = await desktop.readField(window, control('edtAusgabe'));
      const buttons = [...description.controls.values()].filter((c) => c.kind === 'Button');
      const answers = expectedAnswers(rechnerEval, buttons.map((b) => ({ button: b.name, x1, x2 })));
      const which = buttons.find((b, i) => answers[i].result === after && after !== shown);
      shown = after;
      return which ? which.name : `no control that Space runs (the output shows ${JSON.stringify(after)})`;
    };

    const rows = keyboard.rules.filter((r) => r.action !== 'Toolkit');
    for (const [i, rule] of rows.entries()) {
      const ofKind = description.tabOrder().filter((c) => c.kind === rule.kind);
      // Focus moves from the kind's last control forward and from its first back, so that the
      // fields show the wrap at both ends of the tab order; other keys on the controls in turn.
      const from = (rule.action === 'FocusNext' ? ofKind.at(-1)
        : rule.action === 'FocusPrevious' ? ofKind[0] : ofKind[i % ofKind.length]).name;
      const what = `${xdotoolKey(rule)} on ${from}: ${rule.action}`;
      // The window manager's own keys never reach a window (openbox's window menu, as Windows'
      // system menu).
      if (xdotoolKey(rule) === 'alt+space') {
        console.log(`skipped: ${what}: Alt+Space opens the window manager's window menu`);
        continue;
      }
      if (rule.kind === 'Button' && rule.action === 'Nothing') {
        // Operands that make a click visible without moving the focus: it opens a report.
        x1 = '';
        await desktop.fill(window, control('edtX1'), x1);
        await focus(from);
        await desktop.key(xdotoolKey(rule));
        await sleep(1000);
        const opened = await desktop.otherWindows(session.app.pid, window);
        if (opened.length) fail(`${what}: a report opened`);
        // Still on a button that clicks: Space opens the report now.
        if (await desktop.copiedIfAny(() => desktop.key('ctrl+a', 'ctrl+c'), 1) !== null) fail(`${what}: the focus went to a field`);
        await desktop.key('space');
        await closeReport(desktop, session, await desktop.waitForReport(session.app.pid, window), 'Escape');
        ok(`${what}: nothing ran, the focus stayed on a button`);
        continue;
      }
      // Operands that give each button a result other than the last row's (7 mod 3 is not 0).
      x1 = String(100 + 7 * i);
      await desktop.fill(window, control('edtX1'), x1);
      if (x2 !== '3') {
        x2 = '3';
        await desktop.fill(window, control('edtX2'), x2);
      }
      await focus(from);
      await desktop.key(xdotoolKey(rule));
      if (rule.action === 'Click') {
        const [{ result }] = expectedAnswers(rechnerEval, [{ button: from, x1, x2 }]);
        await desktop.expectField(window, control('edtAusgabe'), result, what);
        shown = result;
        continue;
      }
      // Nothing ran: the output is as it was.
      const before = shown;
      const to = keyboard.after(from, rule.action);
      const now = await focused();
      if (now !== to) fail(`${what}: the focus is on ${now}, expected ${to}`);
      if (control(to).kind === 'Edit') {
        await desktop.expectField(window, control('edtAusgabe'), before, `${what}: nothing ran`);
      } else if (shown === before) {
        fail(`${what}: cannot tell that nothing ran`);
      }
      ok(`${what}: the focus is on ${now}`);
    }

    // After a report the focus is back on the button that opened it: Space there opens it again.
    const dividedByZero = { button: 'btnGeteilt', x1: '7', x2: '0' };
    const [{ report }] = expectedAnswers(rechnerEval, [dividedByZero]);
    await calculate(desktop, session, dividedByZero);
    for (const close of ['Return', 'Escape']) {
      const box = await desktop.waitForReport(session.app.pid, window);
      const copied = await copiedFromBox(desktop, box);
      if (!copied.includes(report)) fail(`the report says ${JSON.stringify(copied)}, expected ${JSON.stringify(report)}`);
      await closeReport(desktop, session, box, close);
      ok(`${close} closed the report`);
      await desktop.key('space');
    }
    const box = await desktop.waitForReport(session.app.pid, window);
    ok('after the report the focus is back on btnGeteilt: Space reported again');
    await closeReport(desktop, session, box);
    await closeAndCheckExit(desktop, session);
  },

  async 'report-copy'(desktop) {
    const session = await startRechner(desktop);
    const c = { button: 'btnPlus', x1: `${'1'.repeat(2999)}x`, x2: '1' };
    const [{ report }] = expectedAnswers(rechnerEval, [c]);
    if (!report) fail('rechner-eval computes the 3000-digit operand, expected a report');
    await calculate(desktop, session, c);
    const box = await desktop.waitForWindow('rechner', 10);
    // The box, frame included, stays within the screen.
    const [x, y, width, height] = (await desktop.outerGeometry(box)).split(/[, x]/).map(Number);
    const [screenWidth, screenHeight] = desktop.screen.split('x').map(Number);
    if (x < 0 || y < 0 || x + width > screenWidth || y + height > screenHeight) {
      fail(`the report box is at ${x},${y} ${width}x${height}, beyond the screen of ${screenWidth}x${screenHeight}`);
    }
    ok(`the report box is at ${x},${y} ${width}x${height}, within the screen`);
    const copied = await copiedFromBox(desktop, box);
    const expected = expectedCopy('rechner', report);
    if (copied !== expected) {
      const at = [...copied].findIndex((ch, i) => ch !== expected[i]);
      fail(`Ctrl+C on the report copied ${copied.length} characters, expected ${expected.length}; they differ from ${at}: ${JSON.stringify(copied.slice(at, at + 40))}`);
    }
    ok(`Ctrl+C on the report of a 3000-digit operand copied all ${copied.length} characters`);
    await closeReport(desktop, session, box);
    await closeAndCheckExit(desktop, session);
  },

  async 'soak-memory'(desktop) {
    const session = await startRechner(desktop);
    const { app, window } = session;
    // Both fields empty: Space on x1+x2 opens a report, Return closes it. One xdotool for many
    // reports; a key that comes before the box has the focus is lost to the blocked window,
    // and the next one (Space on the box's OK) closes the box, so the chain never stalls.
    await desktop.click(window, description.control('btnPlus'));
    await closeReport(desktop, session, await desktop.waitForReport(app.pid, window));
    await desktop.activate(window);
    const reports = async (n) => {
      const args = [];
      for (let i = 0; i < n; ++i) args.push('key', '--delay', '0', 'space', 'sleep', '0.008', 'key', '--delay', '0', 'Return', 'sleep', '0.008');
      const r = await desktop.async('xdotool', args, 10 + n / 30);
      if (r.status !== 0) fail(`xdotool could not send the keys of ${n} reports: ${r.status} ${r.stderr}`);
      await sleep(500);
    };
    const rss = () => {
      try {
        return Number(readFileSync(`/proc/${app.pid}/status`, 'utf8').match(/^VmRSS:\s*(\d+)/m)[1]);
      } catch {
        fail('rechner ended during the reports');
      }
    };
    await reports(300);
    const before = rss();
    await reports(soakReports);
    const after = rss();
    console.log(`figure: resident memory ${before} KB after the warm-up, ${after} KB after ${soakReports} more reports (${after - before} KB)`);
    if (after - before > 64) fail(`the resident memory grew by ${after - before} KB over ${soakReports} reports`);
    // The chain may end with a box open (its last Return came too early): close it.
    await waitFor('every report closed', async () => {
      const open = await desktop.otherWindows(app.pid, window);
      if (!open.length) return true;
      await desktop.async('xdotool', ['windowactivate', '--sync', open[0], 'key', 'Return'], 5);
      return false;
    }, 10);
    await desktop.activate(window);
    await expectResult(desktop, session, { button: 'btnPlus', x1: '2', x2: '3' }, '2 x1+x2 3 after the reports');
    await closeAndCheckExit(desktop, session);
  },

  async orca(desktop) {
    const orca = await startOrca(desktop);
    const expectSpeech = (what, ...texts) => orca.expectSpeech(what, ...texts);
    const name = (c) => description.control(c).accessibleName;
    const announced = (result) => `Benachrichtigung ${name('edtAusgabe')} ${result}.`;
    const session = await startRechner(desktop);
    const [{ result }] = expectedAnswers(rechnerEval, [{ button: 'btnPlus', x1: '12', x2: '3' }]);
    const [{ report }] = expectedAnswers(rechnerEval, [{ button: 'btnGeteilt', x1: '12', x2: '0' }]);
    await expectSpeech('the window and the first field', `${description.window.caption} Rahmen.`, `${name('edtX1')} Text.`);
    await desktop.type('12', 50);
    await desktop.key('Tab');
    await expectSpeech('Tab to x2', `${name('edtX2')} Text.`);
    await desktop.type('3');
    await desktop.key('Tab');
    await expectSpeech('Tab to the first button', `${name('btnPlus')} Druckknopf.`, description.control('btnPlus').accessibleDescription);
    await desktop.key('space');
    await expectSpeech('Space on x1+x2', announced(result));
    // The focus stayed on x1+x2: the next Tab goes to x1-x2.
    await desktop.key('Tab');
    await expectSpeech('Tab after the result', `${name('btnMinus')} Druckknopf.`);
    for (let i = 0; i < 4; ++i) await desktop.key('Tab');
    await expectSpeech('Tab to Rest', `${name('btnRest')} Druckknopf.`);
    await desktop.key('Tab');
    await expectSpeech('Tab to the output field, read whole', `${name('edtAusgabe')} nur lesbar Text.`, `${result} ausgewählt.`);
    await desktop.key('Tab');
    await expectSpeech('Tab round to x1, read whole', `${name('edtX1')} Text.`, '12 ausgewählt.');
    await desktop.key('Tab');
    await expectSpeech('Tab to x2', `${name('edtX2')} Text.`, '3 ausgewählt.');
    await desktop.type('0');
    for (let i = 0; i < 4; ++i) await desktop.key('Tab');
    await expectSpeech('Tab to x1/x2', `${name('btnGeteilt')} Druckknopf.`);
    for (const close of ['Return', 'Escape']) {
      await desktop.key('space');
      await expectSpeech('Space on x1/x2 with x2 = 0', report);
      if (orca.said.some((s) => s.includes('Benachrichtigung'))) fail(`an error was announced as a result: ${orca.said.join('|')}`);
      await desktop.key(close);
      await expectSpeech(`${close} on the report`, `${name('btnGeteilt')} Druckknopf.`);
    }
    // The output field kept the result.
    await desktop.key('Tab', 'Tab', 'Tab');
    await expectSpeech('Tab to the output field after the errors', `${name('edtAusgabe')} nur lesbar Text.`, `${result} ausgewählt.`);
    await closeAndCheckExit(desktop, session);
  },
};

// Without any display: one line on standard error and status 1, not Qt's abort (134, core).
function noDisplay() {
  const base = { ...process.env };
  for (const v of ['DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM']) delete base[v];
  const check = (what, words, env, program = rechner) => {
    const r = runProgram(program, [], { env: { ...base, ...env, ...GERMAN } });
    const text = r.stderr;
    const lines = text.split('\n').filter((l, i, all) => l !== '' || i < all.length - 1);
    if (r.status !== 1) fail(`${what}: exit status ${r.status ?? r.signal}, expected 1; it wrote: ${text}`);
    if (lines.length !== 1 || !text.startsWith('rechner: Das Fenster kann nicht geöffnet werden: ')) fail(`${what}: expected one line on standard error, got ${lines.length}: ${text}`);
    if (!text.includes(words)) fail(`${what}: the line does not say "${words}": ${text}`);
    ok(`${what}: status 1, ${JSON.stringify(text.trimEnd())}`);
  };
  check('no DISPLAY, no WAYLAND_DISPLAY', 'weder DISPLAY noch WAYLAND_DISPLAY', { QT_QPA_PLATFORM: '' });
  check('a display that is not there', '":65432" ist nicht erreichbar', { DISPLAY: ':65432' });
  check('an unknown platform', '"keine" (QT_QPA_PLATFORM)', { QT_QPA_PLATFORM: 'keine' });
  check('a display name over two lines', '":1?2" ist nicht erreichbar', { DISPLAY: ':1\n2' });
  check('a Wayland display that is not there', '"rechner-fehlt" (WAYLAND_DISPLAY) ist nicht erreichbar',
    { WAYLAND_DISPLAY: 'rechner-fehlt', XDG_RUNTIME_DIR: '/nonexistent' });
  // Qt's Wayland plugin missing: a copy whose qt.conf shows Qt a plugin folder without it.
  const work = mkdtempSync(join(process.env.TMPDIR || tmpdir(), 'rechner-e2e.'));
  try {
    mkdirSync(join(work, 'bin'));
    mkdirSync(join(work, 'plugins/platforms'), { recursive: true });
    copyFileSync(rechner, join(work, 'bin/rechner'));
    writeFileSync(join(work, 'bin/qt.conf'), `[Paths]\nPlugins=${work}/plugins\n`);
    const missing = 'fehlt Qts Plattform-Plugin "wayland" (Paket qt6-wayland)';
    check('only WAYLAND_DISPLAY, without Qt\'s Wayland plugin', missing, { WAYLAND_DISPLAY: 'wayland-0' }, join(work, 'bin/rechner'));
    check('QT_QPA_PLATFORM=wayland, without Qt\'s Wayland plugin', missing,
      { QT_QPA_PLATFORM: 'wayland', WAYLAND_DISPLAY: 'wayland-0' }, join(work, 'bin/rechner'));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

const timeLimits = { 'soak-memory': 50 + soakReports / 25, keyboard: 200, orca: 50 };
run(async (desktop) => {
  if (!runProgram('locale', ['-a']).stdout.split('\n').some((l) => /^de_DE\.utf8$/i.test(l))) {
    fail('the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)');
  }
  if (caseName === 'no-display') return noDisplay();
  await desktop.start({ bus: true, xftDpi: caseName === 'resolution' ? 192 : null, timeLimit: timeLimits[caseName] ?? 50 });
  await cases[caseName](desktop);
}, caseName);
