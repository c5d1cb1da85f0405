#!/bin/sh
# Usage: step.sh STAGE LOG COMMAND...
# Runs one stage of the Makefile's commands with its output in LOG and prints one line for it;
# when the command fails, the whole log follows.
set -u
stage="$1"
log="$2"
shift 2
mkdir -p "$(dirname "$log")"
printf '%s: ' "$stage"
start=$(date +%s)
if "$@" > "$log" 2>&1; then
    echo "done in $(( $(date +%s) - start )) s"
else
    status=$?
    echo "failed (status $status); its output, also in $log:"
    cat "$log"
    exit "$status"
fi
