#!/usr/bin/env bash
# Drives the built calculator the way a user does, on a private virtual X display with a
# window manager: real mouse clicks at the controls' positions, real key presses, and the
# output field read back by selecting it and copying it to the clipboard.
#
#   rechner-e2e.sh RECHNER CASE
#
# CASE is one of
#   sum    2 + 3 shows "5,00"; closing the window ends the program with exit code 0
#   error  both fields empty: an error report titled "rechner" appears, Return closes it,
#          the output field keeps its earlier result, and the window works on as before
#
# Every wait is bounded, and a watchdog ends the whole run well inside a minute, so a
# missing window or a stuck program fails the test instead of hanging it.
# With RECHNER_E2E_SCREENSHOT=FILE the sum case also saves a picture of the framed window
# after the calculation (that is how docs/screenshot.png is made).
set -uo pipefail

rechner=${1:?usage: rechner-e2e.sh RECHNER CASE}
case_name=${2:?usage: rechner-e2e.sh RECHNER CASE}
screenshot=${RECHNER_E2E_SCREENSHOT:-}

# Client-area positions of the controls (left, top) as the form description places them;
# the clicks go a few pixels inside.
EDT_X1=(96 40)
EDT_X2=(96 88)
BTN_PLUS=(272 40)
BTN_MAL=(272 152)
EDT_AUSGABE=(480 48)

for tool in Xvfb openbox dbus-daemon xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
[[ -x "$rechner" ]] || { echo "FAIL: no executable at $rechner"; exit 1; }
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "FAIL: the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rechner-e2e.XXXXXX")
xvfb_pid='' wm_pid='' bus_pid='' app_pid='' watchdog_pid='' marker_pid=''

