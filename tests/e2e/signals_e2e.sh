#!/bin/sh
# SIGTERM, SIGINT and SIGHUP end the real game as closing its window does: it pauses, ends within
# its close delay with status 0, and leaves its settings file whole — on the title screen and in
# a running game.
#
# Usage: signals_e2e.sh path/to/quarrix
set -eu
game="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"


# drawn PIXEL_X PIXEL_Y "R G B": the game window shows that colour at the point of its picture
drawn() {
    $IM/import -window "$win" "$work/shot.png" 2> /dev/null || return 1
    [ "$($IM/convert "$work/shot.png" -crop "1x1+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 | tr -s ' ' | sed 's/^ //;s/ $//')" = "$3" ]
}
title_drawn() { ! drawn 300 200 "0 0 0"; }
# A game shows the first white box of the panel on the right.
game_drawn() { drawn 448 131 "255 255 255"; }
ended() { ! kill -0 "$pid" 2> /dev/null; }

# The settings are German: a file the game reads and would write again unchanged.
settings=$(printf '[Options]\nLanguage=0')
for state in title playing; do
    for sig in TERM INT HUP; do
        config="$work/config-$state-$sig"
        mkdir -p "$config/quarrix"
        printf '%s\n' "$settings" > "$config/quarrix/quarrix.ini"
        XDG_CONFIG_HOME="$config" e2e_run "game-$state-$sig" "$game"
        pid=$E2E_PID
        win=$(e2e_find_window "Velmor's Quarrix" 10)
        if [ -z "$win" ]; then
            fail "$state, SIG$sig: the game window did not appear"
            continue
        fi
        wait_until 10 "$state, SIG$sig: the title is drawn" title_drawn || :
        if [ "$state" = playing ]; then
            xdotool key --window "$win" ctrl+n
            wait_until 10 "$state, SIG$sig: a game runs" game_drawn || :
        fi
        start=$(date +%s%N)
        kill -"$sig" "$pid"
        poll_until 3 ended || :
        if kill -0 "$pid" 2> /dev/null; then
            fail "$state, SIG$sig: still running 3 s after the signal"
            kill -9 "$pid"
            continue
        fi
        wait "$pid" && status=0 || status=$?
        took=$(( ($(date +%s%N) - start) / 1000000 ))
        [ "$status" = 0 ] && [ "$took" -lt 2000 ] && ok "$state, SIG$sig: ended in $took ms with status 0" \
            || fail "$state, SIG$sig: status $status after $took ms"
        left=$(cat "$config/quarrix/quarrix.ini" 2> /dev/null || echo missing)
        [ "$left" = "$settings" ] && ok "$state, SIG$sig: settings file whole" \
            || fail "$state, SIG$sig: settings file now: $left"
        extra=$(ls "$config/quarrix" | grep -v '^quarrix.ini$' || true)
        [ -z "$extra" ] || fail "$state, SIG$sig: left behind: $extra"
    done
done

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
