#!/bin/sh
# The real game as a native Wayland client: a headless sway of the test's own (wlroots' headless
# backend and pixman renderer, sway's default tiling, no Xwayland, its own runtime folder; started
# as an unprivileged user when the test runs as root, since sway refuses root), the game started
# with only WAYLAND_DISPLAY set. A virtual keyboard client kept for the whole run types at it and
# grim takes screenshots. Checks: the window floats at its own size with the app id of the desktop
# file and shows the title picture whole, as headless; Ctrl+N starts a game; Help > About opens the
# box as a child of the game window (shown over the game window made fullscreen, which sway does
# only for a child), the picture meanwhile enlarged and centred, and after fullscreen the window
# floats at its size again with the whole picture; Return closes the box and the keyboard is the
# game's again ("p" continues the game the menu paused); a close request ends the game with status
# 0; nothing on stderr about Compose files. Skips (status 77) only when sway cannot start at all.
#
# Usage: wayland_e2e.sh BUILD_DIR VIRTUAL_KEYBOARD
set -eu
build="$1"
keyboard="$2"
game="$build/quarrix"
sim="$build/quarrix-sim"
. "$(dirname "$0")/e2e_lib.sh"

APP_ID=net.quarrix.Quarrix
WIDTH=592
HEIGHT=424
MENU=19

work=$(mktemp -d)
# sway's runtime folder, its sockets in it: under /tmp, which the unprivileged user can reach and
# whose paths stay short enough for a socket's name.
runtime=$(mktemp -d /tmp/quarrix-sway.XXXXXX)
sway_pid=""
keyboard_pid=""
game_pid=""
cleanup() {
    exec 3>&- 2> /dev/null || true
    for p in $game_pid $keyboard_pid $sway_pid; do kill "$p" 2> /dev/null || true; done
    [ -z "${E2E_KEEP:-}" ] && rm -rf "$work" "$runtime"
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Only the compositor of this test: no X display, no other Wayland socket.
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
export SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
# The game chooses its presentation by driver itself: nothing from outside may choose for it.
unset SDL_FRAMEBUFFER_ACCELERATION

skip() {
    echo "SKIP: sway cannot start here: $*"
    [ -s "$runtime/sway.log" ] && tail -n 20 "$runtime/sway.log"
    exit 77
}

cat > "$runtime/sway.conf" << CONF
output HEADLESS-1 resolution 1920x1080 scale 1
xwayland disable
CONF
chmod 700 "$runtime"
as_user=""
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$runtime"
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
command -v sway > /dev/null 2>&1 || skip "no sway installed"
# shellcheck disable=SC2086
env HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman $as_user sway -c "$runtime/sway.conf" > "$runtime/sway.log" 2>&1 &
sway_pid=$!
export XDG_RUNTIME_DIR="$runtime"
sway_ready() {
    kill -0 "$sway_pid" 2> /dev/null || skip "sway ended at start"
    WAYLAND_DISPLAY=$(cd "$runtime" && ls | grep -x 'wayland-[0-9]*' | head -1)
    SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock 2> /dev/null | head -1)
    [ -n "$WAYLAND_DISPLAY" ] && [ -n "$SWAYSOCK" ]
}
for _ in $(seq 200); do
    sway_ready && break
    sleep 0.05
done
sway_ready || skip "no Wayland socket after 10 s"
export WAYLAND_DISPLAY SWAYSOCK

# The keyboard, before the game: SDL sends typed text only where a keyboard was there at its start.
mkfifo "$work/keys"
"$keyboard" < "$work/keys" > "$work/keyboard.out" 2> "$work/keyboard.err" &
keyboard_pid=$!
exec 3> "$work/keys"
keyboard_answers() { grep -c -E '^(ready|ok|error)' "$work/keyboard.out" 2> /dev/null || true; }
sent=1
answered() { [ "$(keyboard_answers)" -ge "$sent" ]; }
wait_until 10 "the virtual keyboard is made" answered || { cat "$work/keyboard.err"; exit 1; }
# press COMBO: one key combination, once the compositor has taken it
press() {
    echo "key $1" >&3
    sent=$((sent + 1))
    wait_until 5 "the compositor takes the key $1" answered
    if grep -q '^error' "$work/keyboard.out"; then
        fail "the keyboard: $(grep '^error' "$work/keyboard.out")"
        return 1
    fi
}

