#!/bin/sh
# The real game in a real X server (Xvfb), driven by xdotool with its own configuration folder:
# title screen, Ctrl+N, the paddle under the mouse, pausing, the German menu bar and labels,
# quitting, and the settings file it leaves. Screens the game draws without randomness are
# compared pixel for pixel with what quarrix-sim draws headless from the same pictures and fonts.
#
# Usage: game_e2e.sh BUILD_DIR [SCREENSHOT_DIR]
# With SCREENSHOT_DIR the title and a running game are saved there as PNG files.
set -eu
build="$1"
shots="${2:-}"
game="$build/quarrix"
sim="$build/quarrix-sim"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"


MENU=19       # the menu bar strip above the client area
WIDTH=592
# shot NAME: the window's picture (menu bar and client area) as NAME.png and raw RGB NAME.rgb
shot() {
    $IM/import -window "$win" "$work/$1.png"
    $IM/convert "$work/$1.png" "rgb:$work/$1.rgb"
}
# pixel NAME X Y: "r g b" of client point (X, Y)
pixel() {
    od -An -tu1 -j $(( (($3 + MENU) * WIDTH + $2) * 3 )) -N3 "$work/$1.rgb" | tr -s ' ' | sed 's/^ //'
}
# count NAME X Y W H TEST: pixels of the client rectangle whose "r g b" passes the awk TEST
count() { e2e_count "$work" "$1" "$2" $(($3 + MENU)) "$4" "$5" "$6"; }
# differ A B X Y W H: how many pixels of the client rectangle differ between two shots
differ() { e2e_differ "$work" "$1" "$2" "$3" $(($4 + MENU)) "$5" "$6"; }
# changed N: whether N, a pixel count from differ, is a number other than 0 (not an error word).
changed() {
    case "$1" in
    '' | 0 | *[!0-9.e+]*) return 1 ;;
    esac
}
key() { xdotool key --window "$win" "$@"; }
# The states the checks below wait for (each takes the shot it looks at).
title_drawn() { shot title; n=$(differ title sim-title 0 0 592 405); [ "$n" = 0 ]; }
# paddle_at NAME X: a game runs (the panel's first white box is drawn) with the paddle at x X
paddle_at() {
    shot "$1"
    p=$(count "$1" "$2" 358 40 22 'r+g+b > 0')
    w=$(count "$1" 423 100 50 24 'r == 255 && g == 255 && b == 255')
    [ "$p" -gt 400 ] && [ "$w" -gt 900 ]
}
# still A B: the picture stays the same for half a second (the fixed interval is the check).
still() { shot "$1"; sleep 0.5; shot "$2"; n=$(differ "$1" "$2" 0 0 592 405); [ "$n" = 0 ]; }
moved_since() { shot "$2"; n=$(differ "$1" "$2" 0 0 592 405); changed "$n"; }
# bar_changed A B: the menu bar of shot B differs from shot A's and shows no selection (the menu
# has closed again).
bar_changed() {
    shot "$2"
    n=$(differ "$1" "$2" 0 -$MENU 592 $MENU)
    sel=$(count "$2" 0 -$MENU 592 $MENU 'r == 0 && g == 0 && b == 128')
    changed "$n" && [ "$sel" = 0 ]
}
labels_as() {
    shot "$1"
    n=$(differ "$1" "$2" 423 80 169 20)
    m=$(differ "$1" "$2" 423 200 169 20)
    [ "$n" = 0 ] && [ "$m" = 0 ]
}

# What the headless game draws for the title and for the panel of each language.
"$sim" --title --duration 0 --config "$work/sim-en" --screen "$work/sim-title.ppm" > /dev/null
$IM/convert "$work/sim-title.ppm" "$work/sim-title.png"
mkdir -p "$work/sim-de/quarrix"
printf '[Options]\nLanguage=0\n' > "$work/sim-de/quarrix/quarrix.ini"
"$sim" --duration 0 --config "$work/sim-en" --screen "$work/sim-game-en.ppm" > /dev/null
"$sim" --duration 0 --config "$work/sim-de" --screen "$work/sim-game-de.ppm" > /dev/null
for f in sim-game-en sim-game-de; do
    # The sim's client area placed under a menu-bar-high strip, so the shot helpers fit it.
    $IM/convert "$work/$f.ppm" -background black -gravity south -extent ${WIDTH}x424 "$work/$f.png"
done
$IM/convert "$work/sim-title.png" -background black -gravity south -extent ${WIDTH}x424 "$work/sim-title.png"

e2e_run game "$game"
pid=$E2E_PID
win=$(e2e_find_window "Velmor's Quarrix" 10)
[ -n "$win" ] || { echo "FAIL: the game window did not appear"; exit 1; }

