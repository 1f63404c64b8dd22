#!/usr/bin/env bash
# The census's rate on a range of seeds, with every core: hands per second,
# what all 86,400,000 first hands would take at that rate, and the CPU time
# per hand. Other work on the machine slows the rate; the load average is
# printed beside it, and the CPU time per hand suffers less from it.
#   bash bench/census_rate.sh [BRINDLOW] [FIRST] [LAST] [OUTPUT]   (build/app/brindlow 0 199999)
# OUTPUT, when given, receives the census's whole answer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$here/build/app/brindlow}"
first="${2:-0}"
last="${3:-199999}"
output="${4:-}"
answer="$(mktemp)"
cpu="$(mktemp)"
trap 'rm -f "$answer" "$cpu"' EXIT
printf 'load average at the start: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
TIMEFORMAT='%U %S'
{ time "$program" --census "$first" "$last" >"$answer" 2>/dev/null; } 2>"$cpu"
end=$(date +%s.%N)
head -n 1 "$answer"
if [ -n "$output" ]; then
    cp "$answer" "$output"
fi
hands=$((last - first + 1))
seconds=$(echo "$end - $start" | bc -l)
rate=$(echo "$hands / $seconds" | bc -l)
read -r user system <"$cpu"
printf '%d hands in %.1f s on %d cores: %.0f hands/s; all 86400000 would take %.1f h\n' \
    "$hands" "$seconds" "$(nproc)" "$rate" "$(echo "86400000 / $rate / 3600" | bc -l)"
printf 'CPU %.2f ms per hand (user %.1f s, system %.1f s)\n' \
    "$(echo "1000 * ($user + $system) / $hands" | bc -l)" "$user" "$system"
printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
