#!/bin/sh
# The real game at a display scale in a 3840 x 2160 screen (Xvfb), driven by xdotool: by itself it
# picks 3 there (a 1776 x 1272 window), with Scale=2 in its settings file 2 (1184 x 848); either
# way the window shows the picture of the unscaled game (592 x 424, menu bar included) with every
# pixel a block; a click on a scaled menu title opens its drop-down; the paddle follows the mouse.
#
# Usage: scale_e2e.sh BUILD_DIR
set -eu
game="$1/quarrix"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb 3840x2160x24
work="$E2E_WORK"

MENU=19   # the menu bar strip above the client area
pid=""
win=""
# start NAME [SCALE]: the game with a settings folder of its own, holding [Display] Scale=SCALE
# when given; sets pid and win.
start() {
    export XDG_CONFIG_HOME="$work/$1"
    mkdir -p "$XDG_CONFIG_HOME/quarrix"
    [ -z "${2:-}" ] || printf '[Display]\nScale=%s\n' "$2" > "$XDG_CONFIG_HOME/quarrix/quarrix.ini"
    # The pointer away from where the window opens, so that nothing is under it.
    xdotool mousemove 3000 2000
    e2e_run "$1" "$game"
    pid=$E2E_PID
    win=$(e2e_find_window "Velmor's Quarrix" 10)
    [ -n "$win" ] || { echo "FAIL: the game window ($1) did not appear"; exit 1; }
}
stop() {
    kill "$pid"
    wait "$pid" || true
    pid=""
}
size() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "${WIDTH}x${HEIGHT}"
}
size_is() { [ "$(size)" = "$1" ]; }
shot() {
    $IM/import -window "$win" "$work/$1.png"
}
# shows_scaled SMALL BIG N: whether a new shot BIG is shot SMALL with every pixel an N x N block
# (n: how many pixels differ).
shows_scaled() {
    shot "$2"
    $IM/convert "$work/$1.png" -sample "$(($3 * 100))%" "$work/$1-x$3.png"
    n=$($IM/compare -metric AE "$work/$1-x$3.png" "$work/$2.png" null: 2>&1 | sed 's/ .*//')
    [ "$n" = 0 ]
}
# steady NAME: a new shot NAME, not black in the middle, stays the same for 0.3 s (the fixed
# interval is the check).
steady() {
    shot "$1"
    sleep 0.3
    shot steady
    n=$($IM/compare -metric AE "$work/$1.png" "$work/steady.png" null: 2>&1 | sed 's/ .*//')
    [ "$n" = 0 ] && [ "$(count "$1" 200 150 200 100)" -gt 1000 ]
}
# unlike REF NAME: a new shot NAME differs from shot REF
unlike() {
    shot "$2"
    n=$($IM/compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed 's/ .*//')
    [ "$n" != 0 ]
}
# count NAME X Y W H: the coloured (not black) pixels of that rectangle of shot NAME
count() { e2e_count "$work" "$1" "$2" "$3" "$4" "$5" "r + g + b > 0"; }
# click X Y: a left click at that point of the window
click() {
    xdotool mousemove --window "$win" "$1" "$2"
    xdotool click 1
}
# paddle_at NAME X: a new shot NAME shows the paddle at screen x X (scale 2)
paddle_at() {
    shot "$1"
    p=$(count "$1" "$2" $(((358 + MENU) * 2)) 80 44)
    [ "$p" -gt 1600 ]
}

# The unscaled game for comparison: its title, then the "Game" menu clicked open.
start unscaled 1
size_is 592x424 && ok "Scale=1: 592 x 424" || fail "Scale=1: the window is $(size)"
wait_until 10 "the unscaled title is drawn" steady title-1 || :
click 10 9
wait_until 5 "the unscaled menu opens" unlike title-1 menu-1 || :
stop

# Scale=2 from the settings file; the game's own write at start keeps it.
start two 2
size_is 1184x848 && ok "Scale=2: 1184 x 848" || fail "Scale=2: the window is $(size)"
wait_until 10 "the title is the unscaled one doubled" shows_scaled title-1 title-2 2 && ok "title picture doubled" \
    || echo "  the last shot differs in $n pixels"
# The last screen pixel of the block of picture point (10, 9), on the "Game" title.
click 21 19
wait_until 5 "a click on the scaled menu title opens the menu, doubled" shows_scaled menu-1 menu-2 2 \
    && ok "a click on the scaled menu title opens the menu, doubled" || echo "  the last shot differs in $n pixels"
xdotool key --window "$win" Escape Escape
xdotool key --window "$win" ctrl+n
# Client point (200, 300) is screen point (400, 638) and its block; the paddle's top is at y 358.
xdotool mousemove --window "$win" 401 $(((300 + MENU) * 2 + 1))
wait_until 10 "paddle under screen x 401 (client x 200)" paddle_at paddle-200 400 && ok "paddle under screen x 401 (client x 200)" \
    || echo "  $p paddle pixels at client x 200"
xdotool mousemove --window "$win" 200 $(((300 + MENU) * 2))
wait_until 10 "the paddle follows the scaled mouse to client x 100" paddle_at paddle-100 200 || :
old=$(count paddle-100 360 $(((358 + MENU) * 2)) 120 44)
[ "$p" -gt 1600 ] && [ "$old" -lt 400 ] && ok "the paddle follows the scaled mouse to client x 100" \
    || fail "after the move: $p paddle pixels at client x 100, $old left at x 200"
stop
grep -q '^Scale=2$' "$work/two/quarrix/quarrix.ini" && ok "the settings file keeps Scale=2" \
    || fail "settings file: $(cat "$work/two/quarrix/quarrix.ini")"

# Automatic: 3 in this screen.
start automatic
size_is 1776x1272 && ok "automatic scale: 1776 x 1272" || fail "automatic scale: the window is $(size)"
wait_until 10 "the title is the unscaled one tripled" shows_scaled title-1 title-3 3 && ok "title picture tripled" \
    || echo "  the last shot differs in $n pixels"
stop

[ "$failures" = 0 ] && echo "all passed" || echo "$failures failed"
exit "$failures"