# Title screen: the title picture stretched over the whole client area, exactly as headless.
wait_until 10 "title screen fills the client area as headless" title_drawn && ok "title screen fills the client area" \
    || echo "  the last shot differs from the headless title in $n pixels"
[ -n "$shots" ] && mkdir -p "$shots" && $IM/convert "$work/title.png" "$shots/title.png"

# Ctrl+N with the mouse at x 200: the game screen.
xdotool mousemove --window "$win" 200 $((300 + MENU))
key ctrl+n
wait_until 10 "a game starts with the paddle under the mouse" paddle_at game 200 || :
n=$(count game 40 280 360 60 'r+g+b > 0')
above=$(count game 200 350 40 8 'r+g+b > 0')
[ "$n" -lt 400 ] && ok "black playfield" || fail "the lower playfield has $n coloured pixels"
[ "$p" -gt 400 ] && [ "$above" -lt 150 ] && ok "paddle at x 200, y 358" || fail "paddle: $p pixels at y 358..379, $above just above"
g=$(count game 423 80 120 20 'g > 180 && r < 90 && b < 90')
[ "$g" -gt 15 ] && ok "green score label" || fail "score label: $g green pixels"
for y in 100 160 220; do
    w=$(count game 423 "$y" 50 24 'r == 255 && g == 255 && b == 255')
    [ "$w" -gt 900 ] && ok "white box at y $y" || fail "box at y $y: $w white pixels"
done
b=$(count game 37 39 375 13 'r+g+b > 0')
[ "$b" -gt 3000 ] && ok "first rows of bricks" || fail "row at y 39: $b coloured pixels"
n=$(differ game sim-game-en 423 80 169 20)
m=$(differ game sim-game-en 423 200 169 20)
[ "$n" = 0 ] && [ "$m" = 0 ] && ok "English labels as headless" || fail "English labels differ from headless ($n, $m pixels)"
[ -n "$shots" ] && $IM/convert "$work/game.png" "$shots/game.png"

# The mouse steers the paddle.
xdotool mousemove --window "$win" 100 $((300 + MENU))
wait_until 10 "the paddle follows the mouse to x 100" paddle_at moved 100 || :
old=$(count moved 180 358 60 22 'r+g+b > 0')
[ "$p" -gt 400 ] && [ "$old" -lt 100 ] && ok "mouse moves the paddle" || fail "after the move: $p paddle pixels at x 100, $old left at x 200"

# "p" pauses (the picture stops) and continues (it moves again).
xdotool type --window "$win" p
wait_until 10 "p pauses (the picture stays still for 0.5 s)" still paused1 paused2 && ok "p pauses" \
    || echo "  the last two shots differ in $n pixels"
xdotool type --window "$win" p
wait_until 10 "p continues (the picture moves again)" moved_since paused2 running && ok "p continues"

# Options > Language > Deutsch by keyboard: F10 opens the bar, Right to "Options", Down opens
# it on "Language", Right opens that submenu on "English", Down to "Deutsch", Return.
shot bar-en
key F10
key Right
key Down
key Right
key Down
key Return
wait_until 10 "the menu bar switches language and closes" bar_changed bar-en bar-de && ok "menu bar switched"
# The labels follow at the next paint: a new game paints the whole screen.
key ctrl+n
wait_until 10 "German labels (Spielstand:, Bälle:) as headless" labels_as game-de sim-game-de \
    && ok "German labels (Spielstand:, Bälle:) as headless" || echo "  the last shot differs in $n, $m pixels"

# "Spiel beenden" (Quit game): F10, Return opens "Spiel", Up wraps to its last entry, Return.
key F10
key Return
key Up
key Return || true
start=$(date +%s%N)
status=""
for _ in $(seq 40); do
    if ! kill -0 "$pid" 2> /dev/null; then break; fi
    sleep 0.05
done
if kill -0 "$pid" 2> /dev/null; then
    fail "the game was still running 2 s after Quit game"
else
    wait "$pid" && status=0 || status=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    pid=""
    [ "$status" = 0 ] && [ "$took" -lt 1500 ] && ok "Quit game ended the program in $took ms with status 0" \
        || fail "Quit game: status $status after $took ms"
fi

settings=$(cat "$XDG_CONFIG_HOME/quarrix/quarrix.ini" 2> /dev/null || echo missing)
expected=$(printf '[Options]\nLanguage=0')
[ "$settings" = "$expected" ] && ok "settings file holds Language=0 in [Options]" || fail "settings file: $settings"

[ "$failures" = 0 ] && echo "all passed" || echo "$failures failed"
exit "$failures"
