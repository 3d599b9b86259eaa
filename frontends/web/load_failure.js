// SPDX-License-Identifier: MIT
// The page when its modules cannot load: opened as a file (a browser loads modules only from a
// server) or a broken download. Then nothing computes, and a click says why in the report box,
// as it does when the core alone cannot load. A classic script, so that it runs where the
// modules do not; it does nothing when they load.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const start = document.querySelector('script[type="module"]');
  start.addEventListener('error', () => {
    performance.mark('rechner-failed');
    const report = byId('report');
    const reportOk = byId('report-ok');
    let returnFocus = null;
    const text = location.protocol === 'file:' ? report.dataset.noServer : report.dataset.noCore;
    for (const button of document.querySelectorAll('.controls button')) {
      button.addEventListener('click', () => {
        byId('report-message').textContent = text;
        report.dataset.errorClass = '';
        returnFocus = button;
        report.showModal();
        reportOk.focus();
      });
    }
    reportOk.addEventListener('click', () => report.close());
    report.addEventListener('close', () => {
      if (returnFocus) returnFocus.focus();
      returnFocus = null;
    });
    // A guest in another page's frame takes no focus of its own accord.
    if (window.self === window.top) byId(JSON.parse(byId('rules').textContent).firstFocus).focus();
  });
})();
