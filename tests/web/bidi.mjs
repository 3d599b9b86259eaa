// SPDX-License-Identifier: MIT
// The page's test in Firefox: firefox-esr headless with a fresh profile, spoken to over WebDriver
// BiDi, the WebSocket protocol that Firefox serves itself (no geckodriver). Key presses and
// clicks are BiDi input actions, which Firefox dispatches as its own widget events, so its
// key bindings run as for a user. Node before 22 has no WebSocket client: a small one is here.
import { spawn } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Connection } from './devtools.mjs';
import { ActionsPage, logTail, stopProcess, wrapExpression } from './webdriver.mjs';

// A WebSocket client for text messages (RFC 6455): our frames masked, the server's read whole,
// fragments joined, pings answered.
function connectWebSocket(address, onMessage, onClose) {
  const url = new URL(address);
  const key = randomBytes(16).toString('base64');
  return new Promise((resolve, reject) => {
    const call = request({
      host: url.hostname, port: url.port, path: url.pathname,
      headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Key': key, 'Sec-WebSocket-Version': '13' },
    });
    call.on('response', (response) => reject(new Error(`${address}: HTTP ${response.statusCode} instead of a WebSocket`)));
    call.on('error', reject);
    call.on('upgrade', (response, socket, head) => {
      const accept = createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
      if (response.headers['sec-websocket-accept'] !== accept) {
        socket.destroy();
        reject(new Error(`${address}: a wrong Sec-WebSocket-Accept`));
        return;
      }
      const sendFrame = (opcode, payload) => {
        const mask = randomBytes(4);
        const length = payload.length;
        const header = length < 126 ? Buffer.from([0x80 | opcode, 0x80 | length])
          : length < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 0xff])
            : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (() => {
              const size = Buffer.alloc(8);
              size.writeBigUInt64BE(BigInt(length));
              return size;
            })()]);
        const masked = Buffer.from(payload);
        for (let i = 0; i < masked.length; ++i) masked[i] ^= mask[i & 3];
        socket.write(Buffer.concat([header, mask, masked]));
      };
      let buffer = head;
      let fragments = [];
      socket.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        for (;;) {
          if (buffer.length < 2) return;
          const fin = buffer[0] & 0x80;
          const opcode = buffer[0] & 0x0f;
          let length = buffer[1] & 0x7f;
          let offset = 2;
          if (length === 126) {
            if (buffer.length < 4) return;
            length = buffer.readUInt16BE(2);
            offset = 4;
          } else if (length === 127) {
            if (buffer.length < 10) return;
            length = Number(buffer.readBigUInt64BE(2));
            offset = 10;
          }
          if (buffer.length < offset + length) return;
          const payload = buffer.subarray(offset, offset + length);
          buffer = buffer.subarray(offset + length);
          if (opcode === 0x8) {
            socket.end();
            return;
          }
          if (opcode === 0x9) {
            sendFrame(0xa, payload);
            continue;
          }
          if (opcode === 0xa) continue;
          fragments.push(payload);
          if (fin) {
            onMessage(Buffer.concat(fragments).toString('utf8'));
            fragments = [];
          }
        }
      });
      socket.on('close', onClose);
      socket.on('error', () => {});
      resolve({
        send: (text) => sendFrame(0x1, Buffer.from(text, 'utf8')),
        close: () => socket.destroy(),
      });
    });
    call.end();
  });
}

// Preferences of the fresh profile: the language list that navigator.language follows, and the
// asynchronous clipboard for the test's own scripts (Ctrl+C and Ctrl+V need no such help).
const PREFERENCES = (acceptLanguage) => ({
  'intl.accept_languages': acceptLanguage,
  'dom.events.testing.asyncClipboard': true,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
});

