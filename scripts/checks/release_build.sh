#!/usr/bin/env bash
# The build a new player makes (scripts/setup.sh play: Release, the game
# alone) must be as quiet as the test build: GCC warns at -O3 of things it
# does not see at -O2, so this builds it once more with warnings as errors.
# The benchmarks are built beside it without the unit tests, which they must
# not need.
#   BRINDLOW_RELEASE_DIR build folder (default: the main build's, with -release)
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
main="${BRINDLOW_BUILD_DIR:-$here/build}"
build="${BRINDLOW_RELEASE_DIR:-${main%/}-release}"
mkdir -p "$build"
log="$build/release-build.log"
if cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLOW_WERROR=ON \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=ON >"$log" 2>&1 &&
    cmake --build "$build" --target brindlow >>"$log" 2>&1 &&
    cmake --build "$build" >>"$log" 2>&1; then
    echo "release_build.sh: the game and the benchmarks build in Release with no warning"
else
    grep -m1 -B2 -A20 -E "warning:|error:" "$log" >&2 || tail -20 "$log" >&2
    echo "release_build.sh: the Release build warned or failed (full log: $log)" >&2
    exit 1
fi
