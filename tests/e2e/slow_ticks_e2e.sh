#!/bin/sh
# Ticks that take longer than their period to handle (a slow machine): every wait of the loop
# finds the next tick due, and the X server's input must still be read. xdotool's Ctrl+N arrives
# as command 101 and SIGTERM still closes the window.
#
# Usage: slow_ticks_e2e.sh WINDOW_E2E_APP
set -eu
app="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb

e2e_start_test_window "$app" --slow-timer
pid=$E2E_PID
win=$E2E_WIN
xdotool key --window "$win" ctrl+n
if e2e_wait_for_line "$E2E_WORK/app.out" "^command 101$" 5; then
    ok "Ctrl+N arrives while every tick is late"
else
    fail "Ctrl+N never arrived: $(cat "$E2E_WORK/app.out")"
fi

e2e_expect_sigterm_ends "$pid"

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all passed"
