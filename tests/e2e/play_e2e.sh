#!/usr/bin/env bash
# Plays the game in a real window as a player would: under Xvfb with openbox
# as window manager, started the way the README starts it, driven by xdotool
# and checked by reading the pixels of screenshots.
#
#   play_e2e.sh GAME CONTENT_DIR OUT_DIR
#
# ZV_E2E_CLOSE_LIMIT_MS (default 1000) is how soon the game must end after
# the window manager asks it to close; a sanitizer build scans for leaks on
# its way out and gets longer.
#
# ZV_E2E_BUDGET_S (default 270) is the whole run's time: every wait ends at
# its own limit or when the budget is spent, whichever comes first, and then
# fails naming the step it waited in. ctest gives the run its time limit less
# a margin for the screenshots and the cleanup, so that the script, not ctest,
# is the one to stop a stalled run and say where. Each wait is announced as it
# begins, so even a run stopped from outside shows its last step.
#
# Every step leaves OUT_DIR/NN-step.png behind (the whole X screen), so a
# failure shows what the player saw. Input is sent through XTEST to the
# focused window, the way a keyboard and mouse reach it; closing goes through
# the window manager (alt+F4), which asks the window to close with
# WM_DELETE_WINDOW instead of destroying it under the program.
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"
close_limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-1000}

note() { echo "e2e: $*"; }

budget_s=${ZV_E2E_BUDGET_S:-270}
run_started_ms=$(now_ms)
budget_end_ms=$((run_started_ms + budget_s * 1000))
current_step=""

# The deadline of a step that may take up to SECONDS: its own limit or the
# end of the whole run's budget, whichever comes first. Also names the step
# for fail and says on the log that it begins.
begin_step() {
    local seconds=$1
    current_step=$2
    # A step whose condition already holds passes on its first look, however
    # late; a run past its budget must stop instead, or it overruns ctest.
    [ "$(now_ms)" -lt "$budget_end_ms" ] ||
        fail "stalled: the run's budget of $budget_s s was spent before this step began"
    local own_end=$(($(now_ms) + seconds * 1000))
    step_deadline_ms=$((own_end < budget_end_ms ? own_end : budget_end_ms))
    note "waiting for $current_step (up to $(((step_deadline_ms - $(now_ms) + 999) / 1000)) s," \
        "$(((budget_end_ms - $(now_ms)) / 1000)) s of the run's budget left)"
}

# Why a step's wait ended without its condition.
stall_reason() {
    local waited_s=$((($(now_ms) - $1) / 1000))
    if [ "$step_deadline_ms" -ge "$budget_end_ms" ]; then
        echo "stalled: the run's budget of $budget_s s ran out after $waited_s s of this step"
    else
        echo "stalled: nothing within its limit of $waited_s s"
    fi
}

# --- the X server and the window manager ---------------------------------

begin_step 60 "the X server and the window manager"
start_x_session "$out" "$step_deadline_ms" || fail "no X session"
current_step=""
note "display $DISPLAY"

# --- screenshots and pixels ----------------------------------------------

# Runs a pixel reader on FILE instead of the latest screenshot.
in_file() {
    local shot_file=$1
    shift
    "$@"
}

# Polls screenshots until the shell test COND holds, for up to SECONDS and
# never past the run's budget. In place of the shared wait_for: each wait is a
# step of the budget, named and announced.
wait_for() {
    local seconds=$1 cond=$2 what=$3 began
    began=$(now_ms)
    begin_step "$seconds" "$what"
    while :; do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            fail "the game ended while waiting for $what"
        fi
        peek
        if eval "$cond"; then
            note "$what after $(($(now_ms) - began)) ms"
            current_step=""
            return 0
        fi
        if [ "$(now_ms)" -ge "$step_deadline_ms" ]; then
            cp "$shot_file" "$out/timeout.png"
            fail "no $what: $(stall_reason "$began") (last screen: timeout.png)"
        fi
        sleep 0.2
    done
}

# --- input ----------------------------------------------------------------

# The question is drawn inside the game's window: a box centred in it whose
# caption bar is (40, 70, 140).
question_cond='[ "$(count_colour 28468C 340 310 300 18)" -ge 2000 ]'

