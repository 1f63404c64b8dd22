#!/usr/bin/env bash
# Installs the built game into a scratch prefix and checks what the desktop
# sees of it: the desktop entry (and, under Xvfb, that its StartupWMClass is
# the window's WM_CLASS), the AppStream metainfo, the icons, the manual page,
# and that the installed program starts and finds its help file and icons,
# from bin/ and from a /usr prefix's games/. Then builds the Debian package,
# looks inside and runs lintian on it; as root on CI (CI=true) it also
# installs the package with apt-get, runs it and removes it again. A check
# whose tool is missing is skipped with a line saying so.
#   BRINDLOW_BUILD_DIR=build bash scripts/checks/install.sh
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
app_id=org.brindlow.Brindlow
# shellcheck source=scripts/apt_wait.sh
source "$here/scripts/apt_wait.sh"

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
xvfb_pid=""
cleanup() {
    [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
    if ((installed_deb)); then
        apt_get env DEBIAN_FRONTEND=noninteractive -- purge -y -qq brindlow >/dev/null || true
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
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
    share/man/man6/brindlow.6.gz share/doc/brindlow/copyright \
    share/doc/brindlow/changelog.Debian.gz share/lintian/overrides/brindlow \
    share/brindlow/screenshots/table.png; do
    [[ -f "$prefix/$f" ]] || fail "not installed: $f"
done
[[ -x "$prefix/bin/brindlow" ]] || fail "bin/brindlow is not executable"

desktop_file="$prefix/share/applications/$app_id.desktop"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate failed"
grep -qx "Exec=brindlow" "$desktop_file" || fail "the desktop entry does not run brindlow"
grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry names another icon"
note "desktop entry valid"

grep -qx "StartupWMClass=[^ ]*" "$desktop_file" || fail "the desktop entry has no StartupWMClass"

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate --pedantic failed"
for control in keyboard pointing; do
    grep -qF "<control>$control</control>" "$metainfo" || fail "the metainfo does not list the $control"
done
grep -qF "<content_rating type=\"oars-1.1\"" "$metainfo" || fail "the metainfo has no OARS 1.1 rating"
# AppStream takes screenshots only as web URLs (cmake/Packaging.cmake).
if grep -q "<screenshot" "$metainfo"; then
    note "metainfo lists a screenshot at $(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")"
else
    note "metainfo lists no screenshot: BRINDLOW_SCREENSHOT_URL is not set (AppStream wants a web URL)"
fi
info="$(file -b "$prefix/share/brindlow/screenshots/table.png")"
[[ "$info" == "PNG image data"* ]] || fail "the installed screenshot is: $info"
note "metainfo valid (pedantic)"

# --- the manual page ------------------------------------------------------------
man_page="$prefix/share/man/man6/brindlow.6.gz"
# gzip -9n: no name, no time stamp, so every build gives the same bytes.
gzip -9nc "$here/data/brindlow.6" | cmp -s - "$man_page" ||
    fail "share/man/man6/brindlow.6.gz is not data/brindlow.6 under gzip -9n"
gzip -9nc "$here/data/changelog.Debian" | cmp -s - "$prefix/share/doc/brindlow/changelog.Debian.gz" ||
    fail "changelog.Debian.gz is not data/changelog.Debian under gzip -9n"
if command -v groff >/dev/null; then
    warnings="$(gzip -dc "$man_page" | groff -wall -mandoc -Tutf8 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "groff warns about the manual page:"$'\n'"$warnings"
    note "groff -wall renders the manual page cleanly"
else
    note "groff is not installed: skipping the groff -wall check of the manual page"
fi
if command -v man >/dev/null; then
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "man -l warns about the manual page:"$'\n'"$warnings"
    rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_page" 2>/dev/null | col -b)"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS"; do
        grep -qx "$section" <<<"$rendered" || fail "the manual page has no $section section"
    done
    for option in --help --version --check-install --solve; do
        grep -qF -- "brindlow $option" <<<"$rendered" || fail "the manual page's synopsis lacks $option"
    done
    note "man -l renders the manual page without warnings"
else
    note "man (man-db) is not installed: skipping the man -l check of the manual page"
fi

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

# --- the window's class under X ------------------------------------------------
# The desktop matches a window to its entry by WM_CLASS; on Wayland by the
# app id, which Qt takes from the desktop file name the program sets.
if ! command -v Xvfb >/dev/null; then
    note "Xvfb is not installed: skipping the WM_CLASS check (apt-get install xvfb)"
elif ! command -v xdotool >/dev/null || ! command -v xprop >/dev/null; then
    note "xdotool or xprop is not installed: skipping the WM_CLASS check (xdotool, x11-utils)"
else
    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [[ -s "$tmp/display" ]] && break
        sleep 0.1
    done
    [[ -s "$tmp/display" ]] || fail "Xvfb did not start"
    display=":$(head -n1 "$tmp/display")"
    mkdir -p "$tmp/xconfig"
    env -u BRINDLOW_HELP_FILE -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb \
        HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/xconfig" XDG_RUNTIME_DIR="$tmp/run" \
        timeout -k 5 30 "$prefix/bin/brindlow" >"$tmp/x.log" 2>&1 &
    game_pid=$!
    window="$(DISPLAY="$display" timeout 20 xdotool search --sync --onlyvisible --name '^Brindlow' |
        head -n1)" || true
    wm_class=""
    [[ -n "$window" ]] && wm_class="$(DISPLAY="$display" xprop -id "$window" WM_CLASS)"
    # The first keys typed into the name prompt, a dead key among them, come
    # out as typed: nothing lost while the compose table loads, and nothing
    # added by the program's own warm-up key.
    caption=""
    prompt="$(DISPLAY="$display" timeout 20 xdotool search --sync --onlyvisible --name '^User$' |
        head -n1)" || true
    if [[ -n "$prompt" ]]; then
        DISPLAY="$display" xdotool windowfocus --sync "$prompt" key --delay 20 dead_acute e \
            type --delay 20 lodie
        DISPLAY="$display" xdotool key --delay 20 Return
        caption="$(DISPLAY="$display" timeout 10 xdotool search --sync --name '^Brindlow - ' \
            getwindowname 2>/dev/null | head -n1)" || true
    fi
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    [[ -n "$window" ]] || fail "no Brindlow window came up under Xvfb:"$'\n'"$(cat "$tmp/x.log")"
    # WM_CLASS(STRING) = "instance", "class"
    class="$(sed -n 's/^WM_CLASS([A-Z_0-9]*) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")"
    [[ -n "$class" ]] || fail "the window has no WM_CLASS: $wm_class"
    grep -qx "StartupWMClass=$class" "$desktop_file" ||
        fail "the window's WM_CLASS class is $class, the desktop entry says $(grep StartupWMClass "$desktop_file")"
    note "window WM_CLASS class $class matches the desktop entry's StartupWMClass"
    [[ -n "$prompt" ]] || fail "no name prompt came up under Xvfb"
    [[ "$caption" == "Brindlow - éLODIE" ]] ||
        fail "typed dead_acute e lodie into the prompt, the caption reads '$caption'"
    note "keys typed into the prompt (a dead key first) come out as typed"
