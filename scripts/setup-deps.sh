#!/bin/sh
# Installs the Debian packages the build and the tests need, if any are missing.
# Uses sudo when not run as root, and says what it installs.
set -eu

PACKAGES="cmake make g++ clang pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-apps
valgrind desktop-file-utils appstream"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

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
$SUDO apt-get install -y -qq --no-install-recommends $missing
