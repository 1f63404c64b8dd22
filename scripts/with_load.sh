#!/usr/bin/env bash
# Runs a command beside stress-ng keeping BRINDLOW_LOAD busy workers per core
# (default 3), and exits with the command's status. The checks use it to show
# that what waits for an answer waits for the answer, not for a time.
#   bash scripts/with_load.sh COMMAND [ARG...]
set -euo pipefail
per_core="${BRINDLOW_LOAD:-3}"
command -v stress-ng >/dev/null || {
    echo "with_load.sh: stress-ng is needed (scripts/setup.sh test installs it)" >&2
    exit 1
}
workers=$(($(nproc) * per_core))
# The outer guard only: stress-ng ends by itself should this script be killed.
stress-ng --cpu "$workers" --cpu-method int64 --timeout 30m --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
# The load is up before the command starts.
sleep 2
status=0
"$@" || status=$?
exit "$status"
