#!/usr/bin/env bash
# What a screen reader hears, on a real accessibility bus: a private session
# bus, the accessibility bus and its registry, the game under a private Xvfb
# with a private configuration folder, and a listener that plays the deal's
# best line by keys (1-7, Space, Backspace, Ctrl+Y, H) and checks that every
# play, stock turn, undo, redo, cleared hand, blocked game and hint answer is
# spoken: a change of the focused table's description (whose words the bus
# leaves to be read back) and a notification that shows with the same words.
# The clock stands still at midnight, so the deal is known.
#   BRINDLOW_BUILD_DIR=build bash scripts/checks/atspi.sh
# Where Orca is installed (package orca) it listens too and must say them;
# BRINDLOW_ORCA=0 leaves it out, BRINDLOW_ORCA=1 asks for it.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
game="$build/app/brindlow"
launcher=/usr/libexec/at-spi-bus-launcher
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

if [[ "${1:-}" != --inside ]]; then
    for tool in Xvfb xdotool dbus-run-session "$launcher" "$faketime" "$game"; do
        [[ -e "$tool" ]] || command -v "$tool" >/dev/null || {
            echo "atspi: $tool is missing (packages: at-spi2-core dbus xvfb xdotool faketime)" >&2
            exit 1
        }
    done
    if [[ -z "${BRINDLOW_ORCA:-}" ]]; then
        BRINDLOW_ORCA=0
        command -v orca >/dev/null && BRINDLOW_ORCA=1
    fi
    export BRINDLOW_ORCA
    if [[ "$BRINDLOW_ORCA" == 1 ]] && ! command -v orca >/dev/null; then
        echo "atspi: orca is missing (package orca)" >&2
        exit 1
    fi
    /usr/bin/python3 -c "import pyatspi" 2>/dev/null || {
        echo "atspi: python3-pyatspi is missing" >&2
        exit 1
    }
    # A session bus of its own, gone with the check; the whole check has
    # five minutes at most, a guard for a loaded machine: each step ends at
    # what it waits for. The bus's own log of the services it starts is left out.
    status=0
    timeout --kill-after=5 300 dbus-run-session -- bash "$0" --inside \
        2> >(grep -v '^dbus-daemon\[' >&2) || status=$?
    exit "$status"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1200); do
    [[ -s "$work/display" ]] && break
    sleep 0.05
done
[[ -s "$work/display" ]] || { echo "atspi: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 1200); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done

# The accessibility bus; its registry starts on the first call to it.
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
for _ in $(seq 1200); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.05
done

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# With BRINDLOW_ORCA=1 the screen reader itself listens as well: its speech
# and braille off, what it would say goes to its log, read at the end.
orca_log="$work/orca.log"
if [[ "${BRINDLOW_ORCA:-}" == 1 ]]; then
    mkdir -p "$work/orca-prefs"
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        orca -d speech -d braille -u "$work/orca-prefs" \
        --debug-file "$orca_log" >"$work/orca.out" 2>&1 &
    pids+=($!)
    # Ready once it is on the bus (its log is written in blocks, late).
    /usr/bin/python3 - <<'PY' || { echo "atspi: orca did not start" >&2; tail -20 "$work/orca.out" >&2; exit 1; }
import time, pyatspi
end = time.monotonic() + 60
while time.monotonic() < end:
    if any(app is not None and app.name == "orca" for app in pyatspi.Registry.getDesktop(0)):
        raise SystemExit(0)
    time.sleep(0.05)
raise SystemExit(1)
PY
fi
line="$("$game" --solve 0 | sed -n 's/^0 clearable stock-left [0-9]* line //p')"
[[ -n "$line" ]] || { echo "atspi: the midnight deal is not clearable any more" >&2; exit 1; }

# Midnight UTC, standing still; Qt's timers run on the real monotonic clock.
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LD_PRELOAD="$faketime" FAKETIME="2026-01-01 00:00:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC "$game" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")

# shellcheck disable=SC2086
if ! /usr/bin/python3 "$here/scripts/checks/atspi_drive.py" "$game_pid" $line; then
    echo "atspi: the game's output:" >&2
    tail -20 "$work/game.log" >&2
    exit 1
fi
if [[ "${BRINDLOW_ORCA:-}" == 1 ]]; then
    # Each line as Orca says it, the joined ones whole; Escape is the last key.
    spoken=(
        "notification Nothing to undo\\."
        "notification The .* does not play on the .*\\."
        "notification Hand cleared: bonus 10 \\+ [0-9]+; score [0-9]+; a new hand is dealt\\. From the deal, the best line"
        "notification .*Game over: score [0-9]+\\. .* From the deal, the best line clears this hand with 3 stock cards left"
    )
    for _ in $(seq 600); do
        grep -q "SPEECH OUTPUT: 'escape" "$orca_log" && break
        sleep 0.05
    done
    for words in "${spoken[@]}"; do
        said="$(grep -E -m1 "SPEECH OUTPUT: '$words" "$orca_log" | sed "s/^.*SPEECH OUTPUT: '//; s/'{.*$//")" || true
        [[ -n "$said" ]] || { echo "atspi: orca never said: $words" >&2; exit 1; }
        echo "atspi: orca said: $said"
    done
fi
echo "atspi: every play, turn, undo, redo, refusal, cleared hand, blocked game and hint was spoken whole; the scores, the deal number and the help are in the tree"
