#!/usr/bin/env bash
# Paint costs against their floors: a full paint of the table and frames of
# motion, each beside the same card images copied to the same places with no
# logic at all (brindlow_bench's BM_Floor* benchmarks). Prints each ratio and
# exits 1 when one is past LIMIT.
#
# Usage: bench/floor.sh        (from the top of the source tree)
#        taskset -c 3 bench/floor.sh   (one core: steadier figures on a busy machine)
#   BENCH   the benchmark program (default build/bench/brindlow_bench)
#   LIMIT   the largest ratio allowed (default 1.5)
#   REPS    repetitions; the medians are compared (default 5)
set -euo pipefail
BENCH=${BENCH:-build/bench/brindlow_bench}
LIMIT=${LIMIT:-1.5}
REPS=${REPS:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$BENCH" --benchmark_filter='PaintTable|MotionFrame' --benchmark_repetitions="$REPS" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$out"
python3 - "$out" "$LIMIT" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
limit = float(sys.argv[2])
pairs = {
    "full table at 1x": ("BM_PaintTable", "BM_FloorPaintTable/1"),
    "full table at 2x": ("BM_PaintTable2x", "BM_FloorPaintTable/2"),
    "table scaled to 2x": ("BM_PaintTableScaled2x", "BM_FloorPaintTable/2"),
}
for name in list(runs):
    if name.startswith("BM_MotionFrame/"):
        what = name.split("/", 1)[1]
        moment = "mid-deal" if what.endswith("moment:0") else "mid-turn"
        pairs[f"{moment} frame at {what.split('/')[0].split(':')[1]}x"] = (name, "BM_FloorMotionFrame/" + what)
worst = 0.0
for label, (real, floor) in pairs.items():
    if real in runs and floor in runs:
        ratio = runs[real] / runs[floor]
        worst = max(worst, ratio)
        print(f"{label:24s} {runs[real]:9.1f} us  floor {runs[floor]:9.1f} us  ratio {ratio:4.2f}")
print(f"worst ratio {worst:.2f} (limit {limit})")
sys.exit(0 if worst <= limit else 1)
PY
