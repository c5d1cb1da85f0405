#!/bin/sh
# The menu bar in a real X server (Xvfb) with real clicks from xdotool: a click on "Game" opens its
# drop-down (checked in a screenshot: raised edge, entries drawn, hint right-aligned), pointing at
# "Start new game" highlights it, clicking it arrives as command 101 and leaves the client area as
# it was; the keyboard (F10, Right, Down, Right, Down, Return) chooses "Deutsch" (106); "Quit game"
# (102) ends the program.
#
# Usage: menu_e2e.sh MENU_E2E_APP [SCREENSHOT_DIR]
set -eu
app="$1"
shots="${2:-}"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"


WIDTH=592
BAR=19
# shot NAME: the window's picture (bar strip and client area) as NAME.png and raw RGB NAME.rgb
shot() {
    $IM/import -window "$win" "$work/$1.png"
    $IM/convert "$work/$1.png" "rgb:$work/$1.rgb"
    [ -z "$shots" ] || cp "$work/$1.png" "$shots/menu-$1.png"
}
# pixel NAME X Y: "r g b" at picture point (X, Y)
pixel() {
    od -An -tu1 -j $(( ($3 * WIDTH + $2) * 3 )) -N3 "$work/$1.rgb" | tr -s ' ' | sed 's/^ //;s/ $//'
}
# count NAME X Y W H TEST: pixels of the picture rectangle whose "r g b" passes the awk TEST
count() { e2e_count "$work" "$@"; }
commands() { grep -c "^command $1\$" "$work/app.out" || true; }
# pixel_is NAME X Y "R G B": a new shot NAME shows that colour at (X, Y)
pixel_is() { shot "$1"; [ "$(pixel "$1" "$2" "$3")" = "$4" ]; }
# shot_until NAME X Y "R G B": takes shots until the pixel shows that colour (at most 5 s), so a
# slow machine is waited for; the checks after it judge the last shot
shot_until() { poll_until 5 pixel_is "$@" || true; }
command_seen() { [ "$(commands "$1")" != 0 ]; }
# wait_command N: waits until command N was printed (at most 5 s)
wait_command() { poll_until 5 command_seen "$1" || true; }
keyboard_highlight() { shot keyboard; [ "$(count keyboard 0 19 400 120 'r == 0 && g == 0 && b == 128')" -gt 200 ]; }
ended() { ! kill -0 "$pid" 2> /dev/null; }

e2e_run app "$app"
pid=$E2E_PID
win=$(e2e_find_window "Quarrix menu test" 10)
[ -n "$win" ] || { echo "FAIL: no window"; cat "$work/app.err"; exit 1; }
shot_until before 300 200 "0 128 0"
[ "$(pixel before 300 200)" = "0 128 0" ] || fail "client area is green before the menu opens: $(pixel before 300 200)"
[ "$(pixel before 300 5)" = "192 192 192" ] || fail "the menu bar is light grey: $(pixel before 300 5)"

# A real click on "Game" opens its drop-down under the title.
xdotool mousemove --window "$win" 12 9 click 1
shot_until open 20 30 "192 192 192"
[ "$(pixel open 20 30)" = "192 192 192" ] && ok "drop-down face under the title" || fail "drop-down face at (20, 30): $(pixel open 20 30)"
# Its raised edge (entries 17 pixels high, the separator 8, the edge 3): light outside and white
# inside on the left, black outside and grey inside at the bottom.
bottom=$((BAR + 3 + 3 * 17 + 8 + 3 - 1))
edge="$(pixel open 0 50) / $(pixel open 1 50) / $(pixel open 50 $bottom) / $(pixel open 50 $((bottom - 1)))"
[ "$edge" = "223 223 223 / 255 255 255 / 0 0 0 / 128 128 128" ] && ok "drop-down's raised edge" || fail "edge: $edge"
[ "$(pixel open 50 $((bottom + 1)))" = "0 128 0" ] || fail "client area below the drop-down: $(pixel open 50 $((bottom + 1)))"
# Entries are drawn: dark text pixels in each of the three text rows and the right-aligned "Ctrl+N".
for row in 0 1 3; do
    top=$((BAR + 3 + row * 17))
    [ "$row" = 3 ] && top=$((BAR + 3 + 2 * 17 + 8))
    n=$(count open 20 "$top" 100 17 'r < 80 && g < 80 && b < 80')
    [ "$n" -gt 15 ] && ok "text in entry $row ($n dark pixels)" || fail "entry $row has no text ($n)"
done
[ "$(count open 120 22 80 17 'r < 80 && g < 80 && b < 80')" -gt 10 ] && ok "hint Ctrl+N at the right" || fail "no hint"
[ "$(commands 101)" = 0 ] || fail "a command came before any entry was chosen"

# Pointing at "Start new game" highlights it; a click chooses it.
xdotool mousemove --window "$win" 40 30
shot_until hot 12 30 "0 0 128"
[ "$(pixel hot 12 30)" = "0 0 128" ] && ok "entry highlighted" || fail "no highlight at (12, 30): $(pixel hot 12 30)"
xdotool click 1
wait_command 101
[ "$(commands 101)" = 1 ] && ok "Start new game arrives as command 101" || fail "command 101 not seen: $(cat "$work/app.out")"
shot_until closed 20 30 "0 128 0"
[ "$(count closed 0 19 300 120 'r != 0 || g != 128 || b != 0')" = 0 ] && ok "client area intact after the menu closed" || fail "drop-down left pixels behind"

# The keyboard: F10, Right (Options), Down (Language), Right (its submenu), Down (Deutsch), Return.
xdotool key --window "$win" F10 Right Down Right Down
wait_until 5 "keyboard highlight in a drop-down" keyboard_highlight && ok "keyboard highlight in a drop-down"
xdotool key --window "$win" Return
wait_command 106
[ "$(commands 106)" = 1 ] && ok "Options > Language > Deutsch arrives as command 106" || fail "command 106 not seen: $(cat "$work/app.out")"

# "Quit game" by mouse ends the program.
xdotool mousemove --window "$win" 12 9 click 1
shot_until quit 20 30 "192 192 192"
xdotool mousemove --window "$win" 40 $((BAR + 3 + 2 * 17 + 8 + 8)) click 1
wait_until 5 "Quit game ends it" ended && ok "Quit game ends it"
[ "$(commands 102)" = 1 ] || fail "command 102 not seen"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s); program output:"; cat "$work/app.out" "$work/app.err"
    exit 1
fi
echo "all menu end-to-end checks passed"
