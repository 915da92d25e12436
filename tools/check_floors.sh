#!/bin/sh
# Fails when a file includes a header of a floor above its own. The game is
# built in floors, each allowed to use only the ones below it:
#
#   0 kit       the platform (kit/)
#   1 state     game state, rule tables, scenario files, saves (game/)
#   2 move      reach, routes, adjacency, sight (move/)
#   3 rules     the battle's rules and the computer's turn (battle/ rules, ai/)
#   4 view      drawing, animation, music and sound, image handles (view/)
#   5 screens   the frame loops: main routine, title, map selection, battle
#               loop, its saves, game over (app/, battle/battle.h,
#               battle/battle_loop.cpp, battle/battle_save.cpp,
#               battle/game_over.cpp)
#
# Rules reach pictures and sound only through the presentation hooks that the
# screens fill in (battle/presentation.h), never by including view/.
#
#   check_floors.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"

floor_of() {
    case "$1" in
        kit/*) echo 0 ;;
        game/*) echo 1 ;;
        move/*) echo 2 ;;
        battle/battle.h|battle/battle_loop.*|battle/battle_save.*|battle/game_over.*) echo 5 ;;
        battle/*|ai/*) echo 3 ;;
        view/*) echo 4 ;;
        app/*) echo 5 ;;
        *) echo "" ;;
    esac
}

# The loop reads grep's output from a file, not a pipe: a pipe would run it
# in a subshell, and the count of problems would be lost when it ends.
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
problems=0
for file in kit/* game/* move/* battle/* ai/* view/* app/*; do
    case "$file" in *.cpp|*.h) ;; *) continue ;; esac
    own=$(floor_of "$file")
    grep -n '^#include "' "$file" > "$listing" || true
    while IFS= read -r line; do
        header=$(printf '%s\n' "$line" | sed 's/^[0-9]*:#include "\([^"]*\)".*/\1/')
        used=$(floor_of "$header")
        [ -n "$used" ] || continue
        if [ "$used" -gt "$own" ]; then
            echo "$file:${line%%:*}: includes $header, a floor above its own"
            problems=$((problems + 1))
        fi
    done < "$listing"
done

if [ "$problems" -gt 0 ]; then
    echo "wrong-way includes: $problems"
    exit 1
fi
echo "no wrong-way includes"
