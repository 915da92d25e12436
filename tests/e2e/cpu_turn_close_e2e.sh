#!/usr/bin/env bash
# Closing the window while the computer plays its turn ends the game at once:
# in a real window under Xvfb, the first battle, Space, and alt+F4 about a
# second into the computer's turn. The game must end with status 0 within
# ZV_E2E_CLOSE_LIMIT_MS (1000 by default; a sanitizer build scans for leaks
# on its way out and gets longer).
#
#   cpu_turn_close_e2e.sh GAME CONTENT_DIR OUT_DIR
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 GAME CONTENT_DIR OUT_DIR" >&2
    exit 2
fi
game=$(realpath "$1")
content=$(realpath "$2")
out=$3
mkdir -p "$out"
out=$(realpath "$out")
close_limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-1000}
rm -f "$out"/*.png "$out"/*.log
work=$(mktemp -d)

here=$(dirname "$0")
# shellcheck source=tests/e2e/x_session.sh
. "$here/x_session.sh"
# shellcheck source=tests/e2e/drive_game.sh
. "$here/drive_game.sh"

cleanup() {
    stop "$game_pid"
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "screenshots and logs: $out" >&2
    [ -s "$out/game.log" ] && { echo "--- game output:" >&2; tail -n 20 "$out/game.log" >&2; }
    exit 1
}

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
