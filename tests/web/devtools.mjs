// SPDX-License-Identifier: MIT
// What the page's test and benchmark need around Chromium: a static server for the page's folder,
// Chromium started headless with the DevTools protocol on a pipe (no port, no WebSocket library),
// and real input: mouse and key events as the browser's own input pipeline gets them.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `folder` on 127.0.0.1 (a secure context, so the service worker runs). Records every
// path asked for; stop() closes it and every connection, so that the page is offline.
export async function serveFolder(folder) {
  const requests = [];
  const sockets = new Set();
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requests.push(path);
    const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
    let body = null;
    if (file.startsWith(normalize(folder) + sep)) {
      try {
        if (statSync(file).isFile()) body = readFileSync(file);
      } catch {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    requests,
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      for (const socket of sockets) socket.destroy();
    }),
  };
}

// A browser process spoken to in JSON messages: numbered commands, their answers, and events
// for whoever listens. The Firefox driver has the same.
export class Connection {
  constructor(child, profile, log) {
    this.child = child;
    this.profile = profile;
    this.log = log;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
  }

  // `write(id)` sends the command; its answer comes to settle().
  command(method, write) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      write(id);
    });
  }

  settle(id, error, result) {
    const waiting = this.pending.get(id);
    this.pending.delete(id);
    if (!waiting) return;
    if (error) waiting.reject(new Error(`${waiting.method}: ${error}`));
    else waiting.resolve(result);
  }

  // Every command still waiting fails with `why`.
  abandon(why) {
    for (const { reject, method } of this.pending.values()) reject(new Error(`${why} during ${method}\n${this.log()}`));
    this.pending.clear();
  }

  emit(message) {
    for (const listener of this.listeners) listener(message);
  }

  // Returns what stops listening.
  on(listener) {
    this.listeners.push(listener);
    return () => { this.listeners = this.listeners.filter((l) => l !== listener); };
  }
}

export class Browser extends Connection {
  // `acceptLanguage`: the browser's language list, which navigator.language follows.
  static async launch({ acceptLanguage, executable = process.env.CHROMIUM || 'chromium' }) {
    const profile = mkdtempSync(join(tmpdir(), 'rechner-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-extensions', '--mute-audio', '--hide-scrollbars',
      `--user-data-dir=${profile}`, `--accept-lang=${acceptLanguage}`,
      '--window-size=800,600', '--remote-debugging-pipe', 'about:blank',
    ];
    // Chromium cannot use its sandbox as root.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let log = '';
    child.stderr.on('data', (chunk) => { log = (log + chunk).slice(-20000); });
    const browser = new Browser(child, profile, () => log);
    await browser.send('Browser.getVersion');
    return browser;
  }

  constructor(child, profile, log) {
    super(child, profile, log);
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => this.abandon('Chromium ended'));
  }

  dispatch(message) {
    if (message.id !== undefined) this.settle(message.id, message.error?.message, message.result);
    else this.emit(message);
  }

