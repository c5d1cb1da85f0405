#!/bin/sh
# The real game where no display can be opened: no X server, no Wayland compositor, no video
# driver named. It must say so in one line on the error output and end with status 1 within a
# second, writing no settings. SDL's invisible drivers still serve whoever names them.
#
# Usage: no_display_e2e.sh PATH/TO/quarrix
set -eu
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A login session without a display still has its runtime folder; without one, the Wayland
# library prints a complaint of its own before the game's line.
mkdir -m 700 "$work/runtime" "$work/config"
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER \
        XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$@"
}

status=0
run timeout -s KILL 1 "$game" > "$work/out" 2> "$work/err" || status=$?
if [ "$status" -eq 137 ]; then
    fail "still running after a second"
elif [ "$status" -ne 1 ]; then
    fail "status $status instead of 1"
fi
lines=$(wc -l < "$work/err")
[ "$lines" -eq 1 ] || fail "$lines lines on the error output instead of one"
grep -q "No display could be opened" "$work/err" || fail "the error output does not say that no display could be opened"
grep -q "DISPLAY" "$work/err" && grep -q "WAYLAND_DISPLAY" "$work/err" \
    || fail "the error output does not name DISPLAY and WAYLAND_DISPLAY"
[ -z "$(ls -A "$work/config")" ] || fail "something was written: $(find "$work/config" -mindepth 1)"
[ -s "$work/out" ] && fail "something on the standard output: $(cat "$work/out")"
echo "--- error output:"
cat "$work/err"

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
