#!/usr/bin/env bash
# Runs the built game under a private Xvfb screen, signs in, takes a PNG of
# the whole screen and ends the game by its pid.
#   scripts/screenshot.sh [out.png] [player name] [extra xdotool commands...]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/screenshots/table.png}"
name="${2:-Player}"
shift $(( $# > 2 ? 2 : $# )) || true
game="${BRINDLOW_BIN:-$here/build/app/brindlow}"
display=":$(( 90 + RANDOM % 100 ))"

mkdir -p "$(dirname "$out")"
config="$(mktemp -d)"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$config"' EXIT
sleep 0.5

DISPLAY="$display" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" QT_QPA_PLATFORM=xcb "$game" &
pid=$!
sleep 1.0
DISPLAY="$display" xdotool type --delay 20 "$name"
DISPLAY="$display" xdotool key Return
sleep 0.7
for step in "$@"; do
    # shellcheck disable=SC2086
    DISPLAY="$display" xdotool $step
    sleep 0.3
done
# BRINDLOW_SHOT=window takes the game's window alone (data/screenshots/).
target=root; [[ "${BRINDLOW_SHOT:-}" == window ]] && target="$(DISPLAY="$display" xdotool search --onlyvisible --name '^Brindlow' | head -1)"
DISPLAY="$display" import -window "$target" "$out"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "$out"
