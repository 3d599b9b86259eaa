// SPDX-License-Identifier: MIT
// A private desktop for the end-to-end tests of the native front ends, and the steps a user
// takes on it. Node's built-ins only.
//
//   import { run, Desktop, Form, Keyboard, expectedAnswers, fail } from '../desktop/desktop.mjs';
//
//   run(async (desktop) => {                  // starts nothing yet; fails with the reason and logs
//     await desktop.start({ timeLimit: 50, xftDpi: 192, bus: true });   // Xvfb, openbox, D-Bus
//     const form = Form.fromDump(desktop.output(DESCRIPTION_DUMP));     // places, captions, names
//     const app = desktop.spawn('rechner', RECHNER, []);                // logged, ended at the end
//     const window = await desktop.waitForWindow('Form1', 15);
//     await desktop.fill(window, form.control('edtX1'), '2');           // click, Ctrl+A, type
//     await desktop.click(window, form.control('btnPlus'));             // at the control's centre
//     await desktop.expectField(window, form.control('edtAusgabe'), '5,00', 'the sum');
//   });
//
// - start(options): a virtual X display of its own (Xvfb, options.dpi, default 96; Xft.dpi from
//   options.xftDpi), openbox on it, a session bus of its own when options.bus, and, when
//   options.wine is { width, height, prefix }, wine's virtual desktop with its taskbar
//   (startWineDesktop, the hook the Win32 harness builds on). HOME and the XDG folders are
//   private, so nobody's own settings reach the test.
// - The watchdog: after options.timeLimit seconds it prints what was still running and the tail
//   of each program's output, ends everything and the test fails.
// - Every wait is bounded and says what it waited for; fail(why) ends the test with that reason
//   and the output of every program the desktop started (wine's included).
// - Form: the description's dump (tests/frontends/form_dump.h) parsed; at another resolution
//   read it from `form_description_dump --dpi D --text-height H`, the scaling rule's result.
// - Keyboard: `form_description_dump --keyboard` parsed: the rows, first focus, where the focus
//   goes from each control.
// - expectedAnswers(rechnerEval, cases): rechner-eval's answer to each case {button, x1, x2},
//   operand texts of any kind.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, openSync, readFileSync, rmSync, writeFileSync, chmodSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

// --- Failing with a reason ----------------------------------------------------------------

export class TestFailure extends Error {}

export function fail(why) {
  throw new TestFailure(why);
}

export function ok(what) {
  console.log(`ok: ${what}`);
}

// Runs `main(desktop)`: PASS and status 0, or FAIL with the reason, what the programs wrote and
// status 1. The desktop is ended either way.
export async function run(main, name = '') {
  const desktop = new Desktop();
  const stop = async (code) => {
    await desktop.stop();
    process.exit(code);
  };
  process.on('SIGTERM', () => { console.log('FAIL: ended from outside (SIGTERM)'); desktop.showLogs(); stop(1); });
  process.on('SIGINT', () => { console.log('FAIL: interrupted'); stop(1); });
  try {
    await main(desktop);
  } catch (error) {
    console.log(`FAIL: ${error instanceof TestFailure ? error.message : error.stack}`);
    desktop.showLogs();
    await stop(1);
  }
  console.log(`PASS${name ? `: ${name}` : ''}`);
  await stop(0);
}

// Waits until `probe()` gives something truthy (returned), at most `seconds`; else fails with
// "`what` within N s" and what the last probe gave, when `detail` turns it into words.
export async function waitFor(what, probe, seconds, detail = null) {
  const end = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() > end) break;
    await sleep(100);
  }
  fail(`${what}: not within ${seconds} s${detail ? `; ${detail(last)}` : ''}`);
}

// --- Programs ----------------------------------------------------------------------------

// Runs a program to its end (bounded): { status, stdout, stderr }.
export function runProgram(program, args, { input, env, timeout = 20, encoding = 'utf8' } = {}) {
  const result = spawnSync(program, args, { input, env, timeout: timeout * 1000, encoding, maxBuffer: 1 << 28 });
  if (result.error) fail(`${program} ${args.join(' ')}: ${result.error.message}`);
  return { status: result.status, signal: result.signal, stdout: result.stdout, stderr: result.stderr };
}

