#!/usr/bin/env bash
# How long a player waits for the computer: from Space on the first turn of
# the first scenario to the turn line reading 2, in a real window under Xvfb,
# read from screenshots as a player would see it. Two builds of the game take
# turns round by round (the order alternates), so the machine's load falls on
# both; the medians and their ratio come last.
#
#   bench/cpu_turn_wait.sh NEW_GAME OLD_GAME [ROUNDS]   (3 rounds by default)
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
trap end_game_session EXIT

start_x_session "$out" || fail "no X session"

# One game: start it, go to the battle, press Space and time until the turn
# line changes; then close it.
time_one_turn() {
    start_game "$1" "$content"
    go_to_first_battle
    peek
    local turn_1
    turn_1=$(turn_digit)
    press_key space
    local space_ms
    space_ms=$(now_ms)
    wait_for 300 '[ "$(turn_digit)" != "$turn_1" ]' "turn 2 on the turn line" 0.05
    waited_ms=$(($(now_ms) - space_ms))
    close_game 30000
}

declare -A waits
for r in $(seq "$rounds"); do
    order=(0 1)
    [ $((r % 2)) -eq 0 ] && order=(1 0)
    for i in "${order[@]}"; do
        time_one_turn "${games[$i]}"
        waits[${names[$i]}]+="$waited_ms "
        echo "round $r: ${names[$i]} $waited_ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
    done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
new_median=$(median <<<"${waits[new]}")
old_median=$(median <<<"${waits[old]}")
echo "Space to the next turn: new ${waits[new]}ms, old ${waits[old]}ms"
awk -v n="$new_median" -v o="$old_median" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" \
    'BEGIN { printf "median: new %.1f s, old %.1f s, ratio %.2f (load %s)\n", n / 1000, o / 1000, n / o, l }'
