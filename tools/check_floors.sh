#!/bin/sh
# Fails when a file includes a header of a floor above its own, or when two
# folders include each other's headers (directly or round a longer loop).
# The game is built in floors, one folder each (the rules' two folders share
# one), each allowed to use only the ones below it:
#
#   0 kit       the platform (kit/)
#   1 state     game state, rule tables, scenario files, saves (game/)
#   2 move      reach, routes, adjacency, sight (move/)
#   3 rules     the battle's rules and the computer's turn (battle/, ai/)
#   4 view      drawing, animation, music and sound, image handles (view/)
#   5 screens   the frame loops: main routine, title, map selection, the
#               battle loop, its saves, game over (app/)
#
# Rules reach pictures, sound, time and the window only through the
# presentation hooks that the screens fill in (battle/presentation.h), never
# by including view/.
#
#   check_floors.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"

floor_of() {
    case "$1" in
        kit/*) echo 0 ;;
        game/*) echo 1 ;;
        move/*) echo 2 ;;
        battle/*|ai/*) echo 3 ;;
        view/*) echo 4 ;;
        app/*) echo 5 ;;
        *) echo "" ;;
    esac
}

# The loop reads grep's output from a file, not a pipe: a pipe would run it
# in a subshell, and the count of problems would be lost when it ends.
listing=$(mktemp)
folders=$(mktemp)
trap 'rm -f "$listing" "$folders"' EXIT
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
        # Every include from one folder into another, for the loop check.
        [ "${file%%/*}" = "${header%%/*}" ] || echo "${file%%/*} ${header%%/*}" >> "$folders"
    done < "$listing"
done

# Folders on one floor may still include each other; tsort names a loop in
# the folders' include graph, which means two folders that cannot be told
# apart as floors.
if ! sort -u "$folders" | tsort > /dev/null 2> "$listing"; then
    echo "folders that include each other:"
    sed 's/^tsort: /  /' "$listing"
    problems=$((problems + 1))
fi

if [ "$problems" -gt 0 ]; then
    echo "wrong-way includes: $problems"
    exit 1
fi
echo "no wrong-way includes"
