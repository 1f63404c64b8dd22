# One run of one program for bench/startup.sh: launch it, watch the X
# server, report the moments as one line of JSON, close it.
#
#   startup_probe.py empty BINARY CONFIG_DIR
#   startup_probe.py game BINARY CONFIG_DIR PAUSE_MS
#
# Windows are followed by the server's own notices (creation and mapping),
# not by walking the window tree: a probe that keeps the single-threaded
# server busy delays the very programs it measures, and the more windows a
# program has the more it is delayed. Only the pixels that tell a frame has
# been painted are polled, one per window and per poll.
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
pause_ms = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0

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


# The head every X event shares, then the two windows that CreateNotify,
# MapNotify and ReparentNotify carry at the same places (parent or event,
# then window).
class AnyEvent(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int),
                ("display", c_void_p), ("first", c_ulong), ("window", c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("any", AnyEvent), ("pad", c_long * 24)]


x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [c_char_p]
x.XDefaultRootWindow.restype = c_ulong
x.XDefaultRootWindow.argtypes = [c_void_p]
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
x.XSelectInput.argtypes = [c_void_p, c_ulong, c_long]
x.XPending.argtypes = [c_void_p]
x.XNextEvent.argtypes = [c_void_p, POINTER(Event)]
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
CREATE_NOTIFY, MAP_NOTIFY = 16, 19
STRUCTURE_NOTIFY, SUBSTRUCTURE_NOTIFY = 1 << 17, 1 << 19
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


def size_of(window):
    a = WindowAttributes()
    if not x.XGetWindowAttributes(dpy, window, byref(a)):
        return None
    return a.width, a.height, a.map_state == IS_VIEWABLE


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


# Top-level windows by title prefix: {title: (window, width, height)}, and
# when each was first seen mapped.
mapped = {}
windows = {}
followed = set()


def follow(window):
    """Hear of the window's own mapping: under a window manager it is no
    longer a child of the root once it is framed."""
    if window in followed:
        return
    followed.add(window)
    x.XSelectInput(dpy, window, STRUCTURE_NOTIFY)
    # It may have been mapped before the request above reached the server.
    state = size_of(window)
    if state is not None and state[2]:
        seen_mapped(window, time.monotonic_ns())


def seen_mapped(window, at):
    name = name_of(window)
    state = size_of(window)
    if not name or state is None:
        return
    for title in (main_title, prompt_title):
        if title and name.startswith(title) and title not in windows:
            windows[title] = (window, state[0], state[1])
            mapped[title] = at


def read_events():
    event = Event()
    while x.XPending(dpy):
        x.XNextEvent(dpy, byref(event))
        at = time.monotonic_ns()
        kind = event.any.type
        if kind == CREATE_NOTIFY and event.any.first == root:
            follow(event.any.window)
        elif kind == MAP_NOTIFY:
            follow(event.any.window)
            seen_mapped(event.any.window, at)


def wait_for(test, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            sys.exit(f"probe: {binary} exited while waiting for {what}")
        read_events()
        found = test()
        if found:
            return time.monotonic_ns(), found
        time.sleep(0.00025)
    sys.exit(f"probe: timed out waiting for {what}")


def painted(title):
    """The window's centre pixel, once it is no longer the black of a window
    nothing has drawn in yet."""
    if title not in windows:
        return None
    w, width, height = windows[title]
    p = pixel(w, width // 2, height // 2)
    return p if p is not None and p != BLACK else None


env = dict(os.environ, XDG_CONFIG_HOME=config)
args = [binary] + (["--stay"] + os.environ.get("EMPTY_WINDOW_ARGS", "").split() if mode == "empty" else [])
main_title = "Empty Window" if mode == "empty" else "Brindlow"
prompt_title = None if mode == "empty" else "User"

# The probe types through the server's test keyboard. The first key a
# device sends makes the server announce a new keyboard to every client, and
# Qt reads the whole keymap again (a dozen round trips) before it handles
# that key. A player's first key comes from the keyboard they have been
# typing on, so the test keyboard types once before the program starts.
shift_key = x.XKeysymToKeycode(dpy, 0xFFE1)
xtst.XTestFakeKeyEvent(dpy, shift_key, 1, 0)
xtst.XTestFakeKeyEvent(dpy, shift_key, 0, 0)
x.XSelectInput(dpy, root, SUBSTRUCTURE_NOTIFY)
x.XSync(dpy, 0)
start = time.monotonic_ns()
proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
result = {}
try:
    if mode == "empty":
        shown, _ = wait_for(lambda: painted(main_title), "the empty window")
        result = {"mapped_ms": (mapped[main_title] - start) / 1e6,
                  "frame_ms": (shown - start) / 1e6, "peak_mb": peak_mb(proc.pid)}
    else:
        table = {}

        def prompt_painted():
            if painted(prompt_title) is None:
                return None
            # The table lies under the menu bar; its first green row is its top.
            main = windows.get(main_title)
            strip = None if main is None else column(main[0], 5, 0, min(main[2], 120))
            if strip is None or GREEN not in strip:
                return None
            table["window"], table["top"] = main[0], strip.index(GREEN)
            return windows[prompt_title]

        shown, prompt = wait_for(prompt_painted, "the name prompt")
        result["mapped_ms"] = (mapped[main_title] - start) / 1e6
        result["frame_ms"] = (shown - start) / 1e6
        result["peak_mb"] = peak_mb(proc.pid)

        # A player reads the prompt before answering it; with no pause this
        # is a machine pressing Return the moment the prompt shows.
        x.XSetInputFocus(dpy, prompt[0], 2, 0)
        x.XSync(dpy, 0)
        if pause_ms > 0:
            time.sleep(pause_ms / 1000.0)
        # A point on the bottom card of column 1, clear of the prompt.
        probe_x, probe_y = 45, table["top"] + 180
        return_key = x.XKeysymToKeycode(dpy, 0xFF0D)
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
