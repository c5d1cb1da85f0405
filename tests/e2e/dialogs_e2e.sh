#!/bin/sh
# The real game in a real X server (Xvfb, no window manager), driven by xdotool: the About box is
# a window of the game's own, transient for the game window and centred on it; its OK button,
# Return and Escape close it; covering and uncovering the game window while it is open shows the
# game's picture again; one click on a menu title after F10 opens its drop-down while a game runs;
# after a game over an uncovered window shows the title; killing the game while the box is open
# leaves no window and no process behind, and SIGTERM while it is open ends the game as closing
# its window does.
#
# Usage: dialogs_e2e.sh BUILD_DIR
set -eu
build="$1"
game="$build/quarrix"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"


WIDTH=592
# shot NAME: the game window's picture (menu bar and client area) as NAME.png and NAME.rgb
shot() {
    $IM/import -window "$win" "$work/$1.png"
    $IM/convert "$work/$1.png" "rgb:$work/$1.rgb"
}
# pixel NAME X Y: "r g b" at picture point (X, Y)
pixel() {
    od -An -tu1 -j $(( ($3 * WIDTH + $2) * 3 )) -N3 "$work/$1.rgb" | tr -s ' ' | sed 's/^ //;s/ $//'
}
# differ A B X Y W H: how many pixels of the picture rectangle differ between two shots
differ() { e2e_differ "$work" "$@"; }
# yellow NAME: pixels of the game-over text's colour around where it is drawn
yellow() {
    $IM/convert "$work/$1.png" -crop "300x60+150+230" +repage txt:- | grep -c "#DCDC00" || true
}
box_window() { xdotool search --name '^About$' 2> /dev/null | head -1; }
box_shown() { box=$(box_window); [ -n "$box" ]; }
box_gone() { [ -z "$(box_window)" ]; }
wait_box() { poll_until 5 box_shown; }
wait_box_gone() { poll_until 3 box_gone; }
# same_as REF NAME X Y W H: a new shot NAME shows the rectangle as shot REF did
same_as() { shot "$2"; n=$(differ "$1" "$2" "$3" "$4" "$5" "$6"); [ "$n" = 0 ]; }
# unlike REF NAME X Y W H: a new shot NAME shows something else there
unlike() { shot "$2"; n=$(differ "$1" "$2" "$3" "$4" "$5" "$6"); [ "$n" != 0 ]; }
# steady NAME: the picture, not all black, stays the same for 0.3 s (the fixed interval is the
# check); NAME holds it.
steady() {
    shot "$1"
    sleep 0.3
    shot steady
    [ "$(differ "$1" steady 0 0 592 424)" = 0 ] && [ "$(pixel "$1" 300 200)" != "0 0 0" ]
}
# open_about: Help, then About... with real clicks; sets box. The drop-down is waited for below
# the Help title (where the title screen shows otherwise); once more after an Escape when no box
# came.
open_about() {
    for _ in 1 2; do
        xdotool mousemove --window "$win" 100 9 click 1
        poll_until 3 unlike title dropdown 100 22 40 18 || true
        xdotool mousemove --window "$win" 120 30 click 1
        wait_box && return 0
        xdotool key --window "$win" Escape
        poll_until 3 same_as title closed 100 22 40 18 || true
    done
    box=""
    return 1
}
# cover REF: maps a window over the top left of the game window (clear of the box), shoots it as
# covered once it shows over REF's picture, and takes it away
cover() {
    xlogo -geometry "120x100+$((gx + 10))+$((gy + 25))" &
    logo=$!
    E2E_PIDS="$E2E_PIDS $logo"
    poll_until 5 unlike "$1" covered 10 25 120 100 || true
    kill "$logo"
    wait "$logo" 2> /dev/null || true
}

e2e_run game "$game"
pid=$E2E_PID
win=$(e2e_find_window "Quarrix" 10)
[ -n "$win" ] || { echo "FAIL: no game window"; cat "$work/game.err"; exit 1; }
set -- $(e2e_window_origin "$win")
gx=$1
gy=$2
xdotool mousemove --window "$win" 300 200
wait_until 10 "the title screen is drawn" steady title || :

# The About box: the game's own window, transient for the game window and centred on it.
open_about || fail "Help > About... shows no box"
if [ -n "$box" ]; then
    transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed 's/.*# //')
    [ "$(printf '%d' "$transient")" = "$win" ] && ok "the box is transient for the game window" \
        || fail "WM_TRANSIENT_FOR is $transient, the game window is $win"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    bx=$X
    by=$Y
    bw=$WIDTH
    bh=$HEIGHT
    WIDTH=592
    dx=$(( (bx + bw / 2) - (gx + 592 / 2) ))
    dy=$(( (by + bh / 2) - (gy + 424 / 2) ))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] && ok "the box is centred on the game window" \
        || fail "the box's centre is off the game window's by $dx, $dy"
    # Its OK button, bottom centre.
    xdotool mousemove $((bx + bw / 2)) $((by + bh - 21)) click 1
    wait_box_gone && ok "its OK button closes it" || fail "the OK button leaves it open"
