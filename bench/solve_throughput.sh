#!/usr/bin/env bash
# --solve of two builds side by side on the same seeds, on one core: the time
# per hand of each, their ratio, and whether the two outputs are the same
# byte for byte. Both run on one core at once, so a busy machine slows both
# alike.
#   bash bench/solve_throughput.sh OLD_BRINDLOW NEW_BRINDLOW [FIRST LAST] [CORE]
set -euo pipefail
old="$1"
new="$2"
first="${3:-0}"
last="${4:-1999}"
core="${5:-0}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run() {
    local start end
    start=$(date +%s.%N)
    taskset -c "$core" "$1" --solve "$first" "$last" >"$out/$2"
    end=$(date +%s.%N)
    echo "$end - $start" | bc >"$out/$2.seconds"
}
run "$old" old &
run "$new" new &
wait
hands=$((last - first + 1))
o=$(cat "$out/old.seconds")
n=$(cat "$out/new.seconds")
printf 'seeds %s..%s on core %s:\n' "$first" "$last" "$core"
printf '  old: %.2f ms per hand\n' "$(echo "1000 * $o / $hands" | bc -l)"
printf '  new: %.2f ms per hand\n' "$(echo "1000 * $n / $hands" | bc -l)"
printf '  throughput new / old: %.2f\n' "$(echo "$o / $n" | bc -l)"
if cmp -s "$out/old" "$out/new"; then
    echo "  output: identical"
else
    echo "  output: DIFFERENT"
    exit 1
fi
