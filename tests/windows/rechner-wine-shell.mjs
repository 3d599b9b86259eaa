// SPDX-License-Identifier: MIT
// rechner.exe in wine's virtual desktop with its taskbar (explorer's shell), as a Windows user
// meets it: typed into and clicked with xdotool, read from outside by form_probe.exe, every
// expectation read from the description (form_description_dump.exe) and the calculation
// (rechner-eval), none restated here.
//
//   node rechner-wine-shell.mjs RECHNER.EXE FORM_PROBE.EXE WINEPREFIX DESCRIPTION_DUMP.EXE RECHNER_EVAL
//
// - the taskbar shows one button, the application's, titled by the title rule ("rechner"), and
//   rechner has no other window that would get one
// - the names assistive technology reads (oleacc): each control's as the description names it,
//   the output field "Ergebnis"; the descriptions where the system takes annotations
// - every row of the keyboard table on a control of its kind: the focus goes where the table
//   says, a click runs the button, nothing is nothing; the first focus
// - a report on a 3000-digit operand: the box shows the shortened text without any character
//   of its own, lies on the screen, and Ctrl+C copies the whole text as ui::copiedReport lays it out
// - minimising Form1 minimises the application (Form1 hidden, the button stays); its taskbar
//   button restores Form1 active at its place
// - closing Form1 ends the program with status 0
// - started maximised (`start /max`, show state 3): Form1 maximised and active; started
//   minimised (`start /min`, 7): the application minimised, Form1 hidden, not active, the
//   application window the one to have a taskbar button (wine's taskbar shows none for a window
//   first shown minimised; where a button shows, it restores Form1 active)
//
// The prefix is this test's own: its default desktop is the shell, which the other sessions
// (rechner-wine.sh) must not get.
import { existsSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  run, fail, ok, waitFor, Form, Keyboard, xdotoolKey, expectedAnswers, startWineDesktop,
} from '../desktop/desktop.mjs';
import { Probe, steps, wine, wineEnvironment, wineOutput, wineserver } from './wine.mjs';

const [rechner, probeExe, prefix, descriptionDumpExe, rechnerEval] = process.argv.slice(2);
if (!rechnerEval) {
  console.log('usage: rechner-wine-shell.mjs RECHNER.EXE FORM_PROBE.EXE WINEPREFIX DESCRIPTION_DUMP.EXE RECHNER_EVAL');
  process.exit(2);
}
const SCREEN = { width: 1280, height: 1024 };

