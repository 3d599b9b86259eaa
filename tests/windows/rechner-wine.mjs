// SPDX-License-Identifier: MIT
// rechner.exe as a user meets it: under wine, on a private virtual X display with a window
// manager (tests/desktop/desktop.mjs), typed into and clicked with xdotool (real X key presses
// and clicks, through wine's keyboard and mouse handling), and read from outside by
// form_probe.exe, another Windows program on the same desktop (WM_GETTEXT on the controls, the
// message box's texts, the focus). Places, captions, the tab order, the keyboard table and the
// scaling rule's results come from the description (form_description_dump.exe), every result and
// report text from rechner-eval, the reports' caption from the application's own title rule.
//
//   node rechner-wine.mjs SESSION RECHNER.EXE FORM_PROBE.EXE WINEPREFIX DESCRIPTION_DUMP.EXE RECHNER_EVAL [QT_DUMP]
//
// SESSION is one wine session with one user locale and resolution:
//   de      German user locale at 96 dpi:
//           - the window's place, outer size and caption; the realised form equals the
//             description (every control: place, size, tab place, read-only, text, accessible
//             name; the descriptions where the system takes annotations), and the Qt window's
//             dump (QT_DUMP) equals it too; the first focus
//           - Tab from edtX1 round the whole order and back to edtX1, Shift+Tab backwards; a
//             field reached by Tab selects its whole text, so typing replaces it; the arrow keys
//             on the buttons move through the order as the keyboard table says
//           - the table of operations with ","; every result announced by the output field's
//             name, the same result twice announced twice
//           - no default button: Enter in a field runs nothing and opens nothing; Enter and Space
//             on a focused button run it
//           - pasting text of several lines keeps the first line, whatever ends it, and what
//             stood around the caret
//           - each error class: the report's caption and text, owned by the application window,
//             Form1 disabled behind it, closed by Return, the output field keeping its text
//           - a paste of 40000 characters (more than a field's default limit) arrives whole
//           - a million characters in a field: the report quotes them shortened and fits on the
//             screen
//           - modality: clicks and typing behind an open report change nothing; after it the
//             focus is back on the button, the output kept
//           - the read-only output field: typing changes nothing, its text can be copied
//           - closing with Alt+F4 ends the program with exit code 0
//   en      English user locale: the table with "."; "," rejected; the user's own separator
//           setting (at the next start); the reports' caption of a renamed copy
//   dpi192  192 dpi: the outer window stays as described while font and controls scale as
//           ui/scaling.h says for the height of "0" in the description's font at 192 dpi (and
//           do change); the controls no longer fit: each control the keyboard reaches is
//           scrolled into the client area, a notch of the mouse wheel scrolls the form and back;
//           one operation
//
// wine is slow to start, so each session starts it once and runs many cases. Every wait is
// bounded, and the desktop's watchdog ends the whole session after 150 s, so a missing window
// fails instead of hanging. A failure prints why, with the output of wine and every program.
import { copyFileSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  run, fail, ok, waitFor, runProgram, Form, Keyboard, expectedAnswers, xdotoolKey, OPERATION,
} from '../desktop/desktop.mjs';
import { Probe, steps, wine, wineEnvironment, wineOutput, wineserver } from './wine.mjs';

const [session, ...paths] = process.argv.slice(2);
// wine takes only absolute paths.
const [rechner, probeExe, prefix, descriptionDumpExe, rechnerEval, qtDump] = paths.map((p) => p && resolve(p));
const SESSIONS = {
  de: { locale: 'de_DE.UTF-8', dpi: 96 },
  en: { locale: 'C', dpi: 96 },
  dpi192: { locale: 'de_DE.UTF-8', dpi: 192 },
};
if (!rechnerEval || !SESSIONS[session]) {
  console.log('usage: rechner-wine.mjs de|en|dpi192 RECHNER.EXE FORM_PROBE.EXE WINEPREFIX DESCRIPTION_DUMP.EXE RECHNER_EVAL [QT_DUMP]');
  process.exit(2);
}
const { locale, dpi } = SESSIONS[session];
const BUTTON = Object.fromEntries(Object.entries(OPERATION).map(([button, op]) => [op, button]));

