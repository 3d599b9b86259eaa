#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A large file of JSON Lines cut into blocks by GNU parallel (--pipe), each block answered by a
# rechner-eval of its own, the answers put together in input order (--keep-order): the same
# bytes as one rechner-eval over the whole file, as the README shows it. Exit 77 (skipped) where
# GNU parallel is not installed.
#
#   tests/cli/gnu-parallel-keeps-order.sh path/to/rechner-eval
set -euo pipefail
eval_bin=$1
command -v parallel >/dev/null || { echo "GNU parallel is not installed (Debian: parallel)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# GNU parallel keeps its state under $HOME; the test's own, so nothing of the user's is touched.
export PARALLEL_HOME="$work/parallel-home"
mkdir -p "$PARALLEL_HOME"

# Every kind of answer, lines of different lengths, CRLF and a last line without its end.
awk 'BEGIN {
  for (i = 0; i < 60000; ++i) {
    k = i % 6
    if (k == 0) print "{\"op\":\"+\",\"x1\":\"" i "\",\"x2\":\"0,5\"}"
    if (k == 1) print "{\"op\":\"div\",\"x1\":\"" i "\",\"x2\":\"" (i % 5) "\"}"
    if (k == 2) print "{\"op\":\"*\",\"x1\":\"x" i "\",\"x2\":\"1\"}\r"
    if (k == 3) print i
    if (k == 4) print "{\"op\":\"/\",\"x1\":\"1e38\",\"x2\":\"0,0" i "\"}"
    if (k == 5) print ""
  }
  printf "{\"op\":\"mod\",\"x1\":\"7\",\"x2\":\"3\"}"
}' >"$work/cases"

"$eval_bin" --separator , --jobs 1 --jsonl <"$work/cases" >"$work/one"
parallel --will-cite --pipe --keep-order --block 400k -j 2 \
  "$eval_bin" --separator , --jobs 1 --jsonl <"$work/cases" >"$work/parts"
# The same, each part answered on two threads.
parallel --will-cite --pipe --keep-order --block 400k -j 2 \
  "$eval_bin" --separator , --jobs 2 --jsonl <"$work/cases" >"$work/parts-jobs"

lines=$(wc -l <"$work/one")
blocks=$(( $(stat -c %s "$work/cases") / (400 * 1024) + 1 ))
[[ $lines -eq 60001 ]] || { echo "one process gave $lines answers, not 60001"; exit 1; }
cmp "$work/one" "$work/parts" || { echo "GNU parallel's answers differ from one process's"; exit 1; }
cmp "$work/one" "$work/parts-jobs" || { echo "with --jobs 2 in each part, the answers differ"; exit 1; }
echo "same bytes: one process and GNU parallel --pipe --keep-order over about $blocks blocks"
