#!/bin/sh
# The real game under a real window manager (openbox in Xvfb), driven by xdotool, as a desktop
# sees it: no _NET_WM_BYPASS_COMPOSITOR; the window icon in 16, 32, 48, 64 and 128; one click on
# "Game" while another window has the focus opens the drop-down; the About box is a dialog,
# transient for the game window, not maximisable, centred on the game window inside openbox's
# frame, and one click on OK closes it while another window has the focus; the X screensaver (as
# the X server's screensaver extension reports it) starts on the title screen and while paused,
# and never while a game runs.
#
# Usage: desktop_e2e.sh GAME XSS_PROBE
set -eu
game="$1"
probe="$2"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

e2e_start_openbox

e2e_run game "$game"
win=$(e2e_find_window "Velmor's Quarrix" 10)
[ -n "$win" ] || { echo "FAIL: no game window"; cat "$work/game.err"; exit 1; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null | grep -q '= '; }
wait_until 10 "openbox frames the game window" framed "$win" || exit 1

# Another window to take the focus from the game: xlogo, away from the game window.
e2e_run logo xlogo -geometry 150x120+850+600
logo=$(e2e_find_window '^xlogo$' 10)
[ -n "$logo" ] || { echo "FAIL: no xlogo window"; exit 1; }
active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
is_active() { [ "$(printf '%d' "$(active)")" = "$1" ]; }
focus_logo() {
    xdotool windowactivate "$logo" 2> /dev/null || true
    wait_until 5 "xlogo takes the focus" is_active "$logo"
}

# geometry WIN: "X Y WIDTH HEIGHT" of the window's content on the screen (xdotool's position
# counts the frame twice under a reparenting window manager).
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# shot NAME: the game window's picture; pixel NAME X Y: "r g b" at its point (X, Y)
shot() { $IM/import -window "$win" "$work/$1.png" && $IM/convert "$work/$1.png" "rgb:$work/$1.rgb"; }
pixel() { od -An -tu1 -j $(( ($3 * 592 + $2) * 3 )) -N3 "$work/$1.rgb" | tr -s ' ' | sed 's/^ //;s/ $//'; }

# The compositor is left alone.
if xprop -id "$win" _NET_WM_BYPASS_COMPOSITOR | grep -q '= 1'; then
    fail "the window asks to bypass the compositor"
else
    ok "no _NET_WM_BYPASS_COMPOSITOR"
fi

# The icon sizes in _NET_WM_ICON: width, height, then width × height pixels, for each in turn.
sizes=$(xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' |
    awk '{ v[n++] = $1 } END { for (p = 0; p + 1 < n; p += 2 + v[p] * v[p + 1]) printf "%dx%d ", v[p], v[p + 1] }')
[ "$sizes" = "16x16 32x32 48x48 64x64 128x128 " ] && ok "icon sizes: $sizes" || fail "icon sizes: '$sizes'"

# One click on "Game" while xlogo has the focus: the game is activated and the drop-down opens
# (its grey below the menu bar, where the title screen is dark).
menu_open() { shot menu && [ "$(pixel menu 20 30)" = "192 192 192" ]; }
focus_logo
xdotool mousemove --window "$win" 10 9 click 1
wait_until 5 "one click on Game with another window focused opens the drop-down" menu_open &&
    ok "one click on Game with another window focused opens the drop-down"
xdotool key --window "$win" Escape Escape

# The About box (Help, then About...).
box_window() { xdotool search --name '^About$' 2> /dev/null | head -1; }
box_shown() { box=$(box_window) && [ -n "$box" ] && framed "$box"; }
box_gone() { [ -z "$(box_window)" ]; }
box=""
xdotool mousemove --window "$win" 100 9 click 1
sleep 0.5
xdotool mousemove --window "$win" 120 30 click 1
if wait_until 10 "Help > About... shows the box" box_shown; then
    xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' && ok "the box is a dialog" \
        || fail "the box's type: $(xprop -id "$box" _NET_WM_WINDOW_TYPE)"
    transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed 's/.*# //')
    [ "$(printf '%d' "$transient")" = "$win" ] && ok "the box is transient for the game window" \
        || fail "WM_TRANSIENT_FOR is $transient, the game window is $win"
    # openbox offers to minimise even a dialog; the box can never be maximised.
    xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "openbox offers to maximise the box" \
        || ok "the box cannot be maximised"
    # Centred on the game window: the centres of the two client areas (openbox's frames around
    # them are alike).
    set -- $(geometry "$win")
    gx=$1 gy=$2 gw=$3 gh=$4
    set -- $(geometry "$box")
    bx=$1 by=$2 bw=$3 bh=$4
    dx=$(( (bx + bw / 2) - (gx + gw / 2) ))
    dy=$(( (by + bh / 2) - (gy + gh / 2) ))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] && ok "the box is centred on the game window" \
        || fail "the box's centre is off the game window's by $dx, $dy (box at $bx,$by, game at $gx,$gy)"
    # One click on OK (bottom centre) while xlogo has the focus closes the box.
    focus_logo
    xdotool mousemove $((bx + bw / 2)) $((by + bh - 21)) click 1
    wait_until 5 "one click on OK with another window focused closes the box" box_gone &&
        ok "one click on OK with another window focused closes the box"
fi

# The screensaver starts after a second without input. The checks that it never starts wait a
# fixed time without input: the state must stay so for that long.
"$probe" timeout 1 || { fail "the screensaver extension cannot be used"; exit "$failures"; }
saver() { "$probe" state | cut -d' ' -f1; }
saver_on() { [ "$(saver)" = on ]; }
xdotool windowactivate "$win" 2> /dev/null || true
wait_until 5 "the game window has the focus" is_active "$win"
wait_until 5 "the screensaver starts on the title screen" saver_on && ok "the screensaver starts on the title screen"
for round in 1 2; do
    xdotool key --window "$win" ctrl+n
    sleep 3
    s=$(saver)
    [ "$s" = off ] && ok "held off while a game runs ($round)" || fail "while a game runs ($round) the screensaver is $s"
    xdotool key --window "$win" p
    wait_until 5 "the screensaver starts while paused ($round)" saver_on && ok "the screensaver starts while paused ($round)"
    xdotool key --window "$win" p
    sleep 3
    s=$(saver)
    [ "$s" = off ] && ok "held off again when the game goes on ($round)" \
        || fail "when the game goes on ($round) the screensaver is $s"
    xdotool key --window "$win" p
    wait_until 5 "the screensaver starts while paused again ($round)" saver_on
done
"$probe" timeout 0

[ "$failures" = 0 ] && echo "all passed" || echo "$failures failed"
exit "$failures"
