#!/usr/bin/env bash
# Closing the window while the computer plays its turn ends the game at once:
# in a real window under Xvfb, the first battle, Space, and alt+F4 about a
# second into the computer's turn. The game must end with status 0 within
# ZV_E2E_CLOSE_LIMIT_MS (1000 by default; a sanitizer build scans for leaks
# on its way out and gets longer).
#
#   cpu_turn_close_e2e.sh GAME CONTENT_DIR OUT_DIR
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"
close_limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-1000}

start_x_session "$out" || fail "no X session"
start_game "$game" "$content"
go_to_first_battle
shot battle
turn_1=$(turn_digit)

press_key space
sleep 1
# Still the computer's turn: the turn line has not moved on to turn 2.
shot cpu-turn
[ "$(turn_digit)" = "$turn_1" ] || fail "the computer's turn was over within a second; nothing to close during"

close_game "$close_limit_ms"
echo "e2e: ended $closed_in ms after alt+F4 during the computer's turn, status $close_status"
[ "$close_status" != -1 ] || fail "the game still ran $closed_in ms after alt+F4"
[ "$close_status" -eq 0 ] || fail "the game ended with status $close_status"
[ "$closed_in" -le "$close_limit_ms" ] || fail "the game took $closed_in ms to end after alt+F4"
echo "e2e: passed"
