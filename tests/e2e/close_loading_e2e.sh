#!/bin/bash
# The window closed while the game loads: start-up stops after the load under
# way and the game ends with status 0, within the close limit (milliseconds,
# ZV_E2E_CLOSE_LIMIT_MS, 3000 by default: the longest single load, an ending
# tune decoded whole, takes up to about 2 s on a busy machine).
#   tests/e2e/close_loading_e2e.sh path/to/zorvane2
set -u

game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
content="$here/../../content"
limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-3000}
log_dir=$(mktemp -d)
# shellcheck source=tests/e2e/x_session.sh
. "$here/x_session.sh"

game_pid=""
finish() {
    stop "$game_pid"
    stop_x_session
    rm -rf "$log_dir"
}
trap finish EXIT

fail() {
    echo "FAIL: $1"
    grep -v '^ALSA lib' "$log_dir/game.log"
    exit 1
}

start_x_session "$log_dir" || exit 1

now_ms() { date +%s%3N; }

# A machine without a sound card would skip the sounds, the slowest loads of
# all: SDL's dummy sound driver takes them as a real card does.
(cd "$content" && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} exec "$game") >"$log_dir/game.log" 2>&1 &
game_pid=$!
boost "$game_pid"

# The window exists from the kit's start on, before anything is loaded.
window=""
for _ in $(seq 500); do
    window=$(xdotool search --name '^ZORVANE 2$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.02
done
[ -n "$window" ] || fail "no game window appeared"

# Closed as a window manager closes it (Alt+F4: WM_DELETE_WINDOW), at once.
timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
xdotool key alt+F4
closed_at=$(now_ms)
# wait returns the moment the game ends; a sleeping watchdog ends the wait
# for a game that does not.
sleep $((limit_ms / 1000 + 20)) &
watchdog=$!
status=0
ended=""
wait -n -p ended "$game_pid" "$watchdog" || status=$?
took=$(($(now_ms) - closed_at))
stop "$watchdog"
[ "$ended" = "$game_pid" ] || fail "the game still runs $took ms after the close"
game_pid=""
echo "closed during loading: status $status after $took ms (limit $limit_ms ms)"
[ "$status" -eq 0 ] || fail "status $status"
[ "$took" -le "$limit_ms" ] || fail "took longer than $limit_ms ms"
echo "PASS"
