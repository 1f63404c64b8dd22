#!/usr/bin/env bash
# Memory over a long session on the real window (offscreen): MOVES moves
# with the hint asked for and waited for before every move, and the same
# moves without it, each in a fresh process with the allocator's defaults.
# Prints the peak and final resident memory of both; fails when either
# figure with the hint is more than 1.2 times the same figure without.
#
# Usage: bench/memory_session.sh        (from the top of the source tree)
#   MEMORY_SESSION_BIN  the driver (default build/bench/memory_session)
#   MOVES               moves per session (default 5000)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${MEMORY_SESSION_BIN:-$here/build/bench/memory_session}"
moves="${MOVES:-5000}"
if [[ ! -x "$bin" ]]; then
    echo "memory_session.sh: no driver at $bin (build the bench/ targets first)" >&2
    exit 1
fi
log="$(mktemp -d)"
trap 'rm -rf "$log"' EXIT

# Only the allocator's own defaults: no tuning from the environment.
session() {
    env -u MALLOC_ARENA_MAX -u MALLOC_TRIM_THRESHOLD_ -u MALLOC_MMAP_THRESHOLD_ \
        -u MALLOC_TOP_PAD_ -u MALLOC_MMAP_MAX_ -u GLIBC_TUNABLES QT_QPA_PLATFORM=offscreen \
        "$bin" "$@" 2>"$log/stderr" || {
        echo "memory_session.sh: the session failed:" >&2
        cat "$log/stderr" >&2
        exit 1
    }
}
session "$moves" | tee "$log/without"
session --hint "$moves" | tee "$log/with"

# "peak P MB, final F MB, ..." is the driver's last line.
figure() { awk -v field="$2" '$1 == "peak" { gsub(",", ""); print (field == "peak" ? $2 : $5) }' "$1"; }
status=0
for field in peak final; do
    without="$(figure "$log/without" "$field")"
    with="$(figure "$log/with" "$field")"
    ratio="$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a / b }')"
    verdict=within
    if awk -v r="$ratio" 'BEGIN { exit !(r > 1.2) }'; then
        verdict="OVER"
        status=1
    fi
    printf '%-5s RSS: %7.1f MB with H, %7.1f MB without, %s times (%s 1.2)\n' \
        "$field" "$with" "$without" "$ratio" "$verdict"
done
exit "$status"
