// SPDX-License-Identifier: MIT
// The page's behaviour: the window's keyboard contract, one click through the core, the result
// announced, errors in a modal report. The form itself is already in the page (made at build time
// from Form1's description); the computation and the rules about text are the core's.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const controls = document.querySelector('.controls');
  const x1 = byId('edtX1');
  const x2 = byId('edtX2');
  const output = byId('edtAusgabe');
  const report = byId('report');
  const reportMessage = byId('report-message');
  const reportOk = byId('report-ok');
  const announcement = byId('announcement');
  // The markup lists the controls in tab order.
  const tabStops = Array.from(controls.querySelectorAll('input, button'));
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  let core = null;
  let separator = '.'.charCodeAt(0);
  const coreReady = createRechnerCore().then((module) => {
    core = module;
    readSeparator();
    performance.mark('rechner-ready');
  });
  const whenReady = (action) => (core ? action() : coreReady.then(action));

  // Texts go to the core as UTF-8 with their length; the caller frees what it got.
  function toCore(text) {
    const bytes = encoder.encode(text);
    const pointer = core._malloc(bytes.length + 1);
    core.HEAPU8.set(bytes, pointer);
    core.HEAPU8[pointer + bytes.length] = 0;
    return [pointer, bytes.length];
  }

  function readSeparator() {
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
  window.addEventListener('languagechange', () => whenReady(readSeparator));

  // --- One click ---------------------------------------------------------------------------

  let announced = 0;
  function announce(text) {
    // Emptied first, so that the same result twice is announced twice.
    const mine = ++announced;
    announcement.textContent = '';
    setTimeout(() => {
      if (mine === announced) announcement.textContent = 'Ergebnis ' + text;
    }, 50);
  }

  function click(button) {
    // The texts the fields hold at the moment of the click, exactly.
    const texts = [toCore(button.id), toCore(x1.value), toCore(x2.value)];
    const [[name], [p1, n1], [p2, n2]] = texts;
    const start = performance.now();
    const status = core._rechner_click(name, p1, n1, p2, n2, separator);
    performance.measure('rechner-click', { start, end: performance.now() });
    for (const [pointer] of texts) core._free(pointer);
    if (status < 0) return;
    const answer = core._rechner_answer();
    const text = decoder.decode(core.HEAPU8.subarray(answer, answer + core._rechner_answer_size()));
    if (status === 1) {
      output.value = text;
      announce(text);
    } else {
      showReport(text, core.UTF8ToString(core._rechner_error_class()), button);
    }
  }

  for (const button of controls.querySelectorAll('button')) {
    button.addEventListener('click', () => whenReady(() => click(button)));
  }

  // --- The error report ----------------------------------------------------------------------

  // A report of many thousand characters (a pasted operand of megabytes) would take the browser
  // seconds to lay out: it shows its first and last characters around an ellipsis, as the
  // window's report does, and copying from it gives the whole text.
  const LONGEST_SHOWN = 2000;
  const SHOWN_ENDS = 500;
  const isHighSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdbff;
  const isLowSurrogate = (unit) => unit >= 0xdc00 && unit <= 0xdfff;
  function shownText(text) {
    if (text.length <= LONGEST_SHOWN) return text;
    const head = SHOWN_ENDS - (isHighSurrogate(text.charCodeAt(SHOWN_ENDS - 1)) ? 1 : 0);
    const tail = SHOWN_ENDS - (isLowSurrogate(text.charCodeAt(text.length - SHOWN_ENDS)) ? 1 : 0);
    return text.slice(0, head) + '\u2026' + text.slice(text.length - tail);
  }

  let reportText = '';
  let returnFocus = null;
  function showReport(text, errorClass, button) {
    reportText = text;
    reportMessage.textContent = shownText(text);
    report.dataset.errorClass = errorClass;
    returnFocus = button;
    // Modal: the rest of the page is inert until it closes.
    report.showModal();
    reportOk.focus();
  }
  reportOk.addEventListener('click', () => report.close());
  report.addEventListener('copy', (event) => {
    const selected = String(document.getSelection());
    if (selected !== '' && reportMessage.textContent === reportText) return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', reportText);
  });
  // Escape closes a modal dialog by itself; Enter closes the report as well, wherever the focus
  // went while it is open (a click on its text leaves it on no control).
  document.addEventListener('keydown', (event) => {
    if (report.open && event.key === 'Enter' && event.target !== reportOk) {
      event.preventDefault();
      report.close();
    }
  });
  report.addEventListener('close', () => {
    if (returnFocus) returnFocus.focus();
    returnFocus = null;
  });

  // --- The keyboard --------------------------------------------------------------------------

  // A field selects all of its text when the keyboard brings the focus, not the mouse.
  let byKeyboard = true;
  document.addEventListener('keydown', () => { byKeyboard = true; }, true);
  document.addEventListener('pointerdown', () => { byKeyboard = false; }, true);
  controls.addEventListener('focusin', (event) => {
    if (byKeyboard && event.target instanceof HTMLInputElement) event.target.select();
  });

  controls.addEventListener('keydown', (event) => {
    const at = tabStops.indexOf(event.target);
    if (at < 0) return;
    const move = (step) => {
      event.preventDefault();
      tabStops[(at + step + tabStops.length) % tabStops.length].focus();
    };
    const modified = event.ctrlKey || event.altKey || event.metaKey;
    // Tab runs round the window's controls, from the last to the first and back.
    if (event.key === 'Tab' && !modified) {
      if (!event.shiftKey && at === tabStops.length - 1) move(1);
      else if (event.shiftKey && at === 0) move(-1);
      return;
    }
    if (!(event.target instanceof HTMLButtonElement)) return;
    // Enter runs a button only on its own.
    if (event.key === 'Enter' && (modified || event.shiftKey)) {
      event.preventDefault();
      return;
    }
    if (modified || event.shiftKey) return;
    if (event.key === 'ArrowRight' || event.key === 'ArrowDown') move(1);
    else if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') move(-1);
  });

  // --- One line per field --------------------------------------------------------------------

  function firstLineEnd(text) {
    const pointer = core._malloc(2 * text.length + 2);
    const units = new Uint16Array(core.HEAPU8.buffer, pointer, text.length);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
    const end = core._rechner_first_line_end(pointer, text.length);
    core._free(pointer);
    return end;
  }

  function insertFirstLine(field, text) {
    const end = firstLineEnd(text);
    const line = end < 0 ? text : text.slice(0, end);
    field.focus();
    // As typed text, so that undo takes it back.
    if (!document.execCommand('insertText', false, line)) {
      field.setRangeText(line, field.selectionStart, field.selectionEnd, 'end');
      field.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: line }));
    }
  }

  // Whatever brings text in (a paste, a drop, an input method) passes here before it is shown;
  // of a text with line breaks only its first line stays.
  for (const field of [x1, x2]) {
    field.addEventListener('beforeinput', (event) => {
      // An input method's text while it is composed cannot be held back; what it commits can.
      if (!event.cancelable || !event.inputType.startsWith('insert')) return;
      const text = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : null);
      if (text === null) return;
      if (core) {
        if (firstLineEnd(text) < 0) return;
        event.preventDefault();
        insertFirstLine(field, text);
      } else {
        event.preventDefault();
        coreReady.then(() => insertFirstLine(field, text));
      }
    });
  }

  tabStops[0].focus();

  // Offline after the first visit.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.protocol === 'http:')) {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // Not served where a service worker may run (plain http off localhost): online only.
    });
  }
})();
