#!/usr/bin/env bash
# Resident memory of the game at window sizes from the classic one to the
# largest X allows, and back: the table's scale has a ceiling, so a huge
# window must cost about what a full 8K screen costs, and a window made
# small again must give the large card art back.
#
# Usage: bench/window_memory.sh      (from the top of the source tree)
#   BRINDLOW_BIN  the game (default build/app/brindlow)
#   SIZES         the window sizes in turn (default: classic, 7680x4320,
#                 65535x65535, classic)
#   LIMIT_MB      exits 1 when the game is past this many MiB resident at any
#                 size (default 300)
#   BACK_MB       exits 1 when, back at the first size, the game holds more
#                 than this many MiB over what it held there first (default 32)
#   KILL_MB       ends the game at once past this many MiB (default 4000), so
#                 a fault never runs the machine out of memory
#   SETTLE_S      a size is measured once the resident size has not moved by
#                 more than 1 MiB for this long (default 1.5)
#   MAX_WAIT_S    the longest wait for one size to settle (default 60)
#   SCREEN        the Xvfb screen (default 7680x4320, so that the 8K size is
#                 the whole screen)
#
# Each line: the size asked for, the size the window took, the resident size
# once settled and the most seen so far.
set -euo pipefail

BRINDLOW_BIN=${BRINDLOW_BIN:-build/app/brindlow}
SIZES=${SIZES:-"542x351 7680x4320 65535x65535 542x351"}
LIMIT_MB=${LIMIT_MB:-300}
KILL_MB=${KILL_MB:-4000}
SETTLE_S=${SETTLE_S:-1.5}
MAX_WAIT_S=${MAX_WAIT_S:-60}
SCREEN=${SCREEN:-7680x4320}
BACK_MB=${BACK_MB:-32}
first_size=""
first_rss=0
peak=0

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || {
        echo "window_memory.sh: $tool is needed (apt-get install xvfb xdotool)" >&2
        exit 1
    }
done
[[ -x $BRINDLOW_BIN ]] || {
    echo "window_memory.sh: $BRINDLOW_BIN not found; build the brindlow target" >&2
    exit 1
}

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n $game_pid ]] && wait "$game_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 140 199); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
        display=":$n"
        break
    fi
done
[[ -n $display ]] || {
    echo "window_memory.sh: no free X display" >&2
    exit 1
}
Xvfb "$display" -screen 0 "${SCREEN}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0; }

# Polls the resident size until it holds still for SETTLE_S; ends the game
# when it passes KILL_MB.
settle() {
    local last now still=0 waited=0 step=0.1
    last=$(rss_kb)
    while :; do
        sleep "$step"
        kill -0 "$game_pid" 2>/dev/null || {
            echo "window_memory.sh: the game ended" >&2
            return 1
        }
        now=$(rss_kb)
        ((now > peak)) && peak=$now
        if ((now > KILL_MB * 1024)); then
            echo "window_memory.sh: $((now / 1024)) MiB resident, past KILL_MB: game ended" >&2
            return 1
        fi
        if (((now > last ? now - last : last - now) <= 1024)); then
            still=$(awk -v s="$still" -v d="$step" 'BEGIN {print s + d}')
        else
            still=0
            last=$now
        fi
        waited=$(awk -v s="$waited" -v d="$step" 'BEGIN {print s + d}')
        awk -v s="$still" -v l="$SETTLE_S" 'BEGIN {exit !(s >= l)}' && return 0
        awk -v s="$waited" -v l="$MAX_WAIT_S" 'BEGIN {exit !(s >= l)}' && {
            echo "window_memory.sh: still moving after ${MAX_WAIT_S}s" >&2
            return 0
        }
    done
}

mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$BRINDLOW_BIN" >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Brindlow' 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    sleep 0.05
done
[[ -n $window ]] || {
    echo "window_memory.sh: the game's window never showed" >&2
    exit 1
}
# The name prompt: signed in, the first hand is dealt.
sleep 0.5
xdotool type --delay 10 "Bench"
xdotool key Return
settle

status=0
for size in $SIZES; do
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    settle || exit 1
    rss=$(($(rss_kb) / 1024))
    took=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}')
    printf '%-12s -> %-10s rss %5d MiB  (most so far %5d MiB)\n' "$size" "$took" "$rss" \
        $((peak / 1024))
    if ((rss > LIMIT_MB)); then
        echo "window_memory.sh: past $LIMIT_MB MiB at $size" >&2
        status=1
    fi
    if [[ -z $first_size ]]; then
        first_size=$size
        first_rss=$rss
    elif [[ $size == "$first_size" ]] && ((rss > first_rss + BACK_MB)); then
        echo "window_memory.sh: back at $size, $((rss - first_rss)) MiB more than at first" >&2
        status=1
    fi
done
exit "$status"
