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
#   XVFB_DISPLAY      the display number for the private Xvfb, as 99 or :99
#                     (default: the first free one); startup.sh stops if
#                     that display is taken
#
#   PAUSE_MS          how long the "player" reads the prompt before Return
#                     (default 300)
#   WINDOW_SIZE       WIDTHxHEIGHT: the game starts at this window size, as
#                     window.ini keeps a size the player chose (1084x658
#                     shows the table at twice its size); default: the
#                     classic size
#
# Times are taken from just before the program is launched. Windows are
# followed by the X server's notices of their creation and mapping; only the
# pixels that show a frame painted are polled, every quarter millisecond
# (bench/startup_probe.py):
#   mapped        the top-level window mapped
#   empty, frame  the empty window painted (its centre no longer the black root)
#   game, prompt  the window with the green table and the name prompt painted,
#                 the first frame a player sees
#   game, table   from the Return sent to the prompt to the dealt cards on
#                 screen: once pressed the moment the prompt shows (a
#                 machine), once after PAUSE_MS (a player; the game's runs
#                 alternate between the two)
# Peak memory is VmHWM of the process at the first frame (and, for the game,
# again at the dealt table).
set -euo pipefail

BRINDLOW_BIN=${BRINDLOW_BIN:-build/app/brindlow}
EMPTY_WINDOW_BIN=${EMPTY_WINDOW_BIN:-$(dirname "$BRINDLOW_BIN")/../bench/empty_window}
RUNS=${RUNS:-5}
PAUSE_MS=${PAUSE_MS:-300}
PROBE=$(dirname "$0")/startup_probe.py
XVFB_DISPLAY=${XVFB_DISPLAY:-}
XVFB_DISPLAY=${XVFB_DISPLAY#:}
if [[ -n $XVFB_DISPLAY && ! $XVFB_DISPLAY =~ ^[0-9]+$ ]]; then
    echo "startup.sh: XVFB_DISPLAY must be a display number, such as 99 or :99" >&2
    exit 2
fi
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

# Xvfb takes the display asked for, else picks a free one, and writes its
# number once it accepts clients.
xvfb_display=()
if [[ -n $XVFB_DISPLAY ]]; then
    xvfb_display=(":$XVFB_DISPLAY")
fi
exec {display_fd}<> <(:)
Xvfb "${xvfb_display[@]}" -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
    if read -r -t 0.1 -u "$display_fd" display && [[ -n $display ]]; then
        break
    fi
    # Gone already: the display asked for is taken, say.
    kill -0 "$xvfb_pid" 2>/dev/null || break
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


# Alternating runs: empty, game, empty, game... Pair 0 only warms the font
# and shader caches.
run_pairs() {
    local phase=$1
    local kind bin pause config line
    for kind in empty game paused; do
        : >"$work/$phase-$kind.jsonl"
    done
    for i in $(seq 0 "$RUNS"); do
        for kind in empty game paused; do
            bin=$BRINDLOW_BIN mode=game pause=0
            case $kind in
                empty) bin=$EMPTY_WINDOW_BIN mode=empty ;;
                paused) pause=$PAUSE_MS ;;
            esac
            config="$work/config-$phase-$kind-$i"
            mkdir -p "$config/brindlow"
            if [[ -n ${WINDOW_SIZE:-} ]]; then
                printf '[Window]\nWidth=%s\nHeight=%s\n' "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}" \
                    >"$config/brindlow/window.ini"
            fi
            line=$(python3 "$PROBE" "$mode" "$bin" "$config" "$pause")
            if ((i > 0)); then
                echo "$line" >>"$work/$phase-$kind.jsonl"
            fi
        done
    done
}

cat >"$work/report.py" <<'PY'
import json
import statistics
import sys

phase, empty_file, game_file, paused_file, runs, pause_ms = sys.argv[1:7]
empty = [json.loads(line) for line in open(empty_file)]
at_once = [json.loads(line) for line in open(game_file)]
paused = [json.loads(line) for line in open(paused_file)]
# Up to the prompt the two kinds of game run are alike.
game = at_once + paused


def med(rows, key):
    return statistics.median(r[key] for r in rows)


e_map, e_frame, e_mb = med(empty, "mapped_ms"), med(empty, "frame_ms"), med(empty, "peak_mb")
g_map, g_frame, g_mb = med(game, "mapped_ms"), med(game, "frame_ms"), med(game, "peak_mb")



def paired(key):
    """The median of each game run against the empty window's run of the
    same pair: a slow spell of the machine falls on both of a pair."""
    ratios = [g[key] / e[key] for e, g in zip(empty, at_once)]
    ratios += [g[key] / e[key] for e, g in zip(empty, paused)]
    return statistics.median(ratios)


print(f"{phase}: medians of {runs} alternating runs of each (peak = VmHWM at that frame)")
print(f"{'':40}{'ms':>8}{'x empty':>9}{'paired':>8}{'peak MB':>9}{'x empty':>9}")
print(f"{'empty window: mapped':40}{e_map:8.1f}{1:9.2f}")
print(f"{'empty window: first frame':40}{e_frame:8.1f}{1:9.2f}{'':8}{e_mb:9.1f}{1:9.2f}")
print(f"{'game: window mapped':40}{g_map:8.1f}{g_map / e_map:9.2f}{paired('mapped_ms'):8.2f}")
print(f"{'game: name prompt painted':40}{g_frame:8.1f}{g_frame / e_frame:9.2f}"
      f"{paired('frame_ms'):8.2f}{g_mb:9.1f}{g_mb / e_mb:9.2f}")
for label, rows in ((f"Return at once", at_once), (f"Return after {pause_ms} ms", paused)):
    t_ms, t_mb = med(rows, "table_ms"), med(rows, "table_peak_mb")
    low, high = min(r["table_ms"] for r in rows), max(r["table_ms"] for r in rows)
    print(f"{'game: ' + label + ' -> dealt table':40}{t_ms:8.1f}{'':17}{t_mb:9.1f}"
          f"{t_mb / e_mb:9.2f}")
    print(f"{'  (min / max)':40}{low:8.1f}{high:9.1f}")
PY

report() {
    python3 "$work/report.py" "$1" "$work/$2-empty.jsonl" "$work/$2-game.jsonl" \
        "$work/$2-paused.jsonl" "$RUNS" "$PAUSE_MS"
}

echo "baseline: empty_window --stay $EMPTY_WINDOW_ARGS (Xvfb display :$display)"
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
    if [[ $wm == none ]]; then
        echo "window manager: skipped (WINDOW_MANAGER=none)"
    else
        echo "window manager: none installed (apt-get install openbox to measure under one); skipped"
    fi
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
