#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and then plays or tests.
#   scripts/setup.sh play   build and start the game
#   scripts/setup.sh test   build (warnings are errors) and run every test
set -euo pipefail

mode="${1:-play}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)
if [[ "$mode" == test ]]; then
    # What the checks in scripts/checks/ need besides the build.
    packages+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev valgrind desktop-file-utils
               appstream dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

case "$mode" in
    play)
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
        cmake --build "$build" --target brindlow
        exec "$build/app/brindlow"
        ;;
    test)
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_WERROR=ON
        cmake --build "$build"
        # The deeper checks (sanitizers, fuzzing, memcheck, install) live in
        # scripts/checks/; BRINDLOW_QUICK=1 leaves them out while developing.
        if [[ "${BRINDLOW_QUICK:-0}" != 1 ]]; then
            for check in "$here"/scripts/checks/*.sh; do
                [[ -e "$check" ]] || continue
                echo "== $(basename "$check")"
                BRINDLOW_BUILD_DIR="$build" bash "$check"
            done
        fi
        QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
        ;;
    *)
        echo "usage: $0 play|test" >&2
        exit 2
        ;;
esac
