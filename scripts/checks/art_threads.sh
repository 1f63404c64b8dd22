#!/usr/bin/env bash
# The pack drawn on the pool's workers, with helpers, must be exactly
# the pack drawn on one thread. A race on state that the first drawing fills
# in shows only in a fresh process (one run in a few hundred, when it was
# there), so this starts many: half at ratio 1 with two helpers, half at
# ratio 2 with three. Any card that differs fails the check.
#   BRINDLOW_ART_RUNS   processes to start (default 1200)
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
probe="$build/tests/art_threads_probe"
runs="${BRINDLOW_ART_RUNS:-1200}"
if [[ ! -x "$probe" ]]; then
    echo "art_threads_probe: not built in $build" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
if [[ -z "${XDG_RUNTIME_DIR:-}" || ! -d "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

log="$build/art-threads.log"
start=$SECONDS
# Each line of the log is one process that drew a card wrong (or died).
seq "$runs" | xargs -P "$(nproc)" -I{} sh -c '
    if [ $(({} % 2)) -eq 0 ]; then set -- 1 2; else set -- 2 3; fi
    out=$(timeout 60 "$0" "$@" 2>/dev/null) && exit 0
    status=$?
    echo "run {} (ratio $1, $2 helpers, status $status):" $out
    ' "$probe" >"$log" || true
failed=$(grep -c . "$log" || true)
if ((failed > 0)); then
    echo "art_threads: $failed of $runs processes drew cards differently on threads:" >&2
    head -20 "$log" >&2
    exit 1
fi
echo "art_threads: $runs cold processes drew the pack on threads exactly as on one ($((SECONDS - start)) s)"
