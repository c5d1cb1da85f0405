#!/bin/sh
# Measures the real game under Xvfb, beside two yardsticks started in turn with it in the same
# run, so that the figures are ratios rather than this machine's absolute times:
# - the time from launch until the X server maps the window, and the resident memory (RSS and
#   PSS) a second later on the title screen: the median of several rounds of starts, each round
#   starting the game, then (if given) an earlier build of it, the bare SDL2 program of
#   tools/bare-window (one window surface, the compose table skipped as the game does) and
#   LBreakout2 (/usr/games/lbreakout2, when installed), one after the other;
# - then, for the game (and the earlier build), the CPU seconds, wakeups (context switches of all
#   its threads) and presents per second over 30 s on the title screen, 30 s of a running game with
#   the paddle kept under the ball, and 30 s paused. The pointer moves about 100 times a second
#   throughout: over the window while playing, elsewhere on the screen on the title and paused.
#
# Usage: tools/measure-game.sh [path/to/quarrix] [seconds per phase]
# QRX_MEASURE_BEFORE: an earlier build of the game, measured in the same rounds and phases.
# QRX_MEASURE_BARE (default qrx-bare-window beside the game): the bare SDL2 program.
# QRX_MEASURE_PEER (default /usr/games/lbreakout2): the peer game; "" leaves it out.
# QRX_MEASURE_STARTS (default 11): rounds of starts.
# QRX_MEASURE_SCREEN (default 1024x768x24): the Xvfb screen; 2560x1440x24 shows the game at scale 2.
# QRX_MEASURE_NO_X=1: instead, the game under SDL_VIDEODRIVER=offscreen (no X connection): CPU and
# wakeups on the title screen, then how long SIGTERM takes to end it (needs only python3).
# Needs Xvfb, xdotool, xev and xwd (x11-utils, x11-apps), libXtst and libXdamage, and python3.
set -eu
cd "$(dirname "$0")/.."
game="${1:-build/default/quarrix}"
seconds="${2:-30}"
[ -x "$game" ] || { echo "no game at $game (build it first)"; exit 1; }

if [ "${QRX_MEASURE_NO_X:-}" = 1 ]; then
    config=$(mktemp -d)
    trap 'rm -rf "$config"' EXIT
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$config" \
        python3 - "$game" "$seconds" <<'PY'
import os, subprocess, sys, time
game, seconds = sys.argv[1], float(sys.argv[2])
def sample(pid):
    cpu, woken = 0, 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                cpu += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                woken += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except OSError:
            pass
    return cpu / 1e9, woken
p = subprocess.Popen([game])
time.sleep(2.0)
c0, w0 = sample(p.pid); t = time.monotonic()
time.sleep(seconds)
c1, w1 = sample(p.pid); dt = time.monotonic() - t
print(f"offscreen driver, title screen: {c1 - c0:.4f} s CPU over {dt:.1f} s; {(w1 - w0) / dt:.1f} wakeups/s")
start = time.monotonic()
p.terminate()
status = p.wait(5)
print(f"SIGTERM: status {status} after {1000 * (time.monotonic() - start):.0f} ms")
PY
    exit 0
fi
before="${QRX_MEASURE_BEFORE:-}"
bare="${QRX_MEASURE_BARE:-$(dirname "$game")/qrx-bare-window}"
peer="${QRX_MEASURE_PEER-/usr/games/lbreakout2}"
[ -z "$before" ] || [ -x "$before" ] || { echo "no earlier build at $before"; exit 1; }
[ -x "$bare" ] || { echo "no bare SDL2 program at $bare (build the target qrx-bare-window)"; exit 1; }
[ -z "$peer" ] || [ -x "$peer" ] || { echo "no peer game at $peer (apt-get install lbreakout2, or QRX_MEASURE_PEER=\"\")"; peer=; }
for tool in Xvfb xdotool xev xwd python3 stdbuf; do
    command -v "$tool" > /dev/null || { echo "missing: $tool"; exit 1; }
done

display=${QRX_MEASURE_DISPLAY:-110}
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

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
DISPLAY=":$display" HOME="$config" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    python3 - "$game" "$seconds" "$before" "$bare" "$peer" <<'PY'
import os, struct, subprocess, sys, time

game, seconds, before, bare, peer = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
TITLE = "Velmor's Quarrix"
MENU_BAR = 19          # the menu bar strip above the client area in the window's picture
LEFT, RIGHT = 32, 418  # the playfield's walls
PADDLE_TOP = 358
PICTURE_WIDTH = 592    # the window's picture; a wider window shows it at a whole scale
scale = 1

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

import ctypes, select
xlib = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
xdamage = ctypes.CDLL("libXdamage.so.1")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xdamage.XDamageCreate.restype = ctypes.c_ulong
xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

