#!/bin/sh
# The real game where no display can be opened: no X server, no Wayland compositor, no video
# driver named. It must say so in one line on the error output and end with status 1 within a
# second, writing no settings. SDL's invisible drivers still serve whoever names them.
#
# Usage: no_display_e2e.sh PATH/TO/quarrix
set -eu
game="$1"
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A login session without a display has its runtime folder; a shell without one (su, a service)
# has none, and the Wayland library would say so before the game's line.
mkdir -m 700 "$work/runtime" "$work/config"
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER \
        XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$@"
}

# The game's start that must end at once with one line on the error output; $1 names the case.
expect_one_line() {
    label="$1"
    shift
    status=0
    "$@" > "$work/out" 2> "$work/err" || status=$?
    if [ "$status" -eq 137 ]; then
        fail "$label: still running after a second"
    elif [ "$status" -ne 1 ]; then
        fail "$label: status $status instead of 1"
    fi
    lines=$(wc -l < "$work/err")
    [ "$lines" -eq 1 ] || fail "$label: $lines lines on the error output instead of one"
    [ -z "$(ls -A "$work/config")" ] || fail "$label: something was written: $(find "$work/config" -mindepth 1)"
    [ -s "$work/out" ] && fail "$label: something on the standard output: $(cat "$work/out")"
    echo "--- $label, error output:"
    cat "$work/err"
}

for runtime in with without; do
    if [ "$runtime" = with ]; then
        expect_one_line "runtime folder" run timeout -s KILL 1 "$game"
    else
        expect_one_line "no runtime folder" run env -u XDG_RUNTIME_DIR timeout -s KILL 1 "$game"
    fi
    grep -q "No display could be opened" "$work/err" || fail "the error output does not say that no display could be opened"
    grep -q "DISPLAY" "$work/err" && grep -q "WAYLAND_DISPLAY" "$work/err" \
        || fail "the error output does not name DISPLAY and WAYLAND_DISPLAY"
done

# An X server that lets in only the holders of its cookie: the game, holding none, is refused and
# says that it is not authorised (the X library prints the server's reason before that line).
cookie="$work/cookie"
# One Xauthority entry: any address (family 0xFFFF), display "0", MIT-MAGIC-COOKIE-1, 16 bytes.
printf '\377\377\000\000\000\0010\000\022MIT-MAGIC-COOKIE-1\000\020quarrix-e2e-key!' > "$cookie"
Xvfb -displayfd 3 -auth "$cookie" -screen 0 800x600x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ -s "$work/display" ]; then
    status=0
    run DISPLAY=":$(tr -d '\n' < "$work/display")" XAUTHORITY="$work/no-cookies" timeout -s KILL 5 "$game" \
        > "$work/out" 2> "$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "refused by X: status $status instead of 1"
    grep -q "refuses this program: it is not authorised" "$work/err" \
        || fail "refused by X: the error output does not say that the game is not authorised"
    grep -q "set DISPLAY" "$work/err" && fail "refused by X: the error output asks to set DISPLAY"
    [ "$(grep -c "^No display\|refuses this program" "$work/err")" -eq 1 ] || fail "refused by X: not one line of the game's"
    echo "--- refused by X, error output:"
    cat "$work/err"
else
    fail "Xvfb with an authorisation file did not start"
fi

# Named, the invisible drivers are used: the game runs until it is told to end.
for driver in offscreen dummy; do
    rm -rf "$work/config" && mkdir "$work/config"
    status=0
    run SDL_VIDEODRIVER="$driver" timeout -s TERM 2 "$game" > /dev/null 2> "$work/err" || status=$?
    [ "$status" -eq 124 ] || fail "SDL_VIDEODRIVER=$driver: ended with status $status before it was told to: $(cat "$work/err")"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all passed"
