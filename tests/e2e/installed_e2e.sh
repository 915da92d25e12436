#!/usr/bin/env bash
# The installed game plays a folder of the player's own: installed into a
# scratch prefix, started from / with --data naming a copy of the content
# whose first scenario is broken, in a real window under Xvfb. Map selection
# loads that scenario, and the loader warns about the copy's map1.txt; the
# game then ends with status 0 when asked to quit (SIGTERM).
#
#   installed_e2e.sh BUILD_DIR BROKEN_SCENARIO_DIR OUT_DIR
#
# BROKEN_SCENARIO_DIR holds map1.txt and unit1.txt with known problems
# (tests/data/broken_scenario). The game's output lands in OUT_DIR/game.log,
# the screen at each step in OUT_DIR/NN-step.png.
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_run "BUILD_DIR BROKEN_SCENARIO_DIR OUT_DIR" "$@"
build=$(realpath "$1")
broken=$(realpath "$2")

note() { echo "installed-e2e: $*"; }

cmake --install "$build" --prefix "$work/prefix" >"$out/install.log" 2>&1 || fail "cmake --install"
game=$work/prefix/games/zorvane2
[ -x "$game" ] || game=$work/prefix/bin/zorvane2
[ -x "$game" ] || fail "no executable in games/ or bin/ of the prefix"

# The player's copy: the installed content with a broken first scenario.
copy="$work/my scenarios"
cp -r "$work/prefix/share/zorvane2" "$copy"
cp "$broken/map1.txt" "$broken/unit1.txt" "$copy/"

start_x_session "$out" || fail "no X session"
note "display $DISPLAY"

# No sound device here; the dummy audio driver keeps ALSA's complaints out
# of the log.
launch_game / env SDL_AUDIODRIVER=dummy "$game" --data "$copy"
find_game_window
shot started

# The start button, clicked until map selection has loaded scenario 1 (a
# click while the game still loads is not seen by the title screen).
# The game's loader reads the broken cell as void and says so; the units
# of this copy load without a word (the scenario checker says more).
warning="map1.txt:3:5: '9' is not a terrain code"
for _ in $(seq 60); do
    grep -qF "$warning" "$out/game.log" && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before map selection"
    timeout 10 xdotool windowactivate --sync "$game_window" >/dev/null 2>&1 || true
    xdotool mousemove --window "$game_window" 400 465 click 1
    sleep 1
done
shot map-select
grep -qF "$warning" "$out/game.log" || fail "no warning \"$warning\" from the copy within 60 s"
note "the copy's warnings: $(grep -c 'txt:' "$out/game.log") lines"

kill -TERM "$game_pid"
await_game_end "$(now_ms)" 30000 0
[ "$close_status" != -1 ] || fail "the game did not end within 30 s of SIGTERM"
[ "$close_status" = 0 ] || fail "the game ended with $close_status, not 0"
note "ended with status 0"
