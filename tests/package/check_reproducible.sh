#!/bin/sh
# Usage: check_reproducible.sh [PACKAGE.deb]
# Two clean `make deb` builds of this source in two different folders, the second under another
# umask, must give the same .deb byte for byte (and the same as PACKAGE.deb when given, a build
# of the same source made before). Each build starts from a copy of the source without its build
# folder; the copies are removed afterwards. Prints the packages' SHA-256.
set -eu
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build FOLDER UMASK: a copy of the source in FOLDER, its package made there.
build() {
    mkdir -p "$1"
    (cd "$source_dir" && tar --exclude=./build -cf - .) | tar -xf - -C "$1"
    (cd "$1" && umask "$2" && make deb > "$1.log" 2>&1) || {
        echo "FAIL: make deb in $1:"
        cat "$1.log"
        exit 1
    }
}
build "$work/one/quarrix" 022
build "$work/a/second/folder/qrx" 077

set -- "$@" "$work"/one/quarrix/build/deb/quarrix_*_amd64.deb "$work"/a/second/folder/qrx/build/deb/quarrix_*_amd64.deb
sha256sum "$@"
first="$1"
status=0
for deb in "$@"; do
    if ! cmp -s "$first" "$deb"; then
        echo "FAIL: $deb differs from $first (diffoscope shows where)"
        status=1
    fi
done
[ "$status" = 0 ] && echo "reproducible: $# packages, the same bytes"
exit $status