# view FILTER: a jq expression on the game's views in sway's tree (those of its process)
view() {
    swaymsg -t get_tree | jq -r --argjson pid "$game_pid" \
        "[.. | objects | select(.pid? == \$pid and (.type == \"con\" or .type == \"floating_con\"))] | $1"
}
game_view() { view 'map(select(.name | test("Quarrix"))) | .[0]'; }
box_view() { view 'map(select(.name == "About")) | .[0]'; }
window_shown() { [ "$(game_view)" != null ]; }
box_shown() { [ "$(box_view)" != null ]; }
box_gone() { ! box_shown; }
box_visible() { [ "$(box_view | jq -r .visible)" = true ]; }
game_fullscreen() { [ "$(game_view | jq -r .fullscreen_mode)" = "$1" ]; }
game_ended() { ! kill -0 "$game_pid" 2> /dev/null; }

# changed N: whether N, a pixel count from differ, is a number other than 0 (not an error word).
changed() {
    case "$1" in
    '' | 0 | *[!0-9.e+]*) return 1 ;;
    esac
}
# shot NAME: the game window's picture (menu bar and client area) as NAME.png
shot() {
    grim -t ppm -g "$origin ${WIDTH}x${HEIGHT}" "$work/$1.ppm" && $IM/convert "$work/$1.ppm" "$work/$1.png"
}
# count NAME X Y W H TEST: pixels of the picture's rectangle whose "r g b" passes the awk TEST
count() { e2e_count "$work" "$@"; }
# differ A B X Y W H: how many pixels of the picture's rectangle differ between two pictures
differ() { e2e_differ "$work" "$@"; }

# What the headless game draws for the title, under a menu-bar-high strip.
"$sim" --title --duration 0 --config "$work/sim" --screen "$work/sim-title.ppm" > /dev/null
$IM/convert "$work/sim-title.ppm" -background black -gravity south -extent ${WIDTH}x${HEIGHT} "$work/sim-title.png"

"$game" > "$work/game.out" 2> "$work/game.err" &
game_pid=$!
wait_until 15 "the game window appears in sway" window_shown || { cat "$work/game.err"; exit 1; }

# Its app id, and its fixed size: floated at 592 x 424 under the default tiling.
set -- $(game_view | jq -r '[.app_id, .type, .id, .rect.x + .window_rect.x, .rect.y + .window_rect.y,
                             .window_rect.width, .window_rect.height] | map(tostring) | join(" ")')
[ "$1" = "$APP_ID" ] && ok "the app id is $APP_ID" || fail "the app id is $1, not $APP_ID"
[ "$2" = floating_con ] && [ "$6x$7" = "${WIDTH}x$HEIGHT" ] && ok "the window floats at ${WIDTH}x$HEIGHT" \
    || fail "the window is a $2 of $6x$7, not floating at ${WIDTH}x$HEIGHT"
game_con=$3
origin="$4,$5"

# The title picture whole: the client area as headless, the grey menu bar above it.
title_as_headless() { shot title && [ "$(differ title sim-title 0 $MENU $WIDTH $((HEIGHT - MENU)))" = 0 ]; }
wait_until 5 "the title screen is as headless" title_as_headless && ok "the title screen is as headless" \
    || echo "   it differs in $(differ title sim-title 0 $MENU $WIDTH $((HEIGHT - MENU))) pixels"
g=$(count title 0 0 $WIDTH $MENU 'r == g && g == b && r > 150')
[ "$g" -gt $((WIDTH * MENU * 3 / 4)) ] && ok "the menu bar is there" || fail "the menu bar strip has $g grey pixels"

# Ctrl+N starts a game: the lower playfield goes black.
playfield_black() { shot game && [ "$(count game 40 $((280 + MENU)) 360 60 'r+g+b > 0')" -lt 400 ]; }
press ctrl+n && wait_until 5 "Ctrl+N starts a game (the lower playfield goes black)" playfield_black \
    && ok "Ctrl+N starts a game"

