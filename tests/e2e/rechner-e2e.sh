#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the built calculator the way a user does, on a private virtual X display with a
# window manager: real mouse clicks at the controls' positions, real key presses, and the
# output field read back by selecting it and copying it to the clipboard.
#
#   rechner-e2e.sh RECHNER CASE
#
# CASE is one of
#   sum           2 + 3 shows "5,00"; closing the window ends the program with exit code 0; the
#                 window's class (WM_CLASS) is the desktop entry's StartupWMClass
#   error         both fields empty: an error report titled "rechner" appears, Return closes
#                 it, the output field keeps its earlier result, and the window works on
#   paste         "5\n" copied as from a terminal, pasted into x1: 5 + 1 shows "6,00"
#   command-line  Qt's options on the command line (-qwindowtitle Hallo, -qwindowgeometry,
#                 -style, -platform, -reverse) change nothing: "Form1" at 192,114, 696 x 480
#   hidden-title  a copy named ".hidden" gives its error reports an empty caption, empty for
#                 the window manager too (WM_NAME and _NET_WM_NAME)
#   long-path     a copy whose full path is longer than 255 characters takes its title from
#                 the path's first 255 characters
#   resolution    at "Xft.dpi: 192" the outer window stays 696 x 480 at 192,114 and the
#                 controls, twice as large, still compute
#   soak-memory   error reports opened by Space and closed by Return, as fast as X delivers
#                 them: after a warm-up of 300, another RECHNER_SOAK_REPORTS (default 10000)
#                 leave the resident memory within 64 KB of where it was
#   orca          the screen reader Orca, driven by keys alone as a blind user does: what Orca
#                 would speak (its debug output; the speech server has a module that synthesises
#                 nothing) names the window, each field by its label with its whole contents,
#                 each button, the result after Space with the focus staying on the button, the
#                 read-only output field, and an error report, with the focus back on the
#                 button after Return and after Escape
#   no-display    without any display: status 1 and one line on standard error that names the
#                 cause, among them Qt's Wayland plugin missing (no Xvfb)
#
# Every wait is bounded, and a watchdog ends the whole run well inside a minute (the soak's
# after its reports have had 25 ms each), so a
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

for tool in Xvfb openbox dbus-daemon xdotool xclip xprop xrdb; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
[[ -x "$rechner" ]] || { echo "FAIL: no executable at $rechner"; exit 1; }
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "FAIL: the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)"
  exit 1
fi

