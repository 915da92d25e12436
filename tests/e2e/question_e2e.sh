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

game_pid=""
watchdog=""
# shellcheck source=tests/e2e/x_session.sh
. "$(dirname "$0")/x_session.sh"

cleanup() {
    stop "$game_pid"
    stop "$watchdog"
    stop_x_session
}
trap cleanup EXIT
set -E
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
    echo "FAIL: $*" >&2
    echo "screenshots and logs: $out" >&2
    [ -s "$out/game.log" ] && { echo "--- game output:" >&2; tail -n 20 "$out/game.log" >&2; }
    exit 1
}

note() { echo "question e2e: $*"; }

start_x_session "$out" || fail "no X session"

# The window's helpers (peek, count_colour, wait_for, focus_game, click_at,
# press_key) are the ones every script that drives the game shares; this
# script numbers its screenshots and starts the game its own way, below.
work=$out
# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"
step=0

shot() {
    step=$((step + 1))
    shot_file=$(printf '%s/%02d-%s.png' "$out" "$step" "$1")
    import -window root "$shot_file"
}

title_cond='[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]'
blue_box_cond='[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]'
bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'
# The question's box, centred in the game's window: its caption bar is
# (40, 70, 140), and the picture behind it is dimmed.
question_cond='[ "$(count_colour 28468C 340 310 300 18)" -ge 2000 ]'

# Starts the game as the README does and waits for its title.
start_game() {
    (cd "$content" && exec "$game") >>"$out/game.log" 2>&1 &
    game_pid=$!
    boost "$game_pid"
    game_window=""
    for _ in $(seq 600); do
        game_window=$(xdotool search --name '^ZORVANE 2$' 2>/dev/null | head -n 1 || true)
        [ -n "$game_window" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before opening its window"
        sleep 0.1
    done
    [ -n "$game_window" ] || fail "no window \"ZORVANE 2\" within 60 s"
    local geometry
    geometry=$(xwininfo -id "$game_window")
    win_x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")
    win_y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")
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
# status 0 within the limit. wait returns the moment the process ends; a
# sleeping watchdog ends the wait for a game that does not.
end_with() {
    local how=$1 start status=0 ended="" took
    if [ "$how" = alt+F4 ]; then
        focus_game
        start=$(now_ms)
        xdotool key alt+F4
    else
        start=$(now_ms)
        kill -s "$how" "$game_pid"
    fi
    sleep $((close_limit_ms / 1000 + 10)) &
    watchdog=$!
    wait -n -p ended "$game_pid" "$watchdog" || status=$?
    took=$(($(now_ms) - start))
    if [ "$ended" != "$game_pid" ]; then
        shot "not-ended-by-$how"
        fail "the game still runs $took ms after $how with the question open"
    fi
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    watchdog=""
    game_pid=""
    note "ended $took ms after $how with the question open, status $status"
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $how"
    [ "$took" -le "$close_limit_ms" ] || fail "the game took $took ms to end after $how"
}

# --- 1 and 2: in the battle ------------------------------------------------

start_game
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
    start_game
    ask "question-before-$signal"
    end_with "$signal"
done
note "passed"