fi

# Return closes it; then the keyboard is the game's again: F10, Right, Right, Down, Return opens
# it again, and Escape closes it. (The box has the X focus: keys go to it without --window.)
xdotool mousemove --window "$win" 300 200
if open_about; then
    xdotool key Return
    wait_box_gone && ok "Return closes it" || fail "Return leaves it open"
    xdotool key --window "$win" F10 Right Right Down Return
    if wait_box; then
        ok "the keyboard reaches the game again and opens it from the menu"
        xdotool key Escape
        wait_box_gone && ok "Escape closes it" || fail "Escape leaves it open"
    else
        fail "after the box closed the keyboard does not reach the game's menu"
    fi
else
    fail "no box for Return"
fi

# While it is open the game window paints itself: uncovered, it shows its picture again.
xdotool mousemove --window "$win" 300 200
if open_about; then
    shot before
    cover before
    n=$(differ before covered 10 25 120 100)
    [ "$n" != 0 ] || fail "the covering window did not show over the game"
    wait_until 5 "uncovered under the open box, the game window shows its picture again" \
        same_as before uncovered 0 0 140 140 && ok "uncovered under the open box, the game window shows its picture again" \
        || echo "  the last shot differs in $n pixels"
    # Its OK button: under Xvfb without a window manager no key typed after the covering xlogo
    # reaches the box, though the X focus stays with it.
    eval "$(xdotool getwindowgeometry --shell "$box")"
    WIDTH=592
    xdotool mousemove $((X + bw / 2)) $((Y + bh - 21)) click 1
    wait_box_gone || fail "the box did not close after the cover test"
fi

# One click on a menu title after F10 opens its drop-down, while a game runs.
# (A game shows the first white box of the panel on the right.)
game_shown() { shot game; [ "$(pixel game 448 131)" = "255 255 255" ]; }
options_open() { shot f10; [ "$(pixel f10 52 30)" = "192 192 192" ]; }
game_over() { shot over; [ "$(yellow over)" -gt 50 ]; }
xdotool mousemove --window "$win" 5 300
xdotool key --window "$win" ctrl+n
wait_until 10 "a game starts" game_shown || :
xdotool key --window "$win" F10
xdotool mousemove --window "$win" 60 9
xdotool click 1
wait_until 5 "after F10 one click opens Options" options_open && ok "after F10 one click opens Options" \
    || echo "  the drop-down is not shown: $(pixel f10 52 30)"
xdotool key --window "$win" Escape Escape Escape
# Continue the paused game and let it end: the paddle stays at the left, missing every ball.
xdotool mousemove --window "$win" 5 300
xdotool key --window "$win" p
if wait_until 30 "the game ended" game_over; then
    ok "the game ended"
    cover over
    wait_until 5 "after a game over the uncovered window shows the title" same_as title uncovered 0 20 140 140 \
        && ok "after a game over the uncovered window shows the title" || echo "  the last shot differs in $n pixels"
fi

# Killed while the box is open, the game leaves nothing behind.
xdotool mousemove --window "$win" 300 200
if open_about; then
    children=$(pgrep -P "$pid" || true)
    kill -KILL "$pid"
    wait "$pid" 2> /dev/null || true
    wait_until 5 "no About window after SIGKILL" box_gone && ok "no About window after SIGKILL"
    [ -z "$(xdotool search --name Quarrix 2> /dev/null)" ] || fail "a game window outlives the game"
    left=""
    for c in $children; do
        kill -0 "$c" 2> /dev/null && left="$left $c"
    done
    [ -z "$left" ] && ok "no process outlives the game" || fail "processes left:$left"
    for c in $left; do kill -KILL "$c" 2> /dev/null || true; done
else
    fail "no box for the kill test"
fi

# SIGTERM while the box is open ends the box and then the game, as closing its window does.
e2e_run game2 "$game"
pid=$E2E_PID
win=$(e2e_find_window "Quarrix" 10)
[ -n "$win" ] || fail "no second game window"
[ -n "$win" ] && xdotool mousemove --window "$win" 300 200 && { wait_until 10 "the second title screen is drawn" steady title2 || :; }
if [ -n "$win" ] && open_about; then
    kill -TERM "$pid"
    status=0
    timeout 3 sh -c "while kill -0 $pid 2> /dev/null; do sleep 0.05; done" || status=1
    wait "$pid" 2> /dev/null && rc=0 || rc=$?
    [ "$status" = 0 ] && [ "$rc" = 0 ] && ok "SIGTERM with the box open ends the game with status 0" \
        || fail "SIGTERM with the box open: still running $status, status $rc"
    [ -z "$(box_window)" ] || fail "the About window outlives SIGTERM"
else
    fail "no box for the SIGTERM test"
fi

[ "$failures" = 0 ] || { echo "$failures failure(s)"; cat "$work/game.err"; exit 1; }
echo "all passed"