def move_pointer(x, y, moves):
    # Its own process and X connection: about 100 moves a second to (x, y) in screen coordinates,
    # a pixel to and fro so that every event is a move, whatever the ball tracker costs.
    display = xlib.XOpenDisplay(None)
    n = 0
    while True:
        xtst.XTestFakeMotionEvent(display, -1, x.value + (n & 1), y.value, 0)
        xlib.XFlush(display)
        n += 1
        moves.value = n
        time.sleep(0.01)

class Mouse:
    def __init__(self):
        import multiprocessing
        self.x, self.y = multiprocessing.Value("i", 40, lock=False), multiprocessing.Value("i", 740, lock=False)
        self._moves = multiprocessing.Value("l", 0, lock=False)
        self.process = multiprocessing.Process(target=move_pointer, args=(self.x, self.y, self._moves), daemon=True)
    def start(self):
        self.process.start()
    def to(self, x, y):
        self.x.value, self.y.value = int(x), int(y)
    @property
    def moves(self):
        return self._moves.value

def count_presents(wid, count):
    # Its own process: counts the presents of a window by its damage, each report of new damage
    # subtracted at once, so that presents closer together than this process's turn count as one.
    display = xlib.XOpenDisplay(None)
    base, error = ctypes.c_int(), ctypes.c_int()
    xdamage.XDamageQueryExtension(display, ctypes.byref(base), ctypes.byref(error))
    damage = xdamage.XDamageCreate(display, int(wid), 3)  # XDamageReportNonEmpty
    xlib.XFlush(display)
    event = ctypes.create_string_buffer(192)
    fd = xlib.XConnectionNumber(display)
    while True:
        select.select([fd], [], [], 0.5)
        while xlib.XPending(display):
            xlib.XNextEvent(display, event)
            if ctypes.c_int.from_buffer(event).value == base.value:  # XDamageNotify
                count.value += 1
                xdamage.XDamageSubtract(display, damage, 0, 0)
        xlib.XFlush(display)

class Presents:
    def __init__(self, wid):
        import multiprocessing
        self._count = multiprocessing.Value("l", 0, lock=False)
        self.process = multiprocessing.Process(target=count_presents, args=(wid, self._count), daemon=True)
    def start(self):
        self.process.start()
    @property
    def count(self):
        return self._count.value

