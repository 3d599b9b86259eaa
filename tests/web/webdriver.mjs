// SPDX-License-Identifier: MIT
// The page's test in WebKitGTK: WebKitWebDriver (WebDriver over HTTP) starting WebKitGTK's
// MiniBrowser in automation mode on an Xvfb display of its own. Key presses and clicks go
// through the WebDriver Actions API, which WebKit turns into the toolkit's own events, so the
// platform's key bindings (Ctrl+A, Ctrl+C, Ctrl+V) run as for a user. The pieces that the
// Firefox driver shares (the Actions encoding, the page's input methods, the process's log
// tail) are here too.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ALT, CTRL, SHIFT, Page } from './devtools.mjs';

// WebDriver's code points for the keys the tests press.
const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Backspace: '\uE003', Space: '\uE00D',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};
const MODIFIER_KEYS = [[SHIFT, '\uE008'], [CTRL, '\uE009'], [ALT, '\uE00A']];

const keyStrokes = (values) => values.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
const keyboard = (actions) => ({ type: 'key', id: 'keyboard', actions });

// A child process's last output, kept to tell why a run failed.
export function logTail(child, limit = 20000) {
  let log = '';
  const keep = (chunk) => { log = (log + chunk).slice(-limit); };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  return () => log;
}

// Waits for `child` to end, at most `ms`; then ends it and the processes it started.
export async function stopProcess(child, ms = 5000) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const ended = await Promise.race([exited.then(() => true), new Promise((resolve) => setTimeout(resolve, ms, false))]);
  if (ended) return;
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    child.kill('SIGKILL');
  }
  await exited;
}

// What the Firefox and WebKit pages share: input as WebDriver actions, and the checks built on
// evaluate() as the Chromium page has them. A subclass gives performActions(sources),
// evaluate(expression) and what is particular to its browser.
export class ActionsPage {
  constructor() {
    this.console = [];
  }

  async clickAt({ x, y }) {
    await this.performActions([{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
    }]);
  }

  async press(name, modifiers = 0) {
    const held = MODIFIER_KEYS.filter(([bit]) => modifiers & bit).map(([, value]) => value);
    await this.performActions([keyboard([
      ...held.map((value) => ({ type: 'keyDown', value })),
      ...keyStrokes([KEYS[name]]),
      ...held.reverse().map((value) => ({ type: 'keyUp', value })),
    ])]);
  }

  // Ctrl and a letter; the browser's own key binding runs the editing command.
  async control(letter) {
    await this.performActions([keyboard([{ type: 'keyDown', value: '\uE009' }, ...keyStrokes([letter]),
      { type: 'keyUp', value: '\uE009' }])]);
  }

  async type(text) {
    await this.performActions([keyboard(keyStrokes([...text]))]);
  }
}
for (const name of ['waitFor', 'centreOf', 'click']) ActionsPage.prototype[name] = Page.prototype[name];

// The page's expression run as an async script: its value comes back as JSON, an exception as
// its text. The expression stays an expression (no eval of a string, which the page's policy
// refuses).
export const wrapExpression = (expression) => `(async () => {
  const value = await (
${expression}
  );
  return value === undefined ? undefined : JSON.stringify(value);
})()`;

const MINIBROWSER_DIRS = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0',
  '/usr/lib/x86_64-linux-gnu/webkitgtk-6.0'];
export const miniBrowser = () => process.env.MINIBROWSER
  || MINIBROWSER_DIRS.map((dir) => join(dir, 'MiniBrowser')).find((path) => existsSync(path));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Xvfb on a display number of its own, drawn at random: a taken number makes Xvfb stop at once