// A program's standard output; fails with its standard error unless it ends with status 0.
export function output(program, args = [], options = {}) {
  const r = runProgram(program, args, options);
  if (r.status !== 0) fail(`${program} ${args.join(' ')} ended with ${r.status ?? r.signal}: ${r.stderr}`);
  return r.stdout;
}

// --- The description -----------------------------------------------------------------------

// A quoted text of form_dump.h's format, from `line` at `i`: [text, index after it].
function unquote(line, i) {
  if (line[i] !== '"') fail(`a dump line without its quoted text at ${i}: ${line}`);
  let text = '';
  for (++i; i < line.length && line[i] !== '"'; ++i) {
    if (line[i] === '\\') {
      ++i;
      text += line[i] === 'n' ? '\n' : line[i];
    } else {
      text += line[i];
    }
  }
  return [text, i + 2];
}

export class Form {
  // form_dump.h's text.
  static fromDump(text) {
    const form = new Form();
    form.controls = new Map();
    for (const line of text.split('\n')) {
      if (line.startsWith('form ')) {
        const [, name, left, top, width, height] = line.split(' ');
        const [caption] = unquote(line, line.indexOf('"'));
        form.window = { name, left: +left, top: +top, width: +width, height: +height, caption };
      } else if (line.startsWith('control ')) {
        const fields = line.split(' ', 10);
        const [, name, kind, left, top, width, height, tab, readOnly] = fields;
        let at = line.indexOf('"');
        const texts = [];
        for (let k = 0; k < 3; ++k) {
          const [t, next] = unquote(line, at);
          texts.push(t);
          at = next;
        }
        form.controls.set(name, {
          name, kind, left: +left, top: +top, width: width === 'auto' ? null : +width,
          height: height === 'auto' ? null : +height, tab: tab === '-' ? -1 : +tab, readOnly: readOnly === 'read-only',
          text: texts[0], accessibleName: texts[1], accessibleDescription: texts[2],
        });
      }
    }
    if (!form.window || form.controls.size === 0) fail(`not a form dump: ${text.slice(0, 200)}`);
    return form;
  }

  control(name) {
    const c = this.controls.get(name);
    if (!c) fail(`the description has no control "${name}"`);
    return c;
  }

  // The same form with every place and size multiplied by `ratio` (a toolkit's own scaling).
  scaled(ratio) {
    const form = Object.assign(new Form(), this);
    const by = (v) => (v === null ? null : Math.round(v * ratio));
    form.controls = new Map([...this.controls].map(([name, c]) => [name,
      { ...c, left: by(c.left), top: by(c.top), width: by(c.width), height: by(c.height) }]));
    return form;
  }

  // The controls the keyboard reaches, in its order.
  tabOrder() {
    return [...this.controls.values()].filter((c) => c.tab >= 0).sort((a, b) => a.tab - b.tab);
  }
}

export class Keyboard {
  // `form_description_dump --keyboard`'s text.
  static fromDump(text) {
    const k = new Keyboard();
    k.rules = [];
    k.focus = new Map();
    k.selectsAll = new Map();
    for (const line of text.trim().split('\n')) {
      const f = line.split(' ');
      if (f[0] === 'rule') k.rules.push({ kind: f[1], key: f[2], modifiers: f[3] === '-' ? [] : f[3].split('+'), action: f[4] });
      else if (f[0] === 'first-focus') k.firstFocus = f[1];
      else if (f[0] === 'focus') k.focus.set(f[1], { FocusNext: f[2], FocusPrevious: f[3] });
      else if (f[0] === 'selects-all') k.selectsAll.set(`${f[1]} ${f[2]}`, f[3] === 'yes');
    }
    if (!k.rules.length || !k.firstFocus) fail(`not a keyboard dump: ${text.slice(0, 200)}`);
    return k;
  }

