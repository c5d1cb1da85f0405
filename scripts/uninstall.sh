#!/bin/sh
# Usage: uninstall.sh MANIFEST
# Removes what `cmake --install` put in place, as listed in MANIFEST (install_manifest.txt in the
# build folder: one absolute path a line), then every folder those removals left empty, up to the
# folder that all listed files lie in (the prefix, which stays). A folder that still holds
# anything else stays too.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: uninstall.sh MANIFEST" >&2
    exit 2
fi
manifest="$1"
if [ ! -f "$manifest" ] || [ ! -r "$manifest" ]; then
    echo "uninstall: cannot read $manifest" >&2
    exit 1
fi

# under DIR FOLDER: DIR is FOLDER or lies below it.
under() {
    [ "$2" = / ] && return 0
    case "$1/" in "$2"/*) return 0 ;; esac
    return 1
}

prefix=""
while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    case "$path" in
        /*) ;;
        *) echo "uninstall: $manifest names a path that is not absolute: $path" >&2; exit 1 ;;
    esac
    folder=$(dirname "$path")
    if [ -z "$prefix" ]; then
        prefix="$folder"
    fi
    while ! under "$folder" "$prefix"; do
        prefix=$(dirname "$prefix")
    done
done < "$manifest"

if [ -z "$prefix" ]; then
    echo "uninstall: $manifest lists nothing"
    exit 0
fi

files=0
while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        echo "uninstall: $path is a folder now; left alone" >&2
    elif [ -e "$path" ] || [ -L "$path" ]; then
        rm -f -- "$path"
        files=$((files + 1))
    fi
done < "$manifest"

folders=0
while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    folder=$(dirname "$path")
    while [ "$folder" != "$prefix" ] && under "$folder" "$prefix" && [ -d "$folder" ]; do
        rmdir -- "$folder" 2> /dev/null || break
        folders=$((folders + 1))
        folder=$(dirname "$folder")
    done
done < "$manifest"
echo "uninstall: removed $files files and $folders empty folders below $prefix"
