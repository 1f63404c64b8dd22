#!/usr/bin/env bash
# The real game on Wayland (Qt's wayland plugin, Debian's weston):
#  - on a headless weston, which has no seat (no keyboard, no pointer), a new
#    player's start paints its name prompt and stays up; SIGTERM then ends it
#    with status 0 and the records written;
#  - on weston's X11 back end inside Xvfb, which has a seat, keys sent with
#    xdotool type a name into the prompt, deal with Return and play the game
#    out with the column keys and Space, until it is recorded; SIGTERM ends
#    it. A second start takes the offered name with Return and ends at
#    Ctrl+Q. The records must show the player and the game played.
#    A start with full screen kept has the keyboard at the table after the
#    prompt, without a click, and keys then open and close a box. Under
#    QT_SCALE_FACTOR=2 a kept size larger than the screen ends within it,
#    with room for the compositor's panel above the status bar, and
#    focus changes do not make a kept size creep from one start to the next.
#    The Select Deal box is wide enough for its title.
# The client's own protocol log (WAYLAND_DEBUG) tells which window has the
# keyboard, so keys are sent only once they have somewhere to go.
# A check whose tool is missing is skipped with a line saying so.
#   BRINDLOW_BUILD_DIR=build bash scripts/checks/wayland.sh
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BRINDLOW_BUILD_DIR:-$here/build}"
program="$build/app/brindlow"

fail() {
    echo "wayland.sh: $*" >&2
    exit 1
}
note() { echo "wayland.sh: $*"; }

[[ -x "$program" ]] || fail "$program is not built"
for tool in weston Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        note "$tool is not installed: skipping the Wayland check (scripts/setup.sh test installs it)"
        exit 0
    fi
done
if command -v qtpaths6 >/dev/null; then
    plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS)"
    if ! compgen -G "$plugins/platforms/libqwayland-*.so" >/dev/null; then
        note "Qt's wayland plugin is not installed: skipping the Wayland check (qt6-wayland)"
        exit 0
    fi
fi

tmp="$(mktemp -d)"
# What this check started and has not waited for yet.
pids=()
forget() {
    local kept=() pid
    for pid in "${pids[@]}"; do
        [[ "$pid" == "$1" ]] || kept+=("$pid")
    done
    pids=("${kept[@]}")
}
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    forget "$1"
}
# The newest first: the game, then its compositor, then the X server.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
        stop "${pids[i]}"
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
# A private runtime folder: the compositors' sockets and nobody else's.
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET

now_ms() {
    local now="${EPOCHREALTIME/[.,]/}"
    echo $((now / 1000))
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }

# Whether process $1 has its own handler for SIGTERM in place.
catches_term() {
    local mask
    mask="$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)"
    [[ -n "$mask" ]] && (((16#$mask >> (15 - 1)) & 1))
}

# What the client's protocol log tells: "focus" prints the title of the
# window that has the keyboard (nothing when none has); "painted TITLE"
# succeeds once a window of that title has had a buffer attached;
# "geometry TITLE" prints the last width and height that window gave as its
# own, title bar included, in the compositor's pixels. Object ids are
# printed as name@N (libwayland before 1.22) or name#N.
read_log() {
    awk -v query="$1" -v wanted="${2:-}" '
        function objects(line, out,   n) {
            n = 0
            while (match(line, /[a-z_0-9]+[@#][0-9]+/)) {
                out[++n] = substr(line, RSTART, RLENGTH)
                sub(/#/, "@", out[n])
                line = substr(line, RSTART + RLENGTH)
            }
            return n
        }
        {
            n = objects($0, o)
            if (n == 0) next
        }
        /\.get_xdg_surface\(/ && n >= 3 { surfaceOf[o[2]] = o[3]; next }
        /\.get_toplevel\(/ && n >= 2 { surfaceOf[o[2]] = surfaceOf[o[1]]; next }
        /\.set_title\("/ {
            title = $0
            sub(/^[^"]*"/, "", title)
            sub(/"\)[^"]*$/, "", title)
            titleOf[surfaceOf[o[1]]] = title
            next
        }
        /\.set_window_geometry\(/ {
            box = $0
            sub(/^[^(]*\(/, "", box)
            sub(/\).*$/, "", box)
            split(box, side, /, */)
            geometryOf[surfaceOf[o[1]]] = side[3] " " side[4]
            next
        }
        o[1] ~ /^wl_surface@/ && /\.attach\(wl_buffer/ { painted[o[1]] = 1; next }
        o[1] ~ /^wl_surface@/ && /\.destroy\(\)/ { delete titleOf[o[1]]; delete painted[o[1]]; next }
        o[1] ~ /^wl_keyboard@/ && /\.enter\(/ { focus = o[2]; next }
        o[1] ~ /^wl_keyboard@/ && /\.leave\(/ { focus = ""; next }
        END {
            if (query == "focus") {
                if (focus != "") print titleOf[focus]
                exit 0
            }
            if (query == "geometry") {
                for (s in titleOf) {
                    if (titleOf[s] == wanted && s in geometryOf) geometry = geometryOf[s]
                }
                print geometry
                exit 0
            }
            for (s in painted) {
                if (titleOf[s] == wanted) exit 0
            }
            exit 1
        }' "$log"
}
focused_title() { read_log focus; }
has_focus() { [[ "$(focused_title)" == "$1" ]]; }

# Starts weston with the back end $1 on the socket $2 (more options after
# them), its pid in $weston, and waits until clients may connect: it listens
# before it loads its shell.
start_weston() {
    local backend="$1" socket="$2"
    shift 2
    weston --backend="$backend" --socket="$socket" --no-config --idle-time=0 \
        --log="$tmp/weston-$socket.log" "$@" >/dev/null 2>&1 &
    weston=$!
    pids+=("$weston")
    wait_for 20 grep -qs "Loading module '.*shell.so'" "$tmp/weston-$socket.log" ||
        fail "weston ($backend) did not start:"$'\n'"$(cat "$tmp/weston-$socket.log")"
    [[ -S "$XDG_RUNTIME_DIR/$socket" ]] || fail "weston ($backend) made no socket $socket"
}

# Starts the game on the compositor at socket $1 with its records under $2,
# its protocol log in $log; the pid in $game.
start_game() {
    log="$tmp/game-$(date +%s%N).log"
    # There before the game is, for the first look at it.
    : >"$log"
    mkdir -p "$2" "$tmp/home"
    env -u BRINDLOW_HELP_FILE WAYLAND_DISPLAY="$1" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
        HOME="$tmp/home" XDG_CONFIG_HOME="$2" QT_SCALE_FACTOR="${scale:-1}" "$program" 2>"$log" &
    game=$!
    pids+=("$game")
}

# Waits up to $2 seconds for the game $1 to end; its status in $status.
wait_end() {
    wait_for "$2" ended "$1" || fail "the game was still running $2 s after it was told to end"
    status=0
    wait "$1" || status=$?
    forget "$1"
}

game_log() { grep -v '^\[ *[0-9.]*\] ' "$log" || true; }

# Waits up to $1 seconds for the command after it to succeed while the game
# runs; fails, saying what was awaited, if the game ends or time runs out.
await() {
    local seconds="$1" what="$2"
    shift 2
    if wait_for "$seconds" until_game_ends "$@"; then
        if ended "$game"; then
            wait_end "$game" 0
            local how="status $status"
            ((status <= 128)) || how="signal $((status - 128))"
            fail "the game ended ($how) while waiting for $what:"$'\n'"$(game_log)"
        fi
        return 0
    fi
    fail "$what: not within $seconds s (the keyboard is at '$(focused_title)'):"$'\n'"$(game_log)"
}
until_game_ends() { "$@" || ended "$game"; }

# The stored value of key $2 in section $3 of the records file $1.
stored() {
    tr -d '\r' <"$1" |
        awk -v key="$2" -v section="$3" '/^\[/ { in_s = ($0 == "[" section "]"); next }
            in_s && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }'
}

# --- no seat: the name prompt stays up, SIGTERM ends the game cleanly -------
start_weston headless-backend.so brindlow-headless
headless_config="$tmp/headless-config"
start_game brindlow-headless "$headless_config"
await 20 "the name prompt to be painted on the headless weston" read_log painted User
# The prompt's first paint is where the crash came; a couple of seconds
# more show that nothing after it fails either.
if wait_for 2 ended "$game"; then
    wait_end "$game" 0
    fail "the game ended by itself (status $status) at the name prompt without a seat:"$'\n'"$(game_log)"
fi
catches_term "$game" || fail "the game at its prompt does not catch SIGTERM"
kill -TERM "$game"
wait_end "$game" 10
((status == 0)) || fail "SIGTERM at the prompt without a seat gave status $status:"$'\n'"$(game_log)"
records="$headless_config/brindlow/brindlow.ini"
if [[ ! -f "$records" ]] || ! tr -d '\r' <"$records" | grep -qx '\[game\]' ||
    ! tr -d '\r' <"$records" | grep -q '^user='; then
    fail "no records written at SIGTERM without a seat"
fi
note "no seat: the name prompt is painted and stays up; SIGTERM ends the game with status 0 and its records"
stop "$weston"

# --- a seat: keys reach the prompt and the game -----------------------------
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 20 test -s "$tmp/display" || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$tmp/display")"
export DISPLAY
# Large enough for the window at twice its size.
screen_w=1600
screen_h=1000
start_weston x11-backend.so brindlow-x11 --use-pixman --width=$screen_w --height=$screen_h
output="$(timeout 20 xdotool search --sync --class '^Weston Compositor$' | head -n1)" ||
    fail "weston's window did not come up under Xvfb"
# xdotool's keys go to the X window with the focus: weston's, which hands
# them to the Wayland window that has its keyboard.
timeout 10 xdotool windowfocus --sync "$output" || fail "weston's window never took the X focus"

x11_config="$tmp/x11-config"
records="$x11_config/brindlow/brindlow.ini"
start_game brindlow-x11 "$x11_config"
await 20 "the name prompt to have the keyboard" has_focus User
xdotool type --delay 20 wayland
xdotool key Return
await 20 "the player's table to have the keyboard after a typed name and Return" \
    has_focus "Brindlow - WAYLAND"
# Each column key plays that column's card where it may go, Space turns the
# stock: once the stock is out and nothing plays, the game is over and
# recorded (saved before its boxes).
played=0
for _ in $(seq 200); do
    xdotool key --delay 10 1 2 3 4 5 6 7 space
    if [[ -f "$records" && "$(stored "$records" games WAYLAND)" -ge 1 ]] 2>/dev/null; then
        played=1
        break
    fi
    running "$game" || break
done
if ! ((played)); then
    ! ended "$game" || await 0 "a game played out by the column keys and Space" false
    fail "the keys never played a game out:"$'\n'"$(game_log)"
fi
catches_term "$game" || fail "the game does not catch SIGTERM"
kill -TERM "$game"
wait_end "$game" 10
((status == 0)) || fail "SIGTERM after the game gave status $status:"$'\n'"$(game_log)"
games="$(stored "$records" games WAYLAND)"
total="$(stored "$records" total WAYLAND)"
[[ "$(stored "$records" user game)" == WAYLAND && "$games" -ge 1 && "$total" -ge 0 ]] ||
    fail "the records do not show the player's game:"$'\n'"$(cat "$records")"
note "a seat: typed name, Return, column keys and Space played $games game(s) for $total points; SIGTERM ended it with status 0"

# The prompt offers the stored name; Return takes it, Ctrl+Q ends the game.
start_game brindlow-x11 "$x11_config"
await 20 "the second start's prompt to have the keyboard" has_focus User
xdotool key Return
await 20 "the player's table to have the keyboard after Return took the offered name" \
    has_focus "Brindlow - WAYLAND"
xdotool key ctrl+q
wait_end "$game" 10
((status == 0)) || fail "Ctrl+Q gave status $status:"$'\n'"$(game_log)"
[[ "$(stored "$records" user game)" == WAYLAND && "$(stored "$records" games WAYLAND)" == "$games" ]] ||
    fail "the records changed at a start without a game:"$'\n'"$(cat "$records")"
note "a seat: Return takes the offered name, Ctrl+Q ends the game with status 0"

# Sends the key $1 to the box titled $2 until the table has the keyboard
# back: a box takes no key in its first moments, which keeps a key meant
# for the table from answering it.
close_box() {
    local try
    for try in $(seq 40); do
        xdotool key "$1"
        if wait_for 1 until_game_ends has_focus "Brindlow - WAYLAND"; then
            await 0 "the table to have the keyboard back after $2" has_focus "Brindlow - WAYLAND"
            return 0
        fi
    done
    await 0 "the table to have the keyboard back after $2" has_focus "Brindlow - WAYLAND"
}

# A box opened by a key and closed by Escape, the keyboard back at the table
# after it: F2 asks whether to give up the game, Escape answers No.
box_and_back() {
    xdotool key F2
    await 20 "the box F2 opens to have the keyboard" has_focus Brindlow
    close_box Escape "the box F2 opened"
}

# --- full screen kept: the keyboard is at the table after the prompt --------
settings="$x11_config/brindlow/window.ini"
printf '[Window]\nFullScreen=1\n' >"$settings"
start_game brindlow-x11 "$x11_config"
await 20 "the full-screen start's prompt to have the keyboard" has_focus User
xdotool key Return
await 20 "the table to have the keyboard after the prompt, without a click" \
    has_focus "Brindlow - WAYLAND"
await 20 "the table to go full screen" grep -q '\.set_fullscreen(' "$log"
await 20 "the full-screen table to keep the keyboard" has_focus "Brindlow - WAYLAND"
box_and_back
# Select Deal showed its title cut ("Select Dea") at 226 pixels wide.
xdotool key F3
await 20 "Select Deal to have the keyboard" has_focus "Select Deal"
read -r width _ <<<"$(read_log geometry "Select Deal")"
((${width:-0} >= 260)) || fail "Select Deal is $width pixels wide, too narrow for its title"
close_box Escape "Select Deal"
xdotool key ctrl+q
wait_end "$game" 10
((status == 0)) || fail "Ctrl+Q at full screen gave status $status:"$'\n'"$(game_log)"
[[ "$(stored "$settings" FullScreen Window)" == 1 ]] ||
    fail "full screen was not kept:"$'\n'"$(cat "$settings")"
note "full screen kept: the table has the keyboard after the prompt without a click; boxes give it back; Select Deal is $width pixels wide"

# --- twice the size: a kept size larger than the screen ends within it -----
# The window's own geometry, title bar included, within the compositor's
# screen below weston's panel (32 pixels), where weston then places it.
panel=32
fits() {
    local w h
    read -r w h <<<"$(read_log geometry "Brindlow - WAYLAND")"
    [[ -n "$h" ]] && ((w <= screen_w && h <= screen_h - panel))
}
printf '[Window]\nWidth=3000\nHeight=2000\n' >"$settings"
scale=2 start_game brindlow-x11 "$x11_config"
await 20 "the prompt at twice the size to have the keyboard" has_focus User
xdotool key Return
await 20 "the table at twice the size to have the keyboard" has_focus "Brindlow - WAYLAND"
await 20 "the window at twice the size to fit the screen ($(read_log geometry "Brindlow - WAYLAND"))" fits
box_and_back
fits || fail "after a box the window is $(read_log geometry "Brindlow - WAYLAND"), past the screen"
xdotool key ctrl+q
wait_end "$game" 10
((status == 0)) || fail "Ctrl+Q at twice the size gave status $status:"$'\n'"$(game_log)"
kept_w="$(stored "$settings" Width Window)"
kept_h="$(stored "$settings" Height Window)"
((kept_w * 2 <= screen_w && kept_h * 2 <= screen_h)) ||
    fail "the kept size ${kept_w}x$kept_h is larger than the screen in logical pixels"
note "twice the size: a kept 3000x2000 opens within the ${screen_w}x$screen_h screen and is kept as ${kept_w}x$kept_h"

# Each focus change once grew the window by a pixel, and the kept size with
# it, at every start.
printf '[Window]\nWidth=600\nHeight=400\n' >"$settings"
scale=2 start_game brindlow-x11 "$x11_config"
await 20 "the prompt at twice the size to have the keyboard" has_focus User
xdotool key Return
await 20 "the table at twice the size to have the keyboard" has_focus "Brindlow - WAYLAND"
box_and_back
box_and_back
xdotool key ctrl+q
wait_end "$game" 10
((status == 0)) || fail "Ctrl+Q at twice the size gave status $status:"$'\n'"$(game_log)"
[[ "$(stored "$settings" Width Window)x$(stored "$settings" Height Window)" == 600x400 ]] ||
    fail "focus changes changed the kept size:"$'\n'"$(cat "$settings")"
note "twice the size: focus changes leave a kept 600x400 as it was"