# Without any display: one line on standard error and status 1, not Qt's abort (134, core).
if [[ "$case_name" == no-display ]]; then
  check_failed_start() {  # WHAT, WORDS THE LINE MUST HOLD, then the environment changes for env
    local what=$1 words=$2 out rc lines
    shift 2
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
          timeout 20 "${program:-$rechner}" 2>&1 >/dev/null)
    rc=$?
    lines=$(printf '%s' "$out" | grep -c '')
    [[ $rc -eq 1 ]] || { echo "FAIL: $what: exit status $rc, expected 1; it wrote: $out"; exit 1; }
    [[ $lines -eq 1 && "$out" == "rechner: Das Fenster kann nicht geöffnet werden: "* ]] ||
      { echo "FAIL: $what: expected one line on standard error, got $lines: $out"; exit 1; }
    [[ "$out" == *"$words"* ]] || { echo "FAIL: $what: the line does not say \"$words\": $out"; exit 1; }
    echo "ok: $what: status 1, \"$out\""
  }
  check_failed_start "no DISPLAY, no WAYLAND_DISPLAY" "weder DISPLAY noch WAYLAND_DISPLAY" QT_QPA_PLATFORM=
  check_failed_start "a display that is not there" '":65432" ist nicht erreichbar' DISPLAY=:65432
  check_failed_start "an unknown platform" '"keine" (QT_QPA_PLATFORM)' QT_QPA_PLATFORM=keine
  check_failed_start "a display name over two lines" '":1?2" ist nicht erreichbar' DISPLAY=$':1\n2'
  check_failed_start "a Wayland display that is not there" '"rechner-fehlt" (WAYLAND_DISPLAY) ist nicht erreichbar' \
    WAYLAND_DISPLAY=rechner-fehlt XDG_RUNTIME_DIR=/nonexistent
  # Qt's Wayland plugin missing: a copy whose qt.conf shows Qt a plugin folder without it.
  work=$(mktemp -d "${TMPDIR:-/tmp}/rechner-e2e.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/bin" "$work/plugins/platforms"
  cp "$rechner" "$work/bin/rechner"
  printf '[Paths]\nPlugins=%s\n' "$work/plugins" >"$work/bin/qt.conf"
  program=$work/bin/rechner check_failed_start "only WAYLAND_DISPLAY, without Qt's Wayland plugin" \
    'fehlt Qts Plattform-Plugin "wayland" (Paket qt6-wayland)' WAYLAND_DISPLAY=wayland-0
  program=$work/bin/rechner check_failed_start "QT_QPA_PLATFORM=wayland, without Qt's Wayland plugin" \
    'fehlt Qts Plattform-Plugin "wayland" (Paket qt6-wayland)' QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0
  echo "PASS: $case_name"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rechner-e2e.XXXXXX")
xvfb_pid='' wm_pid='' bus_pid='' app_pid='' watchdog_pid='' marker_pid='' orca_pid='' a11y_bus_pid=''

cleanup() {
  local pid
  for pid in "$app_pid" "$orca_pid" "$a11y_bus_pid" "$marker_pid" "$wm_pid" "$xvfb_pid" "$bus_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  done
  for pid in "$app_pid" "$orca_pid" "$a11y_bus_pid" "$marker_pid" "$wm_pid" "$xvfb_pid" "$bus_pid" "$watchdog_pid"; do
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
soak_reports=${RECHNER_SOAK_REPORTS:-10000}
time_limit=50
[[ "$case_name" == soak-memory ]] && time_limit=$((50 + soak_reports / 25))
source "$(dirname "$0")/watchdog.sh"
start_watchdog "$time_limit"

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
# Starts PROGRAM [ARGS...] and waits for its window "Form1" ($window).
start_rechner() {
  LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$@" >"$work/rechner.log" 2>&1 &
  app_pid=$!
  wait_for_window Form1 15
  window=$found_window
  xdo windowactivate --sync "$window"
  echo "ok: the window \"Form1\" appeared"
}

# The outer window (frame included) as "X,Y WxH", from the client area and the frame's extents.
outer_geometry() {
  local left right top bottom info x y w h
  read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  # xdotool's position of a framed window is off by the frame; xwininfo's absolute one is not.
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  echo "$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
}

expect_outer_geometry() {
  local geometry
  geometry=$(outer_geometry)
  [[ "$geometry" == "192,114 696x480" ]] || fail "$1: the outer window is $geometry, expected 192,114 696x480"
  echo "ok: $1: the outer window is $geometry"
}

# Waits for a visible window of the calculator other than the main window ($found_window).
wait_for_report() {
  local i w
  for i in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      [[ "$w" != "$window" ]] && { found_window=$w; return 0; }
    done
    sleep 0.1
  done
  fail "no error report appeared within 10 s"
}

case "$case_name" in
  sum)
    start_rechner "$rechner"
    # Docks find the desktop entry by the class of WM_CLASS: it must be the entry's StartupWMClass.
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../../packaging/rechner.desktop.in")
    wm_class=$(xprop -id "$window" WM_CLASS)
    [[ -n "$entry_class" && "$wm_class" == "WM_CLASS(STRING) = \"rechner\", \"$entry_class\"" ]] ||
      fail "the window has $wm_class, the desktop entry StartupWMClass=$entry_class"
    echo "ok: the window's class is the desktop entry's StartupWMClass: $wm_class"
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
    start_rechner "$rechner"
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
  paste)
    start_rechner "$rechner"
    # What a terminal or a spreadsheet puts into the clipboard: the number and a line break.
    printf '5\n' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    marker_pid=$!
    sleep 0.3
    click_at "${EDT_X1[@]}"
    xdo key ctrl+a ctrl+v
    type_into "${EDT_X2[@]}" 1
    click_at "${BTN_PLUS[@]}"
    expect_output "6,00" "pasted \"5\\n\" x1+x2 1"
    read_field "${EDT_X1[@]}"
    [[ "$clipboard" == "5" ]] || fail "x1 holds \"$clipboard\" after the paste, expected \"5\""
    echo "ok: x1 holds \"5\" without the line break"
    close_and_check_exit
    ;;
  command-line)
    start_rechner "$rechner" -qwindowtitle Hallo -qwindowgeometry 300x200+0+0 -style windows \
      -platform offscreen -reverse
    timeout 2 xdotool search --name '^Hallo$' >/dev/null 2>&1 && fail "a window \"Hallo\" appeared"
    expect_outer_geometry "rechner -qwindowtitle Hallo …"
    type_into "${EDT_X1[@]}" 2
    type_into "${EDT_X2[@]}" 3
    click_at "${BTN_PLUS[@]}"
    expect_output "5,00" "2 x1+x2 3, controls where the description puts them"
    close_and_check_exit
    ;;
  hidden-title)
    cp "$rechner" "$work/.hidden"
    start_rechner "$work/.hidden"
    click_at "${BTN_PLUS[@]}"
    wait_for_report
    box=$found_window
    for property in WM_NAME _NET_WM_NAME; do
      value=$(xprop -id "$box" "$property")
      [[ "$value" =~ ^$property\([A-Z0-9_]+\)\ =\ (\"\")?$ ]] ||
        fail "the error report of .hidden has $value, expected an empty $property"
      echo "ok: the error report of .hidden has an empty caption: $value"
    done
    xdo windowactivate --sync "$box"
    xdo key Return
    close_and_check_exit
    ;;
  long-path)
    # A directory of 249 characters, then the name: the path's first 255 characters end in "RECHN".
    dir=$(realpath "$work")
    while ((${#dir} < 220)); do dir="$dir/$(printf 'v%.0s' $(seq 20))"; done
    dir="$dir/$(printf 'w%.0s' $(seq $((248 - ${#dir}))))"
    mkdir -p "$dir"
    cp "$rechner" "$dir/RECHNERMITLANGEMNAMEN.BIN"
    ((${#dir} == 249)) || fail "could not build the long path (${#dir})"
    start_rechner "$dir/RECHNERMITLANGEMNAMEN.BIN"
    click_at "${BTN_PLUS[@]}"
    wait_for_window Rechn 10
    echo "ok: the error report of a program at a path of $((${#dir} + 22)) characters is titled \"Rechn\""
    xdo windowactivate --sync "$found_window"
    xdo key Return
    close_and_check_exit
    ;;
  resolution)
    echo "Xft.dpi: 192" | xrdb -merge || fail "xrdb could not set Xft.dpi"
    start_rechner "$rechner"
    expect_outer_geometry "at 192 dpi"
    # The controls are twice as large; the fields and the first button are inside the window.
    type_into $((EDT_X1[0] * 2)) $((EDT_X1[1] * 2)) 7
    type_into $((EDT_X2[0] * 2)) $((EDT_X2[1] * 2)) 2
    click_at $((BTN_PLUS[0] * 2)) $((BTN_PLUS[1] * 2))
    # The output field lies beyond the right edge: six tabs from the button bring it into view.
    mark_clipboard
    for _ in 1 2 3 4 5 6; do xdo key Tab; done
    xdo key ctrl+a ctrl+c
    paste_clipboard
    [[ "$clipboard" == "9,00" ]] || fail "at 192 dpi the output field shows \"$clipboard\", expected \"9,00\""
    echo "ok: at 192 dpi 7 x1+x2 2 shows \"9,00\""
    if [[ -n "$screenshot" ]]; then
      import -silent -frame -window "$window" "$screenshot" || fail "no screenshot taken"
      echo "ok: screenshot saved to $screenshot"
    fi
    close_and_check_exit
    ;;
  soak-memory)
    start_rechner "$rechner"
    # Both fields empty: Space on x1+x2 opens a report, Return closes it. One xdotool for many
    # reports; a key that comes before the box has the focus is lost to the blocked window,
    # and the next one (Space on the box's OK) closes the box, so the chain never stalls.
    click_at "${BTN_PLUS[@]}"
    wait_for_report
    xdo windowactivate --sync "$found_window"
    xdo key Return
    reports() {
      local i args=()
      for ((i = 0; i < $1; i++)); do
        args+=(key --delay 0 space sleep 0.008 key --delay 0 Return sleep 0.008)
      done
      timeout $((10 + $1 / 40)) xdotool "${args[@]}" || fail "xdotool could not send the keys of $1 reports"
      sleep 0.5
    }
    rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
    reports 300
    before=$(rss)
    reports "$soak_reports"
    after=$(rss)
    [[ -n "$before" && -n "$after" ]] || fail "rechner ended during the reports"
    echo "figure: resident memory $before KB after the warm-up, $after KB after $soak_reports more reports ($((after - before)) KB)"
    ((after - before <= 64)) || fail "the resident memory grew by $((after - before)) KB over $soak_reports reports"
    # The chain may end with a box open (its last Return came too early): close it.
    for _ in $(seq 50); do
      box=''
      for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        [[ "$w" != "$window" ]] && box=$w
      done
      [[ -z "$box" ]] && break
      timeout 5 xdotool windowactivate --sync "$box" key Return 2>/dev/null
      sleep 0.2
    done
    [[ -z "$box" ]] || fail "an error report stayed open after the reports"
    # Still usable: the window computes.
    xdo windowactivate --sync "$window"
    type_into "${EDT_X1[@]}" 2
    type_into "${EDT_X2[@]}" 3
    click_at "${BTN_PLUS[@]}"
    expect_output "5,00" "2 x1+x2 3 after the reports"
    close_and_check_exit
    ;;
  orca)
    for tool in orca /usr/libexec/at-spi-bus-launcher /usr/lib/speech-dispatcher-modules/sd_dummy; do
      command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
    done
    # The speech server's module that synthesises nothing; it ends itself once Orca is gone.
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
    printf '%s\n' 'AddModule "dummy" "sd_dummy" ""' 'DefaultModule dummy' 'Timeout 5' \
      >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y-bus.log" 2>&1 &
    a11y_bus_pid=$!
    export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de
    # Orca writes its debug output in blocks; the test reads it while Orca runs, so line by line.
    mkdir -p "$work/orca-prefs"
    cat >"$work/orca-prefs/orca-customizations.py" <<'PY'
import orca.debug as debug
if debug.debugFile:
    debug.debugFile.flush()
    debug.debugFile = open(debug.debugFile.name, "a", buffering=1)
PY
    orca --replace --user-prefs="$work/orca-prefs" --debug-file="$work/orca.debug" >"$work/orca.log" 2>&1 &
    orca_pid=$!

    # What Orca said, one utterance a line, from the n-th on.
    spoken_from() {
      sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *{.*/\1/p" "$work/orca.debug" 2>/dev/null | tail -n "+$1"
    }
    heard=1
    # Waits (at most 10 s) until Orca has said each of the given texts, in this order, since
    # the last wait; what it said goes to $said.
    expect_speech() {
      local what=$1 i text rest found
      shift
      for i in $(seq 100); do
        said=$(spoken_from "$heard")
        rest=$said found=1
        for text in "$@"; do
          if [[ "$rest" == *"$text"* ]]; then rest=${rest#*"$text"}; else found=0; break; fi
        done
        if ((found)); then
          heard=$((heard + $(printf '%s\n' "$said" | grep -c '')))
          echo "ok: $what: Orca says $(printf '%s' "$said" | tr '\n' '|')"
          return 0
        fi
        kill -0 "$orca_pid" 2>/dev/null || { cat "$work/orca.log"; fail "Orca ended"; }
        sleep 0.1
      done
      fail "$what: Orca did not say $* ; it said: $(printf '%s' "$said" | tr '\n' '|')"
    }
    expect_speech "Orca started" "Bildschirmleser an."

    start_rechner "$rechner"
    expect_speech "the window and the first field" "Form1 Rahmen." "x1= Text."
    xdo type --delay 50 12
    xdo key Tab
    expect_speech "Tab to x2" "x2= Text."
    xdo type 3
    xdo key Tab
    expect_speech "Tab to the first button" "x1+x2 Druckknopf." "Summe von x1 und x2."
    xdo key space
    expect_speech "Space on x1+x2" "Benachrichtigung Ergebnis 15,00."
    # The focus stayed on x1+x2: the next Tab goes to x1-x2.
    xdo key Tab
    expect_speech "Tab after the result" "x1-x2 Druckknopf."
    for _ in 1 2 3 4; do xdo key Tab; done
    expect_speech "Tab to Rest" "Rest Druckknopf."
    xdo key Tab
    expect_speech "Tab to the output field, read whole" "Ergebnis nur lesbar Text." "15,00 ausgewählt."
    xdo key Tab
    expect_speech "Tab round to x1, read whole" "x1= Text." "12 ausgewählt."
    xdo key Tab
    expect_speech "Tab to x2" "x2= Text." "3 ausgewählt."
    xdo type 0
    for _ in 1 2 3 4; do xdo key Tab; done
    expect_speech "Tab to x1/x2" "x1/x2 Druckknopf."
    for close in Return Escape; do
      xdo key space
      expect_speech "Space on x1/x2 with x2 = 0" "Gleitkommadivision durch Null."
      [[ "$said" != *Benachrichtigung* ]] || fail "an error was announced as a result: $said"
      xdo key "$close"
      expect_speech "$close on the report" "x1/x2 Druckknopf."
    done
    # The output field kept the result.
    xdo key Tab Tab Tab
    expect_speech "Tab to the output field after the errors" "Ergebnis nur lesbar Text." "15,00 ausgewählt."
    close_and_check_exit
    ;;
  *)
    fail "unknown case \"$case_name\" (sum, error, paste, command-line, hidden-title, long-path, resolution, soak-memory, orca, no-display)"
    ;;
esac
echo "PASS: $case_name"
