#!/usr/bin/env bash
# The game under Xvfb asked for the largest window X allows: it must stay
# under 300 MiB resident and give the memory back when made small again
# (bench/window_memory.sh prints the figures).
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || {
        echo "window_memory.sh: $tool is not installed: skipped"
        exit 0
    }
done
if out=$(BRINDLOW_BIN="$build/app/brindlow" SCREEN=1920x1080 LIMIT_MB=300 KILL_MB=2000 \
    SIZES="542x351 65535x65535 542x351" bash "$here/bench/window_memory.sh" 2>&1); then
    echo "$out"
    echo "window_memory.sh: a huge window stays under 300 MiB"
else
    echo "$out" >&2
    echo "window_memory.sh: a huge window cost too much memory" >&2
    exit 1
fi
