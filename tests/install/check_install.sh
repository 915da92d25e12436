#!/usr/bin/env bash
# The game as a player gets it from `cmake --install`: installed into a
# scratch prefix, moved elsewhere (an installed tree finds its data relative
# to itself), started from / with the headless drivers, asked for help and
# its version, given a wrong option and a folder without content; and the
# menu entry, metadata, icons and manual page it installs, validated.
#
#   check_install.sh BUILD_DIR
#
# Needs the zorvane2 target built in BUILD_DIR, desktop-file-validate
# (desktop-file-utils) and appstreamcli (appstream).
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(realpath "$1")
work=$(mktemp -d)
game_pid=""
cleanup() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -9 "$game_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
note() { echo "install: $*"; }

cmake --install "$build" --prefix "$work/installed" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
# Moved as a whole after installing: nothing may point back at the prefix
# it was installed under.
mv "$work/installed" "$work/moved"
prefix=$work/moved
game=$prefix/games/zorvane2
[ -x "$game" ] || game=$prefix/bin/zorvane2
[ -x "$game" ] || { echo "FAIL: no executable in games/ or bin/ of the prefix" >&2; exit 1; }
data=$prefix/share/zorvane2
note "installed and moved to $prefix"

# --- what is installed ------------------------------------------------------

for f in "$data/mapnum.txt" "$data/map1.txt" "$data/unit1.txt" "$data/data/graphics/geography.dat" \
    "$data/data/music/opening.dat" "$prefix/share/man/man6/zorvane2.6.gz" \
    "$prefix/share/doc/zorvane2/copyright" "$prefix/share/doc/zorvane2/changelog.gz" \
    "$prefix/share/locale/ja/LC_MESSAGES/zorvane2.mo" "$prefix/share/locale/en/LC_MESSAGES/zorvane2.mo"; do
    [ -s "$f" ] || fail "missing or empty: ${f#"$prefix"/}"
done
count=$(head -c 5 "$data/mapnum.txt" | tr -dc 0-9)
for n in $(seq "${count:-0}"); do
    [ -s "$data/map$n.txt" ] && [ -s "$data/unit$n.txt" ] || fail "scenario $n of $count is not installed"
    [ -s "$data/names$n.txt" ] || fail "the names of scenario $n of $count are not installed"
done

desktop=$(find "$prefix/share/applications" -name '*.desktop' 2>/dev/null)
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
[ "$(echo "$desktop" | grep -c .)" = 1 ] || fail "expected one .desktop file, found: $desktop"
[ "$(echo "$metainfo" | grep -c .)" = 1 ] || fail "expected one metainfo file, found: $metainfo"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate ${desktop#"$prefix"/}"
    grep -qx 'Categories=Game;StrategyGame;' "$desktop" || fail "the menu entry is not in Game;StrategyGame;"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ "$exec_name" = "$(basename "$game")" ] || fail "the menu entry runs '$exec_name'"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
fi
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate ${metainfo#"$prefix"/}"
    # The metadata launches the installed menu entry.
    grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $(basename "$desktop")"
fi

# Every standard size, each picture of the size its folder says (the PNG
# header's width and height, big-endian at bytes 16 and 20).
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/${icon_name:-zorvane2}.png
    if [ ! -f "$png" ]; then
        fail "no icon ${png#"$prefix"/}"
        continue
    fi
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$w x $h" = "$size x $size" ] || fail "${png#"$prefix"/} is $w x $h"
done

# --- the command line, from / ------------------------------------------------

cd /
set +e
"$game" --help >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 0 ] || fail "--help ended with $status"
head -n 1 "$work/out" | grep -q '^Usage: zorvane2 ' || fail "--help does not print the usage"
[ -s "$work/err" ] && fail "--help wrote to standard error: $(cat "$work/err")"

set +e
"$game" --version >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 0 ] || fail "--version ended with $status"
version=$(sed -n 's/^zorvane2 \([0-9][0-9.]*\)$/\1/p' "$work/out")
[ -n "$version" ] || fail "--version printed '$(cat "$work/out")'"
# The version said in one place is the version everywhere.
if [ -n "$version" ]; then
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
    zcat "$prefix/share/man/man6/zorvane2.6.gz" | grep -q "^\.TH ZORVANE2 6 .*\"ZORVANE 2 $version\"" ||
        fail "the manual page is not of version $version"
    zcat "$prefix/share/doc/zorvane2/changelog.gz" | head -n 1 | grep -q "^zorvane2 ($version)" ||
        fail "the changelog does not start with version $version"
fi

set +e
"$game" --no-such-option >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 2 ] || fail "an unknown option ended with $status, not 2"
grep -q "unknown option '--no-such-option'" "$work/err" || fail "an unknown option is not named on standard error"
grep -q '^Usage: zorvane2 ' "$work/err" || fail "an unknown option does not print the usage to standard error"
[ -s "$work/out" ] && fail "an unknown option wrote to standard output"

set +e
"$game" --data "$work/nowhere" >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 1 ] || fail "--data without content ended with $status, not 1"
grep -qF "$work/nowhere (--data)" "$work/err" || fail "--data without content does not say where it looked: $(cat "$work/err")"

# --- the installed game, started from / --------------------------------------

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
unset ZORVANE2_DATA

# Runs the game from / for a few seconds, then ends it as a session's end
# would: SDL turns SIGTERM into a quit request, which every screen honours.
# The status it ends with is left in run_status.
run_for_a_while() {
    local log=$1
    shift
    (cd / && exec "$game" "$@") >"$log" 2>&1 &
    game_pid=$!
    sleep 3
    if ! kill -0 "$game_pid" 2>/dev/null; then
        set +e
        wait "$game_pid"
        run_status=$?
        set -e
        game_pid=""
        echo "the game ended by itself with $run_status within 3 s:" >&2
        cat "$log" >&2
        return 0
    fi
    kill -TERM "$game_pid"
    # A sanitizer build checks for leaks on its way out.
    for _ in $(seq 300); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        kill -9 "$game_pid"
        echo "the game did not end within 30 s of SIGTERM" >&2
    fi
    set +e
    wait "$game_pid"
    run_status=$?
    set -e
    game_pid=""
}

run_for_a_while "$work/game.log"
[ "$run_status" = 0 ] || fail "the installed game started from / ended with $run_status, not 0"
if grep -q 'zorvane2:' "$work/game.log"; then fail "the installed game complained: $(cat "$work/game.log")"; fi
note "started from / and closed with status $run_status"

# In English: the installed catalogue is found relative to the moved
# executable (a missing one says so on standard error).
run_for_a_while "$work/game_en.log" --lang=en
[ "$run_status" = 0 ] || fail "the installed game with --lang=en ended with $run_status, not 0"
grep -q "no readable catalogue" "$work/game_en.log" &&
    fail "the installed game did not find its English catalogue: $(cat "$work/game_en.log")"
note "started in English and found its catalogue"

# Without its installed data it says where it looked, relative to where the
# tree was moved to.
mv "$data" "$data.away"
set +e
"$game" >"$work/out" 2>"$work/err"
status=$?
set -e
mv "$data.away" "$data"
[ "$status" = 1 ] || fail "without its data the game ended with $status, not 1"
grep -qF "$prefix/share/zorvane2 (the installed data)" "$work/err" ||
    fail "without its data the game does not name the installed folder: $(cat "$work/err")"

if [ "$failures" -ne 0 ]; then
    echo "$failures install checks failed" >&2
    exit 1
fi
note "all checks passed"
