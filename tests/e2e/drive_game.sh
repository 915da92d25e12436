# shellcheck shell=bash
# Driving the game in a real window, for every script that plays it (the
# end-to-end checks and the benchmarks): the arguments and the folder for the
# record, starting the game and finding its window, screenshots and their
# pixels, input, waits, the report of a failure and the way out. Sourced,
# not run; it brings x_session.sh with it.
#
# begin_run sets `out` (screenshots and logs, kept after the run) and `work`
# (scratch, removed at exit unless it is `out` itself); a script that starts
# otherwise sets both itself. A script whose logic differs (its own failure
# report, its own waits) defines its version after sourcing this, and the
# helpers here then call that one.

# shellcheck source=tests/e2e/x_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

game_pid=""
game_window=""
win_x=0
win_y=0
win_w=0
win_h=0
shot_file=""
shot_count=0
watchdog_pid=""

# The start of a script that keeps a record: checks that it was given three
# arguments, the last OUT_DIR (USAGE names the three for the usage line);
# makes OUT_DIR where missing and clears it of the last run's screenshots and
# logs; makes the scratch folder; and sets the traps that end what the
# script starts and say where a command failed. Sets out and work; the
# script reads the first two arguments itself.
begin_run() {
    local usage=$1
    shift
    if [ $# -ne 3 ]; then
        echo "usage: $0 $usage" >&2
        exit 2
    fi
    mkdir -p "$3"
    out=$(realpath "$3")
    rm -f "$out"/*.png "$out"/*.log
    work=$(mktemp -d)
    trap end_game_session EXIT
    report_failed_commands
}

# begin_run for a script that plays the game: GAME CONTENT_DIR OUT_DIR. Sets
# game and content (real paths) as well.
# shellcheck disable=SC2034 # for the script to use
begin_game_run() {
    begin_run "GAME CONTENT_DIR OUT_DIR" "$@"
    game=$(realpath "$1")
    content=$(realpath "$2")
}

# The start of a script that keeps nothing: a scratch folder for the logs,
# `out` and `work` alike, removed at exit with the rest of the session; a
# failure says what failed and shows the game's output.
begin_scratch_run() {
    out=$(mktemp -d)
    work=$out
    trap 'end_game_session; rm -rf "$out"' EXIT
    # shellcheck disable=SC2317 # called by the helpers and the script later
    fail() {
        echo "FAIL: $1"
        grep -v '^ALSA lib' "$out/game.log"
        exit 1
    }
}

# Says what failed (and in which step, for a script that names its steps in
# current_step), where the screenshots and logs are and how the game's output
# ended, and ends the script.
fail() {
    echo "FAIL${current_step:+ in step \"$current_step\"}: $*" >&2
    echo "screenshots and logs: ${out:-}" >&2
    [ -s "${out:-}/game.log" ] && { echo "--- game output:" >&2; tail -n 20 "$out/game.log" >&2; }
    exit 1
}

# A command that fails outside a check says where, instead of only ending
# the script under set -e.
report_failed_commands() {
    set -E
    trap 'echo "FAIL${current_step:+ in step \"$current_step\"}: line $LINENO: $BASH_COMMAND" >&2' ERR
}

# The EXIT trap: ends the game, a close's watchdog and the X session, and
# removes the scratch folder.
end_game_session() {
    stop "$game_pid"
    stop "$watchdog_pid"
    stop_x_session
    [ -z "${work:-}" ] || [ "$work" = "${out:-}" ] || rm -rf "$work"
}

# --- screenshots and pixels -------------------------------------------------

# A screenshot for polling, overwritten each time.
peek() {
    shot_file="$work/peek.png"
    import -window root "$shot_file"
}

# A screenshot of the whole screen for the record: OUT/NN-NAME.png, numbered
# in the order taken, so the files read as the run went.
shot() {
    shot_count=$((shot_count + 1))
    shot_file=$(printf '%s/%02d-%s.png' "$out" "$shot_count" "$1")
    import -window root "$shot_file"
}

# Number of pixels of colour HEX (RRGGBB) in the window's rectangle
# X Y W H of the latest screenshot.
count_colour() {
    convert "$shot_file" -crop "$4x$5+$((win_x + $2))+$((win_y + $3))" +repage -depth 8 txt:- |
        grep -c -i "#$1" || true
}

# A fingerprint of the window's rectangle X Y W H in the latest screenshot.
region_sum() {
    convert "$shot_file" -crop "$3x$4+$((win_x + $1))+$((win_y + $2))" +repage -depth 8 rgb:- |
        md5sum | cut -d' ' -f1
}

# The shape of what is drawn in a rectangle over the black panel, whatever
# its colour: a white glyph and a yellow one of the same letter match.
shape_sum() {
    convert "$shot_file" -crop "$3x$4+$((win_x + $1))+$((win_y + $2))" +repage \
        -fill white +opaque black -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# The units digit of the turn line ("第  1ターン"), as a shape.
turn_digit() { shape_sum 864 16 8 16; }

# Polls screenshots until the shell test COND holds or SECONDS pass; POLL is
# the pause between two looks (0.2 s unless given).
wait_for() {
    local seconds=$1 cond=$2 what=$3 poll=${4:-0.2}
    local deadline=$(($(now_ms) + seconds * 1000))
    while :; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        peek
        if eval "$cond"; then return 0; fi
        if [ "$(now_ms)" -ge "$deadline" ]; then
            cp "$shot_file" "$out/timeout.png"
            fail "no $what within $seconds s (last screen: timeout.png)"
        fi
        sleep "$poll"
    done
}

# --- input ------------------------------------------------------------------

# The window manager gives the focus; a window that never gets it would hang
# --sync, hence the time limit.
focus_game() {
    timeout 10 xdotool windowactivate --sync "$game_window" >/dev/null 2>&1 ||
        timeout 10 xdotool windowfocus --sync "$game_window" ||
        fail "cannot give the game's window the focus"
}

# Button 1 left, 3 right, at the window's pixel X Y.
click_at() {
    focus_game
    xdotool mousemove --window "$game_window" "$1" "$2"
    sleep 0.1
    xdotool click "$3"
}

press_key() {
    focus_game
    xdotool key "$1"
}

# --- the game and its window --------------------------------------------------

# Starts COMMAND (the game, and what it is given) in the folder DIR, at the
# session's priority; its output goes on at the end of OUT/game.log, so a
# script that starts the game again keeps the earlier runs' output. Sets
# game_pid.
launch_game() {
    local dir=$1
    shift
    # No kept battle from an earlier game: the start box would then ask
    # first whether to replace it.
    if [ -n "${XDG_DATA_HOME:-}" ]; then rm -f "$XDG_DATA_HOME/zorvane2/quicksave.txt" "$XDG_DATA_HOME/zorvane2/autosave.txt"; fi
    (cd "$dir" && exec "$@") >>"$out/game.log" 2>&1 &
    game_pid=$!
    boost "$game_pid"
}

# One look for the game's window "ZORVANE 2": sets game_window and succeeds
# when it is there. A game that has ended fails the script.
look_for_game_window() {
    game_window=$(xdotool search --name '^ZORVANE 2$' 2>/dev/null | head -n 1 || true)
    [ -n "$game_window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before opening its window"
    return 1
}

# Waits for the game's window: up to TRIES looks (600 unless given), POLL
# seconds apart (0.1 unless given).
# shellcheck disable=SC2120 # both are optional
find_game_window() {
    local tries=${1:-600} poll=${2:-0.1}
    for _ in $(seq "$tries"); do
        look_for_game_window && return 0
        sleep "$poll"
    done
    fail "no window \"ZORVANE 2\" within $(awk -v n="$tries" -v p="$poll" 'BEGIN { print n * p }') s"
}

# Where the game's window lies on the screen, and its size.
# shellcheck disable=SC2034 # the size is for the scripts to check
measure_game_window() {
    local geometry
    geometry=$(xwininfo -id "$game_window")
    win_x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")
    win_y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")
    win_w=$(awk '/Width:/ { print $NF }' <<<"$geometry")
    win_h=$(awk '/Height:/ { print $NF }' <<<"$geometry")
}

# Starts GAME from CONTENT as the README does and waits for its window.
start_game() {
    launch_game "$2" "$1"
    find_game_window
    measure_game_window
}

# Title (with its movie), map selection, and the first scenario's battle
# with its blue turn bar.
go_to_first_battle() {
    wait_for 60 '[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]' "yellow title text"
    click_at 400 465 1
    wait_for 30 '[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]' "map selection (blue start box)"
    click_at 850 296 1
    wait_for 30 '[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]' "battle screen (blue turn bar)"
    sleep 0.5
}

# --- the way out --------------------------------------------------------------

# Waits for the game, asked to end at START_MS (a now_ms reading), to end:
# for at most LIMIT_MS + SLACK_S seconds (10 unless given) from now. wait
# returns the moment the process ends; polling with kill -0 would also count
# the time until the shell reaps it. Sets closed_in (ms since START_MS) and
# close_status, which is -1 for a game still running then; that one is left
# running for the caller to look at.
await_game_end() {
    local start_ms=$1 limit_ms=$2 slack_s=${3:-10} ended=""
    sleep $((limit_ms / 1000 + slack_s)) &
    watchdog_pid=$!
    close_status=0
    wait -n -p ended "$game_pid" "$watchdog_pid" || close_status=$?
    # shellcheck disable=SC2034 # for the scripts to check
    closed_in=$(($(now_ms) - start_ms))
    stop "$watchdog_pid"
    watchdog_pid=""
    if [ "$ended" = "$game_pid" ]; then
        game_pid=""
    else
        close_status=-1
    fi
}

# Asks the window to close as a window manager does (alt+F4, so
# WM_DELETE_WINDOW) and waits for the game to end, at most LIMIT_MS + 10 s.
# Sets closed_in (ms) and close_status; a game still running then leaves a
# screenshot "not-closed" and is killed.
close_game() {
    local close_ms
    focus_game
    xdotool key alt+F4
    close_ms=$(now_ms)
    await_game_end "$close_ms" "$1"
    if [ "$close_status" = -1 ]; then
        shot not-closed
        stop "$game_pid"
        game_pid=""
    fi
}