# Answers the open question with KEYS (xdotool key names). No is the
# default: Escape or Return answer No, "Tab Return" moves to Yes and takes it.
answer_question() {
    local keys=$1
    wait_for 10 "$question_cond" "the question in the game's window after Esc"
    shot question
    focus_game
    # shellcheck disable=SC2086 # one key name per word
    xdotool key $keys
    wait_for 10 "! $question_cond" "the question to close on $keys"
}

# --- the scenario: a player unit and a free cell towards the enemy --------

# First player unit of the first scenario (digits 1, 3, 5), and the cell it
# is sent to: two cells or one towards the enemy's side, passable, free and
# within its move points along the straight line. Scanned row by row, as the
# board is. Costs and move points are the game's rule tables; should those
# change, the move check below fails saying the unit did not arrive.
read_scenario() {
    python3 - "$content/map1.txt" "$content/unit1.txt" <<'EOF'
import sys
terrain = [l.strip() for l in open(sys.argv[1], encoding="ascii") if l.strip()]
units = [l.strip() for l in open(sys.argv[2], encoding="ascii") if l.strip()]
cost = {"0": -1, "1": 1, "2": 2, "3": 2, "4": 2, "5": -1, "6": 1, "7": 1, "8": 1}
move = {"1": 5, "3": 4, "5": 3}
mine = [(x, y) for y in range(24) for x in range(24) if units[y][x] in "135"]
theirs = [(x, y) for y in range(24) for x in range(24) if units[y][x] in "246"]
step = 1 if sum(x for x, _ in theirs) / len(theirs) > sum(x for x, _ in mine) / len(mine) else -1
def free(x, y):
    return 0 <= x < 24 and 0 <= y < 24 and cost[terrain[y][x]] > 0 and units[y][x] == "0"
for ux, uy in mine:
    points = move[units[uy][ux]]
    for n in (2, 1):
        cells = [(ux + step * i, uy) for i in range(1, n + 1)]
        if all(free(x, y) for x, y in cells) and sum(cost[terrain[y][x]] for x, y in cells) <= points:
            tx, ty = cells[-1]
            print(ux, uy, tx, ty)
            sys.exit(0)
sys.exit("no player unit with a free cell towards the enemy")
EOF
}

read -r unit_x unit_y dest_x dest_y < <(read_scenario) || fail "cannot read scenario 1"
note "unit at ($unit_x,$unit_y) goes to ($dest_x,$dest_y)"

# --- the game, as the README starts it --------------------------------------

launch_game "$content" "$game"
started_ms=$(now_ms)

begin_step 60 "the window \"ZORVANE 2\""
until look_for_game_window; do
    [ "$(now_ms)" -lt "$step_deadline_ms" ] || fail "no window: $(stall_reason "$started_ms")"
    sleep 0.1
done
current_step=""
measure_game_window
[ "$win_w" = 1024 ] && [ "$win_h" = 768 ] || fail "window is ${win_w}x$win_h, not 1024x768"
note "window $game_window at ($win_x,$win_y)"

# Title: the yellow "ZORVANE 2" at (200, 100) in 72-pixel text.
title_cond='[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]'
wait_for 60 "$title_cond" "yellow title text"
shot title
note "title after $(($(now_ms) - started_ms)) ms"

# Start: anywhere across the window at the start button's height.
blue_box_cond='[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]'
click_at 400 465 1
wait_for 30 "$blue_box_cond" "map selection (blue start box)"
shot map-select
board1=$(region_sum 0 0 768 768)
digit_1=$(shape_sum 840 144 8 16)   # the "1" of "map1.txt"

# Forward with a left click in the upper right panel: another scenario.
click_at 900 80 1
wait_for 20 '[ "$(region_sum 0 0 768 768)" != "$board1" ]' "preview of the next scenario"
sleep 0.3
shot map-next
digit_2=$(shape_sum 840 144 8 16)   # the "2" of "map2.txt"
[ "$digit_2" != "$digit_1" ] || fail "the file label did not change to map2.txt"

# Back with a right click: the first scenario's preview exactly as before.
click_at 900 80 3
wait_for 20 '[ "$(region_sum 0 0 768 768)" = "$board1" ]' "preview of the first scenario again"
shot map-back

