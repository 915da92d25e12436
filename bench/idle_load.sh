#!/usr/bin/env bash
# Idle load of the battle screen against its floor.
#
#   bench/idle_load.sh [BUILD_DIR]      (default: build)
#
# Under Xvfb, the game is started from content/ as the README starts it and
# clicked through the title and map selection into the first battle; after
# 2 s of settling, the processor time it takes (user + system, all threads,
# from /proc/PID/stat) is read over 10 s in which nobody touches it. Beside
# it, on the same display and in the same run, sdl_idle_floor redraws the
# same 576 tiles every 17 ms and sleeps between frames: the least a full
# redraw at this pace costs there. The game's goal is at most 0.3 times the
# floor: a picture that does not change is not drawn again. The X server's
# time in each window is shown as well, since with the software renderer the
# copy to the screen is the server's work.
#
# Then, in the same battle, the pointer moves to and fro between two board
# cells of different terrain about every 17 ms, so that the terrain line in
# the status panel changes in nearly every frame and nearly every frame is
# drawn: that figure is set beside the same floor too, with no goal, so
# that the saving at rest cannot hide a dearer frame that changes.
#
# Needs zorvane2 and sdl_idle_floor built in BUILD_DIR, and Xvfb, openbox,
# xdotool, xwininfo and ImageMagick. ROUNDS=N (default 2) alternates game and
# floor N times; the verdict is on the medians. Exit status 1 when the game
# at rest is above its goal.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=$(realpath "${1:-$repo/build}")
content=$repo/content
game=$build/zorvane2
floor=$build/sdl_idle_floor
rounds=${ROUNDS:-2}
settle_s=2
measure_s=10
goal=0.3
# Two cells of the first scenario's row 1, plain ground and hills, and the
# pause between the pointer's moves.
cell_a=(144 48)
cell_b=(176 48)
move_pause_s=0.017

for exe in "$game" "$floor"; do
    [ -x "$exe" ] || { echo "idle_load: $exe is not built" >&2; exit 2; }
done

work=$(mktemp -d)
app_pid=""
mover_pid=""
# shellcheck source=tests/e2e/x_session.sh
. "$repo/tests/e2e/x_session.sh"