fi

# --- a /usr prefix puts the game in games/ -------------------------------------
stage="$tmp/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
[[ -x "$stage/usr/games/brindlow" && ! -e "$stage/usr/bin" ]] ||
    fail "an install with the prefix /usr does not put the game in /usr/games alone"
out="$(run_game "$stage/usr/games/brindlow" --check-install)" ||
    fail "the program in games/ does not find its files:"$'\n'"$out"
grep -qF "help file: $stage/usr/share/brindlow/brindlow-help.html (found)" <<<"$out" ||
    fail "the program in games/ uses another help file:"$'\n'"$out"
note "with the prefix /usr the game goes to games/ and finds its help file and icons"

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
for dep in fonts-dejavu-core qt6-qpa-plugins libqt6sql6-sqlite libqt6widgets6 libqt6gui6 libc6; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
note "Depends: $depends"
[[ "$(field Recommends)" == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"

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
[[ "$(field Version)" == *-* ]] || fail "version $(field Version) has no Debian revision"
[[ "$(field Priority)" == optional ]] || fail "priority is $(field Priority)"
[[ -z "$(field Homepage)" ]] || fail "the package names a homepage: $(field Homepage)"

# Every override says why, on the comment line above it.
overrides="$here/data/lintian-overrides"
awk '/^[[:space:]]*$/ { next } /^#/ { why = 1; next } { if (!why) { print; bad = 1 } why = 0 }
     END { exit bad }' "$overrides" >"$tmp/unexplained" ||
    fail "lintian overrides without a reason above them:"$'\n'"$(cat "$tmp/unexplained")"
if command -v lintian >/dev/null; then
    # Lintian warns on stderr when run as root; that is not about the package.
    lintian --pedantic -I "$deb" >"$tmp/lintian.log" 2>"$tmp/lintian.err" || true
    grep -v "running with root privileges" "$tmp/lintian.err" >&2 || true
    if grep -qE '^[EW]: ' "$tmp/lintian.log"; then
        fail "lintian reports errors or warnings:"$'\n'"$(cat "$tmp/lintian.log")"
    fi
    if [[ -s "$tmp/lintian.log" ]]; then
        note "lintian: no errors or warnings; for information:"
        sed 's/^/    /' "$tmp/lintian.log"
    else
        note "lintian: clean"
    fi
else
    note "lintian is not installed: skipping the lintian check of the package"
fi

if [[ $(id -u) -ne 0 || "${CI:-}" != true ]]; then
    note "not root on CI (CI=true): skipping the apt-get install of the package"
    exit 0
fi
if dpkg-query -W -f='${Status}' brindlow 2>/dev/null | grep -q "install ok installed"; then
    note "brindlow is installed on this machine already: skipping the apt-get install"
    exit 0
fi
installed_deb=1
exec 3>&2
apt_wait_fd=3
apt_get env DEBIAN_FRONTEND=noninteractive -- install -y -qq --no-install-recommends "$deb" \
    >"$tmp/apt.log" 2>&1 || fail "apt-get install failed:"$'\n'"$(cat "$tmp/apt.log")"
out="$(cd / && run_game /usr/games/brindlow --check-install)" ||
    fail "the packaged program does not find its files:"$'\n'"$out"
grep -qF "help file: /usr/share/brindlow/brindlow-help.html (found)" <<<"$out" ||
    fail "the packaged program uses another help file:"$'\n'"$out"
apt_get env DEBIAN_FRONTEND=noninteractive -- purge -y -qq brindlow >/dev/null ||
    fail "apt-get purge brindlow failed"
installed_deb=0
note "package installs with apt-get, runs and is removed again"
