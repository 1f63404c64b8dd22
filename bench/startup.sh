#!/usr/bin/env bash
# Start-up time and peak memory of the game against an empty Qt window of the
# game's shape (its menu bar and status panel), in one private Xvfb: first
# with no window manager, then under a small one when one is installed. The
# two programs take turns run by run, so a slow spell of the machine falls on
# both alike.
#
# Usage: bench/startup.sh            (from the top of the source tree)
#   BRINDLOW_BIN      the game          (default build/app/brindlow)
#   EMPTY_WINDOW_BIN  the empty window  (default beside the game: ../bench/empty_window)
#   RUNS              measured runs     (default 5; one unmeasured pair warms caches first)
#   EMPTY_WINDOW_ARGS the baseline's shape (default --shape; --text is a menu
#                     bar and a line of text, nothing for the bare window)
#   WINDOW_MANAGER    the window manager (default: the first of openbox,
#                     matchbox-window-manager, xfwm4 found; "none" skips it)
#
# Times are taken from just before the program is launched, found by reading
# the window tree and screen pixels every half millisecond:
#   mapped        the top-level window viewable
#   empty, frame  the empty window painted (its centre no longer the black root)
#   game, prompt  the window with the green table and the name prompt painted,
#                 the first frame a player sees
#   game, table   from the Return sent to the prompt to the dealt cards on
#                 screen
# Peak memory is VmHWM of the process at the first frame (and, for the game,
# again at the dealt table).
set -euo pipefail

BRINDLOW_BIN=${BRINDLOW_BIN:-build/app/brindlow}
EMPTY_WINDOW_BIN=${EMPTY_WINDOW_BIN:-$(dirname "$BRINDLOW_BIN")/../bench/empty_window}
RUNS=${RUNS:-5}
export EMPTY_WINDOW_ARGS=${EMPTY_WINDOW_ARGS---shape}

for bin in "$BRINDLOW_BIN" "$EMPTY_WINDOW_BIN"; do
    if [[ ! -x $bin ]]; then
        echo "startup.sh: $bin not found; build the brindlow and empty_window targets" >&2
        exit 1
    fi
done
for tool in Xvfb python3; do
    command -v "$tool" >/dev/null || {
        echo "startup.sh: $tool is needed" >&2
        exit 1
    }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    if [[ -n $wm_pid ]]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
    if read -r -t 0.1 -u "$display_fd" display && [[ -n $display ]]; then
        break
    fi
done
exec {display_fd}>&-
if [[ -z $display ]]; then
    echo "startup.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

cat >"$work/probe.py" <<'PY'
# One run of one program: launch, watch the screen, report, close.
import ctypes
import json
import os
import signal
import subprocess
import sys
import time
from ctypes import (CFUNCTYPE, POINTER, Structure, byref, c_char_p, c_int, c_long, c_ubyte,
                    c_uint, c_ulong, c_void_p)

mode, binary, config = sys.argv[1], sys.argv[2], sys.argv[3]

x = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")


class WindowAttributes(Structure):
    _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int),
                ("border_width", c_int), ("depth", c_int), ("visual", c_void_p),
                ("root", c_ulong), ("class_", c_int), ("bit_gravity", c_int),
                ("win_gravity", c_int), ("backing_store", c_int), ("backing_planes", c_ulong),
                ("backing_pixel", c_ulong), ("save_under", c_int), ("colormap", c_ulong),
                ("map_installed", c_int), ("map_state", c_int), ("all_event_masks", c_long),
                ("your_event_mask", c_long), ("do_not_propagate_mask", c_long),
                ("override_redirect", c_int), ("screen", c_void_p)]


x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [c_char_p]
x.XDefaultRootWindow.restype = c_ulong
x.XDefaultRootWindow.argtypes = [c_void_p]
x.XQueryTree.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_ulong),
                         POINTER(POINTER(c_ulong)), POINTER(c_uint)]
x.XFree.argtypes = [c_void_p]
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong,
                                 POINTER(c_ulong), POINTER(c_int), POINTER(c_ulong),
                                 POINTER(c_ulong), POINTER(POINTER(c_ubyte))]
