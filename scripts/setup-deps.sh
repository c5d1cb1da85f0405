#!/bin/sh
# Usage: setup-deps.sh [run|deb|test]
# Installs the Debian packages that are missing for running the game (run: the compiler, CMake,
# SDL2, FreeType, fontconfig, the fonts, the Wayland client library and protocols), for building
# its Debian package as well (deb), or for everything the tests, sanitizers, fuzzers and the
# package check use (test, the default).
# Uses sudo when not run as root, and says what it installs.
set -eu

RUN="g++ cmake make pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation2
libwayland-dev wayland-protocols"
DEB="$RUN dpkg-dev file"
TEST="$DEB clang libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-apps
x11-utils openbox wmctrl libxss-dev valgrind desktop-file-utils appstream man-db lintian sway grim
jq libxkbcommon-dev"

set_name="${1:-test}"
case "$set_name" in
    run) PACKAGES="$RUN" ;;
    deb) PACKAGES="$DEB" ;;
    test) PACKAGES="$TEST" ;;
    *) echo "usage: setup-deps.sh [run|deb|test]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -z "$missing" ]; then
    echo "setup: the packages for '$set_name' are installed"
    exit 0
fi

if ! command -v apt-get > /dev/null 2>&1; then
    echo "setup: missing packages:$missing; install them with your package manager." >&2
    exit 1
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo > /dev/null 2>&1; then SUDO="sudo"; else
        echo "setup: missing packages:$missing; run this as root or install sudo." >&2
        exit 1
    fi
fi
echo "setup: installing Debian packages:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || echo "setup: apt-get update failed; trying the cached package lists" >&2
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing > /dev/null
echo "setup: installed:$missing"