export class BidiBrowser extends Connection {
  // `headless: false` with `env` naming a display: a window there, seen by assistive technology
  // on that display's accessibility bus.
  static async launch({ acceptLanguage, executable = process.env.FIREFOX || 'firefox-esr', headless = true, env = process.env }) {
    const profile = mkdtempSync(join(tmpdir(), 'rechner-firefox-'));
    writeFileSync(join(profile, 'user.js'), Object.entries(PREFERENCES(acceptLanguage))
      .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    const child = spawn(executable, [...(headless ? ['--headless'] : []), '--remote-debugging-port=0', '--no-remote', '--profile', profile, 'about:blank'],
      { stdio: ['ignore', 'pipe', 'pipe'], detached: true, env: { ...env, MOZ_CRASHREPORTER_DISABLE: '1' } });
    const log = logTail(child);
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`Firefox printed no WebDriver BiDi address within 30 s\n${log()}`)), 30000);
      const look = () => {
        const match = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(log());
        if (match) {
          clearTimeout(timer);
          child.stdout.off('data', look);
          child.stderr.off('data', look);
          resolve(match[1]);
        }
      };
      child.stdout.on('data', look);
      child.stderr.on('data', look);
      child.once('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`Firefox ended (exit ${code}) before it listened\n${log()}`));
      });
    }).catch(async (error) => {
      await stopProcess(child, 0);
      rmSync(profile, { recursive: true, force: true });
      throw error;
    });
    const browser = new BidiBrowser(child, profile, log);
    try {
      browser.socket = await connectWebSocket(`${address}/session`, (text) => browser.dispatch(JSON.parse(text)), () => browser.abandon('Firefox\'s connection closed'));
      await browser.send('session.new', { capabilities: {} });
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  dispatch(message) {
    if (message.type === 'event') this.emit(message);
    else this.settle(message.id, message.type === 'error' ? `${message.error}: ${message.message}` : undefined, message.result);
  }

  send(method, params = {}) {
    return this.command(method, (id) => this.socket.send(JSON.stringify({ id, method, params })));
  }

  async newPage() {
    // The window Firefox starts with does not get the focus, and a window without it ignores
    // Enter and Space on a button: a window of our own does.
    const { context } = await this.send('browsingContext.create', { type: 'window' });
    const page = new BidiPage(this, context);
    await this.send('session.subscribe', { events: ['log.entryAdded', 'network.beforeRequestSent'] });
    await this.send('browsingContext.setViewport', { context: page.context, viewport: { width: 800, height: 600 } });
    return page;
  }

  async close() {
    if (this.socket) {
      await Promise.race([this.send('browser.close').catch(() => {}), new Promise((resolve) => setTimeout(resolve, 5000))]);
      this.socket.close();
    }
    await stopProcess(this.child);
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class BidiPage extends ActionsPage {
  constructor(browser, context) {
    super();
    this.browser = browser;
    this.context = context;
    this.requests = [];
    browser.on(({ method, params }) => {
      if (method === 'log.entryAdded' && params.source?.context === context && (params.level === 'error' || params.level === 'warn')) {
        this.console.push(params.type === 'console' ? `console.${params.method}: ${params.text}` : `${params.type} ${params.level}: ${params.text}`);
      } else if (method === 'network.beforeRequestSent' && params.context === context) {
        this.requests.push(params.request.url);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, { context: this.context, ...params });
  }

  performActions(actions) {
    return this.send('input.performActions', { actions });
  }

  // Run with a user's activation, as a script that a click started would be.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.browser.send('script.evaluate', {
      expression: wrapExpression(expression), target: { context: this.context }, awaitPromise: true, userActivation: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.type === 'string' ? JSON.parse(result.value) : undefined;
  }

  async navigate(url) {
    await this.send('browsingContext.navigate', { url, wait: 'complete' });
  }

  async reload() {
    await this.send('browsingContext.reload', { wait: 'complete' });
  }

  async screenshot() {
    const { data } = await this.send('browsingContext.captureScreenshot');
    return Buffer.from(data, 'base64');
  }

  writeClipboard(text) {
    return this.evaluate(`navigator.clipboard.writeText(${JSON.stringify(text)})`);
  }

  readClipboard() {
    return this.evaluate('navigator.clipboard.readText()');
  }
}
