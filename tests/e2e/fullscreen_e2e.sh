#!/bin/sh
# The real game under a real window manager (openbox in a 1920 x 1080 Xvfb) asked to make the
# game window fullscreen, as a desktop shortcut or a tiling layout does (wmctrl): the whole
# window is painted, the game's picture (menu bar included) twice enlarged and centred, black
# around it; a click on the enlarged "Game" title opens its drop-down, enlarged as well; given
# back its size, the window shows the normal picture again.
#
# Usage: fullscreen_e2e.sh GAME
set -eu
game="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb 1920x1080x24
work="$E2E_WORK"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

e2e_start_openbox

# The pointer away from where the window opens.
xdotool mousemove 1900 1060
e2e_run game "$game"
win=$(e2e_find_window "Velmor's Quarrix" 10)
[ -n "$win" ] || { echo "FAIL: no game window"; cat "$work/game.err"; exit 1; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null | grep -q '= '; }
wait_until 10 "openbox frames the game window" framed "$win" || exit 1
sleep 0.5

size() { xwininfo -id "$win" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'; }
is_size() { [ "$(size)" = "$1" ]; }
# shot NAME: the game window's content; screen NAME: the whole screen
shot() { $IM/import -window "$win" "$work/$1.png"; }
screen() { $IM/import -window root "$work/$1.png"; }
# differing A B: how many pixels of images A and B differ
differing() { $IM/compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed 's/ .*//'; }
# the part X Y W H of screen shot NAME as NAME-part
part() { $IM/convert "$work/$1.png" -crop "${4}x${5}+$2+$3" +repage "$work/$1-part.png"; }
# coloured NAME X Y W H: the pixels of that part of shot NAME that are not black
coloured() {
    $IM/convert "$work/$1.png" -crop "${4}x${5}+$2+$3" +repage "rgb:$work/crop.rgb"
    od -An -tu1 -v -w3 "$work/crop.rgb" | awk '{ if ($1 + $2 + $3 > 0) n++ } END { print n + 0 }'
}
click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.4
}

[ "$(size)" = 592x424 ] && ok "the window opens at 592 x 424" || fail "the window opens at $(size)"
shot normal
$IM/convert "$work/normal.png" -sample 200% "$work/normal-x2.png"
# The "Game" drop-down at its own size, for the enlarged one later. The window has the focus
# first: a click that activates it is not what this script looks at.
xdotool windowactivate --sync "$win" 2> /dev/null || true
sleep 0.3
read -r X Y <<END
$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
END
click $((X + 10)) $((Y + 9))
shot menu
[ "$(differing menu normal)" != 0 ] || fail "the Game menu did not open in the normal window"
$IM/convert "$work/menu.png" -sample 200% "$work/menu-x2.png"
xdotool key Escape Escape
sleep 0.3

wmctrl -i -r "$win" -b add,fullscreen
wait_until 10 "the window manager makes the window fullscreen" is_size 1920x1080 || exit 1
# 1920 x 1080 holds the 592 x 424 picture twice (1184 x 848) at (368, 116).
enlarged() {
    screen full && part full 368 116 1184 848 && [ "$(differing full-part normal-x2)" = 0 ]
}
if wait_until 5 "the picture twice enlarged and centred" enlarged; then
    ok "fullscreen: the picture twice enlarged at (368, 116)"
else
    echo "($(differing full-part normal-x2) pixels differ)"
fi
borders=$(($(coloured full 0 0 1920 116) + $(coloured full 0 964 1920 116) + $(coloured full 0 116 368 848) \
    + $(coloured full 1552 116 368 848)))
[ "$borders" = 0 ] && ok "black around the picture" || fail "$borders coloured pixels around the picture"

# The last screen pixel of the block of picture point (10, 9), on the "Game" title.
click $((368 + 21)) $((116 + 19))
screen full-menu
part full-menu 368 116 1184 848
[ "$(differing full-menu-part menu-x2)" = 0 ] && ok "a click on the enlarged title opens the menu, enlarged" \
    || fail "the open menu is not the normal one enlarged ($(differing full-menu-part menu-x2) pixels differ)"
xdotool key Escape Escape
sleep 0.3

wmctrl -i -r "$win" -b remove,fullscreen
wait_until 10 "the window manager gives the window its size back" is_size 592x424 || exit 1
normal_again() { shot again && [ "$(differing again normal)" = 0 ]; }
wait_until 5 "the normal picture returns" normal_again && ok "back to 592 x 424 with the normal picture"
[ -s "$work/game.err" ] && fail "the game wrote on the error output: $(cat "$work/game.err")"

[ "$failures" = 0 ] && echo "all passed" || echo "$failures failed"
exit "$failures"