  // Where the focus goes from control `name` by `action` (itself for any other action).
  after(name, action) {
    return this.focus.get(name)?.[action] ?? name;
  }
}

// The row's key as xdotool names it ("shift+Tab", "ctrl+Return").
export function xdotoolKey(rule) {
  const keys = { Tab: 'Tab', Enter: 'Return', Space: 'space', Escape: 'Escape', Left: 'Left', Right: 'Right', Up: 'Up', Down: 'Down' };
  const modifiers = { Shift: 'shift', Ctrl: 'ctrl', Alt: 'alt' };
  if (!keys[rule.key]) fail(`no key for "${rule.key}"`);
  return [...rule.modifiers.map((m) => modifiers[m]), keys[rule.key]].join('+');
}

// --- What the calculator must answer ------------------------------------------------------

export const OPERATION = { btnPlus: '+', btnMinus: '-', btnMal: '*', btnGeteilt: '/', btnDivision: 'div', btnRest: 'mod' };

// rechner-eval's answer to each case {button, x1, x2}: { result } or { report } (the error
// report's text).
export function expectedAnswers(rechnerEval, cases, separator = ',') {
  return cases.map((c) => {
    const r = runProgram(rechnerEval, ['--separator', separator, '--', c.x1, OPERATION[c.button], c.x2]);
    if (r.status === 0) return { result: r.stdout.replace(/\n$/, '') };
    if (r.status === 1) return { report: r.stderr.replace(/\n$/, '') };
    fail(`rechner-eval ${JSON.stringify(c)}: exit ${r.status} ${r.stderr}`);
  });
}

// --- The desktop ---------------------------------------------------------------------------

