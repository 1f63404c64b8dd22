#!/usr/bin/env bash
# Memcheck over the real window, offscreen: start-up, plays, Undo, Game/New,
# Change User, blocked games and the close, from the main build's tests.
# Any memory error, or a definite leak outside the suppressed system
# libraries, fails the check.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
export QT_QPA_PLATFORM=offscreen
# A short session: memcheck runs it some fifty times slower.
export BRINDLOW_SESSION_EVENTS="${BRINDLOW_SESSION_EVENTS:-5000}"

# The outer guard only: a stuck program is stopped, a slow one is not.
memcheck=(timeout -k 10 "${BRINDLOW_MEMCHECK_TIMEOUT:-1800}"
          valgrind --tool=memcheck --error-exitcode=1 --leak-check=full
          --errors-for-leak-kinds=definite --show-leak-kinds=definite
          --suppressions="$here/scripts/checks/valgrind.supp" --num-callers=40 -q)

# Valgrind 3.19 does not know F_OFD_SETLKW blocks: a thread waiting for a
# held lock stalls every thread of the program under it, the holder too.
# The tests that hold a lock against a waiting save run everywhere else.
filter="--gtest_filter=-SaveWaitTest.*"

status=0
for test in window_play_test long_session_test signal_test; do
    program="$build/tests/$test"
    if [[ ! -x "$program" ]]; then
        echo "$test: not built in $build" >&2
        status=1
        continue
    fi
    start=$SECONDS
    if "${memcheck[@]}" "$program" --gtest_brief=1 "$filter" >"$build/memcheck-$test.log" 2>&1; then
        echo "$test: clean under memcheck ($((SECONDS - start)) s)"
    else
        echo "$test: memcheck found problems ($((SECONDS - start)) s):" >&2
        grep -E "^==[0-9]+==|Failure|FAILED" "$build/memcheck-$test.log" | head -n 80 >&2
        status=1
    fi
done
exit "$status"
