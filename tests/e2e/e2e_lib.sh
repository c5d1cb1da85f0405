# Helpers for the end-to-end tests and measurements in a real X server. Source it:
#     . "$(dirname "$0")/e2e_lib.sh"
#     e2e_start_xvfb [3840x2160x24]  # DISPLAY set, Xvfb stopped and $E2E_WORK removed at exit
#     win=$(e2e_find_window "Quarrix")
#     e2e_screenshot shot            # the whole screen as $E2E_WORK/shot.png and raw RGB
#     e2e_pixel shot 100 120         # "r g b" of screen point (100, 120)
#     wait_until 5 "the menu opened" menu_is_open   # polls a condition, fails after 5 s
#     poll_until 5 menu_is_open                     # the same without failing the check
# Each function is POSIX sh; failures print a message and return non-zero.

IM=/usr/bin   # /usr/local/bin/convert may be a stand-in on these machines

# A script's checks: each failure is counted, and the script ends with `exit "$failures"` or tests
# it.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

E2E_WORK=""
E2E_XVFB_PID=""
E2E_PIDS=""

e2e_cleanup() {
    for p in $E2E_PIDS; do kill "$p" 2> /dev/null || true; done
    [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2> /dev/null || true
    [ -n "$E2E_WORK" ] && [ -z "${E2E_KEEP:-}" ] && rm -rf "$E2E_WORK"
    return 0
}

# e2e_start_xvfb [SCREEN]: a new Xvfb (SCREEN as WxHxD, by default 1024x768x24; no reset when
# clients leave) on a display it picks itself, so that tests running side by side never share one.
# Exports DISPLAY and the environment the program needs there (dummy audio, no D-Bus, no GL for
# the window surface, a cache folder of the test's own).
e2e_start_xvfb() {
    E2E_WORK=$(mktemp -d)
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3> "$E2E_WORK/display" \
        > "$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$E2E_WORK/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$E2E_WORK/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$E2E_WORK/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$(tr -d '\n' < "$E2E_WORK/display")"
    export DISPLAY
    export SDL_AUDIODRIVER=dummy
    unset SDL_FRAMEBUFFER_ACCELERATION
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
    export XDG_CACHE_HOME="$E2E_WORK/cache"
}

# e2e_run NAME COMMAND...: starts a program in the background, its output in $E2E_WORK/NAME.out
# and NAME.err; sets E2E_PID. It is ended at exit if still running.
e2e_run() {
    name="$1"
    shift
    "$@" > "$E2E_WORK/$name.out" 2> "$E2E_WORK/$name.err" &
    E2E_PID=$!
    E2E_PIDS="$E2E_PIDS $E2E_PID"
}

# e2e_find_window TITLE [SECONDS]: the id of the first window whose title matches (a regex).
e2e_find_window() {
    timeout "${2:-10}" xdotool search --sync --name "$1" 2> /dev/null | head -1
}

# e2e_window_origin WIN: "X Y", the screen position of the window's content (its picture).
e2e_window_origin() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}

# e2e_wait_for_line FILE PATTERN [SECONDS]: waits until a line of FILE matches the grep pattern.
e2e_wait_for_line() {
    n=$(( ${3:-10} * 20 ))
    for _ in $(seq "$n"); do
        grep -q "$2" "$1" 2> /dev/null && return 0
        sleep 0.05
    done
    return 1
}