cleanup() {
  local pid
  for pid in "$app_pid" "$marker_pid" "$wm_pid" "$xvfb_pid" "$bus_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  done
  for pid in "$app_pid" "$marker_pid" "$wm_pid" "$xvfb_pid" "$bus_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: the test ran out of time"; show_app_log; exit 1' USR1

show_app_log() {
  if [[ -s "$work/rechner.log" ]]; then
    echo "--- output of rechner ---"
    cat "$work/rechner.log"
  fi
}

fail() {
  echo "FAIL: $*"
  show_app_log
  exit 1
}

# Ends this script (through the USR1 trap, which cleans up) if the run takes too long.
(
  exec </dev/null >/dev/null 2>&1
  sleep 50 &
  sleep_pid=$!
  trap 'kill $sleep_pid; wait $sleep_pid; exit 0' TERM
  wait $sleep_pid && kill -USR1 $$
) &
watchdog_pid=$!

# --- a private display and a window manager -----------------------------------------------
# Keep the window manager and the program away from the user's own settings.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER

# A session bus of its own, as every desktop session has one: without it Qt's attempts to
# reach the bus end in a failed connection that libdbus never frees (seen under LeakSanitizer),
# and with the user's own bus the test would not be isolated.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 50); do
  [[ -s "$work/bus" ]] && break
  sleep 0.1
done
[[ -s "$work/bus" ]] || { cat "$work/dbus.log"; fail "no session bus started"; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")

stop_desktop() {
  local pid
  for pid in "$wm_pid" "$xvfb_pid"; do
    [[ -n "$pid" ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  done
  wm_pid='' xvfb_pid=''
}

# Starts Xvfb on a display number of its own and openbox on it. The number is drawn at
# random from a high range: Xvfb's own choice of a free number (-displayfd alone) raced with
# servers that other runs were starting and stopping at the same moment, and openbox then
# found no server. A number that is taken makes Xvfb stop at once, and we draw again.
start_desktop() {
  local i
  : >"$work/display"
  Xvfb ":$((1000 + RANDOM % 30000))" -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for i in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for i in $(seq 100); do
    xdotool get_num_desktops >/dev/null 2>&1 && return 0
    kill -0 "$wm_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

for attempt in 1 2 3; do
  start_desktop && break
  stop_desktop
done
if [[ -z "$wm_pid" ]]; then
  cat "$work/xvfb.log" "$work/openbox.log"
  fail "could not start Xvfb with openbox"
fi

# --- helpers --------------------------------------------------------------------------------
xdo() { timeout 10 xdotool "$@" || fail "xdotool $* did not succeed"; }

# Waits for a visible window with exactly this title; its id goes to $found_window.
wait_for_window() {
  found_window=$(timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  [[ -n "$found_window" ]] || fail "no window \"$1\" appeared within $2 s"
}

wait_until_gone() {
  local i
  for i in $(seq $((${2} * 10))); do
    timeout 5 xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" was still open after $2 s"
}

# Clicks a few pixels inside the control whose top-left corner is at the given client position.
click_at() { xdo mousemove --window "$window" $(($1 + 8)) $(($2 + 8)) click 1; }

# Replaces the text of a field by typing, as a user does after selecting the old text.
type_into() {
  click_at "$1" "$2"
  xdo key ctrl+a BackSpace
  [[ -n "$3" ]] && xdo type --delay 30 "$3"
}

stop_marker() {
  [[ -n "$marker_pid" ]] || return 0
  kill "$marker_pid" 2>/dev/null
  wait "$marker_pid" 2>/dev/null
  marker_pid=''
}

# Puts a marker into the clipboard, so that a copy that never happens is seen.
mark_clipboard() {
  local i
  clipboard_marker="(nichts kopiert $RANDOM)"
  stop_marker
  # xclip serves the marker until someone else takes the clipboard.
  printf '%s' "$clipboard_marker" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  marker_pid=$!
  for i in $(seq 20); do
    [[ "$(timeout 2 xclip -o -selection clipboard 2>/dev/null)" == "$clipboard_marker" ]] && return 0
    sleep 0.1
  done
  fail "could not set the clipboard"
}

# Pastes the clipboard into $clipboard (as soon as something replaced the marker).
paste_clipboard() {
  local i
  for i in $(seq 30); do
    clipboard=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
    [[ "$clipboard" != "$clipboard_marker" ]] && return 0
    sleep 0.1
  done
  clipboard="(nothing was copied)"
}

# Reads a field's text the way a user would take it: click into it, Ctrl+A, Ctrl+C, paste.
read_field() {
  mark_clipboard
  click_at "$1" "$2"
  xdo key ctrl+a ctrl+c
  paste_clipboard
}

expect_output() {
  read_field "${EDT_AUSGABE[@]}"
  [[ "$clipboard" == "$1" ]] || fail "$2: the output field shows \"$clipboard\", expected \"$1\""
  echo "ok: $2: the output field shows \"$clipboard\""
}

close_and_check_exit() {
  local i rc
  xdo windowactivate --sync "$window"
  xdo key alt+F4
  for i in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "rechner still runs 10 s after its window was closed"
  wait "$app_pid"
  rc=$?
  app_pid=''
  [[ $rc -eq 0 ]] || fail "rechner ended with exit code $rc, expected 0"
  echo "ok: closing the window ended rechner with exit code 0"
}

# --- the calculator -------------------------------------------------------------------------
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$rechner" >"$work/rechner.log" 2>&1 &
app_pid=$!
wait_for_window Form1 15
window=$found_window
xdo windowactivate --sync "$window"
echo "ok: the window \"Form1\" appeared"

case "$case_name" in
  sum)
    type_into "${EDT_X1[@]}" 2
    type_into "${EDT_X2[@]}" 3
    click_at "${BTN_PLUS[@]}"
    expect_output "5,00" "2 x1+x2 3"
    if [[ -n "$screenshot" ]]; then
      # Leave the focus on the first field, as after typing, for a calm picture.
      click_at "${EDT_X1[@]}"
      xdo key End
      sleep 0.5
      import -silent -frame -window "$window" "$screenshot" || fail "no screenshot taken"
      echo "ok: screenshot saved to $screenshot"
    fi
    close_and_check_exit
    ;;
  error)
    type_into "${EDT_X1[@]}" 2
    type_into "${EDT_X2[@]}" 3
    click_at "${BTN_PLUS[@]}"
    expect_output "5,00" "2 x1+x2 3"

    type_into "${EDT_X1[@]}" ''
    type_into "${EDT_X2[@]}" ''
    click_at "${BTN_PLUS[@]}"
    wait_for_window rechner 10
    box=$found_window
    echo "ok: an error report \"rechner\" appeared"
    # The report's text, copied as a user would to paste it into a mail.
    xdo windowactivate --sync "$box"
    mark_clipboard
    xdo key ctrl+c
    paste_clipboard
    [[ "$clipboard" == *"'' ist kein gültiger Gleitkommawert."* ]] ||
      fail "the error report's copied text is \"$clipboard\", expected the conversion error for the empty text"
    echo "ok: the error report says \"'' ist kein gültiger Gleitkommawert.\""
    xdo key Return
    wait_until_gone rechner 5
    echo "ok: Return closed the error report"
    xdo windowactivate --sync "$window"
    expect_output "5,00" "after the error"

    type_into "${EDT_X1[@]}" 7
    type_into "${EDT_X2[@]}" 2
    click_at "${BTN_MAL[@]}"
    expect_output "14,00" "7 x1*x2 2 after the error"
    close_and_check_exit
    ;;
  *)
    fail "unknown case \"$case_name\" (sum, error)"
    ;;
esac
echo "PASS: $case_name"
