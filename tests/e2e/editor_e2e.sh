#!/usr/bin/env bash
# The scenario editor in a real window, as a player uses it: under Xvfb with
# openbox, driven by xdotool, checked by screenshots and by the files it
# writes.
#
#   editor_e2e.sh GAME CONTENT_DIR OUT_DIR
#
# From map selection, N opens the editor on a new scenario; a small battle
# is painted with clicks and a drag, named by typing, saved (Ctrl+S); a
# change after it makes the window's close ask in the window (cancelled);
# Esc asks too and D goes back to map selection, which shows the saved
# battle; it starts, and a turn ends.
# The player's data folder is a scratch one; the screenshots stay in OUT_DIR.
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"
export XDG_DATA_HOME="$work/data"

note() { echo "editor e2e: $*"; }

start_x_session "$out" || fail "no X session"

title_cond='[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]'
blue_box_cond='[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]'
bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'
# The editor's yellow title over its palette.
editor_cond='[ "$(count_colour FFFF00 776 4 96 16)" -ge 60 ]'

cell() { echo $(($1 * 32 + 16)) $(($2 * 32 + 16)); }
paint() {
    # shellcheck disable=SC2046 # two numbers
    click_at $(cell "$1" "$2") 1
    sleep 0.1
}

start_game "$game" "$content"
wait_for 60 "$title_cond" "title"
click_at 400 465 1
wait_for 30 "$blue_box_cond" "map selection"

press_key n
wait_for 10 "$editor_cond" "the editor after N"
shot editor-open

# Two towns, a unit of each side, a ridge of mountains dragged across.
press_key 7
paint 2 2
press_key 8
paint 21 21
press_key q
paint 3 3
press_key a
paint 20 20
press_key 5
focus_game
# shellcheck disable=SC2046
xdotool mousemove --window "$game_window" $(cell 5 12)
xdotool mousedown 1
# The press is read where the pointer is at the frame that takes it.
sleep 0.1
# Quick, far moves: the cells between the motion events are painted too.
for x in 9 13 17; do
    # shellcheck disable=SC2046
    xdotool mousemove --window "$game_window" $(cell "$x" 12)
    sleep 0.05
done
xdotool mouseup 1
sleep 0.2

# Naming: R, the old name away, the new one typed, Enter.
press_key r
for _ in $(seq 12); do press_key BackSpace; done
focus_game
xdotool type --delay 30 "e2e-battle"
press_key Return
# Ctrl held over a few frames, as a hand holds it (xdotool's ctrl+s can
# let go of Ctrl before the frame that takes the S).
focus_game
xdotool keydown ctrl
sleep 0.1
xdotool key s
sleep 0.1
xdotool keyup ctrl
sleep 0.5
shot editor-saved

saved="$XDG_DATA_HOME/zorvane2/scenarios/e2e-battle"
[ -f "$saved/map.txt" ] && [ -f "$saved/unit.txt" ] || fail "no scenario saved in $saved"
row() { sed -n "$(($2 + 1))p" "$saved/$1" | tr -d '\r'; }
[ "$(row map.txt 2 | cut -c3)" = 7 ] || fail "the player town is not in map.txt: $(row map.txt 2)"
[ "$(row map.txt 12 | cut -c6-18)" = 5555555555555 ] || fail "the drag left gaps: $(row map.txt 12)"
[ "$(row unit.txt 3 | cut -c4)" = 1 ] || fail "the player unit is not in unit.txt: $(row unit.txt 3)"
[ "$(wc -c <"$saved/map.txt")" -eq 624 ] || fail "map.txt is not 24 lines of 24 digits and CR LF"

# Closing the window (alt+F4, the window manager's close) with a change not
# saved asks in the window instead of closing; Esc there stays, and the game
# goes on. Leaving then asks again, and D leaves without the change.
press_key 6
paint 10 20
focus_game
xdotool key alt+F4
# The question's Cancel button, chosen (blue) at first.
asked_cond='[ "$(count_colour 0000FF 452 392 120 24)" -ge 1500 ]'
wait_for 10 "$asked_cond" "the question on closing the window"
shot close-asks
press_key Escape
wait_for 10 "! $asked_cond" "the question gone after Esc"
kill -0 "$game_pid" 2>/dev/null || fail "the window closed although the close was cancelled"
press_key Escape
wait_for 10 "$asked_cond" "the question on leaving"
press_key d
wait_for 10 "$blue_box_cond" "map selection after leaving the editor"
[ "$(row map.txt 20 | cut -c11)" = 1 ] || fail "the discarded change was saved: $(row map.txt 20)"
shot map-selection-shows-it

click_at 850 296 1
wait_for 30 "$bar_cond" "the battle on the new scenario"
shot battle
before=$(turn_digit)
press_key space
wait_for 60 '[ "$(turn_digit)" != "$before" ] && eval "$bar_cond"' "the second turn"
shot second-turn

close_game 5000
[ "$close_status" -eq 0 ] || fail "the game ended with status $close_status"
note "passed"
