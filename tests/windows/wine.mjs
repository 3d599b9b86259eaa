// SPDX-License-Identifier: MIT
// What the wine sessions (rechner-wine.mjs, rechner-wine-shell.mjs) share on top of the desktop
// harness (tests/desktop/desktop.mjs): wine's environment, form_probe.exe as a question-and-
// answer partner, a Windows program's output, and a user's steps on the Win32 window.
//
//   const probe = new Probe(desktop, FORM_PROBE_EXE);   // logged; its output comes with a failure
//   const { click, key, put, waitText } = steps(desktop, probe, screenWindow);
import { spawn } from 'node:child_process';
import { existsSync, openSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { fail, ok } from '../desktop/desktop.mjs';

export const wine = process.env.WINE64 || '/usr/lib/wine/wine64';
export const wineserver = process.env.WINESERVER || '/usr/lib/wine/wineserver';

// wine takes the user's locale from the environment when its server starts.
export function wineEnvironment(desktop, { prefix, locale }) {
  for (const name of ['LC_ALL', 'LC_CTYPE', 'LC_MESSAGES', 'LC_NUMERIC']) delete desktop.env[name];
  desktop.env.LANG = locale;
  desktop.env.WINEPREFIX = prefix;
  desktop.env.WINEDEBUG = '-all';
  desktop.env.WINEDLLOVERRIDES = 'mscoree,mshtml=';
}

// form_probe.exe: one question a line, one answer a line (form_probe.cpp). Its standard error
// (wine's messages about it) is logged with the desktop's programs.
export class Probe {
  constructor(desktop, probeExe) {
    const logFile = join(desktop.work, `probe.${desktop.processes.length}.log`);
    this.child = spawn(wine, [probeExe], { env: { ...desktop.env, WINEDEBUG: 'fixme-all,err+all' }, stdio: ['pipe', 'pipe', openSync(logFile, 'w')], detached: true });
    this.child.label = 'form_probe';
    this.child.command = `${wine} ${probeExe}`;
    this.child.log = () => (existsSync(logFile) ? readFileSync(logFile, 'utf8') : '');
    this.child.ended = new Promise((resolve) => this.child.on('exit', (code, signal) => resolve({ code, signal })));
    desktop.processes.push(this.child);
    this.lines = [];
    this.waiting = null;
    createInterface({ input: this.child.stdout }).on('line', (line) => {
      this.lines.push(line.replace(/\r$/, ''));
      if (this.waiting) this.waiting();
    });
  }

  async line(seconds = 30) {
    const end = Date.now() + seconds * 1000;
    while (!this.lines.length) {
      if (Date.now() > end || this.child.exitCode !== null) fail('the probe gave no answer');
      await Promise.race([new Promise((resolve) => { this.waiting = resolve; }), sleep(200)]);
    }
    return this.lines.shift();
  }

  async ask(question) {
    this.child.stdin.write(`${question}\n`);
    return this.line();
  }

  async expect(question, expected, what) {
    const answer = await this.ask(question);
    if (answer !== expected) fail(`${what}: expected ${JSON.stringify(expected)}, the probe answers ${JSON.stringify(answer)}`);
    ok(`${what}: ${answer.slice(0, 100)}`);
  }

  async dump() {
    this.child.stdin.write('dump\n');
    const lines = [];
    for (let line = await this.line(); line !== 'end'; line = await this.line()) lines.push(line);
    return lines.join('\n');
  }

  quit() {
    this.child.stdin.write('quit\n');
  }
}

// A Windows program's output under wine, its line ends as Linux has them.
export function wineOutput(desktop, program, args, options = {}) {
  return desktop.output(wine, [program, ...args], { timeout: 60, ...options }).replace(/\r\n/g, '\n');
}

// A user's steps on the Win32 window. Coordinates are the screen's, as the probe gives them;
// `screen` is the X window they are relative to (wine's virtual desktop), null for the root.
export function steps(desktop, probe, screen = null) {
  const at = screen ? ['--window', screen] : [];
  const click = async (name) => {
    const [left, top, right, bottom] = (await probe.ask(`rect ${name}`)).split(' ').map(Number);
    // A little inside the left edge: at a higher resolution the right half of a button may lie
    // under the scroll bar.
    const x = left + Math.min(12, (right - left) >> 1);
    const y = (top + bottom) >> 1;
    // A move onto the place first: wine takes a click where it last saw the pointer move.
    await desktop.xdo('mousemove', ...at, String(x + 2), String(y), 'sleep', '0.05',
      'mousemove', ...at, String(x), String(y), 'sleep', '0.05', 'click', '1');
  };
  const key = (...keys) => desktop.xdo('key', '--delay', '30', ...keys);
  const waitText = async (name, text, what) => {
    const shown = await probe.ask(`wait-text ${name} ${text}`);
    if (shown !== text) fail(`${what}: ${name} shows ${JSON.stringify(shown.slice(0, 80))}, expected ${JSON.stringify(text.slice(0, 80))}`);
  };
  // The field's text replaced as a user does it: selected and deleted, then typed (a long text
  // pasted).
  const put = async (name, text) => {
    await click(name);
    await key('End', 'shift+Home', 'BackSpace');
    if (text.length > 100) {
      await desktop.setClipboard(text);
      await key('ctrl+v');
    } else if (text) {
      await desktop.xdo('type', '--delay', '15', '--', text);
    }
    await waitText(name, text, `typing into ${name}`);
  };
  return { click, key, put, waitText };
}