// and we draw again (-displayfd alone raced with servers that other runs started).
async function startXvfb(folder) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    const number = 1000 + Math.floor(Math.random() * 30000);
    if (existsSync(`/tmp/.X${number}-lock`) || existsSync(`/tmp/.X11-unix/X${number}`)) continue;
    const logFile = join(folder, `xvfb-${number}.log`);
    const child = spawn('Xvfb', [`:${number}`, '-screen', '0', '1024x768x24', '-dpi', '96', '-nolisten', 'tcp'],
      { stdio: ['ignore', openSync(logFile, 'w'), openSync(logFile, 'a')], detached: true });
    const started = await new Promise((resolve) => {
      const until = Date.now() + 5000;
      const poll = () => {
        if (child.exitCode !== null || child.signalCode !== null) resolve(false);
        else if (existsSync(`/tmp/.X11-unix/X${number}`)) resolve(true);
        else if (Date.now() > until) resolve(false);
        else setTimeout(poll, 20);
      };
      child.once('error', () => resolve(false));
      poll();
    });
    if (started) return { display: `:${number}`, child, log: () => readFileSync(logFile, 'utf8') };
    child.kill('SIGKILL');
  }
  throw new Error('Xvfb did not start on any display tried');
}

// WebKitGTK's language is the C library's locale, which falls back to English where that locale
// is not installed: one that is not is made for this browser alone (LOCPATH).
function localeEnvironment(tag, folder) {
  const name = tag.replace('-', '_');
  const installed = spawnSync('locale', ['-a'], { encoding: 'utf8' }).stdout ?? '';
  if (installed.split('\n').some((line) => line.toLowerCase() === `${name.toLowerCase()}.utf8`)) return { LANG: `${name}.UTF-8` };
  mkdirSync(join(folder, 'locales'));
  const made = spawnSync('localedef', ['-i', name, '-f', 'UTF-8', join(folder, 'locales', `${name}.UTF-8`)], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`localedef ${name}: ${made.stderr} (the package locales has its sources)`);
  return { LANG: `${name}.UTF-8`, LOCPATH: join(folder, 'locales') };
}

export class WebDriverBrowser {
  static async launch({ acceptLanguage, executable = process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver' }) {
    const binary = miniBrowser();
    if (!binary) throw new Error(`no MiniBrowser in ${MINIBROWSER_DIRS.join(', ')} (package webkit2gtk-driver's dependencies)`);
    const folder = mkdtempSync(join(tmpdir(), 'rechner-webkit-'));
    const language = localeEnvironment(acceptLanguage, folder);
    const xvfb = await startXvfb(folder);
    const port = await freePort();
    const env = {
      ...process.env, DISPLAY: xvfb.display, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1',
      LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '', LC_NUMERIC: '', ...language,
      XDG_RUNTIME_DIR: folder, HOME: folder, XDG_CACHE_HOME: join(folder, 'cache'), XDG_DATA_HOME: join(folder, 'data'),
      XDG_CONFIG_HOME: join(folder, 'config'),
    };
    const child = spawn(executable, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    const driverLog = logTail(child);
    const browser = new WebDriverBrowser(child, xvfb, folder, port, () => `${driverLog()}\n--- Xvfb ---\n${xvfb.log()}`);
    try {
      await browser.waitReady();
      const { sessionId } = await browser.http('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary, args: ['--automation'] },
          },
        },
      });
      browser.sessionId = sessionId;
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  constructor(child, xvfb, folder, port, log) {
    this.child = child;
    this.xvfb = xvfb;
    this.folder = folder;
    this.port = port;
    this.log = log;
    this.env = { ...process.env, DISPLAY: xvfb.display };
  }

  http(method, path, body) {
    const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    return new Promise((resolve, reject) => {
      const call = request({
        host: '127.0.0.1', port: this.port, method, path,
        headers: data ? { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': data.length } : {},
      }, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => {
          let answer;
          try {
            answer = JSON.parse(Buffer.concat(chunks).toString('utf8'));
          } catch {
            reject(new Error(`${method} ${path}: HTTP ${response.statusCode}, no JSON`));
            return;
          }
          if (response.statusCode !== 200 || answer.value?.error) {
            reject(new Error(`${method} ${path}: ${answer.value?.error} ${answer.value?.message ?? ''}`));
          } else {
            resolve(answer.value);
          }
        });
      });
      call.on('error', reject);
      call.end(data);
    });
  }

  session(method, path, body) {
    return this.http(method, `/session/${this.sessionId}${path}`, body);
  }

