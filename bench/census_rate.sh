#!/usr/bin/env bash
# The census's rate on a range of seeds, with every core: hands per second,
# and what all 86,400,000 first hands would take at that rate. Other work on
# the machine slows it; the load average is printed beside it.
#   bash bench/census_rate.sh [BRINDLOW] [FIRST] [LAST]   (build/app/brindlow 0 199999)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$here/build/app/brindlow}"
first="${2:-0}"
last="${3:-199999}"
start=$(date +%s.%N)
"$program" --census "$first" "$last" 2>/dev/null | head -n 1
end=$(date +%s.%N)
hands=$((last - first + 1))
seconds=$(echo "$end - $start" | bc -l)
rate=$(echo "$hands / $seconds" | bc -l)
printf '%d hands in %.1f s on %d cores: %.0f hands/s; all 86400000 would take %.1f h\n' \
    "$hands" "$seconds" "$(nproc)" "$rate" "$(echo "86400000 / $rate / 3600" | bc -l)"
printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
