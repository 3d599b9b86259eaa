#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator on Wayland: a private headless weston (pixman, no GPU, no input devices), on
# which rechner must start by itself with only WAYLAND_DISPLAY set (no DISPLAY), and tell the
# compositor its title "Form1", its app id (the desktop entry's name) and an outer size of
# 696 x 480. A screenshot of the output is saved. Then a QtTest binary, if given, runs on the
# same compositor.
#
#   rechner-wayland.sh RECHNER SOURCE-DIR [SCREENSHOT.png [TEST-BINARY]]
#
# Every wait is bounded, and a watchdog ends the whole run after 50 s.
set -uo pipefail

rechner=${1:?usage: rechner-wayland.sh RECHNER SOURCE-DIR [SCREENSHOT [TEST-BINARY]]}
source=${2:?usage: rechner-wayland.sh RECHNER SOURCE-DIR [SCREENSHOT [TEST-BINARY]]}
screenshot=${3:-}
test_binary=${4:-}

for tool in weston weston-screenshooter; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
app_id=$(sed -n 's/^set(RECHNER_APP_ID \(.*\))$/\1/p' "$source/CMakeLists.txt")
[[ -n "$app_id" ]] || { echo "FAIL: no RECHNER_APP_ID in $source/CMakeLists.txt"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rechner-wayland.XXXXXX")
weston_pid='' app_pid='' watchdog_pid=''
cleanup() {
  local pid
  for pid in "$app_pid" "$weston_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  done
  for pid in "$app_pid" "$weston_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in weston rechner; do
    [[ -s "$work/$log.log" ]] && { echo "--- $log (last lines) ---"; tail -n 20 "$work/$log.log"; }
  done
  exit 1
}
trap 'fail "the test ran out of time"' USR1
source "$(dirname "$0")/watchdog.sh"
start_watchdog 50

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
export WAYLAND_DISPLAY=rechner-test XDG_SESSION_TYPE=wayland LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8

# --debug lets weston-screenshooter take pictures; the compositor is this test's alone.
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --socket="$WAYLAND_DISPLAY" \
  --idle-time=0 --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] && grep -q "launching" "$work/weston.log" 2>/dev/null && break
  [[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] && sleep 0.3 && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] || fail "weston did not open $WAYLAND_DISPLAY"
echo "ok: a headless weston runs on $WAYLAND_DISPLAY"

# What the program asks of the compositor, from the Wayland protocol as it is sent.
WAYLAND_DEBUG=client "$rechner" >"$work/rechner.log" 2>&1 &
app_pid=$!
sent() { grep -o -- "-> xdg_$1([^)]*)" "$work/rechner.log" | tail -n 1; }
for _ in $(seq 150); do
  [[ "$(sent 'surface@[0-9]*\.set_window_geometry')" == *"(0, 0, 696, 480)" ]] && break
  kill -0 "$app_pid" 2>/dev/null || fail "rechner ended on Wayland"
  sleep 0.1
done
title=$(sent 'toplevel@[0-9]*\.set_title')
id=$(sent 'toplevel@[0-9]*\.set_app_id')
geometry=$(sent 'surface@[0-9]*\.set_window_geometry')
[[ "$title" == *'set_title("Form1")' ]] || fail "the window's title is ${title:-not set}, expected \"Form1\""
echo "ok: the title is \"Form1\""
[[ "$id" == *"set_app_id(\"$app_id\")" ]] || fail "the app id is ${id:-not set}, expected \"$app_id\""
echo "ok: the app id is \"$app_id\""
[[ "$geometry" == *"(0, 0, 696, 480)" ]] || fail "the window geometry is ${geometry:-not set}, expected 696 x 480"
echo "ok: the outer window is 696 x 480"

if [[ -n "$screenshot" ]]; then
  sleep 0.5
  (cd "$work" && timeout 10 weston-screenshooter >"$work/screenshooter.log" 2>&1) || fail "weston-screenshooter: $(cat "$work/screenshooter.log")"
  shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [[ -n "$shot" && "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "no screenshot was taken"
  mv "$shot" "$screenshot"
  echo "ok: screenshot saved to $screenshot"
fi

kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=''

if [[ -n "$test_binary" ]]; then
  # Under LeakSanitizer: Qt's Wayland clipboard keeps the last copied text, and libwayland-client
  # some proxies, past the end of the program (the test copies a report with Ctrl+C); the same
  # code of ours is checked for leaks on the offscreen platform.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 QT_QPA_PLATFORM=wayland \
    timeout 30 "$test_binary" >"$work/test.log" 2>&1
  rc=$?
  grep -E '^(PASS|FAIL|   |Totals)' "$work/test.log"
  ((rc == 0)) || fail "$(basename "$test_binary") ended with status $rc"
fi
echo "PASS: wayland"
