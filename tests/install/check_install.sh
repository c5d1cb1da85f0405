#!/bin/sh
# Usage: check_install.sh BUILD_DIR PREFIX
# Installs the build into PREFIX and checks the installed files; validates the desktop entry and
# the AppStream metainfo where the validators are installed. Then uninstalls it again with
# scripts/uninstall.sh: nothing of the game is left, and a file of someone else's stays.
set -eu
build="$1"
prefix="$2"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$prefix"
mkdir -p "$prefix/share/applications"
echo "[Desktop Entry]" > "$prefix/share/applications/other.desktop"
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
for doc in copyright README.md changelog; do expect "share/doc/quarrix/$doc"; done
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

# The manual page names the sound folder of this prefix, not the configured one.
if [ -e "$prefix/share/man/man6/quarrix.6.gz" ]; then
    gzip -dc "$prefix/share/man/man6/quarrix.6.gz" | grep -qxF ".I $prefix/share/quarrix" ||
        { echo "the manual page does not name $prefix/share/quarrix as the sound folder"; fail=1; }
fi
if [ -e "$prefix/share/man/man6/quarrix.6.gz" ] && command -v man > /dev/null; then
    problems=$(gzip -dc "$prefix/share/man/man6/quarrix.6.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 > /dev/null || true)
    [ -z "$problems" ] || { echo "the manual page: $problems"; fail=1; }
fi
if command -v desktop-file-validate > /dev/null && command -v appstreamcli > /dev/null; then
    sh "$source_dir/tests/package/check_desktop_files.sh" "$prefix/share/applications/net.quarrix.Quarrix.desktop" \
        "$prefix/share/metainfo/net.quarrix.Quarrix.metainfo.xml" || fail=1
fi

# Uninstalling. The build's install_manifest.txt is rewritten by every install test running side
# by side, so the list of what this install put in place is taken from the prefix itself.
find "$prefix" ! -type d ! -name other.desktop | sort > "$prefix.files"
sh "$source_dir/scripts/uninstall.sh" "$prefix.files" > /dev/null
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
if [ "$left" != "./share ./share/applications ./share/applications/other.desktop " ]; then
    echo "left after uninstalling: $left"
    fail=1
fi
rm -rf "$prefix" "$prefix.files"
exit $fail
