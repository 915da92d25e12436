#!/usr/bin/env bash
# How long a player waits for the computer: from Space on the first turn of
# the first scenario to the turn line reading 2, in a real window under Xvfb,
# read from screenshots as a player would see it. Two builds of the game take
# turns round by round (the order alternates), so the machine's load falls on
# both; the medians and their ratio come last.
#
#   bench/cpu_turn_wait.sh NEW_GAME OLD_GAME [ROUNDS]   (3 rounds by default)
#
# LATE_TURN=N times a late turn with quick CPU moves on instead: the new
# build first plays the first scenario to turn N with F3 on, pressing Space
# on every turn of the player's (so the computer's units come to fight), and
# keeps it with F5; then each round resumes that same quick save with F9 in
# a data folder of its own, switches quick moves on with F3 and times Space
# to the next turn. Both builds read the save format alike.
#
# LATE_SAVE=FILE (with LATE_TURN) times the turn kept in FILE, a quick save
# of an earlier run (its folder keeps it as late_quicksave.txt; bench/saves/
# keeps two), rather than play to a new one: the reinforcements are drawn anew in every run, so each
# run's late turn has its own walks and fights, and a figure is worth
# comparing with another run's only on the same turn.
#
# TAP_EVERY=S (with LATE_TURN) times the kept turn at the designed pace
# instead, quick moves off, with the letter A tapped every S seconds from
# Space on, as a player who wants the computer's walks and scenes over
# clicks through them.
#
# Screens and logs go to a temporary folder named on the first line.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 NEW_GAME OLD_GAME [ROUNDS]" >&2
    exit 2
fi
games=("$(realpath "$1")" "$(realpath "$2")")
names=(new old)
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
content=$(realpath "$here/../content")
out=$(mktemp -d)
work=$out
echo "screens and logs: $out"

# shellcheck source=tests/e2e/drive_game.sh
. "$here/../tests/e2e/drive_game.sh"
tapper=
stop_tapping() {
    if [ -n "$tapper" ]; then
        kill "$tapper" 2>/dev/null || true
        wait "$tapper" 2>/dev/null || true
        tapper=
    fi
}
trap 'stop_tapping; end_game_session' EXIT

start_x_session "$out" || fail "no X session"

late_turn=${LATE_TURN:-}
late_save=$out/late_quicksave.txt
# The panel's "CPU 早送り (F3)" mark, white under the towns' lines.
quick_is_on() { [ "$(count_colour FFFFFF 832 232 160 16)" -ge 40 ]; }

# Space, then waits up to SECONDS (polling every POLL) for the turn line to
# change; waited_ms is the time from the key to the changed line.
space_to_next_turn() {
    peek
    local before space_ms
    before=$(turn_digit)
    press_key space
    space_ms=$(now_ms)
    wait_for "$1" '[ "$(turn_digit)" != "$before" ]' "the next turn on the turn line" "$2"
    waited_ms=$(($(now_ms) - space_ms))
}

# Every game in a settings and data folder of its own: nothing kept by one
# run (quick moves, a save) reaches the next.
fresh_folders() {
    export XDG_DATA_HOME=$out/data-$1 XDG_CONFIG_HOME=$out/config-$1
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_DATA_HOME/zorvane2" "$XDG_CONFIG_HOME"
}

# Plays the first scenario to LATE_TURN with quick moves on and keeps it.
prepare_late_turn() {
    fresh_folders prepare
    start_game "$1" "$content"
    go_to_first_battle
    press_key F3
    wait_for 10 quick_is_on "the quick-move mark" 0.1
    local turn=1
    while [ "$turn" -lt "$late_turn" ]; do
        space_to_next_turn 300 0.1
        turn=$((turn + 1))
        sleep 0.5
    done
    press_key F5
    wait_for 10 '[ -s "$XDG_DATA_HOME/zorvane2/quicksave.txt" ]' "the quick save of turn $late_turn" 0.1
    cp "$XDG_DATA_HOME/zorvane2/quicksave.txt" "$late_save"
    close_game 30000
    echo "kept turn $late_turn of the first scenario"
}

# Resumes the kept late turn, quick moves on, and times the computer's turn.
time_late_turn() {
    fresh_folders "$2"
    start_game "$1" "$content"
    wait_for 60 '[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]' "yellow title text"
    cp "$late_save" "$XDG_DATA_HOME/zorvane2/quicksave.txt"
    click_at 400 465 1
    wait_for 30 '[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]' "map selection (blue start box)"
    press_key F9
    wait_for 30 '[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]' "battle screen (blue turn bar)"
    sleep 0.5
    if [ -z "${TAP_EVERY:-}" ]; then
        press_key F3
        wait_for 10 quick_is_on "the quick-move mark" 0.1
    else
        # From just after Space on; the game's window has the focus.
        (
            sleep 0.15
            while :; do
                xdotool key a
                sleep "$TAP_EVERY"
            done
        ) &
        tapper=$!
    fi
    space_to_next_turn 600 0.05
    stop_tapping
    close_game 30000
}

# One game: start it, go to the battle, press Space and time until the turn
# line changes; then close it.
time_one_turn() {
    start_game "$1" "$content"
    go_to_first_battle
    space_to_next_turn 300 0.05
    close_game 30000
}

if [ -n "${LATE_SAVE:-}" ]; then
    [ -n "$late_turn" ] || fail "LATE_SAVE needs LATE_TURN"
    cp "$LATE_SAVE" "$late_save"
    echo "timing the turn kept in $LATE_SAVE"
elif [ -n "$late_turn" ]; then
    prepare_late_turn "${games[0]}"
fi

declare -A waits
for r in $(seq "$rounds"); do
    order=(0 1)
    [ $((r % 2)) -eq 0 ] && order=(1 0)
    for i in "${order[@]}"; do
        if [ -n "$late_turn" ]; then
            time_late_turn "${games[$i]}" "${names[$i]}"
        else
            time_one_turn "${games[$i]}"
        fi
        waits[${names[$i]}]+="$waited_ms "
        echo "round $r: ${names[$i]} $waited_ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
    done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
new_median=$(median <<<"${waits[new]}")
old_median=$(median <<<"${waits[old]}")
what="Space to the next turn"
[ -n "$late_turn" ] && what="Space on turn $late_turn to the next, quick CPU moves on"
[ -n "$late_turn" ] && [ -n "${TAP_EVERY:-}" ] && what="Space on turn $late_turn to the next, A tapped every $TAP_EVERY s"
echo "$what: new ${waits[new]}ms, old ${waits[old]}ms"
awk -v n="$new_median" -v o="$old_median" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "median: new %.1f s, old %.1f s, ratio %.2f (load %s)\n", n / 1000, o / 1000, n / o, l }'
