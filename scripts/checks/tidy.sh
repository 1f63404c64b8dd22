#!/usr/bin/env bash
# clang-tidy with the project's settings (.clang-tidy) over every source file
# of the build: the program, the tests, the fuzz targets, the benchmarks and
# the tools. Any finding fails the check.
#   BRINDLOW_BUILD_DIR=build bash scripts/checks/tidy.sh
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
tidy="$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)"
if [[ -z "$tidy" ]]; then
    echo "tidy.sh: run-clang-tidy is needed (package clang-tidy-14)" >&2
    exit 1
fi
[[ -f "$build/compile_commands.json" ]] || {
    echo "tidy.sh: $build/compile_commands.json is missing; configure the build first" >&2
    exit 1
}

log="$build/tidy.log"
# Only the project's own files, not the code CMake and Qt generate.
"$tidy" -p "$build" -quiet -j "$(nproc)" \
    "^$here/(app|flow|cards|game|records|history|platform|tests|fuzz|bench|tools)/" >"$log" 2>&1 || true
if grep -qE "(warning|error): " "$log"; then
    grep -E -A3 "(warning|error): " "$log" | head -n 80 >&2
    echo "tidy.sh: findings above (full log: $log)" >&2
    exit 1
fi
echo "tidy.sh: no findings in $(grep -c '"file"' "$build/compile_commands.json") files"