cleanup() {
    stop "$mover_pid"
    stop "$app_pid"
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

die() {
    echo "idle_load: $*" >&2
    exit 2
}

start_x_session "$work" || die "no X session"

tick=$(getconf CLK_TCK)

# Processor time of a process so far, in milliseconds (fields 14 and 15 of
# /proc/PID/stat, counted after the name, which has no spaces here).
cpu_ms() {
    local fields
    read -r -a fields <"/proc/$1/stat"
    echo $(((fields[13] + fields[14]) * 1000 / tick))
}

window_of() {
    local name=$1 win=""
    for _ in $(seq 600); do
        win=$(xdotool search --name "^$name\$" 2>/dev/null | head -n 1 || true)
        [ -n "$win" ] && break
        kill -0 "$app_pid" 2>/dev/null || die "$name ended before opening its window"
        sleep 0.1
    done
    [ -n "$win" ] || die "no window $name"
    echo "$win"
}

# Pixels of colour HEX in the window's rectangle X Y W H, now.
count_colour() {
    import -window "$1" "$work/peek.png"
    convert "$work/peek.png" -crop "$5x$6+$3+$4" +repage -depth 8 txt:- | grep -c -i "#$2" || true
}

# Left clicks at X Y every 2 s until the window shows COUNT pixels of HEX
# in the rectangle, for at most 90 s.
click_until() {
    local win=$1 x=$2 y=$3 hex=$4 rx=$5 ry=$6 rw=$7 rh=$8 count=$9
    for _ in $(seq 45); do
        xdotool mousemove --window "$win" "$x" "$y" click 1
        for _ in $(seq 8); do
            sleep 0.25
            [ "$(count_colour "$win" "$hex" "$rx" "$ry" "$rw" "$rh")" -ge "$count" ] && return 0
        done
    done
    die "the screen did not change after clicks at ($x,$y)"
}

# Processor time of the running app and of the X server over the window.
measure() {
    local app0 x0 app1 x1
    sleep "$settle_s"
    app0=$(cpu_ms "$app_pid")
    x0=$(cpu_ms "$xvfb_pid")
    sleep "$measure_s"
    app1=$(cpu_ms "$app_pid")
    x1=$(cpu_ms "$xvfb_pid")
    echo "$((app1 - app0)) $((x1 - x0))"
}

game_round() {
    (cd "$content" && exec "$game") >"$work/game.log" 2>&1 &
    app_pid=$!
    boost "$app_pid"
    local win
    win=$(window_of "ZORVANE 2")
    # Title: the start button's height; map selection: the start box.
    click_until "$win" 400 465 0000FF 816 288 86 16 600
    # The battle: its blue turn bar along the bottom of the board.
    click_until "$win" 850 296 0000FF 0 752 768 16 8000
    xdotool mousemove --window "$win" 900 600
    read -r game_ms game_x_ms < <(measure)
    # One xdotool for all the moves of settling and measuring: a process
    # started for each move would be late by more than a frame.
    local moves=() i
    for i in $(seq $(((settle_s + measure_s + 1) * 1000 / 17 / 2))); do
        moves+=(mousemove --window "$win" "${cell_a[@]}" sleep "$move_pause_s"
            mousemove --window "$win" "${cell_b[@]}" sleep "$move_pause_s")
    done
    xdotool "${moves[@]}" >/dev/null 2>&1 &
    mover_pid=$!
    read -r moving_ms moving_x_ms < <(measure)
    stop "$mover_pid"
    mover_pid=""
    stop "$app_pid"
    app_pid=""
}

# The floor draws with the renderer the game's kit picks: where no graphics
# processor is reachable (no DRM render node, no Nvidia device) the kit
# takes SDL's software renderer and shows the window without GL, unless
# the environment names a renderer itself.
floor_env=()
if [ -z "${SDL_RENDER_DRIVER:-}" ] && ! compgen -G '/dev/dri/renderD*' >/dev/null && [ ! -e /dev/nvidiactl ]; then
    floor_env=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
fi

floor_round() {
    (cd "$content" && exec env "${floor_env[@]}" "$floor") >"$work/floor.log" 2>&1 &
    app_pid=$!
    boost "$app_pid"
    window_of "idle floor" >/dev/null
    read -r floor_ms floor_x_ms < <(measure)
    floor_renderer=$(head -n 1 "$work/floor.log" | sed 's/^renderer: //')
    stop "$app_pid"
    app_pid=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

games=()
movings=()
floors=()
echo "processor time over ${measure_s} s, battle screen open and idle, then the pointer moving (ms; X server's in brackets)"
for r in $(seq "$rounds"); do
    game_round
    floor_round
    games+=("$game_ms")
    movings+=("$moving_ms")
    floors+=("$floor_ms")
    printf 'round %d: game %5d (X %5d)   pointer moving %5d (X %5d)   floor %5d (X %5d)\n' "$r" "$game_ms" \
        "$game_x_ms" "$moving_ms" "$moving_x_ms" "$floor_ms" "$floor_x_ms"
done
# Both draw with the renderer the floor names (see floor_env above;
# SDL_RENDER_DRIVER in the environment picks another for both).
echo "renderer: $floor_renderer"
g=$(printf '%s\n' "${games[@]}" | median)
m=$(printf '%s\n' "${movings[@]}" | median)
f=$(printf '%s\n' "${floors[@]}" | median)
awk -v g="$g" -v m="$m" -v f="$f" -v s="$measure_s" -v goal="$goal" 'BEGIN {
    printf "median: game %.0f ms (%.1f %% of a core), floor %.0f ms (%.1f %%), ratio %.2f (goal <= %.1f)\n",
        g, g / s / 10, f, f / s / 10, (f > 0 ? g / f : 0), goal
    printf "pointer moving: game %.0f ms (%.1f %% of a core), ratio %.2f to the floor\n",
        m, m / s / 10, (f > 0 ? m / f : 0)
    exit (f > 0 && g / f <= goal) ? 0 : 1
}'
