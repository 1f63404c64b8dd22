#!/usr/bin/env bash
# Installs the built game into a scratch prefix and checks what the desktop
# sees of it: the desktop entry, the AppStream metainfo, the icons, and that
# the installed program starts and finds its help file and icons. Then builds
# the Debian package and looks inside; as root on CI (CI=true) it also
# installs the package with apt-get, runs it and removes it again.
#   BRINDLOW_BUILD_DIR=build bash scripts/checks/install.sh
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
app_id=org.brindlow.Brindlow

fail() {
    echo "install.sh: $*" >&2
    exit 1
}
note() { echo "install.sh: $*"; }

[[ -f "$build/CMakeCache.txt" ]] || fail "$build is not a configured build folder"
# The program reports paths with links resolved.
build="$(cd "$build" && pwd -P)"
for tool in desktop-file-validate appstreamcli file dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null || fail "$tool is needed (scripts/setup.sh test installs it)"
done

tmp="$(cd "$(mktemp -d)" && pwd -P)"
installed_deb=0
cleanup() {
    if ((installed_deb)); then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brindlow >/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
# apt-get reads the package as its own unprivileged user.
chmod 755 "$tmp"
mkdir -p "$tmp/config" "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"

# The program under a scratch home, without a display, killed if it hangs.
run_game() {
    env -u BRINDLOW_HELP_FILE -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
        HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run" \
        timeout -k 5 30 "$@"
}

# Up to date already after a full build; this covers a build of the game alone.
cmake --build "$build" --target brindlow >/dev/null

# --- the build tree finds its help file beside the executable --------------
out="$(run_game "$build/app/brindlow" --check-install || true)"
grep -qF "help file: $build/app/data/brindlow-help.html (found)" <<<"$out" ||
    fail "the build tree's program does not find its help file:"$'\n'"$out"

# --- install into a scratch prefix ------------------------------------------
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/brindlow share/brindlow/brindlow-help.html \
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"; do
    [[ -f "$prefix/$f" ]] || fail "not installed: $f"
done
[[ -x "$prefix/bin/brindlow" ]] || fail "bin/brindlow is not executable"

desktop_file="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate failed"
grep -qx "Exec=brindlow" "$desktop_file" || fail "the desktop entry does not run brindlow"
grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry names another icon"
note "desktop entry valid"

appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate failed"

# The sizes the build drew and installed (cmake/Packaging.cmake).
IFS=';' read -r -a icon_sizes < <(sed -n 's/^BRINDLOW_ICON_SIZES:INTERNAL=//p' "$build/CMakeCache.txt")
((${#icon_sizes[@]})) || fail "no icon sizes in $build/CMakeCache.txt"
for size in "${icon_sizes[@]}"; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [[ -f "$icon" ]] || fail "icon missing: ${size}x${size}"
    info="$(file -b "$icon")"
    [[ "$info" == "PNG image data, $size x $size,"* ]] || fail "${size}x${size} icon is: $info"
done
# The small icon keeps its palette of 16 colours.
file -b "$prefix/share/icons/hicolor/32x32/apps/$app_id.png" | grep -q colormap ||
    fail "the 32x32 icon is not an indexed image"
note "icons present at their sizes"

out="$(run_game "$prefix/bin/brindlow" --check-install)" ||
    fail "the installed program does not find its files:"$'\n'"$out"
grep -qF "help file: $prefix/share/brindlow/brindlow-help.html (found)" <<<"$out" ||
    fail "the installed program uses another help file:"$'\n'"$out"
note "installed program finds its help file and icons"

# A real start: the window comes up and waits for the player's name; SIGTERM
# must close it cleanly.
set +e
env -u BRINDLOW_HELP_FILE -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run" \
    timeout --preserve-status -k 5 2 "$prefix/bin/brindlow" >"$tmp/run.log" 2>&1
rc=$?
set -e
((rc == 0)) || fail "the installed program ended with status $rc:"$'\n'"$(cat "$tmp/run.log")"
note "installed program starts and closes on SIGTERM"

# --- the Debian package -------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack failed:"$'\n'"$(cat "$tmp/cpack.log")"
debs=("$tmp"/pkg/brindlow_*_*.deb)
[[ -f "${debs[0]}" ]] || fail "cpack made no brindlow_<version>_<arch>.deb"
deb="${debs[0]}"
note "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == brindlow ]] || fail "package name is $(field Package)"
[[ "$(field Section)" == games ]] || fail "section is $(field Section)"
[[ "$(basename "$deb")" == "brindlow_$(field Version)_$(field Architecture).deb" ]] ||
    fail "file name does not match the package"
depends="$(field Depends)"
for dep in fonts-dejavu-core qt6-qpa-plugins libqt6widgets6 libqt6gui6 libc6; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
note "Depends: $depends"

contents="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for f in usr/games/brindlow usr/share/brindlow/brindlow-help.html \
    "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
    grep -qx "\./$f" <<<"$contents" || fail "the package lacks /$f"
done
if grep -v -E '^\./usr/(games|share)(/|$)|^\./usr/$|^\./$' <<<"$contents" | grep -q .; then
    fail "the package holds files outside /usr/games and /usr/share:"$'\n'"$contents"
fi
note "package contents as expected"

if [[ $(id -u) -ne 0 || "${CI:-}" != true ]]; then
    note "not root on CI (CI=true): skipping the apt-get install of the package"
    exit 0
fi
if dpkg-query -W -f='${Status}' brindlow 2>/dev/null | grep -q "install ok installed"; then
    note "brindlow is installed on this machine already: skipping the apt-get install"
    exit 0
fi
installed_deb=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
    >"$tmp/apt.log" 2>&1 || fail "apt-get install failed:"$'\n'"$(cat "$tmp/apt.log")"
out="$(cd / && run_game /usr/games/brindlow --check-install)" ||
    fail "the packaged program does not find its files:"$'\n'"$out"
grep -qF "help file: /usr/share/brindlow/brindlow-help.html (found)" <<<"$out" ||
    fail "the packaged program uses another help file:"$'\n'"$out"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brindlow >/dev/null ||
    fail "apt-get purge brindlow failed"
installed_deb=0
note "package installs with apt-get, runs and is removed again"