// A table row: operand texts of any kind and the operation's sign.
const row = (x1, op, x2) => ({ button: BUTTON[op], x1, x2 });

run(async (desktop) => {
  if (locale !== 'C' && !runProgram('locale', ['-a']).stdout.split('\n').some((l) => l.toLowerCase() === 'de_de.utf8')) {
    fail('the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)');
  }
  for (const tool of [wine, wineserver]) {
    if (runProgram('sh', ['-c', 'command -v "$0"', tool]).status !== 0) fail(`${tool} is missing (scripts/install-deps installs it)`);
  }
  wineEnvironment(desktop, { prefix, locale });
  await desktop.start({ timeLimit: 150, screen: '1600x1200x24' });

  // A server of this prefix left from elsewhere has another display and locale.
  await desktop.async(wineserver, ['-k'], 10);
  await desktop.async(wineserver, ['-w'], 10);
  desktop.stopHooks.push(async () => { await desktop.async(wineserver, ['-k'], 10); });
  if (!existsSync(`${prefix}/system.reg`)) {
    const boot = await desktop.async(wine, ['wineboot', '--init'], 140);
    if (boot.status !== 0) fail(`wineboot --init ended with ${boot.status}: ${boot.stderr.slice(-2000)}`);
  }

  const probe = new Probe(desktop, probeExe);
  await probe.expect(`set-dpi ${dpi}`, 'ok', 'the resolution');
  // An earlier session may have changed it and died before it put it back.
  if (session === 'en') await probe.ask('set-decimal .');
  const { click, key, put, waitText } = steps(desktop, probe);

  const descriptionText = wineOutput(desktop, descriptionDumpExe, []).trimEnd();
  const description = Form.fromDump(descriptionText);
  const keyboard = Keyboard.fromDump(wineOutput(desktop, descriptionDumpExe, ['--keyboard']));
  const output = [...description.controls.values()].find((c) => c.readOnly).name;

  let app = null;
  const start = async (exe) => {
    // wine's own messages about errors come with a failure.
    app = desktop.spawn('rechner', wine, [exe], { env: { WINEDEBUG: 'fixme-all,err+all' } });
    await probe.expect('find', 'ok', 'the window Form1');
  };
  const close = async () => {
    const [id] = await desktop.windowsNamed(description.window.caption);
    if (!id) fail('Form1 is not on the display');
    await desktop.xdo('windowactivate', '--sync', id, 'key', 'alt+F4');
    const { code } = await desktop.exitOf(app, 10, 'closing Form1 with Alt+F4');
    if (code !== 0) fail(`exit code ${code} after closing`);
    ok('closed with Alt+F4: exit code 0');
  };
  const enter = async (c) => {
    await put('edtX1', c.x1);
    await put('edtX2', c.x2);
    await click(c.button);
  };
  const show = (c) => `${JSON.stringify(c.x1)} ${OPERATION[c.button]} ${JSON.stringify(c.x2)}`;
  // Each row's result as rechner-eval gives it, shown in the output field.
  const runCases = async (cases, separator) => {
    const answers = expectedAnswers(rechnerEval, cases, separator);
    for (const [i, c] of cases.entries()) {
      if (answers[i].result === undefined) fail(`rechner-eval reports on ${show(c)}: ${answers[i].report}`);
      await enter(c);
      await waitText(output, answers[i].result, show(c));
      ok(`${show(c)} = ${answers[i].result}`);
    }
    return answers;
  };
  // An error report: its caption, text, owner, and the window disabled behind it; Return
  // closes it and the output field keeps what it showed.
  const expectReport = async (what, caption, text, kept) => {
    await probe.expect('report', `${caption}|${text}|application|disabled`, `${what}: report`);
    await key('Return');
    await probe.expect('wait-closed', 'closed', `${what}: report closed by Return`);
    await probe.expect(`text ${output}`, kept, `${what}: output kept`);
  };
  // Each row's report as rechner-eval words it, under the caption `exe` gets.
  const runErrors = async (exe, cases, separator) => {
    const caption = await probe.ask(`title ${exe}`);
    const answers = expectedAnswers(rechnerEval, cases, separator);
    for (const [i, c] of cases.entries()) {
      if (answers[i].report === undefined) fail(`rechner-eval computes ${show(c)}: ${answers[i].result}`);
      const kept = await probe.ask(`text ${output}`);
      await enter(c);
      await expectReport(show(c), caption, answers[i].report, kept);
    }
  };
  // Presses each key in turn; the focus goes where the keyboard table says.
  const walk = async (what, from, keys) => {
    let at = from;
    for (const k of keys) {
      const rule = keyboard.rules.find((r) => r.kind === description.control(at).kind && keyOf(r) === k);
      if (!rule) fail(`${what}: the keyboard table has no row for ${k} on ${at}`);
      const target = keyboard.after(at, rule.action);
      await key(k);
      const focus = await probe.ask(`wait-focus ${target}`);
      if (focus !== target) fail(`${what}: ${k} on ${at} moved the focus to ${focus}, expected ${target}`);
      at = target;
    }
    ok(`${what}: ${keys.join(' ')} ends on ${at}`);
    return at;
  };
  const formLine = (form) => form.split('\n')[0];

  if (session === 'de') {
    await start(rechner);
    const realised = await probe.dump();
    if (formLine(realised) !== formLine(descriptionText)) fail(`the window: ${formLine(realised)}, expected ${formLine(descriptionText)}`);
    ok(`the window: ${formLine(realised)}`);
    // Names and descriptions are what the system's accessibility answers. Without Direct
    // Annotation (wine's oleacc has none) the names still come from the proxies' own rules, but a
    // description has no other way: then the descriptions are left out of the comparison.
    const annotations = await probe.ask('annotations');
    const unannotated = annotations === 'supported' ? (t) => t
      : (t) => t.split('\n').map((l) => (l.startsWith('control ') ? l.replace(/ "([^"\\]|\\.)*"$/, ' ""') : l)).join('\n');
    if (annotations !== 'supported') console.log(`note: this system's accessibility takes no annotations (${annotations}): the descriptions are not compared`);
    const compare = (expected, what) => {
      const want = unannotated(expected).split('\n');
      const got = realised.split('\n');
      const differ = [...want.keys(), ...got.keys()].filter((i) => want[i] !== got[i]);
      if (differ.length) {
        fail(`${what}:\n${[...new Set(differ)].map((i) => `  expected ${want[i] ?? '(nothing)'}\n  realised ${got[i] ?? '(nothing)'}`).join('\n')}`);
      }
    };
    compare(descriptionText, 'the Win32 window differs from the description');
    ok(`the Win32 window realises the description (${description.controls.size} controls)`);
    if (qtDump) {
      const qt = runProgram(qtDump, [], { env: { ...desktop.env, QT_QPA_PLATFORM: 'offscreen', LC_ALL: 'de_DE.UTF-8' } });
      if (qt.status !== 0) fail(`${qtDump} ended with ${qt.status}: ${qt.stderr}`);
      compare(qt.stdout.trimEnd(), 'the Qt window and the Win32 window differ');
      ok('the Qt window and the Win32 window realise the same controls');
    }
    await probe.expect('focus', keyboard.firstFocus, 'first focus');

    // Tab order, forward with wrapping and backward; a field reached by keyboard selects its
    // whole text, so typing replaces it.
    const order = description.tabOrder().map((c) => c.name);
    const first = order[0];
    await put(first, '12');
    await walk(`Tab from ${first}`, first, order.map(() => 'Tab'));
    await walk(`Shift+Tab from ${first}`, first, ['shift+Tab', 'shift+Tab', 'shift+Tab']);
    await key('Tab', 'Tab', 'Tab');
    await probe.expect(`wait-focus ${first}`, first, `back on ${first} by Tab`);
    await desktop.xdo('type', '--delay', '15', '7');
    await probe.expect(`wait-text ${first} 7`, '7', 'a field reached by Tab selects all');
    // Arrow keys on a button move through the tab order.
    const buttons = order.filter((n) => description.control(n).kind === 'Button');
    const middle = buttons[2];
    for (let i = 0; i < order.indexOf(middle); ++i) await key('Tab');
    await probe.expect(`wait-focus ${middle}`, middle, `Tab to ${middle}`);
    await walk(`arrows from ${middle}`, middle, ['Right', 'Down', 'Right', 'Left', 'Up', 'Up', 'Up', 'Up']);

    await probe.expect('listen', 'ok', 'listening to the announcements');
    const cases = [
      row('0,1', '+', '0,2'), row('1e20', '+', '1'), row('5', '-', '7,5'), row('-0,5', '-', '0,25'),
      row('2,5', '*', '4'), row('1,5', '*', '-3'), row('1', '/', '3'), row('2', '/', '8'),
      row('7', 'div', '2'), row('-7,9', 'div', '2'), row('7', 'mod', '3'), row('-7', 'mod', '3'),
    ];
    const answers = await runCases(cases, ',');
    // Every result is announced, by the output field's name and the result, the same one twice too.
    const last = answers.at(-1).result;
    const announcedAs = `${description.control(output).accessibleName} ${last}`;
    await probe.expect('announcements', `${cases.length} ${announcedAs}`, `the ${cases.length} results announced`);
    await click(cases.at(-1).button);
    await waitText(output, last, 'the same operation again');
    await probe.expect('announcements', `${cases.length + 1} ${announcedAs}`, 'the same result again announced again');

    // No default button: Enter in a field runs nothing; Enter and Space on a focused button run it.
    const byKey = row('6', '-', '3');
    await put('edtX1', byKey.x1);
    await put('edtX2', byKey.x2);
    await click('edtX2');
    await key('Return');
    await sleep(500);
    await probe.expect(`text ${output}`, last, 'Enter in a field runs nothing');
    await probe.expect('no-report', 'none', 'Enter in a field opens nothing');
    await click('edtX2');
    for (let i = order.indexOf('edtX2'); i < order.indexOf(byKey.button); ++i) await key('Tab');
    await key('Return');
    const [{ result: difference }, { result: sum }] = expectedAnswers(rechnerEval, [byKey, row('6', '+', '3')]);
    await probe.expect(`wait-text ${output} ${difference}`, difference, `Enter on ${byKey.button}`);
    await key('shift+Tab', 'space');
    await probe.expect(`wait-text ${output} ${sum}`, sum, 'Space on btnPlus');

    // A field keeps the first line of what is pasted into it, whatever ends the line; what stood
    // around the caret stays.
    for (const [pasted, kept] of [['5\n', '5'], ['1\r\n2', '1'], ['7\u20288', '7'], ['3\x0b4', '3']]) {
      await desktop.setClipboard(pasted);
      await click('edtX1');
      await key('End', 'shift+Home', 'ctrl+v');
      await probe.expect(`wait-text edtX1 ${kept}`, kept, `pasted ${JSON.stringify(pasted)}`);
    }
    await desktop.setClipboard('0\n9');
    await put('edtX1', '12');
    await key('Left', 'ctrl+v');
    await probe.expect('wait-text edtX1 102', '102', 'pasted "0\\n9" between 1 and 2');

    await runErrors(rechner, [
      row('abc', '*', '1'), row('1', '+', '0,5.'), row('1', '/', '0'), row('0', '/', '0'),
      row('1e38', '*', '10'), row('1', 'div', '0'), row('-2147483648', 'div', '-1'), row('', 'mod', ''),
    ], ',');

    // A paste longer than the system's default limit of a field (30000 characters) arrives whole.
    await desktop.setClipboard('7'.repeat(40000));
    await click('edtX2');
    await key('End', 'shift+Home', 'ctrl+v');
    let length = 0;
    for (let i = 0; i < 50 && length !== 40000; ++i) {
      length = (await probe.ask('text edtX2')).length;
      if (length !== 40000) await sleep(100);
    }
    if (length !== 40000) fail(`a paste of 40000 characters: edtX2 holds ${length}`);
    ok('a paste of 40000 characters');

    // A million characters in a field: the report quotes them shortened, and fits on the screen.
    await probe.expect('fill edtX1 1000000 a', '1000000', 'a million characters in x1');
    await click('btnPlus');
    const caption = await probe.ask(`title ${rechner}`);
    // The words around the operand as rechner-eval gives them for a short one (a million
    // characters do not fit on a command line).
    const [{ report: shape }] = expectedAnswers(rechnerEval, [row('aaaa', '+', '1')]);
    const [before, after] = shape.split('aaaa');
    const million = await probe.ask('report');
    if (!million.startsWith(`${caption}|${before}aaaa`) || !million.endsWith(`a${after}|application|disabled`)) {
      fail(`the report of a million characters: ${million.slice(0, 200)}`);
    }
    ok(`the report of a million characters: ${million.slice(0, 30)}…${million.slice(-60)}`);
    const shown = await probe.ask('length');
    if (!/^1[0-9]{3} on the screen$/.test(shown)) fail(`the report of a million characters shows ${shown}`);
    ok(`its text shown: ${shown}`);
    await key('Return');
    await probe.expect('wait-closed', 'closed', 'the long report closed');

    // Modal: while a report is open, a click on Form1's button does nothing.
    const bad = row('1', '+', 'x');
    const [{ report }] = expectedAnswers(rechnerEval, [bad]);
    await enter(bad);
    const open = `${caption}|${report}|application|disabled`;
    await probe.expect('report', open, 'report before the click');
    await click('btnRest');
    await click('edtX2');
    await desktop.xdo('type', '--delay', '15', '5');
    await sleep(500);
    await probe.expect('no-report', open, 'clicks and typing behind the report');
    await probe.expect('text edtX2', bad.x2, 'x2 untouched behind the report');
    await key('Return');
    await probe.expect('wait-closed', 'closed', 'report closed');
    await probe.expect('focus', bad.button, 'focus back on the button after the report');
    await probe.expect(`text ${output}`, sum, 'output kept after the report');

    // Read-only output: typing changes nothing; its text can be selected and copied.
    await click(output);
    await desktop.xdo('type', '--delay', '15', '5');
    await key('BackSpace');
    await sleep(300);
    await probe.expect(`text ${output}`, sum, 'typing into the output field');
    const copied = await desktop.copied(() => key('End', 'shift+Home', 'ctrl+c'), 'copying the output field');
    if (copied !== sum) fail(`the output field's text copied: ${JSON.stringify(copied)}, expected ${JSON.stringify(sum)}`);
    ok(`the output field's text copied: ${copied}`);
    await close();
  } else if (session === 'en') {
    await start(rechner);
    await runCases([row('0.1', '+', '0.2'), row('10', '-', '0.25'), row('1.5', '*', '2'), row('10', '/', '4'),
      row('9.9', 'div', '2'), row('17', 'mod', '5')], '.');
    await runErrors(rechner, [row('0,5', '+', '1')], '.');
    await close();

    // The separator is the user's setting, not only the locale's default. (The program also
    // reads it again when told that the regional settings changed, but wine keeps a process's
    // settings from its start, so here the change shows at the next start.)
    await probe.expect('set-decimal ,', 'ok', 'decimal separator set to ,');
    await start(rechner);
    await runCases([row('0,5', '+', '0,25')], ',');
    await close();
    await probe.ask('set-decimal .');

    // The caption of the reports follows the executable's name.
    const copy = join(desktop.work, 'RECHNER-Kopie.v2.EXE');
    copyFileSync(rechner, copy);
    await start(copy);
    await runErrors(copy, [row('a', '+', '1')], '.');
    await close();
  } else {
    await start(rechner);
    const realised = Form.fromDump(await probe.dump());
    if (JSON.stringify(realised.window) !== JSON.stringify(description.window)) {
      fail(`the window at ${dpi} dpi: ${JSON.stringify(realised.window)}, expected ${JSON.stringify(description.window)}`);
    }
    ok(`the window at ${dpi} dpi: ${JSON.stringify(realised.window)}`);
    // Every control placed and sized by the scaling rule for the height of "0" in the
    // description's font at this resolution.
    const height = await probe.ask(`text-height ${dpi}`);
    if (!/^[1-9][0-9]*$/.test(height)) fail(`the probe measures no text height: ${height}`);
    const scaled = Form.fromDump(wineOutput(desktop, descriptionDumpExe, ['--dpi', String(dpi), '--text-height', height]));
    const bounds = (c) => `${c.left} ${c.top} ${c.width} ${c.height}`;
    for (const c of scaled.controls.values()) {
      const r = realised.control(c.name);
      // A label is as large as its text in the font it has: only its place is the rule's.
      const [want, got] = c.kind === 'Label' ? [`${c.left} ${c.top}`, `${r.left} ${r.top}`] : [bounds(c), bounds(r)];
      if (want !== got) fail(`${c.name} at ${dpi} dpi lies at ${got}, the rule (text height ${height}) says ${want}`);
    }
    if ([...scaled.controls.values()].every((c) => bounds(c) === bounds(description.control(c.name)))) {
      fail(`at ${dpi} dpi the rule (text height ${height}) scales nothing: the test shows nothing`);
    }
    ok(`every control placed by the scaling rule for a text height of ${height} at ${dpi} dpi`);

    // The controls no longer fit into the window: the focus scrolls each one into view as the
    // keyboard reaches it, and the wheel scrolls the form.
    const rect = async (name) => (await probe.ask(name === 'client' ? 'client' : `rect ${name}`)).split(' ').map(Number);
    const client = await rect('client');
    const inside = ([l, t, r, b]) => l >= client[0] && t >= client[1] && r <= client[2] && b <= client[3];
    const order = description.tabOrder().map((c) => c.name);
    const hidden = [];
    for (const name of order) if (!inside(await rect(name))) hidden.push(name);
    if (!hidden.length) fail(`at ${dpi} dpi every control fits into the client area ${client.join(' ')}: nothing to scroll`);
    await click(order[0]);
    await probe.expect(`wait-focus ${order[0]}`, order[0], `a click into ${order[0]}`);
    for (const name of [...order.slice(1), order[0]]) {
      await key('Tab');
      await probe.expect(`wait-focus ${name}`, name, `Tab to ${name}`);
      const at = await rect(name);
      if (!inside(at)) fail(`${name} has the focus but lies at ${at.join(' ')}, outside the client area ${client.join(' ')}`);
    }
    ok(`each control the keyboard reaches scrolled into view (${hidden.join(', ')} hidden at first)`);
    // The wheel over an empty place of the form: down moves the controls up, up moves them back.
    const [, topBefore] = await rect(order[0]);
    await desktop.xdo('mousemove', String(client[0] + 4), String(client[3] - 4), 'sleep', '0.05', 'click', '5');
    const moved = await waitFor('the wheel scrolling the form', async () => {
      const [, top] = await rect(order[0]);
      return top < topBefore ? top : null;
    }, 5, () => `${order[0]} stays at ${topBefore}`);
    await desktop.xdo('click', '4');
    await waitFor('the wheel scrolling back', async () => (await rect(order[0]))[1] === topBefore, 5);
    ok(`a notch of the wheel scrolls the form by ${topBefore - moved} pixels, and back`);

    await runCases([row('0,1', '+', '0,2')], ',');
    await close();
  }

  await probe.expect('set-dpi 96', 'ok', 'the resolution put back');
  probe.quit();
}, session);

// The key of a row of the keyboard table as xdotool names it, null for a key it has no name for.
function keyOf(rule) {
  try {
    return xdotoolKey(rule);
  } catch {
    return null;
  }
}
