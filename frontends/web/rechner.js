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
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The rules the page realises without the core, written into it at build time.
  const rules = JSON.parse(byId('rules').textContent);
  // Where the focus goes from each control the keyboard reaches, by its id.
  const focusRules = new Map(rules.focus.map((row) => [row.name, row]));

  let core = null;
  let coreFailed = false;
  let separator = '.'.charCodeAt(0);
  const coreReady = (typeof createRechnerCore === 'function' ? createRechnerCore() : Promise.reject(new Error('no loader')))
    .then((module) => {
      core = module;
      readSeparator();
      performance.mark('rechner-ready');
    }, () => {
      // Opened as a file, blocked, or a broken download: every click says so.
      coreFailed = true;
      performance.mark('rechner-failed');
    });
  // What waits for the core runs in the order it came, once it is there.
  const whenReady = (action, failed) => {
    if (core) action();
    else if (coreFailed) failed();
    else coreReady.then(() => (core ? action() : failed()));
  };

  const utf16 = new TextDecoder('utf-16le');
  const fromCore16 = (pointer, size) => utf16.decode(core.HEAPU8.subarray(pointer, pointer + 2 * size));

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
  window.addEventListener('languagechange', () => whenReady(readSeparator, () => {}));

  // --- One click ---------------------------------------------------------------------------

  let announced = 0;
  function announce(words) {
    // Emptied first, so that the same result twice is announced twice.
    const mine = ++announced;
    announcement.textContent = '';
    setTimeout(() => {
      if (mine === announced) announcement.textContent = words;
    }, 50);
  }

  function click(button, fields) {
    // The texts the fields held at the moment of the click, exactly.
    const texts = [toCore(button.id), toCore(fields[0]), toCore(fields[1])];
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
      const words = core._rechner_announcement();
      announce(decoder.decode(core.HEAPU8.subarray(words, words + core._rechner_announcement_size())));
    } else {
      const breaks = new Uint32Array(core.HEAPU8.buffer, core._rechner_report_breaks(), core._rechner_report_break_count());
      showReport(fromCore16(core._rechner_report_shown(), core._rechner_report_shown_size()), Array.from(breaks),
        core.UTF8ToString(core._rechner_error_class()), button, true);
    }
  }

  function loadFailure(button) {
    const text = location.protocol === 'file:' ? report.dataset.noServer : report.dataset.noCore;
    showReport(text, [], '', button, false);
  }

  for (const button of controls.querySelectorAll('button')) {
    button.addEventListener('click', () => {
      const fields = [x1.value, x2.value];
      whenReady(() => click(button, fields), () => loadFailure(button));
    });
  }

  // --- The error report ----------------------------------------------------------------------

  // The core's report rule gives the text the box shows (the ends of a very long text around an
  // ellipsis) and where a long word may break: there the page puts a <wbr>, no character, so
  // that what the browser copies is the text itself. Copying goes through the core as well: a
  // selection copies the whole text it stands for, Ctrl+C on the box without one the box.
  let fromCore = false;
  let returnFocus = null;

  // A screen reader hears the accessibility tree and the focus as two streams, and Orca with
  // Firefox reads the tree as it is when it comes to an event, not as it was then: when the focus
  // moved in the moment the report came or went, it found the focus already moved, took it for
  // known and said nothing (after OK about one time in six, when the report opened now and then).
  // So the focus moves a while after the report came or went; meanwhile it is on the box itself
  // (as it opens) or on no control (as it closes), and a click of the user's own in that time, or
  // the focus taken elsewhere, decides instead.
  // A key pressed meanwhile goes where the focus was going: Tab from the button, Space on OK.
  const SETTLE_MS = 300;
  let focusTurn = 0;
  let pendingMove = null;
  // `holder` has the focus meanwhile, else no element.
  function focusSoon(target, holder = null) {
    if (holder) holder.focus();
    else if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
    const turn = ++focusTurn;
    const move = () => {
      if (turn !== focusTurn) return;
      ++focusTurn;
      pendingMove = null;
      const at = document.activeElement;
      if (!at || at === document.body || at === holder) target.focus();
    };
    pendingMove = move;
    // Two frames: the tree's change has gone out before the time is counted.
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(move, SETTLE_MS)));
    // A page out of sight has no frames; nobody hears it either.
    setTimeout(move, SETTLE_MS + 1000);
  }
  document.addEventListener('pointerdown', () => { ++focusTurn; pendingMove = null; }, true);
  document.addEventListener('keydown', () => { if (pendingMove) pendingMove(); }, true);

  // `byCore`: the core's report, which it copies; else the page's own, shown whole.
  function showReport(shown, breaks, errorClass, button, byCore) {
    const parts = [];
    let from = 0;
    for (const at of breaks) {
      parts.push(shown.slice(from, at), document.createElement('wbr'));
      from = at;
    }
    parts.push(shown.slice(from));
    reportMessage.replaceChildren(...parts);
    fromCore = byCore;
    report.dataset.errorClass = errorClass;
    returnFocus = button;
    // Modal: the rest of the page is inert until it closes. The box itself has the focus first,
    // and what a screen reader says of it is its caption and message.
    report.showModal();
    focusSoon(reportOk, report);
  }

  function closeReport() {
    if (!report.open) return;
    report.close();
    focusBack();
  }
  function focusBack() {
    const button = returnFocus;
    returnFocus = null;
    if (button) focusSoon(button);
  }
  reportOk.addEventListener('click', closeReport);

  // Where a point of the selection stands in the shown text.
  function shownOffset(node, offset) {
    const range = document.createRange();
    range.setStart(reportMessage, 0);
    if (reportMessage.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_PRECEDING) return 0;
    if (!reportMessage.contains(node)) return reportMessage.textContent.length;
    range.setEnd(node, offset);
    return range.toString().length;
  }

  // On the document: Firefox sends a copy without a selection to the body, not to the focus.
  document.addEventListener('copy', (event) => {
    if (!report.open) return;
    const selection = document.getSelection();
    const range = selection.rangeCount ? selection.getRangeAt(0) : null;
    const selected = range && !range.collapsed && range.intersectsNode(reportMessage);
    let size;
    if (!fromCore) {
      if (selected) return;
      event.preventDefault();
      event.clipboardData.setData('text/plain', reportMessage.textContent);
      return;
    }
    if (selected) {
      size = core._rechner_report_copy_selection(shownOffset(range.startContainer, range.startOffset),
        shownOffset(range.endContainer, range.endOffset));
    } else {
      const caption = byId('report-caption').textContent;
      const pointer = core._malloc(2 * caption.length + 2);
      const units = new Uint16Array(core.HEAPU8.buffer, pointer, caption.length);
      for (let i = 0; i < caption.length; ++i) units[i] = caption.charCodeAt(i);
      size = core._rechner_report_copy_box(pointer, caption.length);
      core._free(pointer);
    }
    event.preventDefault();
    event.clipboardData.setData('text/plain', fromCore16(core._rechner_copied(), size));
  });
  // The report's keys, wherever the focus went while it is open (a click on its text leaves it on
  // no control). A Close key does what OK does; a Copy key is left to the browser, whose copy
  // comes to the handler above.
  const REPORT_KEYS = { c: 'C', C: 'C', Insert: 'Insert', Enter: 'Enter', Escape: 'Escape' };
  document.addEventListener('keydown', (event) => {
    if (!report.open || event.metaKey) return;
    const key = REPORT_KEYS[event.key];
    const held = heldModifiers(event);
    const rule = rules.reportKeys.find((r) => r.key === key && r.modifiers.join('+') === held);
    if (rule && rule.action === 'Close') {
      event.preventDefault();
      closeReport();
    }
  });
  // Escape, the dialog's own way to close, asks first: closed here, before the browser gives
  // the focus back itself in the frame the report leaves.
  report.addEventListener('cancel', closeReport);
  report.addEventListener('close', focusBack);

  // --- The keyboard --------------------------------------------------------------------------

  // The modifiers held, named and ordered as the rules name them ("Shift+Ctrl").
  function heldModifiers(event) {
    const held = { Shift: event.shiftKey, Ctrl: event.ctrlKey, Alt: event.altKey };
    return rules.modifiers.filter((name) => held[name]).join('+');
  }

  // Whether a control selects all of its text depends on what brought the focus: the keyboard
  // or the mouse.
  let byKeyboard = true;
  document.addEventListener('keydown', () => { byKeyboard = true; }, true);
  document.addEventListener('pointerdown', () => { byKeyboard = false; }, true);
  controls.addEventListener('focusin', (event) => {
    const reason = byKeyboard ? 'Keyboard' : 'Mouse';
    const kind = focusRules.get(event.target.id)?.kind;
    if (rules.selectsAll.some((r) => r.kind === kind && r.reason === reason)) event.target.select();
  });

  // The keyboard table: what a key does on a control of each kind; a key no row names is the
  // control's own (typing, the caret). A Click is the button's own activation by Enter and Space.
  const KEYS = { Tab: 'Tab', Enter: 'Enter', ' ': 'Space', Escape: 'Escape',
    ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down' };
  // WebKitGTK reports Shift+Tab with the key "Unidentified"; its code is still "Tab".
  const keyOf = (event) => KEYS[event.key] ?? (event.code === 'Tab' ? 'Tab' : undefined);
  function keyAction(event, kind) {
    const key = keyOf(event);
    if (!key || event.metaKey) return 'Toolkit';
    const held = heldModifiers(event);
    const rule = rules.keyboard.find((r) => r.kind === kind && r.key === key && r.modifiers.join('+') === held);
    return rule ? rule.action : 'Toolkit';
  }
  // In another page's frame, Tab at either end leaves the frame for the host page's controls.
  const framed = window.self !== window.top;

  controls.addEventListener('keydown', (event) => {
    const from = focusRules.get(event.target.id);
    if (!from) return;
    const action = keyAction(event, from.kind);
    if (action === 'Nothing') {
      // Enter or Space with Shift, Ctrl or Alt would otherwise still click a button.
      event.preventDefault();
    } else if (action === 'FocusNext' || action === 'FocusPrevious') {
      const to = from[action];
      // Going round from the last control to the first, or back from the first to the last.
      const order = rules.focus.indexOf(from);
      const at = rules.focus.findIndex((row) => row.name === to);
      const leaves = action === 'FocusNext' ? at <= order : at >= order;
      if (framed && leaves && keyOf(event) === 'Tab') return;
      event.preventDefault();
      byId(to).focus();
    }
  });

  // --- One line per field --------------------------------------------------------------------

  const lineBreaks = new Set(rules.lineBreaks);
  function firstLineEnd(text) {
    for (let i = 0; i < text.length; ++i) {
      if (lineBreaks.has(text.charCodeAt(i))) return i;
    }
    return -1;
  }

  // Whatever brings text in (a paste, a drop, an input method) passes here before it is shown;
  // of a text with line breaks only its first line stays. The rule needs no core, so that
  // what is typed while the core loads stays as typed, in order.
  for (const field of [x1, x2]) {
    field.addEventListener('beforeinput', (event) => {
      // An input method's text while it is composed cannot be held back; what it commits can.
      if (!event.cancelable || !event.inputType.startsWith('insert')) return;
      const text = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : null);
      if (text === null) return;
      const end = firstLineEnd(text);
      if (end < 0) return;
      event.preventDefault();
      // As typed text, so that undo takes it back.
      const line = text.slice(0, end);
      if (!document.execCommand('insertText', false, line)) {
        field.setRangeText(line, field.selectionStart, field.selectionEnd, 'end');
        field.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: line }));
      }
    });
  }

  // A guest in another page's frame takes no focus of its own accord.
  if (!framed) byId(rules.firstFocus).focus();

  // Offline after the first visit.
  // Once the page has loaded, so that the worker finds its files in the browser's cache.
  const registerWorker = () => {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // Not served where a service worker may run (plain http off localhost): online only.
    });
  };
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.protocol === 'http:')) {
    if (document.readyState === 'complete') registerWorker();
    else window.addEventListener('load', registerWorker);
  }
})();
