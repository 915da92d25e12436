#!/usr/bin/env bash
# The quit question in a real window, as a player meets it: under Xvfb with
# openbox, driven by xdotool, checked by the pixels of screenshots.
#
#   question_e2e.sh GAME CONTENT_DIR OUT_DIR
#
# 1. In the battle, Esc and then a habitual Return keeps the battle: No is
#    the question's default.
# 2. With the question open, closing the window (alt+F4, which the window
#    manager turns into WM_DELETE_WINDOW) ends the game with status 0.
# 3. With the question open, SIGTERM and SIGINT do the same.
# ZV_E2E_CLOSE_LIMIT_MS (default 1000) is how soon the game must end.
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"
close_limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-1000}

note() { echo "question e2e: $*"; }

start_x_session "$out" || fail "no X session"

title_cond='[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]'
blue_box_cond='[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]'
bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'
# The question's box, centred in the game's window: its caption bar is
# (40, 70, 140), and the picture behind it is dimmed.
question_cond='[ "$(count_colour 28468C 340 310 300 18)" -ge 2000 ]'

# Starts the game as the README does (its output goes on in the same
# game.log) and goes on to map selection.
start_at_map_selection() {
    start_game "$game" "$content"
    wait_for 60 "$title_cond" "title"
    click_at 400 465 1
    wait_for 30 "$blue_box_cond" "map selection"
}

ask() {
    press_key Escape
    wait_for 10 "$question_cond" "the question in the game's window after Esc"
    shot "$1"
    # The window keeps answering: the window manager still reaches it.
    timeout 5 xdotool windowactivate --sync "$game_window" >/dev/null 2>&1 ||
        fail "the window does not answer while the question is open"
}

# Ends the game with HOW (alt+F4, TERM or INT) and checks that it ends with
# status 0 within the limit.
end_with() {
    local how=$1 start
    if [ "$how" = alt+F4 ]; then
        focus_game
        start=$(now_ms)
        xdotool key alt+F4
    else
        start=$(now_ms)
        kill -s "$how" "$game_pid"
    fi
    await_game_end "$start" "$close_limit_ms"
    if [ "$close_status" = -1 ]; then
        shot "not-ended-by-$how"
        fail "the game still runs $closed_in ms after $how with the question open"
    fi
    note "ended $closed_in ms after $how with the question open, status $close_status"
    [ "$close_status" -eq 0 ] || fail "the game ended with status $close_status after $how"
    [ "$closed_in" -le "$close_limit_ms" ] || fail "the game took $closed_in ms to end after $how"
}

# --- 1 and 2: in the battle ------------------------------------------------

start_at_map_selection
click_at 850 296 1
wait_for 30 "$bar_cond" "battle screen (blue turn bar)"
shot battle

ask question-in-battle
press_key Return
wait_for 10 "! $question_cond" "the question to close on Return"
sleep 0.5
peek
eval "$bar_cond" || { shot after-return; fail "Esc then Return left the battle"; }
shot battle-kept

ask question-before-close
end_with alt+F4

# --- 3: signals, on the map selection screen --------------------------------

for signal in TERM INT; do
    start_at_map_selection
    ask "question-before-$signal"
    end_with "$signal"
done
note "passed"
