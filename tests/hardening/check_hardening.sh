#!/bin/sh
# Usage: check_hardening.sh EXECUTABLE fortified|unfortified
# Checks what the build's hardening flags leave in an executable: a position-independent
# executable (type DYN), full RELRO (a GNU_RELRO segment and immediate binding), the stack
# protector's failure call, and, in an optimised build, the fortified library calls.
set -u
exe=$1
mode=$2
failed=0

check() {
    if eval "$2"; then
        echo "ok:   $1"
    else
        echo "FAIL: $1"
        failed=1
    fi
}

header=$(readelf -W -h "$exe") || exit 1
dynamic=$(readelf -W -d "$exe")
segments=$(readelf -W -l "$exe")
symbols=$(readelf -W --dyn-syms "$exe")

check "position-independent executable (type DYN)" 'echo "$header" | grep -Eq "Type:[[:space:]]+DYN"'
check "GNU_RELRO segment" 'echo "$segments" | grep -q GNU_RELRO'
check "symbols bound at start (BIND_NOW or FLAGS_1 NOW)" \
    'echo "$dynamic" | grep -Eq "\(BIND_NOW\)|\(FLAGS_1\).*NOW"'
check "stack protector (__stack_chk_fail)" 'echo "$symbols" | grep -q __stack_chk_fail'
if [ "$mode" = fortified ]; then
    check "fortified calls (__*_chk)" 'echo "$symbols" | grep -Eq "__[a-z_]+_chk(@| |$)"'
fi
exit $failed
