#!/usr/bin/env bash
# Fuzzes the file readers (the profile-file rules, the kept game) with
# libFuzzer (clang, AddressSanitizer, UBSan): each target runs for a bounded
# time, seeded with the committed corpus, and any crash or sanitizer report
# fails the check.
#   FUZZ_SECONDS      time per target (default 60)
#   BRINDLOW_FUZZ_DIR build folder (default: the main build's, with -fuzz)
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
main="${BRINDLOW_BUILD_DIR:-$here/build}"
build="${BRINDLOW_FUZZ_DIR:-${main%/}-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
cxx="${BRINDLOW_FUZZ_CXX:-clang++-14}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DBRINDLOW_FUZZ=ON -DBRINDLOW_WERROR=ON \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=OFF >/dev/null
# The targets as fuzz/CMakeLists.txt lists them.
IFS=';' read -r -a targets < <(sed -n 's/^brindlow_fuzz_targets:INTERNAL=//p' "$build/CMakeCache.txt")
((${#targets[@]})) || { echo "fuzz.sh: no fuzz targets in $build/CMakeCache.txt" >&2; exit 1; }
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

status=0
for target in "${targets[@]}"; do
    # New inputs go to a corpus of the build folder's own, so the committed
    # one stays small and a later run starts from what was found.
    work="$build/fuzz-run/$target"
    mkdir -p "$work/corpus"
    rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
    log="$work/fuzz.log"
    dict=()
    if [[ -f "$here/fuzz/$target.dict" ]]; then
        dict=(-dict="$here/fuzz/$target.dict")
    elif [[ "$target" != profile_integer ]]; then
        dict=(-dict="$here/fuzz/profile.dict")
    fi
    if "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/" "${dict[@]}" \
        "$work/corpus" "$here/fuzz/corpus/$target" >"$log" 2>&1; then
        runs="$(awk '/stat::number_of_executed_units/ {print $2}' "$log")"
        echo "$target: ${runs:-?} executions in ${seconds} s, corpus $(ls "$work/corpus" | wc -l) files"
    else
        echo "$target: FAILED, see $log; the input is kept as:" >&2
        ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null >&2 || true
        grep -m1 -A25 -E "ERROR|property broken|runtime error" "$log" >&2 || tail -n 40 "$log" >&2
        status=1
    fi
done
exit "$status"