run(async (desktop) => {
  wineEnvironment(desktop, { prefix, locale: 'de_DE.UTF-8' });
  await desktop.start({ timeLimit: 280, screen: '1600x1200x24' });

  // A prefix whose default desktop is the shell, so every program started joins it.
  await desktop.async(wineserver, ['-k'], 10);
  if (!existsSync(`${prefix}/system.reg`)) desktop.output(wine, ['wineboot', '--init'], { timeout: 200 });
  desktop.output(wine, ['reg', 'add', 'HKCU\\Software\\Wine\\Explorer', '/v', 'Desktop', '/d', 'shell', '/f'], { timeout: 60 });
  desktop.output(wine, ['reg', 'add', 'HKCU\\Software\\Wine\\Explorer\\Desktops', '/v', 'shell', '/d',
    `${SCREEN.width}x${SCREEN.height}`, '/f'], { timeout: 60 });
  await startWineDesktop(desktop, { ...SCREEN, prefix, wine, wineserver });
  const [screen] = (await desktop.async('xdotool', ['search', '--onlyvisible', '--class', 'explorer.exe'], 5)).stdout.split('\n');

  const description = Form.fromDump(wineOutput(desktop, descriptionDumpExe, []));
  const keyboard = Keyboard.fromDump(wineOutput(desktop, descriptionDumpExe, ['--keyboard']));
  const probe = new Probe(desktop, probeExe);
  await probe.expect('set-dpi 96', 'ok', 'the resolution');
  // wine's own messages about errors come with the failure.
  const app = desktop.spawn('rechner', wine, [rechner], { env: { WINEDEBUG: 'err+all' } });
  await probe.expect('find', 'ok', 'the window Form1');
  const title = 'rechner';
  const windowsWithButton = await probe.ask('windows');

  // --- The taskbar: one button, the application's ---
  let shown = '';
  const tray = await probe.ask('tray');
  const buttons = await waitFor('the taskbar\'s buttons', async () => {
    shown = await probe.ask('taskbar');
    return shown.split('|').includes(title) ? shown : null;
  }, 15, () => `no button "${title}": the taskbar shows "${shown}"; the windows that would have one: "${windowsWithButton}"; ${tray}`);
  if (buttons !== title) fail(`the taskbar shows "${buttons}", expected the one button "${title}"`);
  ok(`the taskbar shows one button: ${buttons}`);
  await probe.expect('windows', title, 'rechner\'s windows with a taskbar button of their own');

  // --- What assistive technology reads ---
  const realised = Form.fromDump(await probe.dump());
  const annotations = await probe.ask('annotations');
  for (const c of description.controls.values()) {
    const r = realised.control(c.name);
    if (r.accessibleName !== c.accessibleName) fail(`${c.name} is named ${JSON.stringify(r.accessibleName)} by oleacc, expected ${JSON.stringify(c.accessibleName)}`);
    if (annotations === 'supported' && r.accessibleDescription !== c.accessibleDescription) {
      fail(`${c.name} is described ${JSON.stringify(r.accessibleDescription)}, expected ${JSON.stringify(c.accessibleDescription)}`);
    }
  }
  ok(`oleacc names every control as the description does (the output field "${realised.control('edtAusgabe').accessibleName}")`);
  if (annotations !== 'supported') console.log(`note: no descriptions here: ${annotations}`);

  // --- Steps ---
  const { click, key, put, waitText } = steps(desktop, probe, screen);
  const order = description.tabOrder().map((c) => c.name);
  // The keyboard's way to a control: a click into the first field, then Tab.
  const focusOn = async (name) => {
    // A click that came while wine was still busy with the keys before may be lost: once more.
    for (let attempt = 0; attempt < 3; ++attempt) {
      await click(order[0]);
      await sleep(200);
      if ((await probe.ask('focus')) === order[0]) break;
    }
    for (let i = 0; i < order.indexOf(name); ++i) await key('Tab');
    const focus = await probe.ask(`wait-focus ${name}`);
    if (focus !== name) fail(`Tab from ${order[0]} does not reach ${name}: the focus is on ${focus}`);
  };
  await desktop.activate(screen);

  // --- The keyboard table ---
  await probe.expect('focus', keyboard.firstFocus, 'the first focus');
  const representative = { Edit: order.find((n) => !description.control(n).readOnly && description.control(n).kind === 'Edit'),
    Button: order.find((n) => description.control(n).kind === 'Button') };
  let operand = 10;
  for (const rule of keyboard.rules) {
    const name = representative[rule.kind];
    const row = `${rule.kind} ${xdotoolKey(rule)} ${rule.action}`;
    if (!name || rule.action === 'Toolkit') continue;
    let expected = null;
    if (rule.action === 'Click' || rule.action === 'Nothing') {
      const c = { button: name, x1: String(++operand), x2: '1' };
      if (rule.kind === 'Button') {
        await put('edtX1', c.x1);
        await put('edtX2', c.x2);
        [expected] = expectedAnswers(rechnerEval, [c]);
      }
    }
    await focusOn(name);
    const before = await probe.ask('text edtAusgabe');
    await key(xdotoolKey(rule));
    if (rule.action === 'FocusNext' || rule.action === 'FocusPrevious') {
      const target = keyboard.after(name, rule.action);
      const focus = await probe.ask(`wait-focus ${target}`);
      if (focus !== target) fail(`${row}: the focus went to ${focus}, expected ${target}`);
    } else if (rule.action === 'Click') {
      await waitText('edtAusgabe', expected.result, `${row} on ${name}`);
    } else {
      await sleep(400);
      const [after, report, focus] = [await probe.ask('text edtAusgabe'), await probe.ask('no-report'), await probe.ask('focus')];
      if (after !== before || report !== 'none' || focus !== name) {
        fail(`${row} on ${name} did something: output ${JSON.stringify(before)} -> ${JSON.stringify(after)}, report ${report}, focus ${focus}`);
      }
    }
    ok(`${row} on ${name}`);
  }

  // --- The report of a 3000-digit operand, copied whole ---
  const c = { button: 'btnPlus', x1: `${'1'.repeat(2999)}x`, x2: '1' };
  const [{ report }] = expectedAnswers(rechnerEval, [c]);
  if (!report) fail('rechner-eval computes the 3000-digit operand, expected a report');
  await put('edtX1', c.x1);
  await put('edtX2', c.x2);
  await click(c.button);
  const box = await probe.ask('report');
  if (!box.startsWith(`${title}|`) || !box.endsWith('|application|disabled')) fail(`the report: ${box.slice(0, 200)}`);
  const shownText = box.slice(title.length + 1, box.length - '|application|disabled'.length);
  if (/[\u200b\u00ad\u2060]/.test(shownText)) fail('the report shows an invisible character of its own');
  if (!shownText.includes('\u2026') || shownText.length >= report.length) fail(`the report shows ${shownText.length} characters, expected the shortened text`);
  await probe.expect('length', `${shownText.length} on the screen`, 'the report\'s box');
  const copied = (await desktop.copied(() => key('ctrl+c'), 'Ctrl+C on the report')).replace(/\r\n/g, '\n');
  const expected = wineOutput(desktop, descriptionDumpExe, ['--copied-report', title], { input: report });
  if (copied !== expected) {
    const at = [...copied].findIndex((ch, i) => ch !== expected[i]);
    fail(`Ctrl+C on the report copied ${copied.length} characters, expected ${expected.length}; they differ from ${at}: ${JSON.stringify(copied.slice(at, at + 40))}`);
  }
  ok(`Ctrl+C on the report of a 3000-digit operand copied all ${copied.length} characters`);
  await key('Return');
  await probe.expect('wait-closed', 'closed', 'the report closed by Return');
  await probe.expect('focus', c.button, 'the focus back on the button');

  // A click on the application's taskbar button brings Form1 back, active.
  const restoreByTaskbar = async () => {
    const [left, top, right, bottom] = (await probe.ask(`taskbar-rect ${title}`)).split(' ').map(Number);
    if (!(right > left)) fail('the taskbar button has no place');
    await desktop.xdo('mousemove', '--window', screen, String((left + right) >> 1), String((top + bottom) >> 1), 'click', '1');
    const restored = 'Form1 visible application normal active Form1';
    let state = '';
    await waitFor('Form1 restored and active', async () => (state = await probe.ask('state')) === restored, 10, () => `the state is ${state}`);
  };

  // --- Minimise and restore ---
  const place = await probe.ask('rect Form1');
  await probe.expect('minimize', 'ok', 'Form1\'s minimise command');
  await waitFor('the application minimised', async () => (await probe.ask('state')).startsWith('Form1 hidden application minimised'), 10,
    () => 'state as the probe sees it follows');
  ok(`minimised: ${await probe.ask('state')}`);
  await probe.expect('taskbar', title, 'the taskbar while minimised');
  await restoreByTaskbar();
  await probe.expect('rect Form1', place, 'Form1 back at its place');
  await probe.expect('taskbar', title, 'the taskbar after restoring');

  // --- Closing ends the program ---
  await click(order[0]);
  await key('alt+F4');
  const { code } = await desktop.exitOf(app, 15, 'closing Form1 with Alt+F4');
  if (code !== 0) fail(`rechner ended with ${code} after closing`);
  ok('closed with Alt+F4: exit code 0');

  // --- Started minimised (show state 7) and maximised (3), as `start /min` and `start /max` ask ---
  const startAs = async (how) => {
    const started = desktop.spawn('rechner', wine, ['start', '/wait', how, '/unix', rechner], { env: { WINEDEBUG: 'fixme-all,err+all' } });
    await probe.expect('find-window', 'ok', `Form1 by start ${how}`);
    return started;
  };
  const closeForm = async (started, how) => {
    await click(order[0]);
    await key('alt+F4');
    const { code: status } = await desktop.exitOf(started, 15, `closing Form1 started ${how}`);
    if (status !== 0) fail(`rechner started ${how} ended with ${status} after closing`);
  };
  let state = '';
  const maximised = await startAs('/max');
  await waitFor('Form1 maximised at the start', async () => (state = await probe.ask('placement')) === 'Form1 maximised', 10, () => state);
  await probe.expect('state', 'Form1 visible application normal active Form1', 'started maximised');
  await closeForm(maximised, '/max');
  ok('started maximised and closed with exit code 0');
  // Last, as a Form1 that never was shown cannot be closed by the keyboard: the desktop's end
  // ends it.
  await startAs('/min');
  await waitFor('the application minimised at the start', async () => (state = await probe.ask('state')).startsWith('Form1 hidden application minimised'), 10,
    () => `the state is ${state}`);
  if (/ active (Form1|application)$/.test(state)) fail(`started minimised, rechner is active: ${state}`);
  ok(`started minimised, not active: ${state}`);
  await probe.expect('windows', title, 'started minimised, the window that has the taskbar button');
  // wine's taskbar adds a button when a window is first shown, but not to one shown minimised
  // from the start; where the shell does, it must be rechner's and restore Form1 active.
  const minimisedButtons = await probe.ask('taskbar');
  if (minimisedButtons === '') {
    console.log('note: this shell shows no taskbar button for a window started minimised');
  } else {
    if (minimisedButtons !== title) fail(`started minimised, the taskbar shows "${minimisedButtons}", expected "${title}"`);
    await restoreByTaskbar();
    ok('started minimised, its taskbar button shows Form1 active');
  }
  probe.quit();
}, 'shell');
