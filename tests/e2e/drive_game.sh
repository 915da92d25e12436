# shellcheck shell=bash
# Starting the game in a real window and driving it to its first battle, for
# the scripts that need the battle and not the screens on the way (the
# closing check and the turn timing). Sourced after x_session.sh, not run.
# The caller sets `out` (screenshots and logs) and `work` (scratch) and
# defines fail.

game_pid=""
game_window=""
win_x=0
win_y=0
shot_file=""

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A screenshot for polling, overwritten each time.
peek() {
    shot_file="$work/peek.png"
    import -window root "$shot_file"
}

# A screenshot for the record: OUT/NAME.png.
shot() {
    shot_file="$out/$1.png"
    import -window root "$shot_file"
}

# Number of pixels of colour HEX (RRGGBB) in the window's rectangle
# X Y W H of the latest screenshot.
count_colour() {
    convert "$shot_file" -crop "$4x$5+$((win_x + $2))+$((win_y + $3))" +repage -depth 8 txt:- |
        grep -c -i "#$1" || true
}

# The shape of what is drawn in a rectangle over the black panel, whatever
# its colour.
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

# Starts GAME from CONTENT as the README does and waits for its window.
start_game() {
    local game=$1 content=$2
    (cd "$content" && exec "$game") >"$out/game.log" 2>&1 &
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

# Asks the window to close as a window manager does (alt+F4, so
# WM_DELETE_WINDOW) and waits for the game to end, at most LIMIT_MS + 10 s.
# Sets closed_in (ms) and close_status; a game still running then is killed.
close_game() {
    local limit_ms=$1 watchdog ended="" close_ms
    focus_game
    xdotool key alt+F4
    close_ms=$(now_ms)
    sleep $((limit_ms / 1000 + 10)) &
    watchdog=$!
    close_status=0
    # wait returns the moment the process ends; polling with kill -0 would
    # also count the time until the shell reaps it.
    wait -n -p ended "$game_pid" "$watchdog" || close_status=$?
    closed_in=$(($(now_ms) - close_ms))
    stop "$watchdog"
    if [ "$ended" != "$game_pid" ]; then
        close_status=-1
        stop "$game_pid"
    fi
    game_pid=""
}
