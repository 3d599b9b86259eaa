#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# rechner.exe as a user meets it: under wine, on a private virtual X display with a window
# manager, typed into and clicked with xdotool (real X key presses and clicks, through wine's
# keyboard and mouse handling), and read from outside by form_probe.exe, another Windows
# program on the same desktop (WM_GETTEXT on the controls, the message box's texts, the focus).
#
#   rechner-wine.sh SESSION RECHNER.EXE FORM_PROBE.EXE WINEPREFIX [DESCRIPTION_DUMP.EXE [QT_DUMP]]
#
# SESSION is one wine session with one user locale and resolution:
#   de      German user locale at 96 dpi: the window (place, outer size, empty fields, first
#           focus), the table of operations with ",", pasting text of several lines, each error
#           class with caption and message,
#           the output kept after an error, modality, Enter and Space, tab order and arrows,
#           the read-only output field that can be copied, closing with exit code 0; and the
#           realised form against the description (and against the Qt window's dump, QT_DUMP)
#   en      English user locale: the table with ".", "," rejected, the user's own separator
#           setting, and the caption of a renamed copy
#   dpi192  192 dpi: the outer window stays 696 x 480 while font and controls scale by one ratio
#
# wine is slow to start, so each session starts it once and runs many cases. Every wait is
# bounded, and a watchdog ends the whole session, so a missing window fails instead of hanging.
set -uo pipefail

