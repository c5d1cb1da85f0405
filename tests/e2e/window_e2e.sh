#!/bin/sh
# The window system on a real X server: the test window appears at its place with the game's size,
# xdotool's Ctrl+N and typed "p" arrive as commands 101 and 103 (a typed "P" does not), a click
# arrives in client coordinates, the screenshot shows the pixels where the window drew them, and a
# SIGTERM closes the window like a close request.
#
# Usage: window_e2e.sh WINDOW_E2E_APP
set -eu
app="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb

e2e_start_test_window "$app"
pid=$E2E_PID
win=$E2E_WIN
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 592 ] && [ "$HEIGHT" = 424 ] && ok "picture 592 x 424" || fail "picture is $WIDTH x $HEIGHT"
# The client area lies below the 19-pixel menu bar strip.
cx=$X
cy=$((Y + 19))

xdotool key --window "$win" ctrl+n
xdotool type --window "$win" p
xdotool type --window "$win" P
xdotool mousemove --window "$win" 300 219 click 1
e2e_wait_for_line "$E2E_WORK/app.out" "^click" 5 || true
out="$E2E_WORK/app.out"
[ "$(grep -c '^command 101$' "$out")" = 1 ] && ok "Ctrl+N is command 101" || fail "Ctrl+N: $(cat "$out")"
[ "$(grep -c '^command 103$' "$out")" = 1 ] && ok "typed p is command 103, typed P is not" || fail "p/P: $(cat "$out")"
grep -q '^char 80$' "$out" && ok "typed P arrives as a character" || fail "typed P: $(cat "$out")"
grep -q '^click 300,200$' "$out" && ok "click at client (300, 200)" || fail "click: $(grep click "$out" || echo none)"

# The blocks that Ctrl+N and p paint are on the screen.
painted() {
    e2e_screenshot after &&
        [ "$(e2e_pixel after $((cx + 105)) $((cy + 105)))" = "255 0 0" ] &&
        [ "$(e2e_pixel after $((cx + 220)) $((cy + 115)))" = "0 255 0" ]
}
poll_until 5 painted || :
check() {  # check NAME X Y "R G B": client point (X, Y)
    got=$(e2e_pixel after $((cx + $2)) $((cy + $3)))
    [ "$got" = "$4" ] && ok "$1 at client ($2, $3)" || fail "$1 at client ($2, $3): got $got, want $4"
}
check "red block of Ctrl+N" 105 105 "255 0 0"
check "red block's last pixel" 139 129 "255 0 0"
check "background right of it" 140 129 "0 0 96"
check "green block of p" 220 115 "0 255 0"
check "painted background" 400 300 "0 0 96"

e2e_expect_sigterm_ends "$pid"
grep -q '^ticks 0$' "$out" || fail "no orderly destruction: $(tail -1 "$out")"

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all passed"
