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
command -v stress-ng >/dev/null || {
    echo "load.sh: stress-ng is needed (scripts/setup.sh test installs it)" >&2
    exit 1
}
[[ -f "$build/CTestTestfile.cmake" ]] || {
    echo "load.sh: $build holds no tests" >&2
    exit 1
}

workers=$(($(nproc) * per_core))
log="$build/load-ctest.log"
# The outer guard only: stress-ng ends by itself should this script be killed.
stress-ng --cpu "$workers" --cpu-method int64 --timeout 30m --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
# The load is up before the first test starts.
sleep 2
start=$SECONDS
if QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
    >"$log" 2>&1; then
    echo "load.sh: every unit test passed beside $workers busy workers" \
        "($((SECONDS - start))s, load $(cut -d' ' -f1 /proc/loadavg))"
else
    sed -n '/The following tests FAILED/,$p' "$log" >&2
    echo "load.sh: unit tests failed beside $workers busy workers (full log: $log)" >&2
    exit 1
fi
