#!/bin/sh
# The simulator's options: every bad number is refused with a message naming the option and
# status 2, before anything runs; numbers at the edges of their range are taken; the file and
# folder options insist on a value, a relative --config is taken from the current folder, and
# output that cannot be written ends with status 1 and the reason.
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
# Only what the game can take: x as 16 signed bits, the joystick in thousandths.
for value in 0:32768 0:-32769 0:10,5:-2147483648 0:2147483647; do
    refused --mouse "$value"
done
for value in 0:1001 0:-1001 0:0,10:5000; do
    refused --joystick "$value"
done

taken --seed 4294967295 --duration 0
taken --seed 0 --duration 50 --command 0:start --command 4294967295:pause
taken --duration 50 --mouse 0:-32768,10:32767
taken --duration 50 --joystick 0:-1000,20:1000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The folder options insist on a value: nothing, an empty name or the next option is none.
for args in "--config" "--config --quiet" "--screen --quiet" "--window"; do
    # shellcheck disable=SC2086
    out=$(cd "$work" && timeout 10 "$sim" --duration 0 $args 2>&1 > /dev/null)
    status=$?
    if [ "$status" -ne 2 ] || ! printf '%s\n' "$out" | grep -q "^quarrix-sim: "; then
        echo "FAIL: $args: status $status, said: $out"
        failures=$((failures + 1))
    fi
done
out=$(timeout 10 "$sim" --duration 0 --config "" 2>&1 > /dev/null)
status=$?
[ "$status" -eq 2 ] && printf '%s\n' "$out" | grep -q "missing folder: --config" \
    || { echo "FAIL: --config \"\": status $status, said: $out"; failures=$((failures + 1)); }
[ -z "$(ls -A "$work")" ] || { echo "FAIL: an option name was taken as a file or folder: $(ls -A "$work")"; failures=$((failures + 1)); }

# A relative --config is taken from the current folder: the settings land there, and the
# user's own configuration folder (here a fake home) is never touched.
mkdir -p "$work/home" "$work/run"
if ! (cd "$work/run" && HOME="$work/home" XDG_CONFIG_HOME= timeout 10 "$sim" --quiet --duration 50 --config rel > /dev/null); then
    echo "FAIL: --config rel did not run"
    failures=$((failures + 1))
fi
[ -f "$work/run/rel/quarrix/quarrix.ini" ] || { echo "FAIL: --config rel: no settings file in ./rel"; failures=$((failures + 1)); }
[ -z "$(ls -A "$work/home")" ] || { echo "FAIL: --config rel: the home was written: $(find "$work/home")"; failures=$((failures + 1)); }

# Output that cannot be written: status 1 and a line saying why.
for args in "--duration 2000" "--help"; do
    # shellcheck disable=SC2086
    out=$(timeout 10 "$sim" $args 2>&1 > /dev/full)
    status=$?
    if [ "$status" -ne 1 ] || ! printf '%s\n' "$out" | grep -q "cannot write the output: No space left on device"; then
        echo "FAIL: $args > /dev/full: status $status, said: $out"
        failures=$((failures + 1))
    fi
done

# Output that an earlier write could not pass on while the last one gets through: a pipe of one
# page that holds a byte already and does not block takes no whole buffer of 4096 bytes, but the
# smaller rest at the end. The reason of the failed write is gone by then.
out=$(perl -e '
    use Fcntl;
    pipe(my $r, my $w) or die "pipe: $!";
    fcntl($w, 1031, 4096) or die "F_SETPIPE_SZ: $!";
    fcntl($w, F_SETFL, fcntl($w, F_GETFL, 0) | O_NONBLOCK) or die "O_NONBLOCK: $!";
    syswrite($w, "x") == 1 or die "write: $!";
    defined(my $pid = fork) or die "fork: $!";
    if ($pid == 0) { close $r; open(STDOUT, ">&", $w) or die "dup: $!"; exec @ARGV or exit 127 }
    close $w;
    waitpid($pid, 0);
    exit($? >> 8);
' timeout 10 "$sim" --duration 2000 2>&1)
status=$?
if [ "$status" -ne 1 ] || [ "$out" != "quarrix-sim: cannot write the output: write error" ]; then
    echo "FAIL: an earlier write failed: status $status, said: $out"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