# Start the battle.
click_at 850 296 1
bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'
wait_for 30 "$bar_cond" "battle screen (blue turn bar)"
sleep 0.5
shot battle
battle_png=$shot_file
[ "$(shape_sum 864 16 8 16)" = "$digit_1" ] || fail "the turn line does not read turn 1"
battle_board=$(region_sum 0 0 768 768)
dest_cell_before=$(region_sum $((dest_x * 32)) $((dest_y * 32)) 32 32)
unit_cell_before=$(region_sum $((unit_x * 32)) $((unit_y * 32)) 32 32)
end_mark_before=$(count_colour FFFFFF $((dest_x * 32)) $((dest_y * 32 + 23)) 32 9)

# Select the unit: its reach shows and the rest of the board is shaded; the
# unit's panel appears at (832..1000, 448..560).
click_at $((unit_x * 32 + 16)) $((unit_y * 32 + 16)) 1
info_cond='[ "$(count_colour FFFFFF 832 448 168 112)" -ge 40 ]'
wait_for 20 "$info_cond" "unit info panel after selecting"
shot selected
[ "$(region_sum $((dest_x * 32)) $((dest_y * 32)) 32 32)" = "$dest_cell_before" ] ||
    fail "the destination cell is not shown in reach"
[ "$(region_sum 736 0 32 32)" != "$(in_file "$battle_png" region_sum 736 0 32 32)" ] ||
    fail "a cell out of reach is not shaded"

# Move it: it walks, stands on the destination marked "END", the source cell
# is empty and the selection is gone.
click_at $((dest_x * 32 + 16)) $((dest_y * 32 + 16)) 3
moved_cond='[ "$(count_colour FFFFFF $((dest_x * 32)) $((dest_y * 32 + 23)) 32 9)" -gt "$end_mark_before" ] &&
    [ "$(count_colour FFFFFF 832 448 168 112)" -lt 40 ]'
wait_for 20 "$moved_cond" "unit standing on its destination marked END"
shot moved
[ "$(region_sum $((unit_x * 32)) $((unit_y * 32)) 32 32)" != "$unit_cell_before" ] ||
    fail "the unit is still drawn on its first cell"
[ "$(region_sum $((dest_x * 32)) $((dest_y * 32)) 32 32)" != "$dest_cell_before" ] ||
    fail "no unit is drawn on the destination"
moved_board=$(region_sum 0 0 768 768)
[ "$moved_board" != "$battle_board" ] || fail "the board did not change with the move"

# End the turn with Space. The computer plays its whole turn (its reach
# floods start thousands of threads: seconds on a busy machine), then the
# turn line reads 2 and the END mark is gone.
press_key space
space_ms=$(now_ms)
turn2_cond='[ "$(shape_sum 864 16 8 16)" = "$digit_2" ]'
wait_for 240 "$turn2_cond" "turn 2 on the turn line"
sleep 0.3
shot turn-2
note "turn 2 after $(($(now_ms) - space_ms)) ms"
[ "$(count_colour FFFFFF $((dest_x * 32)) $((dest_y * 32 + 23)) 32 9)" -le "$end_mark_before" ] ||
    fail "the moved unit is still marked END in turn 2"

# Esc, answered No: the battle goes on.
press_key Escape
answer_question Escape
sleep 0.5
peek
eval "$bar_cond" || { shot after-no; fail "answering No left the battle"; }
[ "$(shape_sum 864 16 8 16)" = "$digit_2" ] || { shot after-no; fail "answering No changed the turn"; }
shot answered-no

# Esc, answered Yes (moved to with Tab; Return alone would answer the
# default No): back at map selection, on the first scenario as its files
# have it.
press_key Escape
answer_question "Tab Return"
wait_for 20 "$blue_box_cond" "map selection after quitting the battle"
shot map-select-again
[ "$(region_sum 0 0 768 768)" = "$board1" ] || fail "map selection does not show the first scenario afresh"

# Close the window as a window manager does; the game ends with status 0
# within a second (or the limit given).
close_game "$close_limit_ms"
[ "$close_status" != -1 ] || fail "the game still runs $closed_in ms after alt+F4"
note "ended $closed_in ms after alt+F4, status $close_status"
[ "$close_status" -eq 0 ] || fail "the game ended with status $close_status"
[ "$closed_in" -le "$close_limit_ms" ] || fail "the game took $closed_in ms to end after alt+F4"
note "passed"