session=${1:?usage: rechner-wine.sh SESSION RECHNER.EXE FORM_PROBE.EXE WINEPREFIX [DESCRIPTION_DUMP.EXE [QT_DUMP]]}
rechner=${2:?}
probe=${3:?}
prefix=${4:?}
# wine takes only an absolute prefix.
case $prefix in /*) ;; *) prefix=$(pwd)/$prefix ;; esac
description_dump=${5:-}
qt_dump=${6:-}
wine=${WINE64:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

for tool in Xvfb openbox xdotool xclip "$wine" "$wineserver"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

case $session in
  de) user_locale=de_DE.UTF-8 dpi=96 ;;
  en) user_locale=C dpi=96 ;;
  dpi192) user_locale=de_DE.UTF-8 dpi=192 ;;
  *) echo "FAIL: unknown session $session"; exit 1 ;;
esac
if [[ $user_locale == de_DE.UTF-8 ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "FAIL: the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rechner-wine.XXXXXX")
xvfb_pid='' wm_pid='' app_pid='' watchdog_pid='' failures=0

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine takes the user's locale from the environment when its server starts.
unset LC_ALL LC_CTYPE LC_MESSAGES LC_NUMERIC WAYLAND_DISPLAY
export LANG=$user_locale

probe_in=''
cleanup() {
  [[ -n "$probe_in" ]] && exec {probe_in}>&-
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null
  local pid
  for pid in "$wm_pid" "$xvfb_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The whole session, wine's first start in a new prefix included, ends within 150 s.
# Its sleep must not hold the test's output open once the session is over.
(sleep 150 </dev/null >/dev/null 2>&1; echo "FAIL: the session took longer than 150 s"; kill -TERM $$) &
watchdog_pid=$!

# A display number of its own, drawn again when taken.
for _ in 1 2 3; do
  : >"$work/display"
  Xvfb ":$((1000 + RANDOM % 30000))" -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp \
    3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -s "$work/display" ]] && break
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=''
done
[[ -n "$xvfb_pid" ]] || { echo "FAIL: could not start Xvfb"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done

# A server of this prefix left from elsewhere has another display and locale.
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
if [[ ! -f "$prefix/system.reg" ]]; then
  "$wine" wineboot --init </dev/null >/dev/null 2>&1
fi

# The probe answers one line per question (see form_probe.cpp).
mkfifo "$work/probe-in" "$work/probe-out"
"$wine" "$probe" <"$work/probe-in" >"$work/probe-out" 2>/dev/null &
exec {probe_in}>"$work/probe-in" {probe_out}<"$work/probe-out"
answer=''
ask() {
  printf '%s\n' "$*" >&"$probe_in"
  IFS= read -r -t 30 answer <&"$probe_out" || answer='(no answer from the probe)'
}
expect() {  # WHAT EXPECTED: the last answer
  if [[ "$answer" == "$2" ]]; then ok "$1: $answer"; else fail "$1: expected \"$2\", got \"$answer\""; fi
}

ask set-dpi "$dpi"
[[ "$answer" == ok ]] || { echo "FAIL: could not set the resolution: $answer"; exit 1; }
if [[ $session == en ]]; then
  # An earlier session may have changed it and died before it put it back.
  ask set-decimal .
fi

start_rechner() {  # EXE
  "$wine" "$1" </dev/null >/dev/null 2>&1 &
  app_pid=$!
  ask find
  [[ "$answer" == ok ]] || { echo "FAIL: the window Form1 did not appear"; exit 1; }
}

click() {  # NAME: inside the control, as the mouse does it (a quarter in: at 192 dpi the right
           # half of a button may lie under the scroll bar)
  ask rect "$1"
  local l t r b
  read -r l t r b <<<"$answer"
  xdotool mousemove $((l + (r - l) / 4)) $(((t + b) / 2)) click 1
}

key() { xdotool key --delay 30 "$@"; }

put() {  # NAME TEXT: the field's text replaced by typing
  click "$1"
  key End shift+Home BackSpace
  [[ -n "$2" ]] && xdotool type --delay 15 -- "$2"
  ask wait-text "$1" "$2"
  [[ "$answer" == "$2" ]] || fail "typing \"$2\" into $1 gave \"$answer\""
}

button_of() {  # OP
  case $1 in
    +) echo btnPlus ;; -) echo btnMinus ;; '*') echo btnMal ;; /) echo btnGeteilt ;;
    div) echo btnDivision ;; mod) echo btnRest ;;
  esac
}

run_cases() {  # "X1|OP|X2|RESULT" ...
  local row x1 op x2 expected
  for row in "$@"; do
    IFS='|' read -r x1 op x2 expected <<<"$row"
    put edtX1 "$x1"
    put edtX2 "$x2"
    click "$(button_of "$op")"
    ask wait-text edtAusgabe "$expected"
    expect "$x1 $op $x2" "$expected"
  done
}

# An error report: its caption, text, owner, and the window disabled behind it; Return
# closes it and the output field keeps what it showed.
expect_report() {  # WHAT CAPTION TEXT KEPT
  ask report
  expect "$1: report" "$2|$3|application|disabled"
  key Return
  ask wait-closed
  expect "$1: report closed by Return" closed
  ask text edtAusgabe
  expect "$1: output kept" "$4"
}

run_errors() {  # CAPTION "X1|OP|X2|MESSAGE" ...
  local caption=$1 row x1 op x2 message kept
  shift
  for row in "$@"; do
    IFS='|' read -r x1 op x2 message <<<"$row"
    ask text edtAusgabe
    kept=$answer
    put edtX1 "$x1"
    put edtX2 "$x2"
    click "$(button_of "$op")"
    expect_report "\"$x1\" $op \"$x2\"" "$caption" "$message" "$kept"
  done
}

walk() {  # WHAT KEYS EXPECTED: presses each key in turn, waiting for the focus to move on
  local keys expected got='' i
  read -r -a keys <<<"$2"
  read -r -a expected <<<"$3"
  for i in "${!keys[@]}"; do
    key "${keys[i]}"
    ask wait-focus "${expected[i]}"
    got+="${got:+ }$answer"
  done
  answer=$got
  expect "$1" "$3"
}

dump_form() {  # FILE
  ask dump
  : >"$1"
  while [[ "$answer" != end && "$answer" != '(no answer from the probe)' ]]; do
    echo "$answer" >>"$1"
    IFS= read -r -t 30 answer <&"$probe_out" || answer='(no answer from the probe)'
  done
}

close_and_expect_exit_zero() {
  local id status
  id=$(xdotool search --name '^Form1$' | head -n1)
  xdotool windowactivate --sync "$id" key alt+F4 2>/dev/null
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program did not end when its window was closed"
  else
    wait "$app_pid"
    status=$?
    app_pid=''
    [[ $status -eq 0 ]] && ok "closed with Alt+F4: exit code 0" || fail "exit code $status after closing"
  fi
}

case $session in
de)
  start_rechner "$rechner"
  dump_form "$work/win32.dump"
  # The window as described: place and outer size, caption, every control, empty fields.
  head -n1 "$work/win32.dump" | { read -r answer; expect "the window" 'form Form1 192 114 696 480 "Form1"'; }
  # Names and descriptions are what the system's accessibility answers. Without Direct
  # Annotation (wine's oleacc has none) the names still come from the proxies' own rules, but a
  # description has no other way: then the descriptions are left out of the comparison.
  ask annotations
  annotations=$answer
  if [[ $annotations == supported ]]; then
    ok "accessible names and descriptions by Direct Annotation"
    unannotated() { cat "$1"; }
  else
    echo "note: this system's accessibility takes no annotations ($annotations): the descriptions are not compared"
    unannotated() { sed -E '/^control /s/ "([^"\\]|\\.)*"$/ ""/' "$1"; }
  fi
  if [[ -n "$description_dump" ]]; then
    "$wine" "$description_dump" 2>/dev/null | tr -d '\r' >"$work/description.full"
    unannotated "$work/description.full" >"$work/description.dump"
    if diff -u "$work/description.dump" "$work/win32.dump"; then
      ok "the Win32 window realises the description ($(grep -c '^control' "$work/win32.dump") controls)"
    else
      fail "the Win32 window differs from the description (diff above)"
    fi
    if [[ -n "$qt_dump" ]]; then
      QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8 "$qt_dump" 2>/dev/null >"$work/qt.full"
      unannotated "$work/qt.full" >"$work/qt.dump"
      if diff -u "$work/qt.dump" "$work/win32.dump"; then
        ok "the Qt window and the Win32 window realise the same controls"
      else
        fail "the Qt window and the Win32 window differ (diff above)"
      fi
    fi
  fi
  ask focus
  expect "first focus" edtX1

  # Tab order, forward with wrapping and backward; a field reached by keyboard selects its
  # whole text, so typing replaces it.
  put edtX1 12
  walk "Tab from edtX1" "Tab Tab Tab Tab Tab Tab Tab Tab Tab" \
    "edtX2 btnPlus btnMinus btnMal btnGeteilt btnDivision btnRest edtAusgabe edtX1"
  walk "Shift+Tab from edtX1" "shift+Tab shift+Tab shift+Tab" "edtAusgabe btnRest btnDivision"
  key Tab Tab Tab
  xdotool type --delay 15 7
  ask wait-text edtX1 7
  expect "a field reached by Tab selects all" 7
  # Arrow keys on a button move through the tab order.
  key Tab Tab Tab Tab
  ask wait-focus btnMal
  walk "arrows from btnMal" "Right Down Right Left Up Up Up Up" \
    "btnGeteilt btnDivision btnRest btnDivision btnGeteilt btnMal btnMinus btnPlus"

  ask listen
  expect "listening to the announcements" ok
  run_cases \
    "0,1|+|0,2|0,30" "1e20|+|1|1,00000002004088E20" "5|-|7,5|-2,50" "-0,5|-|0,25|-0,75" \
    "2,5|*|4|10,00" "1,5|*|-3|-4,50" "1|/|3|0,33" "2|/|8|0,25" \
    "7|div|2|3" "-7,9|div|2|-3" "7|mod|3|1" "-7|mod|3|-1"

  # Every result is announced, by the output field's name and the result, the same one twice too.
  ask announcements
  expect "the twelve results announced" "12 Ergebnis -1"
  click btnRest
  ask wait-text edtAusgabe -1
  ask announcements
  expect "the same result again announced again" "13 Ergebnis -1"

  # No default button: Enter in a field runs nothing; Enter and Space on a focused button run it.
  put edtX1 6
  put edtX2 3
  click edtX2
  key Return
  sleep 0.5
  ask text edtAusgabe
  expect "Enter in a field runs nothing" "-1"
  ask no-report
  expect "Enter in a field opens nothing" none
  click edtX2
  key Tab Tab Return
  ask wait-text edtAusgabe 3,00
  expect "Enter on btnMinus" 3,00
  key shift+Tab space
  ask wait-text edtAusgabe 9,00
  expect "Space on btnPlus" 9,00

  # A field keeps the first line of what is pasted into it, whatever ends the line; what stood
  # around the caret stays.
  for row in '5\n|5' '1\r\n2|1' '7\xe2\x80\xa88|7' '3\x0b4|3'; do
    printf '%b' "${row%|*}" | xclip -selection clipboard
    click edtX1
    key End shift+Home ctrl+v
    ask wait-text edtX1 "${row#*|}"
    expect "pasted \"${row%|*}\"" "${row#*|}"
  done
  printf '%b' '0\n9' | xclip -selection clipboard
  put edtX1 12
  key Left ctrl+v
  ask wait-text edtX1 102
  expect "pasted \"0\\n9\" between 1 and 2" 102

  run_errors rechner \
    "abc|*|1|'abc' ist kein gültiger Gleitkommawert." \
    "1|+|0,5.|'0,5.' ist kein gültiger Gleitkommawert." \
    "1|/|0|Gleitkommadivision durch Null." \
    "0|/|0|Ungültige Gleitkommaoperation." \
    "1e38|*|10|Gleitkommaüberlauf." \
    "1|div|0|Division durch Null." \
    "-2147483648|div|-1|Integerüberlauf." \
    "|mod||'' ist kein gültiger Gleitkommawert."

  # A paste longer than the system's default limit of a field (30000 characters) arrives whole.
  head -c 40000 /dev/zero | tr '\0' 7 | xclip -selection clipboard
  click edtX2
  key End shift+Home ctrl+v
  for _ in $(seq 50); do
    ask text edtX2
    answer=${#answer}
    [[ $answer == 40000 ]] && break
    sleep 0.1
  done
  expect "a paste of 40000 characters" 40000

  # A million characters in a field: the report quotes them shortened, and fits on the screen.
  ask fill edtX1 1000000 a
  expect "a million characters in x1" 1000000
  click btnPlus
  ask report
  [[ "$answer" == "rechner|'aaaa"*"' ist kein gültiger Gleitkommawert.|application|disabled" ]] &&
    ok "the report of a million characters: ${answer:0:30}…${answer: -60}" ||
    fail "the report of a million characters: ${answer:0:200}"
  ask length
  [[ "$answer" =~ ^1[0-9]{3}\ on\ the\ screen$ ]] && ok "its text shown: $answer" || fail "its text shown: $answer"
  key Return
  ask wait-closed
  expect "the long report closed" closed

  # Modal: while a report is open, a click on Form1's button does nothing.
  put edtX1 1
  put edtX2 x
  click btnPlus
  ask report
  expect "report before the click" "rechner|'x' ist kein gültiger Gleitkommawert.|application|disabled"
  click btnRest
  click edtX2
  xdotool type --delay 15 5
  sleep 0.5
  ask no-report
  expect "clicks and typing behind the report" "rechner|'x' ist kein gültiger Gleitkommawert.|application|disabled"
  ask text edtX2
  expect "x2 untouched behind the report" x
  key Return
  ask wait-closed
  expect "report closed" closed
  ask focus
  expect "focus back on the button after the report" btnPlus
  ask text edtAusgabe
  expect "output kept after the report" 9,00

  # Read-only output: typing changes nothing; its text can be selected and copied.
  click edtAusgabe
  xdotool type --delay 15 5
  key BackSpace
  sleep 0.3
  ask text edtAusgabe
  expect "typing into the output field" 9,00
  key End shift+Home ctrl+c
  sleep 0.5
  answer=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  expect "the output field's text copied" 9,00

  close_and_expect_exit_zero
  ;;

en)
  start_rechner "$rechner"
  run_cases \
    "0.1|+|0.2|0.30" "10|-|0.25|9.75" "1.5|*|2|3.00" "10|/|4|2.50" "9.9|div|2|4" "17|mod|5|2"
  run_errors rechner "0,5|+|1|'0,5' ist kein gültiger Gleitkommawert."
  close_and_expect_exit_zero

  # The separator is the user's setting, not only the locale's default. (The program also
  # reads it again when told that the regional settings changed, but wine keeps a process's
  # settings from its start, so here the change shows at the next start.)
  ask set-decimal ,
  expect "decimal separator set to ," ok
  start_rechner "$rechner"
  run_cases "0,5|+|0,25|0,75"
  close_and_expect_exit_zero
  ask set-decimal .

  # The caption of the reports follows the executable's name.
  copy="$work/RECHNER-Kopie.v2.EXE"
  cp "$rechner" "$copy"
  start_rechner "$copy"
  run_errors Rechner-kopie "a|+|1|'a' ist kein gültiger Gleitkommawert."
  close_and_expect_exit_zero
  ;;

dpi192)
  start_rechner "$rechner"
  dump_form "$work/win32.dump"
  cat "$work/win32.dump"
  head -n1 "$work/win32.dump" | { read -r answer; expect "the window at 192 dpi" 'form Form1 192 114 696 480 "Form1"'; }
  # Every control scaled by one ratio h / 13 (h the height of "0" in the scaled font),
  # rounded half up; the font is larger, so h is too.
  if [[ -n "$description_dump" ]]; then
    "$wine" "$description_dump" 2>/dev/null | tr -d '\r' >"$work/description.dump"
    scale=''
    for h in $(seq 14 40); do
      awk -v h="$h" '
        function s(v) { return int((v * h + 6) / 13) }
        NR == FNR { if ($1 == "control" && $3 != "Label") want[$2] = s($4) " " s($5) " " s($6) " " s($7); next }
        $1 == "control" && $3 != "Label" && want[$2] != $4 " " $5 " " $6 " " $7 { bad = 1 }
        END { exit bad }' "$work/description.dump" "$work/win32.dump" && { scale=$h; break; }
    done
    [[ -n "$scale" ]] && ok "every control scaled by $scale/13" || fail "the controls are not scaled by one ratio"
  fi
  run_cases "0,1|+|0,2|0,30"
  close_and_expect_exit_zero
  ;;
esac

ask set-dpi 96
ask quit
if ((failures)); then
  echo "FAIL: $session: $failures failures"
  exit 1
fi
echo "PASS: $session"
