#!/usr/bin/env bash
# The game from the keyboard alone in a real window: under Xvfb with openbox,
# every input an xdotool key, checked by the pixels of screenshots kept in
# OUT_DIR.
#
#   keys_e2e.sh GAME CONTENT_DIR OUT_DIR
#
# On a scenario of its own (one swordsman, a CPU unit three cells east):
# Return on the title and on map selection starts the battle; Tab shows the
# board cursor on the unit, Z selects it, Right Right X walks it next to the
# enemy, Right Z attacks (the battle scene shows); Space ends the turn (the
# turn line changes); H opens the help over the board and Space closes it
# without ending another turn; alt+F4 ends the game with status 0.
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"

note() { echo "keys e2e: $*"; }

# The scenario: open ground, a town for each side far apart, the player's
# swordsman (code 3) at (5, 5) and a CPU militia (code 2) at (8, 5).
scenario=$work/content
mkdir -p "$scenario"
ln -s "$content/data" "$scenario/data"
printf '1\r\n' >"$scenario/mapnum.txt"
for y in $(seq 0 23); do
    row=111111111111111111111111
    [ "$y" = 2 ] && row=117111111111111111111111
    [ "$y" = 20 ] && row=111111111111111111118111
    printf '%s\r\n' "$row"
done >"$scenario/map1.txt"
for y in $(seq 0 23); do
    row=000000000000000000000000
    [ "$y" = 5 ] && row=000003002000000000000000
    printf '%s\r\n' "$row"
done >"$scenario/unit1.txt"

start_x_session "$out" || fail "no X session"

title_cond='[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]'
blue_box_cond='[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]'
bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'
no_bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -lt 100 ]'
# The board cursor: a yellow frame round cell (X, Y).
cursor_at() { echo "[ \"\$(count_colour FFFF00 $(($1 * 32)) $(($2 * 32)) 32 32)\" -ge 100 ]"; }
# The help's dark box over the board's middle.
help_cond='[ "$(count_colour 000028 300 600 200 40)" -ge 4000 ]'

keys() {
    focus_game
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.15
    done
}

launch_game "$scenario" "$game" --data "$scenario"
find_game_window
measure_game_window
wait_for 60 "$title_cond" "title"
keys Return
wait_for 30 "$blue_box_cond" "map selection"
keys Return
wait_for 30 "$bar_cond" "battle screen (blue turn bar)"
sleep 0.5
shot battle

keys Tab
wait_for 10 "$(cursor_at 5 5)" "the board cursor on the swordsman after Tab"
keys z Right Right
wait_for 10 "$(cursor_at 7 5)" "the board cursor two cells on"
shot selected
before_walk=$(region_sum 160 160 96 32)
keys x
# The walk, then the attack choice beside the enemy.
sleep 1.5
peek
[ "$(region_sum 160 160 96 32)" != "$before_walk" ] || fail "the swordsman did not move"
shot moved
keys Right z
wait_for 10 "$no_bar_cond" "the battle scene after Z on the enemy"
shot attack
wait_for 15 "$bar_cond" "the battle screen after the scene"
peek
turn_before=$(turn_digit)
keys space
wait_for 30 "[ \"\$(turn_digit)\" != \"$turn_before\" ]" "turn 2 after Space"
shot turn-ended
turn_after=$(turn_digit)

keys h
wait_for 10 "$help_cond" "the help screen after H"
shot help
keys space
wait_for 10 "! $help_cond && $bar_cond" "the battle again after Space closed the help"
sleep 1
peek
[ "$(turn_digit)" = "$turn_after" ] || fail "the Space that closed the help ended a turn"
shot help-closed

close_game 5000
[ "$close_status" -eq 0 ] || fail "the game ended with status $close_status after alt+F4"
note "played from the keys alone; screenshots in $out"
