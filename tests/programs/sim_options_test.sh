#!/bin/sh
# The simulator's options: every bad number is refused with a message naming the option and
# status 2, before anything runs; numbers at the edges of their range are taken.
#
# Usage: sim_options_test.sh PATH/TO/quarrix-sim
set -u
sim="$1"
failures=0

# refused OPTION VALUE: the simulator must end with status 2 and say which option was bad.
refused() {
    out=$(timeout 10 "$sim" --duration 0 "$1" "$2" 2>&1 > /dev/null)
    status=$?
    if [ "$status" -ne 2 ]; then
        echo "FAIL: $1 \"$2\": status $status instead of 2"
        failures=$((failures + 1))
    elif ! printf '%s\n' "$out" | grep -q -- "bad $1 \"$2\""; then
        echo "FAIL: $1 \"$2\": the message does not name the option and the value: $out"
        failures=$((failures + 1))
    fi
}

# taken ARGS...: the simulator runs and ends with status 0.
taken() {
    if ! timeout 10 "$sim" --quiet "$@" > /dev/null 2>&1; then
        echo "FAIL: $* was not taken"
        failures=$((failures + 1))
    fi
}

for option in --seed --duration; do
    for value in -1 99999999999999999999 4294967296 12abc "" " 5" +5; do
        refused "$option" "$value"
    done
done
for value in -1:start 99999999999999999999:start 12abc:start :start 5:jump ""; do
    refused --command "$value"
done
for option in --mouse --joystick; do
    for value in -1:100 99999999999999999999:100 12abc:100 0:99999999999999999999 0:2147483648 \
                 0:12abc 0: 0:100, "" 100; do
        refused "$option" "$value"
    done
done

taken --seed 4294967295 --duration 0
taken --seed 0 --duration 50 --command 0:start --command 4294967295:pause
taken --duration 50 --mouse 0:-2147483648,10:2147483647
taken --duration 50 --joystick 0:-1000,20:1000

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
