// SPDX-License-Identifier: MIT
// The error report: a modal box with the core's text (or the page's own when the core could not
// load), OK, its keys, copying, and the focus that comes and goes with it.
import { core, fromCore16 } from './core_interface.js';
import { heldModifiers } from './controls.js';

const byId = (id) => document.getElementById(id);
const report = byId('report');
const reportMessage = byId('report-message');
const reportOk = byId('report-ok');
let rules = null;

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

// `byCore`: the core's report, which it copies; else the page's own, shown whole.
export function showReport(shown, breaks, errorClass, button, byCore) {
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

// Where a point of the selection stands in the shown text.
function shownOffset(node, offset) {
  const range = document.createRange();
  range.setStart(reportMessage, 0);
  if (reportMessage.compareDocumentPosition(node) & Node.DOCUMENT_POSITION_PRECEDING) return 0;
  if (!reportMessage.contains(node)) return reportMessage.textContent.length;
  range.setEnd(node, offset);
  return range.toString().length;
}

// The report's keys, wherever the focus went while it is open (a click on its text leaves it on
// no control). A Close key does what OK does; a Copy key is left to the browser, whose copy
// comes to the copy handler.
const REPORT_KEYS = { c: 'C', C: 'C', Insert: 'Insert', Enter: 'Enter', Escape: 'Escape' };

export function wireReportBox(pageRules) {
  rules = pageRules;
  document.addEventListener('pointerdown', () => { ++focusTurn; pendingMove = null; }, true);
  document.addEventListener('keydown', () => { if (pendingMove) pendingMove(); }, true);

  reportOk.addEventListener('click', closeReport);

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
}