export class Desktop {
  constructor() {
    this.work = mkdtempSync(join(process.env.TMPDIR || tmpdir(), 'rechner-desktop.'));
    this.processes = [];
    this.env = { ...process.env };
    for (const name of ['WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'SESSION_MANAGER', 'DISPLAY', 'DBUS_SESSION_BUS_ADDRESS']) delete this.env[name];
    this.env.HOME = join(this.work, 'home');
    this.env.XDG_CONFIG_HOME = join(this.work, 'home/.config');
    this.env.XDG_CACHE_HOME = join(this.work, 'home/.cache');
    this.env.XDG_RUNTIME_DIR = join(this.work, 'run');
    mkdirSync(this.env.XDG_CONFIG_HOME, { recursive: true });
    mkdirSync(this.env.XDG_RUNTIME_DIR, { recursive: true });
    chmodSync(this.env.XDG_RUNTIME_DIR, 0o700);
    this.stopHooks = [];
  }

  async start({ dpi = 96, xftDpi = null, bus = false, wine = null, timeLimit = 50, screen = '1280x1024x24' } = {}) {
    this.startWatchdog(timeLimit);
    this.screen = screen;
    for (const tool of ['Xvfb', 'openbox', 'xdotool', 'xclip', 'xprop', 'xrdb', ...(bus ? ['dbus-daemon'] : [])]) {
      if (runProgram('sh', ['-c', `command -v ${tool}`]).status !== 0) fail(`${tool} is missing (scripts/install-deps installs it)`);
    }
    if (bus) await this.startBus();
    let started = false;
    for (let attempt = 0; attempt < 3 && !started; ++attempt) started = await this.startDisplay(dpi, screen);
    if (!started) fail('could not start Xvfb with openbox');
    if (xftDpi) output('xrdb', ['-merge'], { input: `Xft.dpi: ${xftDpi}\n`, env: this.env });
    if (wine) await startWineDesktop(this, wine);
    return this;
  }

  // Ends everything after `seconds`, saying what was still running.
  startWatchdog(seconds) {
    this.watchdog = setTimeout(async () => {
      console.log(`FAIL: the test ran out of time (${seconds} s); still running:`);
      for (const p of this.processes.filter((p) => p.exitCode === null && p.signalCode === null)) console.log(`  ${p.pid} ${p.label}: ${p.command}`);
      this.showLogs();
      await this.stop();
      process.exit(1);
    }, seconds * 1000);
  }

  // A private session bus, as every desktop session has one: without it Qt's attempts to reach
  // the bus end in a failed connection that libdbus never frees (seen under LeakSanitizer).
  async startBus() {
    const bus = this.spawn('dbus', 'dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=3'], { fd3: true });
    const address = await waitFor('a session bus', () => bus.fd3Text.split('\n')[0], 5, () => bus.log());
    this.env.DBUS_SESSION_BUS_ADDRESS = address;
  }

  // Xvfb on a display number drawn at random from a high range (Xvfb's own choice raced with
  // servers other runs were starting and stopping), then openbox once Xvfb answers.
  async startDisplay(dpi, screen) {
    const number = 1000 + Math.floor(Math.random() * 30000);
    // The screen's pixels are also kept in a file (XWD), for telling whether the picture changed.
    mkdirSync(join(this.work, 'screen'), { recursive: true });
    const xvfb = this.spawn('Xvfb', 'Xvfb', [`:${number}`, '-displayfd', '3', '-screen', '0', screen, '-dpi', String(dpi),
      '-nolisten', 'tcp', '-fbdir', join(this.work, 'screen')], { fd3: true });
    for (let i = 0; i < 100 && !xvfb.fd3Text.trim() && xvfb.exitCode === null; ++i) await sleep(100);
    if (!xvfb.fd3Text.trim()) {
      await this.end(xvfb);
      return false;
    }
    this.env.DISPLAY = `:${xvfb.fd3Text.trim()}`;
    const wm = this.spawn('openbox', 'openbox', ['--sm-disable']);
    for (let i = 0; i < 100 && wm.exitCode === null; ++i) {
      if (runProgram('xdotool', ['get_num_desktops'], { env: this.env, timeout: 5 }).status === 0) return true;
      await sleep(100);
    }
    await this.end(wm);
    await this.end(xvfb);
    return false;
  }

  // Starts a program on the desktop, its output logged; ended (its process group) at the end.
  spawn(label, program, args = [], { env = {}, fd3 = false, input = null, transient = false } = {}) {
    const logFile = join(this.work, `${label}.${this.processes.length}.log`);
    const log = openSync(logFile, 'w');
    const child = spawn(program, args, {
      env: { ...this.env, ...env }, detached: true,
      stdio: [input === null ? 'ignore' : 'pipe', log, log, ...(fd3 ? ['pipe'] : [])],
    });
    child.label = label;
    child.command = [program, ...args].join(' ').slice(0, 300);
    child.logFile = logFile;
    child.log = () => (existsSync(logFile) ? readFileSync(logFile, 'utf8') : '');
    child.fd3Text = '';
    child.ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    // A helper that served its purpose (a clipboard server) leaves the list when it ends.
    if (transient) child.on('exit', () => { this.processes = this.processes.filter((p) => p !== child); });
    child.on('error', (error) => writeFileSync(logFile, `cannot start ${program}: ${error.message}\n`, { flag: 'a' }));
    if (fd3) child.stdio[3].on('data', (d) => { child.fd3Text += d; });
    if (input !== null) child.stdin.end(input);
    this.processes.push(child);
    return child;
  }

  // Ends one program (its process group) and waits for it, at most 5 s.
  async end(child) {
    if (child.exitCode === null && child.signalCode === null) {
      try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
      const ended = await Promise.race([child.ended, sleep(5000).then(() => null)]);
      if (!ended) try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
    }
  }

  // Waits (at most `seconds`) until `child` ends by itself: { code, signal }.
  async exitOf(child, seconds, what) {
    const ended = await Promise.race([child.ended, sleep(seconds * 1000).then(() => null)]);
    if (!ended) fail(`${what}: ${child.label} still runs after ${seconds} s`);
    return ended;
  }

  async stop() {
    clearTimeout(this.watchdog);
    for (const hook of this.stopHooks.reverse()) await hook();
    this.stopHooks = [];
    for (const child of [...this.processes].reverse()) await this.end(child);
    rmSync(this.work, { recursive: true, force: true });
  }

  showLogs() {
    for (const child of this.processes) {
      const text = child.log().trimEnd();
      if (text) console.log(`--- output of ${child.label} (${child.command.slice(0, 80)}) ---\n${text.split('\n').slice(-60).join('\n')}`);
    }
  }

  output(program, args = [], options = {}) {
    return output(program, args, { ...options, env: { ...this.env, ...(options.env ?? {}) } });
  }

  // What the screen shows now (its pixels, as Xvfb keeps them).
  screenPicture() {
    return readFileSync(join(this.work, 'screen/Xvfb_screen0'));
  }

  // --- xdotool and the clipboard ---

  async xdo(...args) {
    const r = await this.async('xdotool', args, 10);
    if (r.status !== 0) fail(`xdotool ${args.join(' ').slice(0, 200)} did not succeed: ${r.stderr}`);
    return r.stdout;
  }

  // A program run to its end without blocking the watchdog: { status, stdout, stderr }.
  async async(program, args, seconds, input = null) {
    const child = spawn(program, args, { env: this.env, stdio: [input === null ? 'ignore' : 'pipe', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    if (input !== null) child.stdin.end(input);
    const timer = setTimeout(() => {
      stderr += `(ended after ${seconds} s)`;
      child.kill('SIGKILL');
    }, seconds * 1000);
    const status = await new Promise((resolve) => {
      child.on('close', (code, signal) => resolve(code ?? signal));
      child.on('error', (e) => { stderr += e.message; resolve(127); });
    });
    clearTimeout(timer);
    return { status, stdout, stderr };
  }

  // The visible windows with exactly this title.
  async windowsNamed(title) {
    const r = await this.async('xdotool', ['search', '--onlyvisible', '--name', `^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`], 5);
    return r.stdout.split('\n').filter(Boolean);
  }

  async waitForWindow(title, seconds) {
    const [id] = await waitFor(`a window "${title}"`, async () => {
      const found = await this.windowsNamed(title);
      return found.length ? found : null;
    }, seconds);
    return id;
  }

  async waitUntilGone(title, seconds) {
    await waitFor(`the window "${title}" closed`, async () => (await this.windowsNamed(title)).length === 0, seconds);
  }

  // The visible windows of a process other than `window`.
  async otherWindows(pid, window) {
    const r = await this.async('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], 5);
    return r.stdout.split('\n').filter((w) => w && w !== window);
  }

  // The window of this process other than `window` (an error report), within `seconds`.
  async waitForReport(pid, window, seconds = 10) {
    const [box] = await waitFor('an error report', async () => {
      const others = await this.otherWindows(pid, window);
      return others.length ? others : null;
    }, seconds);
    return box;
  }

  async activate(window) {
    await this.xdo('windowactivate', '--sync', window);
  }

  async key(...keys) {
    await this.xdo('key', ...keys);
  }

  async type(text, delay = 30) {
    if (text !== '') await this.xdo('type', '--delay', String(delay), '--', text);
  }

  // Clicks a control (its place in the window's client area) half way down, a little inside its
  // left edge rather than in its middle: a control that a window smaller than its controls shows
  // only in part (at a higher resolution) is still hit.
  async click(window, control) {
    const x = control.left + Math.min(12, Math.floor((control.width ?? 16) / 2));
    const y = control.top + Math.floor((control.height ?? 16) / 2);
    await this.xdo('mousemove', '--window', window, String(x), String(y), 'click', '1');
  }

  // Replaces a field's text as a user does: a click into it, Ctrl+A, Backspace, the text typed
  // (a long text goes in by the clipboard, as a user pastes it).
  async fill(window, control, text) {
    await this.click(window, control);
    await this.key('ctrl+a', 'BackSpace');
    if (text.length > 200) {
      await this.setClipboard(text);
      await this.key('ctrl+v');
    } else {
      await this.type(text);
    }
  }

  // Serves `text` as the clipboard (xclip serves it until someone else takes the clipboard).
  async setClipboard(text) {
    if (this.clipboardServer) await this.end(this.clipboardServer);
    this.clipboardServer = this.spawn('xclip', 'xclip', ['-quiet', '-selection', 'clipboard', '-i'], { input: text, transient: true });
    await waitFor('the clipboard set', async () => (await this.clipboard()) === text, 5);
  }

  async clipboard() {
    const r = await this.async('xclip', ['-o', '-selection', 'clipboard'], 5);
    return r.status === 0 ? r.stdout : null;
  }

  // What `copy()` (keys that copy) puts into the clipboard; a copy that never happens is seen
  // by the marker staying there.
  async copied(copy, what = 'a copy') {
    const text = await this.copiedIfAny(copy, 3);
    if (text === null) fail(`${what}: nothing was copied`);
    return text;
  }

  // The same, or null when nothing was copied within `seconds`.
  async copiedIfAny(copy, seconds) {
    const marker = `(nichts kopiert ${Math.random()})`;
    await this.setClipboard(marker);
    await copy();
    for (let i = 0; i < seconds * 10; ++i) {
      const text = await this.clipboard();
      if (text !== null && text !== marker) return text;
      await sleep(100);
    }
    return null;
  }

  // A field's text as a user takes it: a click into it, Ctrl+A, Ctrl+C.
  async readField(window, control) {
    return this.copied(async () => {
      await this.click(window, control);
      await this.key('ctrl+a', 'ctrl+c');
    }, `reading ${control.name}`);
  }

  async expectField(window, control, expected, what) {
    const text = await this.readField(window, control);
    if (text !== expected) fail(`${what}: ${control.name} shows ${JSON.stringify(text)}, expected ${JSON.stringify(expected)}`);
    ok(`${what}: ${control.name} shows ${JSON.stringify(text)}`);
  }

  // The outer window (frame included) as "X,Y WxH", from the client area and the frame's extents.
  async outerGeometry(window) {
    const extents = (await this.async('xprop', ['-id', window, '_NET_FRAME_EXTENTS'], 5)).stdout;
    const [left, right, top, bottom] = (extents.split('=')[1] ?? '0,0,0,0').split(',').map((s) => parseInt(s, 10));
    const info = (await this.async('xwininfo', ['-id', window], 5)).stdout;
    const field = (re) => parseInt(info.match(re)?.[1] ?? 'NaN', 10);
    const x = field(/Absolute upper-left X:\s*(-?\d+)/);
    const y = field(/Absolute upper-left Y:\s*(-?\d+)/);
    const w = field(/\n\s*Width:\s*(\d+)/);
    const h = field(/\n\s*Height:\s*(\d+)/);
    return `${x - left},${y - top} ${w + left + right}x${h + top + bottom}`;
  }
}

// --- The screen reader ------------------------------------------------------------------------

// Orca on the desktop, in German, with a speech server whose module synthesises nothing: what it
// would say is read from its debug file, one utterance a line. The desktop needs its session bus
// (start({ bus: true })); the accessibility bus is started here. Returns { process, debugFile,
// lines(), spoken(), heardSoFar(), speechSince(mark), expectSpeech(what, ...texts),
// expectSpeechWithin(limit, what, ...texts) }: lines() is the debug output so far, spoken() all
// Orca said so far; expectSpeech waits (at most `seconds`, 10 by default) until Orca has said
// each text, in this order, since the last expectSpeech.
export async function startOrca(desktop, { seconds = 10 } = {}) {
  for (const tool of ['orca', '/usr/libexec/at-spi-bus-launcher', '/usr/lib/speech-dispatcher-modules/sd_dummy']) {
    if (runProgram('sh', ['-c', `command -v ${tool}`]).status !== 0) fail(`${tool} is missing (scripts/install-deps installs it)`);
  }
  // The speech server's module that synthesises nothing; it ends itself once Orca is gone.
  mkdirSync(join(desktop.env.XDG_CONFIG_HOME, 'speech-dispatcher'), { recursive: true });
  writeFileSync(join(desktop.env.XDG_CONFIG_HOME, 'speech-dispatcher/speechd.conf'),
    'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nTimeout 5\n');
  Object.assign(desktop.env, { LANG: 'de_DE.UTF-8', LC_ALL: 'de_DE.UTF-8', LANGUAGE: 'de' });
  desktop.spawn('a11y-bus', '/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
  // Orca writes its debug output in blocks; the test reads it while Orca runs, so line by line.
  const prefs = join(desktop.work, 'orca-prefs');
  mkdirSync(prefs);
  writeFileSync(join(prefs, 'orca-customizations.py'), [
    'import orca.debug as debug', 'if debug.debugFile:', '    debug.debugFile.flush()',
    '    debug.debugFile = open(debug.debugFile.name, "a", buffering=1)', ''].join('\n'));
  const debugFile = join(desktop.work, 'orca.debug');
  const orca = desktop.spawn('orca', 'orca', ['--replace', `--user-prefs=${prefs}`, `--debug-file=${debugFile}`]);

  const lines = () => {
    try {
      return readFileSync(debugFile, 'utf8').split('\n');
    } catch {
      return [];
    }
  };
  const spoken = () => lines().map((l) => /^[0-9:.]* - SPEECH OUTPUT: '(.*)' *\{.*$/.exec(l)?.[1]).filter((s) => s !== undefined);
  let heard = 0;
  const reader = {
    process: orca,
    debugFile,
    lines,
    spoken,
    said: [],
    // Where the speech stands now; what was said since such a mark.
    heardSoFar: () => spoken().length,
    speechSince: (mark) => spoken().slice(mark),
    async expectSpeech(what, ...texts) {
      await reader.expectSpeechWithin(seconds, what, ...texts);
    },
    async expectSpeechWithin(limit, what, ...texts) {
      await waitFor(`${what}: Orca saying ${texts.join(' | ')}`, () => {
        if (orca.exitCode !== null) fail('Orca ended');
        reader.said = spoken().slice(heard);
        return saysInOrder(reader.said, texts);
      }, limit, () => `it said: ${reader.said.join('|')}`);
      heard += reader.said.length;
      ok(`${what}: Orca says ${reader.said.join('|')}`);
    },
  };
  // Its start (python, the buses, the speech server) takes seconds of its own on a busy machine.
  await reader.expectSpeechWithin(30, 'Orca started', 'Bildschirmleser an.');
  return reader;
}

// Whether `said` (utterances) holds each of `texts` in this order.
export function saysInOrder(said, texts) {
  let rest = said.join('\n');
  for (const t of texts) {
    const at = rest.indexOf(t);
    if (at < 0) return false;
    rest = rest.slice(at + t.length);
  }
  return true;
}

// Wine's virtual desktop with its taskbar (`wine explorer /desktop=shell,WxH`) in the prefix
// `wine.prefix`, for the Win32 window; the harness under tests/windows builds on it. It is
// ended with the desktop (wineserver -k, then the processes).
export async function startWineDesktop(desktop, { width = 1024, height = 768, prefix, wine = 'wine' } = {}) {
  if (prefix) desktop.env.WINEPREFIX = prefix;
  desktop.env.WINEDEBUG ??= '-all';
  const shell = desktop.spawn('wine-desktop', wine, ['explorer', `/desktop=shell,${width}x${height}`]);
  desktop.stopHooks.push(async () => {
    await desktop.async('wineserver', ['-k'], 10);
  });
  await waitFor('wine\'s virtual desktop', async () => {
    if (shell.exitCode !== null) fail(`wine explorer ended with ${shell.exitCode}`);
    return (await desktop.async('xdotool', ['search', '--onlyvisible', '--class', 'explorer.exe'], 5)).stdout.trim();
  }, 60);
  return shell;
}
