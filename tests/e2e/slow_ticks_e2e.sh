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

e2e_run app "$app" --slow-timer
pid=$E2E_PID
win=$(e2e_find_window "Quarrix window test") || true
[ -n "$win" ] || { echo "FAIL: no window"; cat "$E2E_WORK/app.err"; exit 1; }
e2e_wait_for_line "$E2E_WORK/app.out" "^ready" || fail "the program never said it was ready"
viewable() { xwininfo -id "$win" | grep -q IsViewable; }
wait_until 5 "the window is shown" viewable || :
xdotool key --window "$win" ctrl+n
if e2e_wait_for_line "$E2E_WORK/app.out" "^command 101$" 5; then
    ok "Ctrl+N arrives while every tick is late"
else
    fail "Ctrl+N never arrived: $(cat "$E2E_WORK/app.out")"
fi

kill -TERM "$pid"
ended() { ! kill -0 "$pid" 2> /dev/null; }
poll_until 5 ended || :
if kill -0 "$pid" 2> /dev/null; then
    fail "SIGTERM did not close the window"
else
    wait "$pid" && ok "SIGTERM closes the window and the program ends with 0" || fail "exit code $?"
fi

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all passed"
