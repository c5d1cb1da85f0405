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

# The scheduler's own count of the time the process's threads have run, in nanoseconds: finer
# than the clock ticks of /proc/PID/stat (10 ms), which a figure near 0.1 s needs.
run_ns() {
    cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%d\n", s }'
}

measure() {  # measure LABEL ARGS...
    label="$1"
    shift
    e2e_run "$label" "$app" "$@"
    pid=$E2E_PID
    e2e_find_window "Quarrix window test" > /dev/null
    e2e_wait_for_line "$E2E_WORK/$label.out" "^ready" > /dev/null
    sleep 1  # start-up is not what is measured
    before=$(e2e_cpu_seconds "$pid")
    before_ns=$(run_ns "$pid")
    sleep "$seconds"
    after=$(e2e_cpu_seconds "$pid")
    after_ns=$(run_ns "$pid")
    kill -TERM "$pid"
    wait "$pid" || true
    ticks=$(sed -n 's/^ticks //p' "$E2E_WORK/$label.out")
    awk -v l="$label" -v a="$after" -v b="$before" -v s="$seconds" -v t="$ticks" -v an="$after_ns" -v bn="$before_ns" \
        'BEGIN { printf "%-6s %6.3f s CPU in %d s (%s ticks handled in all; %.4f s run by the scheduler'"'"'s count)\n", l, a - b, s, t, (an - bn) / 1e9 }'
}

measure idle
measure timer --timer
