#!/bin/sh
# Measures the real game under Xvfb: the time from launch until its window is shown, its resident
# memory, and the CPU seconds it uses over 30 s on the title screen, 30 s of a running game with
# the paddle kept under the ball, and 30 s paused.
#
# Usage: tools/measure-game.sh [path/to/quarrix] [seconds per phase]
# QRX_MEASURE_STARTS (default 9): how many times the start with a settings file is measured.
# QRX_MEASURE_SCREEN (default 1024x768x24): the Xvfb screen; 3840x2160x24 shows the game at scale 2.
# QRX_MEASURE_DISPLAY (default 71): the first X display number tried.
# Needs Xvfb, xdotool, xev and xwd (x11-utils, x11-apps), and python3 for the ball tracker.
set -eu
cd "$(dirname "$0")/.."
game="${1:-build/default/quarrix}"
seconds="${2:-30}"
[ -x "$game" ] || { echo "no game at $game (build it first)"; exit 1; }
for tool in Xvfb xdotool xev xwd python3 stdbuf; do
    command -v "$tool" > /dev/null || { echo "missing: $tool"; exit 1; }
done

display="${QRX_MEASURE_DISPLAY:-71}"
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 "${QRX_MEASURE_SCREEN:-1024x768x24}" -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb=$!
config=$(mktemp -d)
cleanup() {
    kill "$xvfb" 2> /dev/null || true
    rm -rf "$config"
}
trap cleanup EXIT INT TERM
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

DISPLAY=":$display" XDG_CONFIG_HOME="$config" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    python3 - "$game" "$seconds" <<'PY'
import os, struct, subprocess, sys, time

game, seconds = sys.argv[1], float(sys.argv[2])
TITLE = "Velmor's Quarrix"
MENU_BAR = 19          # the menu bar strip above the client area in the window's picture
LEFT, RIGHT = 32, 418  # the playfield's walls
PADDLE_TOP = 358
PICTURE_WIDTH = 592    # the window's picture; a wider window shows it at a whole scale
scale = 1

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    # User and system time of the whole process, threads that have ended included.
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

def thread_seconds(pid):
    result = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                result[f"{name}/{tid}"] = int(f.read().split()[0]) / 1e9
        except OSError:
            pass
    return result

def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0

def find_window():
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                       capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None

def grab(wid):
    # xwd's dump of the window: a header, a colour table, then 32-bit pixels.
    data = subprocess.run(["xwd", "-id", wid, "-silent"], capture_output=True).stdout
    if len(data) < 100:
        return None
    header_size, = struct.unpack(">I", data[0:4])
    width, height = struct.unpack(">II", data[16:24])
    bytes_per_line, = struct.unpack(">I", data[48:52])
    ncolors, = struct.unpack(">I", data[76:80])
    byte_order, = struct.unpack(">I", data[28:32])
    start = header_size + 12 * ncolors
    return data, start, width, height, bytes_per_line, byte_order

def find_ball(shot):
    # The ball is the lowest small isolated patch of colour between the wall and the paddle:
    # rows of bricks are wider than 18 pixels, and so is a single brick or bonus item.
    data, start, width, height, bpl, order = shot
    fmt = "<" if order == 0 else ">"
    found = []
    for y in range(PADDLE_TOP - 1, 150, -1):
        row = start + (y + MENU_BAR) * scale * bpl
        xs = [x for x in range(LEFT, RIGHT)
              if struct.unpack_from(fmt + "I", data, row + 4 * x * scale)[0] & 0xFFFFFF]
        if xs and xs[-1] - xs[0] < 18:
            found.append((xs[0] + xs[-1]) / 2.0)
        elif found:
            break
        elif xs:
            continue
    return sum(found) / len(found) if found else None

def game_over_text(shot):
    # The yellow game-over text (220, 220, 0) near (190, 225).
    data, start, width, height, bpl, order = shot
    fmt = "<" if order == 0 else ">"
    for y in range(235, 275, 3):
        row = start + (y + MENU_BAR) * scale * bpl
        for x in range(190, 400, 2):
            p = struct.unpack_from(fmt + "I", data, row + 4 * x * scale)[0]
            r, g, b = (p >> 16) & 255, (p >> 8) & 255, p & 255
            if r > 180 and g > 180 and b < 60:
                return True
    return False