  async waitReady(timeout = 10000) {
    const until = Date.now() + timeout;
    for (;;) {
      if (this.child.exitCode !== null) throw new Error(`WebKitWebDriver ended (exit ${this.child.exitCode})\n${this.log()}`);
      try {
        if ((await this.http('GET', '/status')).ready) return;
      } catch {
        // Not listening yet.
      }
      if (Date.now() > until) throw new Error(`WebKitWebDriver did not answer within ${timeout} ms\n${this.log()}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async newPage() {
    await this.session('POST', '/window/rect', { width: 800, height: 600 });
    return new WebDriverPage(this);
  }

  async close() {
    if (this.sessionId) await Promise.race([this.http('DELETE', `/session/${this.sessionId}`).catch(() => {}),
      new Promise((resolve) => setTimeout(resolve, 5000))]);
    this.child.kill('SIGTERM');
    await stopProcess(this.child);
    this.xvfb.child.kill('SIGTERM');
    await stopProcess(this.xvfb.child);
    rmSync(this.folder, { recursive: true, force: true });
  }
}

// WebDriver has no console log, and MiniBrowser in automation mode leaves its setting to print
// the console off: a recorder in the page keeps errors, warnings, uncaught exceptions and refused
// content from the moment it is put there (right after each load) until collectConsole().
const CONSOLE_RECORDER = `(() => {
  if (window.rechnerConsole) return;
  const seen = window.rechnerConsole = [];
  for (const level of ['error', 'warn', 'assert']) {
    const original = console[level];
    console[level] = (...args) => {
      if (level !== 'assert' || !args[0]) seen.push('console.' + level + ': ' + args.slice(level === 'assert' ? 1 : 0).join(' '));
      return original.apply(console, args);
    };
  }
  window.addEventListener('error', (e) => seen.push('exception: ' + e.message + ' ' + (e.filename || '')));
  window.addEventListener('unhandledrejection', (e) => seen.push('unhandled rejection: ' + e.reason));
  document.addEventListener('securitypolicyviolation', (e) => seen.push('refused (' + e.effectiveDirective + '): ' + e.blockedURI));
})()`;

export class WebDriverPage extends ActionsPage {
  constructor(browser) {
    super();
    this.browser = browser;
    this.requests = null;
    this.consoleSince = 'each load finished';
  }

  async collectConsole() {
    this.console.push(...await this.evaluate('window.rechnerConsole ? window.rechnerConsole.splice(0) : []'));
  }

  performActions(actions) {
    return this.browser.session('POST', '/actions', { actions });
  }

  async evaluate(expression) {
    const answer = await this.browser.session('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        ${wrapExpression(expression)}.then((json) => done({ json }), (error) => done({ thrown: String(error) + ' ' + (error && error.stack) }));`,
      args: [],
    });
    if (answer.thrown !== undefined) throw new Error(`${expression}: ${answer.thrown}`);
    return answer.json === undefined || answer.json === null ? undefined : JSON.parse(answer.json);
  }

  async navigate(url) {
    await this.browser.session('POST', '/url', { url });
    await this.evaluate(CONSOLE_RECORDER);
  }

  async reload() {
    await this.collectConsole();
    await this.browser.session('POST', '/refresh', {});
    await this.evaluate(CONSOLE_RECORDER);
  }

  async screenshot() {
    return Buffer.from(await this.browser.session('GET', '/screenshot'), 'base64');
  }

  // The X display's clipboard, which the browser's Ctrl+C and Ctrl+V use.
  async writeClipboard(text) {
    // xclip stays behind to hold the text, so it keeps no pipe of ours.
    const run = spawnSync('xclip', ['-selection', 'clipboard', '-i'],
      { input: text, env: this.browser.env, timeout: 5000, stdio: ['pipe', 'ignore', 'ignore'] });
    if (run.status !== 0) throw new Error(`xclip -i: exit ${run.status}`);
    // It takes the clipboard after it has gone to the background.
    const until = Date.now() + 5000;
    while (await this.readClipboard().catch(() => null) !== text) {
      if (Date.now() > until) throw new Error(`the clipboard does not hold ${JSON.stringify(text)}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async readClipboard() {
    const run = spawnSync('xclip', ['-selection', 'clipboard', '-o'], { env: this.browser.env, encoding: 'utf8', timeout: 5000 });
    if (run.status !== 0) throw new Error(`xclip -o: ${run.stderr}`);
    return run.stdout;
  }
}
