// SPDX-License-Identifier: MIT
// The result said to a screen reader, through the page's live region.

const announcement = document.getElementById('announcement');

let announced = 0;
export function announce(words) {
  // Emptied first, so that the same result twice is announced twice.
  const mine = ++announced;
  announcement.textContent = '';
  setTimeout(() => {
    if (mine === announced) announcement.textContent = words;
  }, 50);
}
