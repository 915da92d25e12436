#!/bin/bash
# Every kind of file the game reads, replaced by something that is not a
# file of its kind: the game still reaches its title, map selection and a
# battle, and ends at once when asked. One game per way of breaking, with
# every kind broken that way at once (an effect, the title's tune and the
# battle's tracks, the whistle, a picture, the movie, both saves); the log
# must name each broken file, so none of them can pass unread.
#
# The ways: a folder, a named pipe (opening one for reading waits for a
# writer for ever), a link to /dev/zero (endless), a sparse 200 MB file,
# random bytes, and a long sound (the shipped tunes chained, 6.7 MB of
# sound that plays for minutes: the whistle asked for with it is closed on
# at once, before the battle shows, as a decoding on the game's thread
# would keep the window deaf for seconds). Each game must stay under 300 MB
# (ZV_E2E_MAX_MB) and end with status 0
# within the close limit (ms, ZV_E2E_CLOSE_LIMIT_MS, 1000 by default) of a
# close or of SIGTERM. Last, a broken terrain sheet, the one file the game
# cannot do without, ends start-up with status 1 and a line naming it.
#   tests/e2e/bad_files_e2e.sh GAME CONTENT_DIR OUT_DIR
set -u

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"
close_limit_ms=${ZV_E2E_CLOSE_LIMIT_MS:-1000}
# A sanitizer's shadow memory is no part of the game's own.
max_kib=$((${ZV_E2E_MAX_MB:-300} * 1024))

title_cond='[ "$(count_colour FFFF00 200 100 360 70)" -ge 300 ]'
blue_box_cond='[ "$(count_colour 0000FF 816 288 86 16)" -ge 600 ]'
bar_cond='[ "$(count_colour 0000FF 0 752 768 16)" -ge 8000 ]'

# The files broken in each game, under the content folder; the saves are
# added under the data folder.
broken=(data/se/se0.dat data/se/tm2_whistle000.dat data/music/opening.dat
    data/graphics/money.dat data/graphics/demo.dat)
for n in 0 1 2 3 4 5 6 7; do broken+=("data/music/bgm$n.dat"); done

# Puts the thing of way WAY at PATH.
break_file() {
    local way=$1 path=$2
    rm -rf "$path"
    case $way in
    folder) mkdir "$path" ;;
    pipe) mkfifo "$path" ;;
    zero) ln -s /dev/zero "$path" ;;
    big) truncate -s 200M "$path" ;;
    random) head -c 65536 /dev/urandom >"$path" ;;
    long) cat "$content"/data/music/*.dat >"$path" ;;
    esac
}

# A copy of the content whose files are links to the real ones (nothing is
# copied), for one game to break.
content_copy() {
    local copy=$work/content-$1
    mkdir -p "$copy"
    cp -rs "$content/." "$copy"
    echo "$copy"
}

peak_kib() { awk '/^VmHWM/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || echo 0; }

start_x_session "$out" || fail "no X session"
for way in folder pipe zero big random long; do
    current_step="$way"
    copy=$(content_copy "$way")
    data_home=$work/data-$way
    mkdir -p "$data_home/zorvane2"
    for f in "${broken[@]}"; do break_file "$way" "$copy/$f"; done
    for save in quicksave.txt autosave.txt; do break_file "$way" "$data_home/zorvane2/$save"; done
    : >"$out/game.log"
    launch_game "$copy" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" XDG_DATA_HOME="$data_home" "$game" --data "$copy"
    find_game_window
    measure_game_window
    wait_for 60 "$title_cond" "title"
    click_at 400 465 1
    wait_for 30 "$blue_box_cond" "map selection"
    # F9 asks for the broken saves: refused, and map selection goes on.
    press_key F9
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after F9"
    click_at 850 296 1
    if [ "$way" = long ]; then
        sleep 0.3
    else
        wait_for 30 "$bar_cond" "battle screen (the whistle and a track asked for)"
        shot "$way-battle"
    fi

    # A long sound is a good sound, played as it is.
    if [ "$way" != long ]; then
        for f in "${broken[@]}"; do
            grep -q -F "$f" "$out/game.log" || fail "nothing said of the broken $f"
        done
    fi
    grep -q -E 'quicksave.txt|autosave.txt' "$out/game.log" || fail "nothing said of the broken saves"
    peak=$(peak_kib)
    [ "$peak" -le "$max_kib" ] || fail "the game took $((peak / 1024)) MB"

    if [ "$way" = folder ] || [ "$way" = zero ]; then
        start=$(now_ms)
        kill -s TERM "$game_pid"
        await_game_end "$start" "$close_limit_ms"
        how=SIGTERM
    else
        close_game "$close_limit_ms"
        how=alt+F4
    fi
    [ "$close_status" != -1 ] || fail "the game still runs $closed_in ms after $how"
    echo "$way: peak $((peak / 1024)) MB, $how ended it with status $close_status in $closed_in ms"
    [ "$close_status" -eq 0 ] || fail "status $close_status after $how"
    [ "$closed_in" -le "$close_limit_ms" ] || fail "took $closed_in ms to end after $how"
done

current_step="terrain sheet"
copy=$(content_copy sheet)
break_file pipe "$copy/data/graphics/geography.dat"
: >"$out/game.log"
launch_game "$copy" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" XDG_DATA_HOME="$work/data-sheet" "$game" --data "$copy"
await_game_end "$(now_ms)" 10000
[ "$close_status" = 1 ] || fail "a broken terrain sheet ended start-up with status $close_status, not 1"
grep -q 'geography.dat' "$out/game.log" || fail "the message does not name the terrain sheet"
echo "terrain sheet as a named pipe: status 1, named"
echo "PASS"
