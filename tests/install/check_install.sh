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
for size in 16 32 256; do expect "share/icons/hicolor/${size}x${size}/apps/quarrix.png"; done
if [ -e "$prefix/bin/quarrix-sim" ]; then
    echo "quarrix-sim must not be installed"
    fail=1
fi

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/net.quarrix.Quarrix.desktop" || fail=1
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/net.quarrix.Quarrix.metainfo.xml" || fail=1
fi
exit $fail