  send(method, params = {}, sessionId = undefined) {
    return this.command(method, (id) => {
      const message = { id, method, params };
      if (sessionId) message.sessionId = sessionId;
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.start();
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch {
      this.child.kill('SIGKILL');
    }
    await Promise.race([this.exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// The keys the tests press: DOM key, DOM code, Windows virtual key code, text typed.
const KEYS = {
  Enter: ['Enter', 'Enter', 13, '\r'],
  Tab: ['Tab', 'Tab', 9, ''],
  Escape: ['Escape', 'Escape', 27, ''],
  Backspace: ['Backspace', 'Backspace', 8, ''],
  Space: [' ', 'Space', 32, ' '],
  ArrowLeft: ['ArrowLeft', 'ArrowLeft', 37, ''],
  ArrowUp: ['ArrowUp', 'ArrowUp', 38, ''],
  ArrowRight: ['ArrowRight', 'ArrowRight', 39, ''],
  ArrowDown: ['ArrowDown', 'ArrowDown', 40, ''],
};
export const ALT = 1;
export const CTRL = 2;
export const SHIFT = 8;

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    this.requests = [];
    browser.on((message) => {
      if (message.sessionId !== sessionId) return;
      const p = message.params;
      if (message.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'warning' || p.type === 'assert')) {
        this.console.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(' ')}`);
      } else if (message.method === 'Runtime.exceptionThrown') {
        this.console.push(`exception: ${p.exceptionDetails.exception?.description ?? p.exceptionDetails.text}`);
      } else if (message.method === 'Log.entryAdded' && (p.entry.level === 'error' || p.entry.level === 'warning')) {
        this.console.push(`log ${p.entry.level} (${p.entry.source}): ${p.entry.text} ${p.entry.url ?? ''}`);
      } else if (message.method === 'Network.requestWillBeSent') {
        this.requests.push(p.request.url);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async start() {
    await Promise.all(['Page.enable', 'Runtime.enable', 'Log.enable', 'Network.enable', 'DOM.enable', 'Accessibility.enable']
      .map((m) => this.send(m)));
    // A headless page has no window with the focus unless told to act as if it had.
    await this.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  }

  // `asPage`: under the page's own Content-Security-Policy, which DevTools otherwise lifts.
  async evaluate(expression, { asPage = false } = {}) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true, allowUnsafeEvalBlockedByCSP: !asPage,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  async waitFor(expression, what = expression, timeout = 5000) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }

  async navigate(url) {
    const loaded = this.nextEvent('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.nextEvent('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  nextEvent(method, timeout = 10000) {
    return new Promise((resolve, reject) => {
      const stop = this.browser.on((message) => {
        if (message.sessionId === this.sessionId && message.method === method) {
          clearTimeout(timer);
          stop();
          resolve(message.params);
        }
      });
      const timer = setTimeout(() => {
        stop();
        reject(new Error(`timed out waiting for ${method}`));
      }, timeout);
    });
  }

  async centreOf(selector) {
    const rect = await this.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
    return rect;
  }

  async clickAt({ x, y }) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }

  async click(selector) {
    await this.clickAt(await this.centreOf(selector));
  }

  async press(name, modifiers = 0) {
    const [key, code, keyCode, text] = KEYS[name];
    const down = { type: text ? 'keyDown' : 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode, modifiers };
    if (text && !(modifiers & (CTRL | ALT))) Object.assign(down, { text, unmodifiedText: text });
    await this.send('Input.dispatchKeyEvent', down);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers });
  }

  // Ctrl and a letter, with the editing command the platform's key binding would run.
  async control(letter, command) {
    const upper = letter.toUpperCase();
    const base = { key: letter, code: `Key${upper}`, windowsVirtualKeyCode: upper.charCodeAt(0), modifiers: CTRL };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...base, commands: command ? [command] : [] });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  // Types text a character at a time, as key presses.
  async type(text) {
    for (const character of text) {
      const upper = character.toUpperCase();
      const letter = /^[a-z]$/i.test(character);
      const digit = /^[0-9]$/.test(character);
      const code = letter ? `Key${upper}` : digit ? `Digit${character}` : '';
      const keyCode = letter ? upper.charCodeAt(0) : digit ? character.charCodeAt(0) : 0;
      const event = { key: character, code, windowsVirtualKeyCode: keyCode };
      await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event, text: character, unmodifiedText: character });
      await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    }
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async allowClipboard() {
    if (this.clipboardAllowed) return;
    await this.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    this.clipboardAllowed = true;
  }

  async writeClipboard(text) {
    await this.allowClipboard();
    await this.evaluate(`navigator.clipboard.writeText(${JSON.stringify(text)})`);
  }

  async readClipboard() {
    await this.allowClipboard();
    return this.evaluate('navigator.clipboard.readText()');
  }
}