def switches(pid):
    # Voluntary and involuntary context switches of each thread: its wakeups.
    result = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                result[f"{name}/{tid}"] = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except OSError:
            pass
    return result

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
# shown when its first MapNotify arrives.
def launch(path, config):
    xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                           stdout=subprocess.PIPE, text=True)
    time.sleep(0.5)
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(config, "cache"))
    start = time.monotonic()
    p = subprocess.Popen([path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    for line in xev.stdout:
        if line.startswith("MapNotify"):
            shown = (time.monotonic() - start) * 1000.0
            break
    xev.kill()
    xev.wait()
    return p, shown, start

def memory_mb(pid):
    # Resident (RSS) and proportional (PSS: shared pages divided among their users) memory.
    rss = pss = float("nan")
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Rss:"):
                    rss = int(line.split()[1]) / 1024.0
                elif line.startswith("Pss:"):
                    pss = int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return rss, pss

def stop(p):
    p.terminate()
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()

def median(values):
    values = sorted(v for v in values if v == v)
    return values[len(values) // 2] if values else float("nan")

# The programs, each with a settings and a cache folder of its own; every one is started once
# before the rounds (its first start writes its settings and the game's the font files it found,
# and loads its files into the page cache), so the rounds measure the usual start.
programs = [("quarrix", game)] + ([("before", before)] if before else []) + [("bare SDL2", bare)] \
    + ([("LBreakout2", peer)] if peer else [])
configs = {}
for name, path in programs:
    configs[name] = os.path.join(os.environ["HOME"], name.replace(" ", "-"))
    os.makedirs(configs[name], exist_ok=True)
    p, _, _ = launch(path, configs[name])
    time.sleep(1.0)
    stop(p)
rounds = int(os.environ.get("QRX_MEASURE_STARTS", "11"))
results = {name: {"launch": [], "rss": [], "pss": []} for name, _ in programs}
for _ in range(rounds):
    for name, path in programs:
        p, shown, _ = launch(path, configs[name])
        time.sleep(1.0)
        rss, pss = memory_mb(p.pid)
        stop(p)
        r = results[name]
        r["launch"].append(shown if shown is not None else float("nan"))
        r["rss"].append(rss)
        r["pss"].append(pss)
print(f"launch to the window mapped (the X server's MapNotify) and memory 1 s later on the first screen,"
      f" medians of {rounds} rounds, the programs started in turn:")
medians = {}
for name, _ in programs:
    r = results[name]
    medians[name] = m = {k: median(v) for k, v in r.items()}
    fastest = min((v for v in r["launch"] if v == v), default=float("nan"))
    print(f"  {name:11s} launch {m['launch']:6.1f} ms (fastest {fastest:5.1f}), RSS {m['rss']:5.1f} MB, PSS {m['pss']:5.1f} MB")
for name in [n for n in ("quarrix", "before") if n in medians]:
    ratios = [f"{medians[name][k] / medians[y][k]:.2f} x {y}'s {label}"
              for y in ("LBreakout2", "bare SDL2") if y in medians
              for k, label in (("launch", "launch"), ("rss", "RSS"), ("pss", "PSS"))]
    print(f"  {name}: " + ", ".join(ratios))
print(f"load average after the starts: {open('/proc/loadavg').read().split()[:3]}")

def phase(name, work):
    c0 = cpu_seconds(proc.pid); t0s = thread_seconds(proc.pid); t = time.monotonic()
    w0 = switches(proc.pid); p0 = presents.count if presents else 0; m0 = mouse.moves
    extra = work(t + seconds)
    c1 = cpu_seconds(proc.pid); t1s = thread_seconds(proc.pid); dt = time.monotonic() - t
    w1 = switches(proc.pid); p1 = presents.count if presents else 0; m1 = mouse.moves
    # Threads that ended meanwhile are not counted; those that began count from 0.
    woken = {k: v - w0.get(k, 0) for k, v in w1.items()}
    wakeups = ", ".join(f"{k.split('/')[0]} {v / dt:.0f}" for k, v in sorted(woken.items()))
    rates = (f"{sum(woken.values()) / dt:.0f} wakeups/s ({wakeups}), " + (f"{(p1 - p0) / dt:.0f} presents/s, " if presents else "")
             + f"pointer {(m1 - m0) / dt:.0f} moves/s")
    extra = rates + (f"; {extra}" if extra else "")
    threads = ", ".join(f"{k.split('/')[0]} {v - t0s.get(k, 0.0):.3f}" for k, v in sorted(t1s.items()))
    gone = [k.split('/')[0] for k in t0s if k not in t1s]
    if gone:
        threads += " (ended meanwhile: " + ", ".join(gone) + ")"
    print(f"{name}: {c1 - c0:.3f} s CPU over {dt:.1f} s ({100.0 * (c1 - c0) / dt:.2f} % of a core)"
          + (f"; {extra}" if extra else "") + f"; resident {rss_mb(proc.pid):.1f} MB")
    print(f"    by thread: {threads}")

def idle(until):
    mouse.to(40 * scale, 740 * scale)  # outside the window
    time.sleep(max(0.0, until - time.monotonic()))

def play(until):
    subprocess.run(["xdotool", "key", "--window", wid, "ctrl+n"])
    restarts, moves, last = 0, 0, None
    mouse.to(origin[0] + 200 * scale, origin[1] + (300 + MENU_BAR) * scale)
    while time.monotonic() < until:
        shot = grab(wid)
        if shot is None:
            continue
        x = find_ball(shot)
        if x is not None:
            if int(x - 20) != last:
                last, moves = int(x - 20), moves + 1
                mouse.to(origin[0] + last * scale, origin[1] + (300 + MENU_BAR) * scale)
        elif game_over_text(shot):
            subprocess.run(["xdotool", "key", "--window", wid, "ctrl+n"])
            restarts += 1
    return f"{moves} paddle moves, {restarts} new games after a lost game"

def measure_phases(label, path):
    global proc, wid, origin, scale, mouse, presents
    proc, t_window, t0 = launch(path, configs[label])
    wid = None
    while wid is None and time.monotonic() - t0 < 20:
        wid = find_window()
        if wid is None:
            time.sleep(0.01)
    if wid is None or t_window is None:
        print(f"{label}: the window did not appear"); proc.kill(); return
    time.sleep(1.0)
    print(f"{label} ({path}):")
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
    origin = (int(values.get("X", 0)), int(values.get("Y", 0)))
    scale = max(1, int(values.get("WIDTH", PICTURE_WIDTH)) // PICTURE_WIDTH)
    print(f"window {values.get('WIDTH')} pixels wide: display scale {scale}")
    mouse = Mouse()
    mouse.start()
    presents = Presents(wid)
    presents.start()
    phase("title screen", idle)
    phase("running game", play)
    subprocess.run(["xdotool", "type", "--window", wid, "p"])
    phase("paused", idle)
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
    mouse.process.terminate()
    presents.process.terminate()

for label in ("quarrix", "before"):
    if label in configs:
        measure_phases(label, dict(programs)[label])
PY
