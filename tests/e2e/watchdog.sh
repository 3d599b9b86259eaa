# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts: start_watchdog SECONDS sends the script SIGUSR1 (which it
# traps, to fail and clean up) once SECONDS have passed, so a stuck run fails instead of hanging.
# The watchdog's pid goes to $watchdog_pid, for the script's cleanup to end it.
start_watchdog() {
  (
    exec </dev/null >/dev/null 2>&1
    sleep "$1" &
    sleep_pid=$!
    trap 'kill $sleep_pid; wait $sleep_pid; exit 0' TERM
    wait $sleep_pid && kill -USR1 $$
  ) &
  watchdog_pid=$!
}
