#!/bin/sh
# The real game on an X screen of the given depth (Xvfb at 8, 16, 24 or 30 bits a pixel): its
# window shows the title picture, compared pixel for pixel with what quarrix-sim draws headless,
# each colour within what the depth can show (exact at 24 bits; the nearest of 8, 8 and 4 levels
# at 8 bits). The window surface is SDL's own framebuffer without GL wherever SDL knows the
# screen's pixels (16 and 24 bits) and at 8 bits, where a static colour visual is converted by
# the game; at 30 bits it goes through SDL's texture framebuffer. Where nothing can present (30
# bits with that fallback refused by SDL_FRAMEBUFFER_ACCELERATION=0) the game says so in one line
# and ends with status 1.
#
# Usage: depth_e2e.sh BUILD_DIR DEPTH
set -eu
build="$1"
depth="$2"
game="$build/quarrix"
sim="$build/quarrix-sim"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb "1024x768x$depth"
work="$E2E_WORK"
# The game chooses how it presents; the environment's choice would override it.
unset SDL_FRAMEBUFFER_ACCELERATION
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

# The largest difference per channel that the depth allows: half a level and one for rounding.
case "$depth" in
    8) tolerance="19 19 43" ;;
    16) tolerance="5 3 5" ;;
    24) tolerance="0 0 0" ;;
    30) tolerance="1 1 1" ;;
    *) echo "no tolerance for depth $depth"; exit 2 ;;
esac

"$sim" --title --duration 200 --quiet --config "$work/simconfig" --window "$work/reference.ppm" > /dev/null
$IM/convert "$work/reference.ppm" -depth 8 "rgb:$work/reference.rgb"

e2e_run game "$game"
win=$(e2e_find_window "Velmor's Quarrix" 10)
[ -n "$win" ] || { fail "the game window did not appear at depth $depth: $(cat "$work/game.err")"; exit 1; }
read -r left top <<END
$(e2e_window_origin "$win")
END

# The window's picture as the screen shows it, 8 bits a channel. ImageMagick reads the 8-bit
# static colour map right only from xwd's file, and a 16-bit screen right only itself.
window_shot() {
    if [ "$depth" = 8 ]; then
        xwd -root -silent | $IM/convert xwd:- -crop "592x424+$left+$top" +repage -depth 8 "rgb:$work/shot.rgb"
    else
        $IM/import -window root -crop "592x424+$left+$top" +repage -depth 8 "rgb:$work/shot.rgb"
    fi
}
# How many channel values of the shot differ from the reference by more than the tolerance.
differences() {
    od -An -v -tu1 -w1 "$work/reference.rgb" > "$work/reference.txt"
    od -An -v -tu1 -w1 "$work/shot.rgb" > "$work/shot.txt"
    paste "$work/reference.txt" "$work/shot.txt" | awk -v tol="$tolerance" '
        BEGIN { split(tol, t, " ") }
        { d = $1 > $2 ? $1 - $2 : $2 - $1; if (d > t[(NR - 1) % 3 + 1]) n++ }
        END { print n + 0 }'
}
title_shown() {
    window_shot && [ "$(wc -c < "$work/shot.rgb")" -eq $((592 * 424 * 3)) ] && [ "$(differences)" -eq 0 ]
}
if wait_until 10 "the title picture at depth $depth, colours as the depth allows" title_shown; then
    ok "the title picture at depth $depth"
else
    echo "($(differences) channel values beyond the tolerance $tolerance)"
fi

gl=$(grep -c -E 'libGLX|libEGL|libgallium|swrast_dri|libGL\.so' "/proc/$E2E_PID/maps" || true)
case "$depth" in
    30) [ "$gl" -gt 0 ] && ok "at 30 bits the texture framebuffer presents" \
            || fail "no GL loaded at 30 bits: how does it present?" ;;
    *) [ "$gl" -eq 0 ] && ok "no GL loaded at $depth bits" || fail "GL loaded at $depth bits ($gl mappings)" ;;
esac
[ -s "$work/game.err" ] && fail "the game wrote on the error output: $(cat "$work/game.err")"
kill "$E2E_PID"
wait "$E2E_PID" || true

if [ "$depth" = 30 ]; then
    # Refused the one way SDL has here, the game cannot present: it says so and ends.
    status=0
    SDL_FRAMEBUFFER_ACCELERATION=0 timeout -s KILL 5 "$game" > "$work/refused.out" 2> "$work/refused.err" || status=$?
    [ "$status" -eq 1 ] || fail "status $status instead of 1 where nothing can present"
    lines=$(wc -l < "$work/refused.err")
    [ "$lines" -eq 1 ] || fail "$lines lines on the error output instead of one: $(cat "$work/refused.err")"
    grep -q "Cannot show a window on this display" "$work/refused.err" \
        && ok "where nothing can present: $(cat "$work/refused.err")" \
        || fail "the line does not say the window cannot be shown: $(cat "$work/refused.err")"
fi
exit "$failures"
