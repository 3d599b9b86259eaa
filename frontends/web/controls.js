// SPDX-License-Identifier: MIT
// The controls' own behaviour: the window's keyboard contract on each kind of control, the text
// selected as the focus comes, one line per field.

const byId = (id) => document.getElementById(id);
const controls = document.querySelector('.controls');
let rules = null;
// Where the focus goes from each control the keyboard reaches, by its id.
let focusRules = null;
let lineBreaks = null;

// The modifiers held, named and ordered as the rules name them ("Shift+Ctrl").
export function heldModifiers(event) {
  const held = { Shift: event.shiftKey, Ctrl: event.ctrlKey, Alt: event.altKey };
  return rules.modifiers.filter((name) => held[name]).join('+');
}

// Whether a control selects all of its text depends on what brought the focus: the keyboard
// or the mouse.
let byKeyboard = true;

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
export const framed = window.self !== window.top;

function firstLineEnd(text) {
  for (let i = 0; i < text.length; ++i) {
    if (lineBreaks.has(text.charCodeAt(i))) return i;
  }
  return -1;
}

// `fields`: the edit fields, each holding one line.
export function wireControls(pageRules, fields) {
  rules = pageRules;
  focusRules = new Map(rules.focus.map((row) => [row.name, row]));
  lineBreaks = new Set(rules.lineBreaks);

  document.addEventListener('keydown', () => { byKeyboard = true; }, true);
  document.addEventListener('pointerdown', () => { byKeyboard = false; }, true);
  controls.addEventListener('focusin', (event) => {
    const reason = byKeyboard ? 'Keyboard' : 'Mouse';
    const kind = focusRules.get(event.target.id)?.kind;
    if (rules.selectsAll.some((r) => r.kind === kind && r.reason === reason)) event.target.select();
  });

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

  // Whatever brings text in (a paste, a drop, an input method) passes here before it is shown;
  // of a text with line breaks only its first line stays. The rule needs no core, so that
  // what is typed while the core loads stays as typed, in order.
  for (const field of fields) {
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
}