# poll_until SECONDS COMMAND...: runs COMMAND (a program or a shell function, with its arguments)
# every 50 ms until it succeeds; returns 1 when it has not after SECONDS (a whole or decimal
# number) of wall-clock time. For a wait whose failure the caller handles (a retry).
poll_until() {
    poll_end=$(( $(date +%s%N) / 1000000 + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }') ))
    shift
    while :; do
        "$@" && return 0
        [ $(( $(date +%s%N) / 1000000 )) -ge "$poll_end" ] && return 1
        sleep 0.05
    done
}

# wait_until SECONDS WHAT COMMAND...: poll_until, and when the time runs out the check WHAT fails
# ("FAIL: WHAT (not within SECONDS s)") and wait_until returns 1. A state that must last (a
# picture that stays still) is no condition to poll: the command itself waits that interval.
wait_until() {
    wait_seconds="$1"
    wait_what="$2"
    shift 2
    poll_until "$wait_seconds" "$@" && return 0
    fail "$wait_what (not within $wait_seconds s)"
    return 1
}

# e2e_ended PID: true once the process has ended.
e2e_ended() { ! kill -0 "$1" 2> /dev/null; }

# e2e_viewable WIN: true while the window is mapped and shown.
e2e_viewable() { xwininfo -id "$1" | grep -q IsViewable; }

# e2e_start_test_window COMMAND...: starts the window system's test program (window_e2e_app) as
# "app" and waits until its window is shown; sets E2E_PID and E2E_WIN. Without a window the test
# ends at once, with the program's error output.
e2e_start_test_window() {
    e2e_run app "$@"
    E2E_WIN=$(e2e_find_window "Quarrix window test") || true
    [ -n "$E2E_WIN" ] || { echo "FAIL: no window"; cat "$E2E_WORK/app.err"; exit 1; }
    e2e_wait_for_line "$E2E_WORK/app.out" "^ready" || fail "the program never said it was ready"
    wait_until 5 "the window is shown" e2e_viewable "$E2E_WIN" || :
}

# e2e_expect_sigterm_ends PID: SIGTERM closes the program's window and the program ends with 0.
e2e_expect_sigterm_ends() {
    kill -TERM "$1"
    poll_until 5 e2e_ended "$1" || :
    if kill -0 "$1" 2> /dev/null; then
        fail "SIGTERM did not close the window"
    else
        wait "$1" && ok "SIGTERM closes the window and the program ends with 0" || fail "exit code $?"
    fi
}

# e2e_start_openbox: openbox with its default configuration (set XDG_CONFIG_HOME to a folder of the
# test's own first, so that nothing of the user's is read); waits until it manages the screen.
e2e_start_openbox() {
    e2e_run openbox openbox --sm-disable
    wait_until 10 "openbox runs" e2e_wm_running || exit 1
}
e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }

# e2e_screenshot NAME: the whole screen as $E2E_WORK/NAME.png and NAME.rgb (3 bytes a pixel).
e2e_screenshot() {
    $IM/import -window root "$E2E_WORK/$1.png" &&
        $IM/convert "$E2E_WORK/$1.png" "rgb:$E2E_WORK/$1.rgb"
}

# e2e_pixel NAME X Y: "r g b" of screen point (X, Y) in screenshot NAME.
e2e_pixel() {
    width=$($IM/identify -format '%w' "$E2E_WORK/$1.png")
    od -An -tu1 -j $(( ($3 * width + $2) * 3 )) -N3 "$E2E_WORK/$1.rgb" | tr -s ' ' | sed 's/^ //;s/ $//'
}

# e2e_count DIR NAME X Y W H TEST: pixels of the rectangle (X, Y, W × H) of DIR/NAME.png whose
# "r g b" passes the awk TEST (over r, g and b).
e2e_count() {
    $IM/convert "$1/$2.png" -crop "${5}x${6}+$3+$4" +repage "rgb:$1/crop.rgb"
    od -An -tu1 -v -w3 "$1/crop.rgb" | awk "{ r=\$1; g=\$2; b=\$3; if ($7) n++ } END { print n + 0 }"
}

# e2e_differ DIR A B X Y W H: how many pixels of the rectangle (X, Y, W × H) differ between
# DIR/A.png and DIR/B.png (ImageMagick's word instead where it cannot compare them).
e2e_differ() {
    $IM/convert "$1/$2.png" -crop "${6}x${7}+$4+$5" +repage "$1/da.png"
    $IM/convert "$1/$3.png" -crop "${6}x${7}+$4+$5" +repage "$1/db.png"
    $IM/compare -metric AE "$1/da.png" "$1/db.png" null: 2>&1 | sed 's/ .*//'
}

# e2e_cpu_seconds PID: user + system CPU time the process has used, in seconds (3 decimals).
e2e_cpu_seconds() {
    ticks=$(getconf CLK_TCK)
    awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.3f\n", ($12 + $13) / t }' "/proc/$1/stat"
}
