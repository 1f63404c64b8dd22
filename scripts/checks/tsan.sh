#!/usr/bin/env bash
# The threaded parts under ThreadSanitizer (clang-14): the card art's
# workers (their tests, and the pack drawn with helpers in fresh processes),
# the program's pool,
# the fair hint's search and its window side, the review of a finished hand,
# the signal closer and a save's wait for the lock on the pool,
# each in its tests. Any report fails the check; the only ones let through
# are from inside Qt, which is not built for the sanitizer, and each has its
# reason in tsan.supp.
#   BRINDLOW_TSAN_DIR   build folder (default: the main build's, with -tsan)
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
main="${BRINDLOW_BUILD_DIR:-$here/build}"
build="${BRINDLOW_TSAN_DIR:-${main%/}-tsan}"
if ! command -v clang++-14 >/dev/null; then
    echo "tsan: clang++-14 is missing" >&2
    exit 1
fi
flags="-fsanitize=thread -fno-omit-frame-pointer -g"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4:suppressions=$here/scripts/checks/tsan.supp"
export QT_QPA_PLATFORM=offscreen
if [[ -z "${XDG_RUNTIME_DIR:-}" || ! -d "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

targets=(card_art_test art_threads_probe executor_test hint_test fair_hint_test hand_review_test
         signal_test game_history_test history_file_test lock_wait_test save_lock_test
         locked_read_test)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DBRINDLOW_BUILD_BENCH=OFF \
    -DBRINDLOW_WERROR=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

status=0
# Quiet when clean unless told to speak.
run() {
    local quiet=0
    if [[ "$1" == --quiet ]]; then
        quiet=1
        shift
    fi
    local name="$1"
    shift
    local log="$build/tsan-$name.log"
    if timeout 600 "$@" >"$log" 2>&1 && ! grep -q "WARNING: ThreadSanitizer" "$log"; then
        ((quiet)) || echo "$name: clean under ThreadSanitizer"
    else
        echo "$name: ThreadSanitizer found problems (full log: $log):" >&2
        grep -m1 -A40 -E "WARNING: ThreadSanitizer|FAILED|Failure" "$log" | cut -c1-240 >&2 ||
            tail -20 "$log" >&2
        status=1
    fi
}
for test in card_art_test executor_test hint_test fair_hint_test hand_review_test signal_test \
    game_history_test history_file_test lock_wait_test save_lock_test locked_read_test; do
    run "$test" "$build/tests/$test" --gtest_brief=1
done
# What waits for the search's answer, again beside three busy workers per
# core: it must wait for the answer, not for a time.
for test in hint_test hand_review_test; do
    run "$test.loaded" bash "$here/scripts/with_load.sh" "$build/tests/$test" --gtest_brief=1
done
# Fresh processes, where the pack is drawn with nothing warmed up yet.
runs="${BRINDLOW_TSAN_ART_RUNS:-20}"
for i in $(seq 1 "$runs"); do
    ratio=$((i % 2 + 1))
    run --quiet "art_threads_probe.$i" "$build/tests/art_threads_probe" "$ratio" 3
    ((status == 0)) || break
done
((status != 0)) || echo "art_threads_probe: $runs fresh processes clean under ThreadSanitizer"
exit "$status"
