#!/bin/sh
# Prints the CPU seconds the window test program uses in the real SDL backend under Xvfb: over 20 s
# with no timer running, and over 20 s with the 25 ms periodic timer running and its messages
# handled (a square moved on each tick). Not a test: it measures.
#
# Usage: measure_cpu.sh WINDOW_E2E_APP [SECONDS]
set -eu
app="$1"
seconds="${2:-20}"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb

measure() {  # measure LABEL ARGS...
    label="$1"
    shift
    e2e_run "$label" "$app" "$@"
    pid=$E2E_PID
    e2e_find_window "Quarrix window test" > /dev/null
    e2e_wait_for_line "$E2E_WORK/$label.out" "^ready" > /dev/null
    sleep 1  # start-up is not what is measured
    before=$(e2e_cpu_seconds "$pid")
    sleep "$seconds"
    after=$(e2e_cpu_seconds "$pid")
    kill -TERM "$pid"
    wait "$pid" || true
    ticks=$(sed -n 's/^ticks //p' "$E2E_WORK/$label.out")
    awk -v l="$label" -v a="$after" -v b="$before" -v s="$seconds" -v t="$ticks" \
        'BEGIN { printf "%-6s %6.3f s CPU in %d s (%s ticks handled in all)\n", l, a - b, s, t }'
}

measure idle
measure timer --timer
