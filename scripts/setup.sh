#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and then plays or tests.
#   scripts/setup.sh play   build the game alone and start it
#   scripts/setup.sh test   build everything (warnings are errors), run the
#                           unit tests, then the deeper checks; every failing
#                           step is reported, and the status is 1 if any failed
set -euo pipefail

mode="${1:-play}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"

case "$mode" in
    play | test) ;;
    *)
        echo "usage: $0 play|test" >&2
        exit 2
        ;;
esac

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite libgl-dev libxcb1-dev
          fonts-dejavu-core)
if [[ "$mode" == test ]]; then
    # The tests and benchmarks, and what the checks in scripts/checks/ need.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-14 clang-tidy-14
               libclang-rt-14-dev libfuzzer-14-dev valgrind desktop-file-utils appstream
               dpkg-dev file lintian groff man-db xvfb xdotool x11-utils weston qt6-wayland
               at-spi2-core python3-pyatspi orca dbus faketime stress-ng)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    # shellcheck source=scripts/apt_wait.sh
    source "$here/scripts/apt_wait.sh"
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    apt_get "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive -- update -qq
    apt_get "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive -- install -y -qq \
        --no-install-recommends "${missing[@]}"
fi

# Qt warns on every start when the runtime folder is missing (as for root
# over ssh or in CI); a private one keeps the test logs to what matters.
if [[ -z "${XDG_RUNTIME_DIR:-}" || ! -d "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

if [[ "$mode" == play ]]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=OFF
    cmake --build "$build" --target brindlow
    exec "$build/app/brindlow"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_WERROR=ON \
    -DBRINDLOW_BUILD_TESTS=ON -DBRINDLOW_BUILD_BENCH=ON
cmake --build "$build"

failed=()
echo "== unit tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ||
    failed+=("unit tests")
# The deeper checks (tidy, sanitizers, fuzzing, memcheck, install) live in
# scripts/checks/; BRINDLOW_QUICK=1 leaves them out while developing.
if [[ "${BRINDLOW_QUICK:-0}" != 1 ]]; then
    for check in "$here"/scripts/checks/*.sh; do
        [[ -e "$check" ]] || continue
        echo "== $(basename "$check")"
        BRINDLOW_BUILD_DIR="$build" bash "$check" || failed+=("$(basename "$check")")
    done
fi
if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "all tests and checks passed"
