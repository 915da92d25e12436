#!/usr/bin/env bash
# The game's language in a real window: under Xvfb with openbox, driven by
# xdotool, checked by the pixels of screenshots kept in OUT_DIR.
#
#   lang_e2e.sh GAME CONTENT_DIR OUT_DIR
#
# 1. LANG=C: the battle's bar reads "ターン進行", five full-width characters.
# 2. --lang=en (with LANG=C still set: the option comes first): the bar
#    reads "End turn", eight half-width ones, so nothing is drawn where the
#    Japanese ends; Space ends the turn, the computer plays, and the turn
#    line (now "Turn  2") changes its digit; alt+F4 ends the game with 0.
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"

note() { echo "lang e2e: $*"; }

start_x_session "$out" || fail "no X session"

bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'
# The bar's text starts at x 320 in white: the Japanese fills 80 pixels,
# the English 64.
bar_text_start() { count_colour FFFFFF 320 752 64 16; }
bar_text_tail() { count_colour FFFFFF 386 752 14 16; }

# Starts the game with ARGS in the environment ENV... (an env(1) list),
# and goes on to the first scenario's battle.
start_battle() {
    launch_game "$content" env "$@"
    find_game_window
    measure_game_window
    go_to_first_battle
}

end_game() {
    close_game 5000
    [ "$close_status" -eq 0 ] || fail "the game ended with status $close_status"
}

# --- 1: the C locale --------------------------------------------------------

start_battle LANG=C LANGUAGE= LC_ALL= LC_MESSAGES= "$game"
shot battle-c-locale
[ "$(bar_text_tail)" -gt 0 ] || fail "LANG=C: nothing where the Japanese bar text ends (battle-c-locale.png)"
end_game
note "LANG=C draws the Japanese bar"

# --- 2: English -------------------------------------------------------------

start_battle LANG=C LANGUAGE= LC_ALL= LC_MESSAGES= "$game" --lang=en
shot battle-english
[ "$(bar_text_start)" -gt 20 ] || fail "--lang=en: no bar text (battle-english.png)"
[ "$(bar_text_tail)" -eq 0 ] || fail "--lang=en: the bar text reaches where only the Japanese does (battle-english.png)"
grep -q "no readable catalogue" "$out/game.log" && fail "--lang=en: the catalogue was not found"
# "Turn  1": the units digit is the seventh character, at x 880.
digit_before=$(shape_sum 880 16 8 16)
press_key space
wait_for 180 '[ "$(shape_sum 880 16 8 16)" != "$digit_before" ] && eval "$bar_cond"' "the second turn" 0.5
shot second-turn-english
[ "$(bar_text_tail)" -eq 0 ] || fail "--lang=en: the second turn's bar is not in English (second-turn-english.png)"
end_game
note "passed"
