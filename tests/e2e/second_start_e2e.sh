#!/bin/sh
# A second start of SDL in one process (as tests do) on a real X server: the pointer moving over
# the rest of the screen, not over the window, still does not wake the program, as SDL's
# screen-wide raw pointer events are turned off on the new X connection too.
#
# Usage: second_start_e2e.sh WINDOW_E2E_APP
set -eu
app="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb

e2e_start_test_window "$app" --second-start
pid=$E2E_PID
win=$E2E_WIN
eval "$(xdotool getwindowgeometry --shell "$win")"
# A point well below and right of the window.
px=$((X + WIDTH + 50))
py=$((Y + HEIGHT + 50))

# How often the program's threads have been woken: their context switches.
wakes() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }
xdotool mousemove "$px" "$py"
sleep 0.2
before=$(wakes)
moves=100
# Relative moves: xdotool makes them through the XTest extension, as a real device's are (with
# raw events), where its absolute moves warp the pointer.
for _ in $(seq $((moves / 2))); do
    xdotool mousemove_relative 1 0
    xdotool mousemove_relative -- -1 0
done
after=$(wakes)
woken=$((after - before))
# Each move woke the program before; a few wakes may come from elsewhere.
[ "$woken" -lt $((moves / 5)) ] && ok "$moves pointer moves elsewhere woke the program $woken times" \
    || fail "$moves pointer moves elsewhere woke the program $woken times"

e2e_expect_sigterm_ends "$pid"

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all passed"
