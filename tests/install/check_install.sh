#!/bin/sh
# Usage: check_install.sh BUILD_DIR PREFIX
# Installs the build into PREFIX and checks the installed files; validates the desktop entry and
# the AppStream metainfo where the validators are installed.
set -eu
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

fail=0
expect() {
    if [ ! -e "$prefix/$1" ]; then
        echo "missing after install: $1"
        fail=1
    fi
}
expect bin/quarrix
for s in base brick special dead; do expect "share/quarrix/$s.wav"; done
expect share/applications/net.quarrix.Quarrix.desktop
expect share/metainfo/net.quarrix.Quarrix.metainfo.xml
for size in 16 22 24 32 48 64 128 256; do
    icon="share/icons/hicolor/${size}x${size}/apps/net.quarrix.Quarrix.png"
    expect "$icon"
    # The PNG header's width and height: the picture is the size its folder names.
    if [ -e "$prefix/$icon" ]; then
        dims=$(od -An -tu1 -j16 -N8 "$prefix/$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
        [ "$dims" = "${size}x${size}" ] || { echo "$icon is $dims"; fail=1; }
    fi
done
expect share/man/man6/quarrix.6.gz
expect share/doc/quarrix/copyright
if [ -e "$prefix/bin/quarrix-sim" ]; then
    echo "quarrix-sim must not be installed"
    fail=1
fi

# The AppStream release is the version the build carries (and the About box shows).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if ! grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$prefix/share/metainfo/net.quarrix.Quarrix.metainfo.xml"; then
    echo "the metainfo has no release $version with a date"
    fail=1
fi

if [ -e "$prefix/share/man/man6/quarrix.6.gz" ] && command -v man > /dev/null; then
    problems=$(gzip -dc "$prefix/share/man/man6/quarrix.6.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 > /dev/null || true)
    [ -z "$problems" ] || { echo "the manual page: $problems"; fail=1; }
fi
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/net.quarrix.Quarrix.desktop" || fail=1
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/net.quarrix.Quarrix.metainfo.xml" || fail=1
fi
exit $fail
