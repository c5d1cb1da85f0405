#!/bin/sh
# Usage: check_deb.sh PACKAGE.deb
# Checks the Debian package as CI does: lintian (an error fails the check), its dependencies and
# files where Debian puts a game, the desktop entry and metainfo, and then the game unpacked into
# a temporary root (dpkg-deb -x) and started there in Xvfb: its window shows and it plays the
# sounds it finds in that root's /usr/share/games/quarrix.
set -eu
deb="$1"
here="$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "-- lintian"
lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || fail "lintian reports errors"
grep -v '^running with root privileges' "$work/lintian.txt" || true

echo "-- control fields and files"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libfreetype libfontconfig libc6; do
    case "$depends" in *"$lib"*) ;; *) fail "Depends names no $lib: $depends" ;; esac
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
dpkg-deb -x "$deb" "$root"
for f in usr/games/quarrix usr/share/applications/net.quarrix.Quarrix.desktop \
    usr/share/metainfo/net.quarrix.Quarrix.metainfo.xml usr/share/man/man6/quarrix.6.gz \
    usr/share/doc/quarrix/copyright usr/share/doc/quarrix/changelog.Debian.gz; do
    [ -e "$root/$f" ] || fail "missing: /$f"
done
for size in 16 22 24 32 48 64 128 256; do
    [ -e "$root/usr/share/icons/hicolor/${size}x${size}/apps/net.quarrix.Quarrix.png" ] || fail "no ${size}x$size icon"
done
desktop-file-validate "$root/usr/share/applications/net.quarrix.Quarrix.desktop" || fail "the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/net.quarrix.Quarrix.metainfo.xml" > /dev/null ||
    fail "the metainfo"

echo "-- the unpacked game in Xvfb"
sh "$here/../release/install_game.sh" --tree "$root/usr/games/quarrix" "$root/usr/share/games/quarrix" ||
    fail "the unpacked game"

[ "$failures" = 0 ] && echo "package check: all passed"
exit $((failures > 0))
