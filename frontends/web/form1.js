// SPDX-License-Identifier: MIT
// The form: already in the page (made at build time from Form1's description); here its buttons
// click through the core, the result goes to the output field, an error to the report box.
import { core, separator, toCore, fromCore16, whenReady } from './core_interface.js';
import { wireControls, framed } from './controls.js';
import { showReport, wireReportBox } from './report_box.js';
import { announce } from './announcement.js';

const byId = (id) => document.getElementById(id);
const controls = document.querySelector('.controls');
const x1 = byId('edtX1');
const x2 = byId('edtX2');
const output = byId('edtAusgabe');
const report = byId('report');
const decoder = new TextDecoder();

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

// The rules the page realises without the core, as the page holds them.
export function showForm1(rules) {
  for (const button of controls.querySelectorAll('button')) {
    button.addEventListener('click', () => {
      const fields = [x1.value, x2.value];
      whenReady(() => click(button, fields), () => loadFailure(button));
    });
  }
  wireReportBox(rules);
  wireControls(rules, [x1, x2]);

  // A guest in another page's frame takes no focus of its own accord.
  if (!framed) byId(rules.firstFocus).focus();
}
