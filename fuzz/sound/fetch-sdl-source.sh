#!/bin/sh
# Fetches Debian's source of SDL2 (the libsdl2 source package, the one the system's SDL is built
# from) into DIR and prints the path of the unpacked tree, for the WAV fuzzer's instrumented SDL
# (cmake -DQRX_FUZZ_SDL_SOURCE=...). apt-get reads the archive's source index into DIR with a
# source list of its own: the machine's apt configuration is left as it is. A tree fetched
# before is used again.
#
# Usage: fuzz/sound/fetch-sdl-source.sh DIR
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
for tree in "$dir"/src/libsdl2-*/ "$dir"/src/SDL2-*/; do
    [ -f "$tree/src/audio/SDL_wave.c" ] && { echo "${tree%/}"; exit 0; }
done
mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/src"
cat > "$dir/sdl.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt() {
    apt-get -q -o Dir::Etc::SourceList="$dir/sdl.sources" -o Dir::Etc::SourceParts=- \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o APT::Sandbox::User=root "$@"
}
apt update > "$dir/apt.log" 2>&1
(cd "$dir/src" && apt source libsdl2) >> "$dir/apt.log" 2>&1
for tree in "$dir"/src/libsdl2-*/; do
    [ -f "$tree/src/audio/SDL_wave.c" ] && { echo "${tree%/}"; exit 0; }
done
echo "$0: no SDL2 source in $dir/src (see $dir/apt.log)" >&2
exit 1
