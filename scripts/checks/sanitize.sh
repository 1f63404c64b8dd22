#!/usr/bin/env bash
# Builds the whole program and its tests once more under AddressSanitizer,
# LeakSanitizer and UBSan (clang-14 when present, else g++), and runs every
# test there beside three busy workers per core (scripts/with_load.sh), for
# the sanitizers slow the tests as a busy machine does; any report fails the
# check.
#   BRINDLOW_ASAN_DIR build folder (default: the main build's, with -asan)
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
main="${BRINDLOW_BUILD_DIR:-$here/build}"
build="${BRINDLOW_ASAN_DIR:-${main%/}-asan}"
if command -v clang++-14 >/dev/null; then
    cxx=clang++-14
else
    cxx=g++
fi
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# The build runs the test programs too (test discovery), so the sanitizers'
# settings hold from here on.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/checks/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DBRINDLOW_BUILD_BENCH=OFF -DBRINDLOW_WERROR=ON \
    -DBRINDLOW_TEST_TIMEOUT=600 >/dev/null
cmake --build "$build"
log="$build/ctest.log"
if bash "$here/scripts/with_load.sh" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
    >"$log" 2>&1; then
    grep -E "tests passed|Total Test time" "$log"
else
    grep -m5 -B2 -A40 -E "ERROR: [A-Za-z]+Sanitizer|runtime error:|Failure$" "$log" >&2 || true
    sed -n '/The following tests FAILED/,$p' "$log" >&2
    echo "full log: $log" >&2
    exit 1
fi
