#!/bin/sh
# Writes the simulator's output for a fixed set of runs into a folder, or compares two such
# folders byte for byte. Used to show that a change to the platform moved nothing in the game.
#
# Usage: tools/sim-outputs.sh write DIR [path/to/quarrix-sim]
#        tools/sim-outputs.sh compare DIR_BEFORE DIR_AFTER
set -eu

write() {
    out="$1"
    sim="${2:-build/default/quarrix-sim}"
    [ -x "$sim" ] || { echo "no simulator at $sim (build it first)" >&2; exit 1; }
    mkdir -p "$out"
    for seed in 1 7 1234567; do
        "$sim" --seed "$seed" --duration 900000 --track --window "$out/track-$seed.ppm" \
            > "$out/track-$seed.txt" &
    done
    # One scripted game: a start, a pause and its end, a mouse that misses, until the game is over.
    "$sim" --seed 42 --duration 120000 --command 0:start --command 4000:pause --command 9000:pause \
        --mouse 0:100,3000:300,6000:50,12000:400,20000:200 --window "$out/scripted.ppm" \
        > "$out/scripted.txt" &
    wait
    grep -h "^# end" "$out"/*.txt
}

compare() {
    status=0
    for file in "$1"/*; do
        name=$(basename "$file")
        if cmp -s "$file" "$2/$name"; then echo "same       $name"; else echo "DIFFERENT  $name"; status=1; fi
    done
    return $status
}

case "${1:-}" in
write) shift; write "$@" ;;
compare) shift; compare "$@" ;;
*) sed -n '2,7p' "$0"; exit 2 ;;
esac
