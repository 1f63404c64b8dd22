#!/usr/bin/env bash
# Start-up time and peak memory of the game against an empty Qt window, both
# run under one private Xvfb with no window manager.
#
# Usage: bench/startup.sh            (from the top of the source tree)
#   BRINDLOW_BIN      the game          (default build/app/brindlow)
#   EMPTY_WINDOW_BIN  the empty window  (default beside the game: ../bench/empty_window)
#   RUNS              measured runs     (default 5; one unmeasured run warms caches first)
#   EMPTY_WINDOW_ARGS e.g. --text: the baseline window gets a menu bar and a
#                     line of text, so it pays for fonts as the game does
#
# Times are taken from just before the program is launched to the first
# frame on screen, found by reading screen pixels every half millisecond:
#   empty window  the window painted (its centre no longer the black root)
#   game, prompt  the window with the green table and the name prompt painted,
#                 the first frame a player sees
#   game, table   from the Return sent to the prompt to the dealt cards on
#                 screen; prompt + table is start to first table, less the
#                 player's typing
# Peak memory is VmHWM of the process at that moment.
set -euo pipefail

BRINDLOW_BIN=${BRINDLOW_BIN:-build/app/brindlow}
EMPTY_WINDOW_BIN=${EMPTY_WINDOW_BIN:-$(dirname "$BRINDLOW_BIN")/../bench/empty_window}
RUNS=${RUNS:-5}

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
cleanup() {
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
    """Top-level windows on show, by title, with their sizes. Qt may append
    the application's name to a title, so look them up with find()."""
    r, parent, n = c_ulong(), c_ulong(), c_uint()
    children = POINTER(c_ulong)()
    found = {}
    if not x.XQueryTree(dpy, root, byref(r), byref(parent), byref(children), byref(n)):
        return found
    ids = [children[i] for i in range(n.value)]
    if children:
        x.XFree(children)
    for w in ids:
        a = WindowAttributes()
        if x.XGetWindowAttributes(dpy, w, byref(a)) and a.map_state == IS_VIEWABLE:
            found.setdefault(name_of(w), (w, a.width, a.height))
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
start = time.monotonic_ns()
proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
result = {}
try:
    if mode == "empty":
        def painted():
            w = find(viewable_windows(), "Empty Window")
            if w is None:
                return None
            p = pixel(w[0], w[1] // 2, w[2] // 2)
            return w if p is not None and p != BLACK else None

        shown, _ = wait_for(painted, "the empty window")
        result = {"startup_ms": (shown - start) / 1e6, "peak_mb": peak_mb(proc.pid)}
    else:
        table = {}

        def prompt_painted():
            wins = viewable_windows()
            main, prompt = find(wins, "Brindlow"), find(wins, "User")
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
        result["startup_ms"] = (shown - start) / 1e6
        result["prompt_peak_mb"] = peak_mb(proc.pid)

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
        result["peak_mb"] = peak_mb(proc.pid)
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

run_series() {
    local mode=$1 bin=$2 out=$3
    : >"$out"
    for i in $(seq 0 "$RUNS"); do
        local config="$work/config-$mode-$i"
        mkdir -p "$config"
        local line
        line=$(python3 "$work/probe.py" "$mode" "$bin" "$config")
        # Run 0 only warms the font and shader caches.
        if ((i > 0)); then
            echo "$line" >>"$out"
        fi
    done
}

run_series empty "$EMPTY_WINDOW_BIN" "$work/empty.jsonl"
run_series game "$BRINDLOW_BIN" "$work/game.jsonl"

python3 - "$work/empty.jsonl" "$work/game.jsonl" "$RUNS" <<'PY'
import json
import statistics
import sys

empty = [json.loads(line) for line in open(sys.argv[1])]
game = [json.loads(line) for line in open(sys.argv[2])]
runs = sys.argv[3]


def med(rows, key):
    return statistics.median(r[key] for r in rows)


e_ms, e_mb = med(empty, "startup_ms"), med(empty, "peak_mb")
p_ms, p_mb = med(game, "startup_ms"), med(game, "prompt_peak_mb")
t_ms, t_mb = med(game, "table_ms"), med(game, "peak_mb")
total = statistics.median(r["startup_ms"] + r["table_ms"] for r in game)

print(f"Medians of {runs} runs under Xvfb (peak = VmHWM at that frame)")
print(f"{'':34}{'start-up ms':>12}{'peak MB':>10}{'x empty':>10}{'x empty MB':>12}")
print(f"{'empty Qt window':34}{e_ms:12.1f}{e_mb:10.1f}{1:10.2f}{1:12.2f}")
print(f"{'game: window + name prompt':34}{p_ms:12.1f}{p_mb:10.1f}{p_ms / e_ms:10.2f}"
      f"{p_mb / e_mb:12.2f}")
print(f"{'game: Return -> dealt table':34}{t_ms:12.1f}{'':10}{'':10}{'':12}")
print(f"{'game: start -> table, less typing':34}{total:12.1f}{t_mb:10.1f}{total / e_ms:10.2f}"
      f"{t_mb / e_mb:12.2f}")
PY
