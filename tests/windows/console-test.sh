#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# rechner-eval.exe under wine as a Windows user meets it (console_probe.exe looks at the console):
#   - in a console, whatever its code page (850, 437), it shows every character of its results,
#     reports, help and JSON Lines answers right: the console shows what the native evaluator
#     writes, "ungültiger" and "€" and "…" included; JSON Lines typed into the console arrive
#     as typed, and Ctrl+Z at the start of a line ends them; a report longer than one console
#     write keeps its characters whole;
#   - into a pipe, a file or NUL it writes the native evaluator's UTF-8 bytes;
#   - started from a console (the console shared with another process) it ends at once, and so
#     it does alone in a console without a window, or from a Unix terminal under wine;
#   - started alone in a console window (on a private Xvfb), as by a double-click, it says in
#     German what it is, shows its help (or the answer to its arguments) and waits for a key:
#     not ended by a second, nor by Shift, but by a key.
#
#   console-test.sh WINE_RUN PREFIX CONSOLE_PROBE.EXE RECHNER_EVAL.EXE NATIVE_RECHNER_EVAL
set -uo pipefail
wine_run=${1:?usage: console-test.sh WINE_RUN PREFIX CONSOLE_PROBE.EXE RECHNER_EVAL.EXE NATIVE_RECHNER_EVAL}
prefix=${2:?} probe=${3:?} eval_exe=${4:?} native=${5:?}
# Arguments beyond ASCII reach wine as UTF-8; the separator is given where a result has one.
export LC_ALL=C.UTF-8
for tool in Xvfb script "${WINE64:-/usr/lib/wine/wine64}"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
compare() {  # WHAT EXPECTED GOT
  if [[ "$2" == "$3" ]]; then
    ok "$1"
  else
    fail "$1: expected (-), got (+):"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed -n 's/^</  -/p; s/^>/  +/p'
  fi
}
wine() { timeout 120 "$wine_run" "$prefix" "$@"; }
# What the native evaluator writes, output and errors in one, then its exit status.
native_answer() {  # [--stdin TEXT] ARGS...
  local input=''
  if [[ ${1:-} == --stdin ]]; then input=$2; shift 2; fi
  printf '%s' "$input" | "$native" "$@" 2>&1
  echo "exit $?"
}

# --- In a console, as from a command prompt --------------------------------------------------
jsonl=$'{"op":"+","x1":"1,5","x2":"1"}\n{"op":"*","x1":"gültig?","x2":"1"}\n{"op":"/","x1":"1€","x2":"0"}\n'
while IFS='|' read -r codepage what args; do
  read -ra argv <<<"$args"
  input=()
  if [[ ${argv[0]:-} == --jsonl ]]; then input=(--stdin "$jsonl"); fi
  expected=$(native_answer "${input[@]}" "${argv[@]}")
  got=$(wine "$probe" shared "$codepage" "${input[@]}" "Z:$eval_exe" "${argv[@]}" | tr -d '\r')
  compare "console, code page $codepage: $what" "$expected" "$got"
done <<'END'
850|a report with ü|abc + 1
437|a report with ü|abc + 1
850|a report with a character of no OEM code page|1€ + 1
850|a result|--separator , 0,1 + 0,2
850|the help with …|--help
850|JSON Lines answers|--jsonl --separator ,
850|no arguments: the usage, and no wait for a key|
END

# A report longer than the pieces the output is written in: a character split between two of
# them still arrives whole.
long="x$(printf '€%.0s' $(seq 3000))"
expected=$(native_answer "$long" + 1)
got=$(wine "$probe" shared 850 "Z:$eval_exe" "$long" + 1 | tr -d '\r')
compare "console: a report of 9000 bytes, its € whole" "$expected" "$got"

# Typed into the console: each line echoed, then its answer; Ctrl+Z on a line of its own ends
# the input.
typed=()
expected=''
while IFS= read -r line; do
  typed+=("$line")
  expected+="$line"$'\n'"$(printf '%s\n' "$line" | "$native" --jsonl --separator ,)"$'\n'
done <<<"${jsonl%$'\n'}"
expected+=$'^Z\nexit 0'
got=$(wine "$probe" shared 850 --type "$(printf '%s\n' "${typed[@]}")"$'\n\x1a\n' "Z:$eval_exe" --jsonl --separator , \
      | tr -d '\r')
compare "console, code page 850: JSON Lines typed with ü and €, ended by Ctrl+Z" "$expected" "$got"