# The X server reports the mapping of every top-level window to xev at once; the window is
# shown when its MapNotify arrives.
def launch():
    xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                           stdout=subprocess.PIPE, text=True)
    time.sleep(0.5)
    start = time.monotonic()
    p = subprocess.Popen([game])
    shown = None
    for line in xev.stdout:
        if line.startswith("MapNotify"):
            shown = (time.monotonic() - start) * 1000.0
            break
    xev.kill()
    return p, shown, start

# The first start writes the settings file; later starts find it unchanged and write nothing.
proc, t_first, t0 = launch()
time.sleep(1.0)
proc.terminate()
proc.wait(5)
# One start is at the mercy of whatever else the machine does at that moment: the next start is
# repeated and its median reported (and the fastest, which shows what the program itself needs).
starts = int(os.environ.get("QRX_MEASURE_STARTS", "9"))
times = []
for _ in range(starts - 1):
    proc, t, t0 = launch()
    if t is not None:
        times.append(t)
    proc.terminate()
    proc.wait(5)
proc, t_window, t0 = launch()
if t_window is not None:
    times.append(t_window)
times.sort()
median = times[len(times) // 2] if times else float("nan")
fastest = times[0] if times else float("nan")
print(f"time to window shown: first start {t_first:.1f} ms, next start median {median:.1f} ms"
      f" of {len(times)} (fastest {fastest:.1f} ms) (launch to the X server's MapNotify)")
wid = None
while wid is None and time.monotonic() - t0 < 20:
    wid = find_window()
    if wid is None:
        time.sleep(0.01)
if wid is None or t_window is None:
    print("the window did not appear"); proc.kill(); sys.exit(1)
time.sleep(1.0)
geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True).stdout
width = int(dict(line.split("=", 1) for line in geometry.split())["WIDTH"])
scale = max(1, width // PICTURE_WIDTH)
print(f"window {width} pixels wide: display scale {scale}")
print(f"resident memory on the title screen: {rss_mb(proc.pid):.1f} MB")

def phase(name, work):
    c0 = cpu_seconds(proc.pid); t0s = thread_seconds(proc.pid); t = time.monotonic()
    extra = work(t + seconds)
    c1 = cpu_seconds(proc.pid); t1s = thread_seconds(proc.pid); dt = time.monotonic() - t
    threads = ", ".join(f"{k.split('/')[0]} {v - t0s.get(k, 0.0):.3f}" for k, v in sorted(t1s.items()))
    gone = [k.split('/')[0] for k in t0s if k not in t1s]
    if gone:
        threads += " (ended meanwhile: " + ", ".join(gone) + ")"
    print(f"{name}: {c1 - c0:.3f} s CPU over {dt:.1f} s ({100.0 * (c1 - c0) / dt:.2f} % of a core)"
          + (f"; {extra}" if extra else "") + f"; resident {rss_mb(proc.pid):.1f} MB")
    print(f"    by thread: {threads}")

def idle(until):
    time.sleep(max(0.0, until - time.monotonic()))

def play(until):
    subprocess.run(["xdotool", "key", "--window", wid, "ctrl+n"])
    restarts, moves, last = 0, 0, None
    while time.monotonic() < until:
        shot = grab(wid)
        if shot is None:
            continue
        x = find_ball(shot)
        if x is not None:
            target = int(x - 20)
            if target != last:
                subprocess.run(["xdotool", "mousemove", "--window", wid, str(target * scale),
                                str((300 + MENU_BAR) * scale)])
                last, moves = target, moves + 1
        elif game_over_text(shot):
            subprocess.run(["xdotool", "key", "--window", wid, "ctrl+n"])
            restarts += 1
    return f"{moves} paddle moves, {restarts} new games after a lost game"

phase("title screen", idle)
phase("running game", play)
subprocess.run(["xdotool", "type", "--window", wid, "p"])
phase("paused", idle)
proc.terminate()
try:
    proc.wait(5)
except subprocess.TimeoutExpired:
    proc.kill()
PY
