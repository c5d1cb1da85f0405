#!/bin/sh
# The real game with its standard descriptors closed or its error output a pipe nobody reads,
# started where its settings folder is a file, so that it has a line to say at once: it shows
# its window, keeps running and ends on SIGTERM with status 0.
#
# Usage: descriptors_e2e.sh path/to/quarrix
set -eu
game="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"

# A configuration folder whose quarrix folder is a file: every settings change has a line to say.
mkdir -p "$work/config"
echo "not a folder" > "$work/config/quarrix"
export XDG_CONFIG_HOME="$work/config"

# ends PID: SIGTERM ends the game within 3 s; sets status to its exit status, or "running".
# (Not in a subshell: a child that ended stays a zombie there, and kill -0 still finds it.)
ends() {
    kill -TERM "$1" 2> /dev/null || true
    status=running
    for _ in $(seq 60); do
        if ! kill -0 "$1" 2> /dev/null || [ "$(cut -d' ' -f3 "/proc/$1/stat" 2> /dev/null)" = Z ]; then
            wait "$1" && status=0 || status=$?
            return
        fi
        sleep 0.05
    done
    kill -9 "$1"
}

# The error output a pipe whose reader ends at once: the first line meets a closed pipe.
sh -c '"$1" 2>&1 & echo $! > "$2"; wait $!; echo $? > "$3"' sh "$game" "$work/pipe.pid" "$work/pipe.status" | true &
for _ in $(seq 100); do
    [ -s "$work/pipe.pid" ] && break
    sleep 0.05
done
pid=$(cat "$work/pipe.pid")
E2E_PIDS="$E2E_PIDS $pid"
if [ -n "$(e2e_find_window "Velmor's Quarrix" 10)" ]; then
    ok "closed pipe: the window appeared"
else
    fail "closed pipe: no window within 10 s"
fi
kill -TERM "$pid" 2> /dev/null || true
for _ in $(seq 60); do
    [ -s "$work/pipe.status" ] && break
    sleep 0.05
done
status=$(cat "$work/pipe.status" 2> /dev/null || echo running)
[ "$status" = 0 ] && ok "closed pipe: status 0 after SIGTERM" || fail "closed pipe: status $status (141 is SIGPIPE)"


# All three standard descriptors closed.
"$game" <&- >&- 2>&- &
pid=$!
E2E_PIDS="$E2E_PIDS $pid"
if [ -n "$(e2e_find_window "Velmor's Quarrix" 10)" ]; then
    ok "closed descriptors: the window appeared"
else
    fail "closed descriptors: no window within 10 s"
fi
ends "$pid"
[ "$status" = 0 ] && ok "closed descriptors: SIGTERM ended it with status 0" \
    || fail "closed descriptors: after SIGTERM: $status"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
