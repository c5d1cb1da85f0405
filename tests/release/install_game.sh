#!/bin/sh
# Starts the installed game in Xvfb, from a folder that has no sounds, with no sounds beside the
# program. SDL's "disk" audio driver writes whatever the game plays into a file, and the game
# opens its sound device only once it has found a sound file, so sound data in that file shows
# that the game found its sounds in the installed data folder. The same binary copied out of the
# installation must stay silent.
#
# Usage: install_game.sh BUILD_DIR               installs the build into a temporary prefix first
#        install_game.sh --tree PROGRAM DATA_DIR  a game laid out already (an unpacked package)
set -eu
. "$(dirname "$0")/../e2e/e2e_lib.sh"
e2e_start_xvfb
work="$E2E_WORK"
if [ "$1" = "--tree" ]; then
    program="$2"
    datadir="$3"
else
    prefix="$work/prefix"
    cmake --install "$1" --prefix "$prefix" > "$work/install.log"
    program="$prefix/bin/quarrix"
    datadir="$prefix/share/quarrix"
fi

for s in base brick special dead; do
    [ -f "$datadir/$s.wav" ] || fail "$s.wav is not installed in $datadir"
    [ ! -e "$(dirname "$program")/$s.wav" ] || fail "$s.wav lies beside the installed program"
done

# has_sound FILE: the disk driver's output holds a sample other than silence.
has_sound() {
    [ -s "$1" ] && od -An -tx1 -v "$1" | grep -q '[1-9a-f]'
}

# play NAME PROGRAM SECONDS: starts PROGRAM, starts a game with Ctrl+N with the mouse in the
# playfield, and waits up to SECONDS for sound data; prints how many seconds it took, or
# "none". The program is closed afterwards.
play() {
    mkdir -p "$work/$1-config"
    (
        cd "$work"
        export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1.raw" XDG_CONFIG_HOME="$work/$1-config"
        e2e_run "$1" "$2"
        echo "$E2E_PID" > "$work/$1.pid"
    )
    pid=$(cat "$work/$1.pid")
    E2E_PIDS="$E2E_PIDS $pid"
    win=$(e2e_find_window "Velmor's Quarrix" 10)
    if [ -z "$win" ]; then
        kill "$pid" 2> /dev/null || true # play runs in $(...): the exit trap does not know it
        echo "no window"
        return 0
    fi
    sleep 0.5
    xdotool mousemove --window "$win" 200 320
    xdotool key --window "$win" ctrl+n
    took=none
    for i in $(seq $(($3 * 10))); do
        if has_sound "$work/$1.raw"; then
            took=$(awk -v i="$i" 'BEGIN { printf "%.1f", i / 10 }')
            break
        fi
        sleep 0.1
    done
    kill -0 "$pid" 2> /dev/null || took="died"
    kill "$pid" 2> /dev/null || true
    # Gone, window and all, before the next program looks for its window.
    for _ in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.05
    done
    for _ in $(seq 100); do
        [ -z "$(xdotool search --name "Velmor's Quarrix" 2> /dev/null)" ] && break
        sleep 0.05
    done
    echo "$took"
}

t=$(play installed "$program" 30)
case "$t" in
    none) fail "the installed game played no sound within 30 s" ;;
    died) fail "the installed game ended by itself"; cat "$work/installed.err" ;;
    "no window") fail "the installed game showed no window"; cat "$work/installed.err" ;;
    *) ok "the installed game played its sounds from $datadir ($t s after Ctrl+N)" ;;
esac

# The negative: the same program outside the installation finds no sounds, unless some are
# installed in the data folder it was built for.
builtfor=$(strings "$program" | grep -m1 '/share/\(games/\)\{0,1\}quarrix$' || true)
if [ -n "$builtfor" ] && [ -e "$builtfor/brick.wav" ]; then
    echo "skipped: sounds are installed in $builtfor, so a copy outside the installation finds them there"
else
    mkdir -p "$work/elsewhere/bin"
    cp "$program" "$work/elsewhere/bin/quarrix"
    wait=30
    case "$t" in *.*) wait=$(awk -v t="$t" 'BEGIN { w = int(t * 2) + 3; print (w < 30 ? w : 30) }') ;; esac
    t2=$(play elsewhere "$work/elsewhere/bin/quarrix" "$wait")
    case "$t2" in
        none) ok "a copy outside the installation stays silent (${wait} s)" ;;
        *) fail "a copy outside the installation: $t2"; cat "$work/elsewhere.err" ;;
    esac
fi
[ "$failures" = 0 ] && echo "install and start: all passed"
exit $((failures > 0))
