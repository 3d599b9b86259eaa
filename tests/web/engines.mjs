// SPDX-License-Identifier: MIT
// The browsers the page's test runs in, each behind the same small page API (navigate, reload,
// evaluate, waitFor, click, clickAt, press, control, type, screenshot, the clipboard, console):
// Chromium over the DevTools protocol, Firefox over WebDriver BiDi, WebKitGTK over WebDriver.
import { Browser } from './devtools.mjs';
import { BidiBrowser } from './bidi.mjs';
import { WebDriverBrowser } from './webdriver.mjs';

export const ENGINES = {
  chromium: Browser,
  firefox: BidiBrowser,
  webkit: WebDriverBrowser,
};

// `acceptLanguage`: the browser's language, which navigator.language follows.
export function launch(engine, options) {
  const kind = ENGINES[engine];
  if (!kind) throw new Error(`no engine ${JSON.stringify(engine)} (one of ${Object.keys(ENGINES).join(', ')})`);
  return kind.launch(options);
}
