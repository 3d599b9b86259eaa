// SPDX-License-Identifier: MIT
// The page's start: the core loading, the rules read, the form wired, the service worker.
import { loadCore, readSeparator, whenReady } from './core_interface.js';
import { showForm1 } from './form1.js';

// The rules the page realises without the core, written into it at build time.
const rules = JSON.parse(document.getElementById('rules').textContent);

loadCore();
window.addEventListener('languagechange', () => whenReady(readSeparator, () => {}));

showForm1(rules);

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