# --- Into a pipe, a file and NUL --------------------------------------------------------------
for args in "abc + 1" "1€ + 1" "--separator , 0,1 + 0,2" "--help"; do
  read -ra argv <<<"$args"
  expected=$("$native" "${argv[@]}" 2>&1 | od -An -tx1)
  got=$(wine "Z:$eval_exe" "${argv[@]}" </dev/null 2>&1 | od -An -tx1)
  compare "pipe: the native bytes of rechner-eval $args" "$expected" "$got"
  file=$(mktemp)
  wine "Z:$eval_exe" "${argv[@]}" </dev/null >"$file" 2>&1
  compare "file: the native bytes of rechner-eval $args" "$expected" "$(od -An -tx1 <"$file")"
  rm -f "$file"
done
printf '%s' "$jsonl" >"${TMPDIR:-/tmp}/console-test-$$.jsonl"
expected=$("$native" --jsonl --separator , <"${TMPDIR:-/tmp}/console-test-$$.jsonl" | od -An -tx1)
got=$(wine "Z:$eval_exe" --jsonl --separator , <"${TMPDIR:-/tmp}/console-test-$$.jsonl" 2>&1 | od -An -tx1)
rm -f "${TMPDIR:-/tmp}/console-test-$$.jsonl"
compare "pipe: the native bytes of the JSON Lines answers" "$expected" "$got"
# NUL is a character device as a console is, but takes bytes.
got=$(wine cmd /c "Z:${eval_exe//\//\\} --separator , 0,1 + 0,2 > NUL && echo written" </dev/null 2>&1 | tr -d '\r')
compare "NUL takes the output" "written" "$got"

# --- Alone in its console, as started by a double-click -------------------------------------
help=$("$native" --help)
prompt='Eine beliebige Taste schließt dieses Fenster.'
waited=$(printf '%s\n' "$prompt" "waits after a second" "waits after Shift")

# Without a window nobody can press a key: a console started with CREATE_NO_WINDOW, as build
# tools and services start programs, and the Unix terminal that wine gives a program of its own.
got=$(wine "$probe" alone --hidden "Z:$eval_exe" abc + 1 | tr -d '\r')
compare "alone in a console without a window: no wait" \
  "$("$native" abc + 1 2>&1; echo "ended without a key, exit 1")" "$got"
got=$(timeout 120 script -qec "$(printf '%q ' "$wine_run" "$prefix" "Z:$eval_exe" abc + 1)" /dev/null </dev/null | tr -d '\r')
status=$?
if [[ $status -eq 1 && "$got" == *"ist kein gültiger"* && "$got" != *Taste* ]]; then
  ok "wine in a Unix terminal: the answer, and no wait"
else
  fail "wine in a Unix terminal (exit $status, expected 1):"; printf '%s\n' "$got" | cat -v | sed 's/^/  | /'
fi

# A console window needs a display: a private Xvfb and a wine prefix that has only known it.
work=$(mktemp -d)
window_prefix=$prefix-window
xvfb_pid=''
cleanup() {
  WINEPREFIX=$window_prefix "$wineserver" -k 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
wine64=${WINE64:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until [[ -s "$work/display" ]]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { fail "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
  sleep 0.1
done
in_window() {
  DISPLAY=":$(head -n1 "$work/display")" WINEPREFIX=$window_prefix WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" timeout 180 "$wine64" "$@" </dev/null
}
in_window wineboot --init >"$work/wineboot.log" 2>&1 || { fail "wineboot failed: $(cat "$work/wineboot.log")"; exit 1; }

got=$(in_window "$probe" alone "Z:$eval_exe" | tr -d '\r')
first_line=${got%%$'\n'*}
if [[ "$first_line" == "rechner-eval rechnet ohne Fenster: "* && "$got" == *"$help"* ]]; then
  ok "a double-click: German words first, then the help"
else
  fail "a double-click shows no German introduction followed by the help:"; printf '%s\n' "$got" | sed 's/^/  | /'
fi
compare "a double-click: the prompt, and only a key ends it" "$waited"$'\n'"exit 0" \
  "$(printf '%s\n' "$got" | tail -n 4)"

got=$(in_window "$probe" alone "Z:$eval_exe" abc + 1 | tr -d '\r')
compare "alone with arguments: the answer, then the prompt, and only a key ends it" \
  "$("$native" abc + 1 2>&1; echo; printf '%s\n' "$waited" "exit 1")" "$got"

[[ $failures -eq 0 ]] || { echo "$failures check(s) failed"; exit 1; }