# Help > About by keyboard: the box is a child of the game window. sway shows a window over a
# fullscreen one only when it is that window's child.
for k in F10 Right Right Down Return; do press "$k"; done
if wait_until 5 "Help > About opens the box" box_shown; then
    ok "the About box opens"
    # The picture, paused by the menu, beside the box: the rows of the picture above and below the
    # box (from the tree, a few rows to spare) are what the enlarged picture and the picture after
    # fullscreen are compared by.
    set -- $(box_view | jq -r '[.rect.y, .rect.height] | map(tostring) | join(" ")')
    box_top=$(($1 - ${origin#*,} - 4))
    box_bottom=$(($1 + $2 - ${origin#*,} + 4))
    # alike_beside_box A B: whether pictures A and B agree above and below the box
    alike_beside_box() {
        [ "$(differ "$1" "$2" 0 0 $WIDTH $box_top)" = 0 ] &&
            [ "$(differ "$1" "$2" 0 $box_bottom $WIDTH $((HEIGHT - box_bottom)))" = 0 ]
    }
    # settled A B: two pictures 0.5 s apart are alike (a repaint has come and nothing moves)
    settled() { shot "$1" && sleep 0.5 && shot "$2" && [ "$(differ "$1" "$2" 0 0 $WIDTH $HEIGHT)" = 0 ]; }
    wait_until 5 "the picture with the box settles" settled boxed boxed2

    swaymsg "[con_id=$game_con] fullscreen enable" > /dev/null
    wait_until 5 "the game window goes fullscreen" game_fullscreen 1
    wait_until 2 "the box is shown over the fullscreen game window (as its child)" box_visible \
        && ok "the box is a child of the game window"
    # Fullscreen, the picture is enlarged by the greatest whole factor that fits and centred, in
    # black; brought back to its own size it is the picture of the floating window.
    set -- $(game_view | jq -r '[.rect.x, .rect.y, .rect.width, .rect.height] | map(tostring) | join(" ")')
    factor=$(($3 / WIDTH < $4 / HEIGHT ? $3 / WIDTH : $4 / HEIGHT))
    left=$(($1 + ($3 - factor * WIDTH) / 2))
    top=$(($2 + ($4 - factor * HEIGHT) / 2))
    enlarged() {
        grim -t ppm -g "$1,$2 ${3}x$4" "$work/full.ppm" &&
            $IM/convert "$work/full.ppm" -crop "$((factor * WIDTH))x$((factor * HEIGHT))+$((left - $1))+$((top - $2))" \
                +repage -sample "${WIDTH}x$HEIGHT!" "$work/enlarged.png" &&
            $IM/convert "$work/full.ppm" "$work/full.png" &&
            [ "$(count full 0 0 $((left - $1)) $4 'r+g+b > 0')" = 0 ] &&
            [ "$(count full 0 0 $3 $((top - $2)) 'r+g+b > 0')" = 0 ] &&
            alike_beside_box boxed enlarged
    }
    wait_until 5 "fullscreen, the picture is enlarged $factor times and centred in black" enlarged "$@" \
        && ok "fullscreen, the picture is enlarged $factor times and centred"
    swaymsg "[con_id=$game_con] fullscreen disable" > /dev/null
    wait_until 5 "the game window leaves fullscreen" game_fullscreen 0
    # Floating at its own size again, with the whole picture.
    floats_again() {
        set -- $(game_view | jq -r '[.type, .rect.x + .window_rect.x, .rect.y + .window_rect.y,
                                     .window_rect.width, .window_rect.height] | map(tostring) | join(" ")')
        [ "$1" = floating_con ] && [ "$4x$5" = "${WIDTH}x$HEIGHT" ] && origin="$2,$3"
    }
    wait_until 5 "after fullscreen the window floats at ${WIDTH}x$HEIGHT again" floats_again \
        && ok "after fullscreen the window floats at ${WIDTH}x$HEIGHT again"
    whole_again() { shot unfull && alike_beside_box boxed unfull; }
    wait_until 5 "after fullscreen the window shows the whole picture" whole_again \
        && ok "after fullscreen the window shows the whole picture"
    press Return && wait_until 5 "Return closes the box" box_gone && ok "Return closes the box"
    # The keyboard is the game's again: the game, paused by the menu, continues with "p".
    wait_until 5 "the game stays paused after the box" settled paused still \
        && ok "the game stays paused after the box"
    moving() { shot running && changed "$(differ paused running 0 $MENU $WIDTH $((HEIGHT - MENU)))"; }
    press p && wait_until 5 "p continues the game after the box" moving && ok "p continues the game after the box"
fi

# A close request ends the game with status 0.
swaymsg "[con_id=$game_con] kill" > /dev/null
if wait_until 10 "a close request ends the game" game_ended; then
    status=0
    wait "$game_pid" || status=$?
    [ "$status" = 0 ] && ok "a close request ends the game with status 0" || fail "the game ended with status $status"
fi
game_pid=""

if grep -i compose "$work/game.err"; then
    fail "the game's stderr speaks of Compose files"
else
    ok "nothing on stderr about Compose files"
fi
exit "$failures"
