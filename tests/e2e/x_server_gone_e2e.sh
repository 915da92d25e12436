#!/bin/bash
# The X server goes away under a running game (a remote session dropped, the
# display's server ended): Xlib ends the process from inside the title's
# frame loop, with the sound decoder, the mixer and the movie's worker still
# running. The game must end within a few seconds, without a crash and
# without hanging in its exit, with status 1 (it could not go on).
#   tests/e2e/x_server_gone_e2e.sh path/to/zorvane2
set -u

game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../content"
# shellcheck source=tests/e2e/drive_game.sh
. "$here/drive_game.sh"

begin_scratch_run

# The process leaves without kit_end, so what a leak check would list is
# the platform's start-up, not the game's own bookkeeping.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_x_session "$out" || exit 1
# The dummy sound driver plays as a sound card does, mixer thread included.
launch_game "$content" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$game"
find_game_window
measure_game_window
wait_for 60 '[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]' "yellow title text"
# The opening tune and the movie are under way, the effects loaded.
sleep 1

gone_ms=$(now_ms)
stop "$wm_pid"
stop "$xvfb_pid"
await_game_end "$gone_ms" 5000
[ "$close_status" != -1 ] || fail "the game still runs $closed_in ms after its X server went away"
echo "X server gone: the game ended with status $close_status after $closed_in ms"
[ "$close_status" -lt 128 ] || fail "ended by signal $((close_status - 128))"
# The game could not go on: status 1, with Xlib's word on standard error.
[ "$close_status" -eq 1 ] || fail "status $close_status, not 1"
grep -q -i -E 'X connection|X server|XIO' "$out/game.log" || fail "nothing said about the X server on standard error"
grep -q -E 'Sanitizer|runtime error' "$out/game.log" && fail "a sanitizer report"
echo "PASS"
