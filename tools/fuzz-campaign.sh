#!/bin/sh
# A fuzzing campaign outside CI: every fuzzer (or the ones named) in turn for a given time on a
# given number of cores, starting from its corpus in fuzz/corpus/<name>/. What a fuzzer finds
# that adds coverage is merged back into that folder (libFuzzer's -merge=1, which keeps only
# inputs that add to what the folder already covers), so CI's short runs start from it. At the
# end a table: each fuzzer's executions, coverage (edges and features), findings (crashes,
# timeouts, out-of-memory), the inputs added to its corpus and its time.
#
# Usage: tools/fuzz-campaign.sh [-t SECONDS] [-j CORES] [-o DIR] [-n] [NAME[=SECONDS] ...]
#   -t SECONDS   time per fuzzer (default 600); NAME=SECONDS gives one fuzzer its own
#   -j CORES     worker processes per fuzzer, libFuzzer's -fork (default 4)
#   -o DIR       logs and findings (default build/fuzz/campaign); findings are DIR/<name>/
#   -n           no build: use the fuzzers already in build/fuzz/fuzzers
# Example: tools/fuzz-campaign.sh -j 6 -t 180 fuzz_settings_file=1800
#
# A finding does not stop the campaign (-ignore_crashes and the like); the status is 1 when
# any fuzzer found something, with the inputs that did it in DIR/<name>/. The crash count is
# fork mode's count of workers that ended abnormally (one killed from outside counts too); the
# files are the findings.
set -eu
cd "$(dirname "$0")/.."

seconds=600
cores=4
out=build/fuzz/campaign
build=1
while getopts t:j:o:n opt; do
    case "$opt" in
    t) seconds="$OPTARG" ;;
    j) cores="$OPTARG" ;;
    o) out="$OPTARG" ;;
    n) build=0 ;;
    *) sed -n '9,14p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
case "$seconds$cores" in
*[!0-9]*) echo "fuzz-campaign: -t and -j take whole numbers" >&2; exit 2 ;;
esac

if [ "$build" = 1 ]; then
    # The WAV fuzzer sees SDL's parsing only through an SDL built from source (fuzz/sound).
    if sdl=$(fuzz/sound/fetch-sdl-source.sh build/fuzz-sdl-source); then
        cmake --preset fuzz -DQRX_FUZZ_SDL_SOURCE="$sdl" > /dev/null
    else
        echo "fuzz-campaign: no SDL source; the WAV fuzzer uses the system's SDL, without its coverage" >&2
        cmake --preset fuzz -DQRX_FUZZ_SDL_SOURCE= > /dev/null
    fi
    cmake --build build/fuzz -j "$cores" --target fuzzers > /dev/null
fi

# The fuzzers to run, each with its time: the named ones, or all that are built.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
if [ $# -eq 0 ]; then
    for fuzzer in build/fuzz/fuzzers/*; do
        [ -x "$fuzzer" ] && echo "$(basename "$fuzzer") $seconds" >> "$list"
    done
else
    for arg in "$@"; do
        name=${arg%%=*}
        time=$seconds
        [ "$name" != "$arg" ] && time=${arg#*=}
        case "$name" in
        "" | *[!A-Za-z0-9_]*) echo "fuzz-campaign: no fuzzer named '$name'" >&2; exit 2 ;;
        esac
        case "$time" in
        "" | *[!0-9]*) echo "fuzz-campaign: $arg: the time is a whole number of seconds" >&2; exit 2 ;;
        esac
        [ -x "build/fuzz/fuzzers/$name" ] || { echo "fuzz-campaign: no fuzzer build/fuzz/fuzzers/$name" >&2; exit 2; }
        echo "$name $time" >> "$list"
    done
fi

mkdir -p "$out"
table="$out/summary.txt"
printf '%-24s %14s %8s %10s %22s %8s %7s\n' fuzzer executions edges features "findings crash/tmo/oom" "+corpus" seconds > "$table"
status=0
while read -r name time; do
    fuzzer="build/fuzz/fuzzers/$name"
    corpus="fuzz/corpus/$name"
    findings="$out/$name"
    log="$out/$name.log"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    # The workers grow a copy; the folder itself only gets what the merge keeps.
    work=$(mktemp -d)
    cp -r "$corpus"/. "$work"/
    before=$(ls "$corpus" | wc -l)
    echo "-- $name: $time s on $cores cores (log $log)"
    start=$(date +%s)
    # The settings parser's inputs are descriptions of files; no fuzzer's inputs need more than
    # 64 KiB, the largest seed (a WAV file) included.
    "$fuzzer" -fork="$cores" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$time" -max_len=65536 -rss_limit_mb=2048 -timeout=30 \
        -artifact_prefix="$findings/" "$work" > "$log" 2>&1 || true
    "$fuzzer" -merge=1 -max_len=65536 -rss_limit_mb=2048 "$corpus" "$work" >> "$log" 2>&1 || true
    rm -rf "$work"
    elapsed=$(( $(date +%s) - start ))
    added=$(( $(ls "$corpus" | wc -l) - before ))
    # The last status line of fork mode: "#RUNS: cov: E ft: F corp: N exec/s X oom/timeout/crash: O/T/C ..."
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)
    runs=$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')
    edges=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\) .*/\1/p')
    features=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\) .*/\1/p')
    otc=$(echo "$last" | sed -n 's|.* oom/timeout/crash: \([0-9]*\)/\([0-9]*\)/\([0-9]*\) .*|\3/\2/\1|p')
    # Fork mode's own count of failed jobs; what counts are the inputs written as findings.
    found=$(ls "$findings" | wc -l)
    [ "$found" -gt 0 ] && status=1
    printf '%-24s %14s %8s %10s %22s %8s %7s\n' "$name" "${runs:-?}" "${edges:-?}" "${features:-?}" \
        "${otc:-?} ($found files)" "$added" "$elapsed" >> "$table"
done < "$list"
echo
cat "$table"
exit "$status"
