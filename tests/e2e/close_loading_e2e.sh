#!/bin/bash
# The window closed while the game loads: start-up stops after the load under
# way and the game ends with status 0, within the close limit (milliseconds,
# ZV_E2E_CLOSE_LIMIT_MS, 3000 by default: the longest single load, an ending
# tune decoded whole, takes up to about 2 s on a busy machine).
#   tests/e2e/close_loading_e2e.sh path/to/zorvane2
set -u

game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../content"
limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-3000}
# shellcheck source=tests/e2e/drive_game.sh
. "$here/drive_game.sh"

begin_scratch_run

start_x_session "$out" || exit 1

# A machine without a sound card would skip the sounds, the slowest loads of
# all: SDL's dummy sound driver takes them as a real card does.
launch_game "$content" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$game"

# The window exists from the kit's start on, before anything is loaded: a
# look every 20 ms, to close it as soon as it is there.
find_game_window 500 0.02

# Closed as a window manager closes it (Alt+F4: WM_DELETE_WINDOW), at once.
timeout 10 xdotool windowactivate --sync "$game_window" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$game_window" >/dev/null 2>&1 || true
xdotool key alt+F4
await_game_end "$(now_ms)" "$limit_ms" 20
[ "$close_status" != -1 ] || fail "the game still runs $closed_in ms after the close"
echo "closed during loading: status $close_status after $closed_in ms (limit $limit_ms ms)"
[ "$close_status" -eq 0 ] || fail "status $close_status"
[ "$closed_in" -le "$limit_ms" ] || fail "took longer than $limit_ms ms"
echo "PASS"
