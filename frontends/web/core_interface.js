// SPDX-License-Identifier: MIT
// The core as the page calls it: loaded once, texts in and out of its memory. The computation
// and the rules about text are the core's; what waits for it runs once it is there.

const encoder = new TextEncoder();

export let core = null;
let coreFailed = false;
export let separator = '.'.charCodeAt(0);
let coreReady = null;

export function loadCore() {
  coreReady = (typeof createRechnerCore === 'function' ? createRechnerCore() : Promise.reject(new Error('no loader')))
    .then((module) => {
      core = module;
      readSeparator();
      performance.mark('rechner-ready');
    }, () => {
      // Opened as a file, blocked, or a broken download: every click says so.
      coreFailed = true;
      performance.mark('rechner-failed');
    });
}
// What waits for the core runs in the order it came, once it is there.
export const whenReady = (action, failed) => {
  if (core) action();
  else if (coreFailed) failed();
  else coreReady.then(() => (core ? action() : failed()));
};

const utf16 = new TextDecoder('utf-16le');
export const fromCore16 = (pointer, size) => utf16.decode(core.HEAPU8.subarray(pointer, pointer + 2 * size));

// Texts go to the core as UTF-8 with their length; the caller frees what it got.
export function toCore(text) {
  const bytes = encoder.encode(text);
  const pointer = core._malloc(bytes.length + 1);
  core.HEAPU8.set(bytes, pointer);
  core.HEAPU8[pointer + bytes.length] = 0;
  return [pointer, bytes.length];
}

export function readSeparator() {
  let mark = '';
  try {
    const decimal = new Intl.NumberFormat(navigator.language).formatToParts(0.5).find((p) => p.type === 'decimal');
    mark = decimal ? decimal.value : '';
  } catch (e) {
    // A language the browser's Intl does not know: no mark, so ".".
  }
  const [pointer, size] = toCore(mark);
  separator = core._rechner_separator_from_mark(pointer, size);
  core._free(pointer);
}
