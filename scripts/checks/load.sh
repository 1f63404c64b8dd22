#!/usr/bin/env bash
# The unit tests on a busy machine: the README's test command runs them
# beside whatever else the machine does, so they must wait for the events
# they need, never for a stretch of time. Runs them as the set-up does, with
# stress-ng keeping three busy workers per core beside them.
#   BRINDLOW_BUILD_DIR  the build to test (default build)
#   BRINDLOW_LOAD       workers per core (default 3)
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
per_core="${BRINDLOW_LOAD:-3}"
[[ -f "$build/CTestTestfile.cmake" ]] || {
    echo "load.sh: $build holds no tests" >&2
    exit 1
}

workers=$(($(nproc) * per_core))
log="$build/load-ctest.log"
start=$SECONDS
if QT_QPA_PLATFORM=offscreen BRINDLOW_LOAD="$per_core" bash "$here/scripts/with_load.sh" \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" >"$log" 2>&1; then
    echo "load.sh: every unit test passed beside $workers busy workers" \
        "($((SECONDS - start))s, load $(cut -d' ' -f1 /proc/loadavg))"
else
    sed -n '/The following tests FAILED/,$p' "$log" >&2
    echo "load.sh: unit tests failed beside $workers busy workers (full log: $log)" >&2
    exit 1
fi
