#!/usr/bin/env bash
# The solver over the first hands of many seeds, on one core: the share that
# can be cleared, time per hand (median, 99th percentile, maximum) and states.
#   bash bench/solve_seeds.sh [BUILD_DIR] [COUNT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
count="${2:-10000}"
exec taskset -c 0 "$build/bench/solver_bench" --seeds 0 "$count"