x.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, POINTER(WindowAttributes)]
x.XGetImage.restype = c_void_p
x.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
x.XGetPixel.restype = c_ulong
x.XGetPixel.argtypes = [c_void_p, c_int, c_int]
x.XDestroyImage.argtypes = [c_void_p]
x.XSync.argtypes = [c_void_p, c_int]
x.XFlush.argtypes = [c_void_p]
x.XSetInputFocus.argtypes = [c_void_p, c_ulong, c_int, c_ulong]
x.XKeysymToKeycode.restype = c_ubyte
x.XKeysymToKeycode.argtypes = [c_void_p, c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [c_void_p, c_uint, c_int, c_ulong]

# Windows come and go while they are read; an error just means "not yet".
ERROR_HANDLER = CFUNCTYPE(c_int, c_void_p, c_void_p)(lambda d, e: 0)
x.XSetErrorHandler(ERROR_HANDLER)

dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit("probe: cannot open the display")
root = x.XDefaultRootWindow(dpy)
NET_WM_NAME = x.XInternAtom(dpy, b"_NET_WM_NAME", 0)
WM_NAME = 39
GREEN = 0x008000
BLACK = 0x000000
IS_VIEWABLE = 2
ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


def name_of(window):
    for atom in (NET_WM_NAME, WM_NAME):
        kind, fmt, n, after = c_ulong(), c_int(), c_ulong(), c_ulong()
        data = POINTER(c_ubyte)()
        if x.XGetWindowProperty(dpy, window, atom, 0, 256, 0, 0, byref(kind), byref(fmt),
                                byref(n), byref(after), byref(data)) == 0 and data:
            text = bytes(data[: n.value]).decode("utf-8", "replace")
            x.XFree(data)
            if text:
                return text
    return ""


def viewable_windows():
    """Windows on show, by title, with their sizes. A window manager puts
    each top-level window inside a frame of its own, so the tree is walked a
    few levels down. Qt may append the application's name to a title, so
    look them up with find()."""
    found = {}

    def walk(window, depth):
        r, parent, n = c_ulong(), c_ulong(), c_uint()
        children = POINTER(c_ulong)()
        if not x.XQueryTree(dpy, window, byref(r), byref(parent), byref(children), byref(n)):
            return
        ids = [children[i] for i in range(n.value)]
        if children:
            x.XFree(children)
        for w in ids:
            a = WindowAttributes()
            if not x.XGetWindowAttributes(dpy, w, byref(a)) or a.map_state != IS_VIEWABLE:
                continue
            name = name_of(w)
            if name:
                found.setdefault(name, (w, a.width, a.height))
            elif depth < 3:
                walk(w, depth + 1)

    walk(root, 0)
    return found


def find(windows, title):
    for name, w in windows.items():
        if name.startswith(title):
            return w
    return None


def column(window, px, y0, height):
    """Pixels of window at px, rows y0..y0+height-1; None when unreadable."""
    img = x.XGetImage(dpy, window, px, y0, 1, height, ALL_PLANES, ZPIXMAP)
    if not img:
        return None
    values = [x.XGetPixel(img, 0, i) & 0xFFFFFF for i in range(height)]
    x.XDestroyImage(img)
    return values


def pixel(window, px, py):
    values = column(window, px, py, 1)
    return None if values is None else values[0]


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def wait_for(test, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            sys.exit(f"probe: {binary} exited while waiting for {what}")
        found = test()
        if found:
            return time.monotonic_ns(), found
        time.sleep(0.0005)
    sys.exit(f"probe: timed out waiting for {what}")


env = dict(os.environ, XDG_CONFIG_HOME=config)
args = [binary] + (["--stay"] + os.environ.get("EMPTY_WINDOW_ARGS", "").split() if mode == "empty" else [])
title = "Empty Window" if mode == "empty" else "Brindlow"
mapped = {}


def note_mapped(wins):
    if "at" not in mapped and find(wins, title) is not None:
        mapped["at"] = time.monotonic_ns()


start = time.monotonic_ns()
proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
result = {}
try:
    if mode == "empty":
        def painted():
            wins = viewable_windows()
            note_mapped(wins)
            w = find(wins, title)
            if w is None:
                return None
            p = pixel(w[0], w[1] // 2, w[2] // 2)
            return w if p is not None and p != BLACK else None

        shown, _ = wait_for(painted, "the empty window")
        result = {"mapped_ms": (mapped["at"] - start) / 1e6, "frame_ms": (shown - start) / 1e6,
                  "peak_mb": peak_mb(proc.pid)}
    else:
        table = {}

        def prompt_painted():
            wins = viewable_windows()
            note_mapped(wins)
            main, prompt = find(wins, title), find(wins, "User")
            if main is None or prompt is None:
                return None
            p = pixel(prompt[0], prompt[1] // 2, prompt[2] // 2)
            if p is None or p == BLACK:
                return None
            # The table lies under the menu bar; its first green row is its top.
            strip = column(main[0], 5, 0, min(main[2], 120))
            if strip is None or GREEN not in strip:
                return None
            table["window"], table["top"] = main[0], strip.index(GREEN)
            return prompt

        shown, prompt = wait_for(prompt_painted, "the name prompt")
        result["mapped_ms"] = (mapped["at"] - start) / 1e6
        result["frame_ms"] = (shown - start) / 1e6
        result["peak_mb"] = peak_mb(proc.pid)

        # A point on the bottom card of column 1, clear of the prompt.
        probe_x, probe_y = 45, table["top"] + 180
        return_key = x.XKeysymToKeycode(dpy, 0xFF0D)
        x.XSetInputFocus(dpy, prompt[0], 2, 0)
        x.XSync(dpy, 0)
        sent = time.monotonic_ns()
        xtst.XTestFakeKeyEvent(dpy, return_key, 1, 0)
        xtst.XTestFakeKeyEvent(dpy, return_key, 0, 0)
        x.XFlush(dpy)

        def dealt():
            p = pixel(table["window"], probe_x, probe_y)
            return p is not None and p != GREEN

        dealt_at, _ = wait_for(dealt, "the dealt table")
        result["table_ms"] = (dealt_at - sent) / 1e6
        result["table_peak_mb"] = peak_mb(proc.pid)
finally:
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
print(json.dumps(result))
PY

# Alternating runs: empty, game, empty, game... Pair 0 only warms the font
# and shader caches.
run_pairs() {
    local phase=$1
    : >"$work/$phase-empty.jsonl"
    : >"$work/$phase-game.jsonl"
    for i in $(seq 0 "$RUNS"); do
        for mode in empty game; do
            local bin=$EMPTY_WINDOW_BIN config="$work/config-$phase-$mode-$i" line
            [[ $mode == game ]] && bin=$BRINDLOW_BIN
            mkdir -p "$config"
            line=$(python3 "$work/probe.py" "$mode" "$bin" "$config")
            if ((i > 0)); then
                echo "$line" >>"$work/$phase-$mode.jsonl"
            fi
        done
    done
}

cat >"$work/report.py" <<'PY'
import json
import statistics
import sys

phase, empty_file, game_file, runs = sys.argv[1:5]
empty = [json.loads(line) for line in open(empty_file)]
game = [json.loads(line) for line in open(game_file)]


def med(rows, key):
    return statistics.median(r[key] for r in rows)


e_map, e_frame, e_mb = med(empty, "mapped_ms"), med(empty, "frame_ms"), med(empty, "peak_mb")
g_map, g_frame, g_mb = med(game, "mapped_ms"), med(game, "frame_ms"), med(game, "peak_mb")
t_ms, t_mb = med(game, "table_ms"), med(game, "table_peak_mb")

print(f"{phase}: medians of {runs} alternating runs (peak = VmHWM at that frame)")
print(f"{'':36}{'ms':>9}{'x empty':>9}{'peak MB':>9}{'x empty':>9}")
print(f"{'empty window: mapped':36}{e_map:9.1f}{1:9.2f}")
print(f"{'empty window: first frame':36}{e_frame:9.1f}{1:9.2f}{e_mb:9.1f}{1:9.2f}")
print(f"{'game: window mapped':36}{g_map:9.1f}{g_map / e_map:9.2f}")
print(f"{'game: name prompt painted':36}{g_frame:9.1f}{g_frame / e_frame:9.2f}{g_mb:9.1f}"
      f"{g_mb / e_mb:9.2f}")
print(f"{'game: Return -> dealt table':36}{t_ms:9.1f}{'':9}{t_mb:9.1f}{t_mb / e_mb:9.2f}")
print(f"{'  (Return -> table, min / max)':36}{min(r['table_ms'] for r in game):9.1f}"
      f"{max(r['table_ms'] for r in game):9.1f}")
PY

report() {
    python3 "$work/report.py" "$1" "$work/$2-empty.jsonl" "$work/$2-game.jsonl" "$RUNS"
}

echo "baseline: empty_window --stay $EMPTY_WINDOW_ARGS"
run_pairs bare
report "no window manager" bare

wm=${WINDOW_MANAGER:-}
if [[ -z $wm ]]; then
    for candidate in openbox matchbox-window-manager xfwm4; do
        if command -v "$candidate" >/dev/null; then
            wm=$candidate
            break
        fi
    done
fi
if [[ -z $wm || $wm == none ]] || ! command -v "$wm" >/dev/null; then
    echo
    echo "window manager: none installed (apt-get install openbox to measure under one); skipped"
    exit 0
fi

"$wm" >"$work/wm.log" 2>&1 &
wm_pid=$!
# A window manager announces itself on the root window once it manages it.
for _ in $(seq 100); do
    if python3 - <<'PY'
import ctypes
import sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                 ctypes.c_long, ctypes.c_int, ctypes.c_ulong] + \
    [ctypes.c_void_p] * 5
dpy = x.XOpenDisplay(None)
atom = x.XInternAtom(dpy, b"_NET_SUPPORTING_WM_CHECK", 0)
kind, fmt, n, after, data = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(),
                             ctypes.c_ulong(), ctypes.c_void_p())
x.XGetWindowProperty(dpy, x.XDefaultRootWindow(dpy), atom, 0, 1, 0, 0, ctypes.byref(kind),
                     ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(after),
                     ctypes.byref(data))
sys.exit(0 if n.value > 0 else 1)
PY
    then
        break
    fi
    sleep 0.1
done
if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "startup.sh: $wm did not start" >&2
    cat "$work/wm.log" >&2
    exit 1
fi
echo
echo "window manager: $wm"
run_pairs wm
report "under $wm" wm
