#!/bin/sh
# Usage: check_deb.sh PACKAGE.deb
# Checks the Debian package as CI does: lintian (an error or a .comment section fails the check),
# its dependencies and files where Debian puts a game, the documentation, the desktop entry and
# metainfo with their German texts, no build path in the program, and then the game unpacked into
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
lintian --fail-on error --display-info "$deb" > "$work/lintian.txt" 2>&1 || fail "lintian reports errors"
grep -v '^running with root privileges' "$work/lintian.txt" || true
! grep -q "binary-has-unneeded-section" "$work/lintian.txt" || fail "the program keeps a section it does not need"

echo "-- control fields and files"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libfreetype libfontconfig libc6; do
    case "$depends" in *"$lib"*) ;; *) fail "Depends names no $lib: $depends" ;; esac
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
dpkg-deb -x "$deb" "$root"
for f in usr/games/quarrix usr/share/applications/net.quarrix.Quarrix.desktop \
    usr/share/metainfo/net.quarrix.Quarrix.metainfo.xml usr/share/man/man6/quarrix.6.gz \
    usr/share/doc/quarrix/copyright usr/share/doc/quarrix/changelog.Debian.gz \
    usr/share/doc/quarrix/changelog.gz usr/share/doc/quarrix/README.md.gz; do
    [ -e "$root/$f" ] || fail "missing: /$f"
done
# Each compressed file is whole and carries no name or time of its own (gzip -n).
for f in "$root"/usr/share/doc/quarrix/*.gz "$root"/usr/share/man/man6/*.gz; do
    gzip -t "$f" || fail "$f is not whole"
    [ "$(od -An -tu1 -j3 -N5 "$f" | tr -s ' ')" = " 0 0 0 0 0" ] || fail "$f carries a name or time"
done
gzip -dc "$root/usr/share/doc/quarrix/README.md.gz" | cmp -s - "$here/../../README.md" ||
    fail "README.md.gz is not the README"
gzip -dc "$root/usr/share/doc/quarrix/changelog.gz" | head -n 1 | grep -q "^Quarrix $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//') " ||
    fail "the upstream changelog does not start with this version"
gzip -dc "$root/usr/share/man/man6/quarrix.6.gz" | grep -qxF ".I /usr/share/games/quarrix" ||
    fail "the manual page does not name /usr/share/games/quarrix as the sound folder"
# No build path: the program names its sources relative to the repository (./source/...), never
# by an absolute path; and no section keeps the compiler's version.
paths=$(grep -aoE '/[[:alnum:]_.-]+(/[[:alnum:]_.-]+)*/(source|platform|programs)/[[:alnum:]_/.-]+\.(cpp|h)' \
    "$root/usr/games/quarrix" | sort -u | tr '\n' ' ' || true)
[ -z "$paths" ] || fail "the program holds build paths: $paths"
! readelf -S "$root/usr/games/quarrix" | grep -q '\.comment' || fail "the program has a .comment section"
for size in 16 22 24 32 48 64 128 256; do
    [ -e "$root/usr/share/icons/hicolor/${size}x${size}/apps/net.quarrix.Quarrix.png" ] || fail "no ${size}x$size icon"
done
sh "$here/check_desktop_files.sh" "$root/usr/share/applications/net.quarrix.Quarrix.desktop" \
    "$root/usr/share/metainfo/net.quarrix.Quarrix.metainfo.xml" || fail "the desktop entry or the metainfo"

echo "-- the unpacked game in Xvfb"
sh "$here/../release/install_game.sh" --tree "$root/usr/games/quarrix" "$root/usr/share/games/quarrix" ||
    fail "the unpacked game"

[ "$failures" = 0 ] && echo "package check: all passed"
exit $((failures > 0))
