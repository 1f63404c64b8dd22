#!/usr/bin/env bash
# H to the mark on the real window (offscreen), over 200 first hands: the
# median, 95th percentile and most, once with every core the machine has and
# once with the process held to one core (taskset), as on a small machine or
# a busy one. The pool still starts a worker per core in both; on one core
# they take turns.
#
# Usage: bench/hint_key.sh             (from the top of the source tree)
#   HINT_BENCH_BIN  the bench (default build/bench/hint_bench)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${HINT_BENCH_BIN:-$here/build/bench/hint_bench}"
if [[ ! -x "$bin" ]]; then
    echo "hint_key.sh: no bench at $bin (build the bench/ targets first)" >&2
    exit 1
fi
if ! command -v taskset >/dev/null; then
    echo "hint_key.sh: taskset is missing (util-linux)" >&2
    exit 1
fi
args=(--benchmark_filter='^BM_HintKeyToMark/')
export QT_QPA_PLATFORM=offscreen

echo "every core ($(nproc)):"
"$bin" "${args[@]}" 2>/dev/null | grep -E '_(median|p95|max) '
echo "one core (taskset -c 0):"
taskset -c 0 "$bin" "${args[@]}" 2>/dev/null | grep -E '_(median|p95|max) '
