#!/bin/bash
# Another X client destroys the game's window under it (a desktop tool's
# "destroy window", xdotool windowclose): every request the game makes about
# that window then fails with BadWindow or BadDrawable, which Xlib's default
# handler answers by ending the process with status 1. The game must take it as a close: end
# with status 0 within the close limit (milliseconds, ZV_E2E_CLOSE_LIMIT_MS,
# 5000 by default), without hanging in kit_end over the window that is gone.
#   tests/e2e/window_gone_e2e.sh path/to/zorvane2
set -u

game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../content"
limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-5000}
# shellcheck source=tests/e2e/drive_game.sh
. "$here/drive_game.sh"

begin_scratch_run

# In full screen, on a screen of the picture's own size so that the title
# is found where it is in a window. Full screen is the harder way out: the
# window manager's last ConfigureNotify there makes SDL ask about windows it
# found through the gone one, and make a GC on it, and those fail too.
start_x_session "$out" "" 1024x768x24 || exit 1
# The dummy sound driver plays as a sound card does, mixer thread included,
# so the way out ends the sound as a player's game would.
launch_game "$content" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$game" --fullscreen
find_game_window
measure_game_window
wait_for 60 '[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]' "yellow title text"

# xdotool windowclose is XDestroyWindow from a client of its own, not a
# close request (WM_DELETE_WINDOW): the game is never asked, its window is
# simply gone.
gone_ms=$(now_ms)
xdotool windowclose "$game_window"
await_game_end "$gone_ms" "$limit_ms"
[ "$close_status" != -1 ] || fail "the game still runs $closed_in ms after its window was destroyed"
echo "window destroyed: the game ended with status $close_status after $closed_in ms (limit $limit_ms ms)"
[ "$close_status" -eq 0 ] || fail "status $close_status"
[ "$closed_in" -le "$limit_ms" ] || fail "took longer than $limit_ms ms"
grep -q -E 'Sanitizer|runtime error' "$out/game.log" && fail "a sanitizer report"
echo "PASS"
