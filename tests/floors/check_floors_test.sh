#!/bin/sh
# The floors check itself: on small trees made here it passes a tree whose
# includes all go down, and fails one with a wrong-way include and one whose
# folders include each other on the same floor.
#   tests/floors/check_floors_test.sh path/to/tools/check_floors.sh
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# Lays out a tree: every argument is FILE:HEADER, FILE including HEADER.
lay_out() {
    rm -rf "$tree"/*
    for pair in "$@"; do
        file=${pair%%:*}
        mkdir -p "$tree/$(dirname "$file")"
        [ -e "$tree/$file" ] || : > "$tree/$file"
        printf '#include "%s"\n' "${pair#*:}" >> "$tree/$file"
    done
}

# Runs the check on the tree; the case passes when the check's status is
# WANT (0 or 1) and, for a failure, its report names WHAT.
expect() {
    want=$1 what=$2 name=$3
    status=0
    out=$(sh "$check" "$tree" 2>&1) || status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL: $name: status $status, wanted $want"
        echo "$out"
        exit 1
    fi
    if [ -n "$what" ] && ! printf '%s\n' "$out" | grep -q "$what"; then
        echo "FAIL: $name: the report does not say \"$what\""
        echo "$out"
        exit 1
    fi
    echo "ok: $name"
}

lay_out app/a.cpp:view/b.h view/b.cpp:battle/c.h battle/c.cpp:ai/d.h ai/d.cpp:move/e.h move/e.cpp:game/f.h game/f.cpp:kit/g.h
expect 0 "" "every include goes down"

lay_out battle/c.cpp:view/b.h view/b.h:game/f.h
expect 1 "battle/c.cpp:1: includes view/b.h, a floor above its own" "a rule includes the view"

lay_out battle/c.cpp:ai/d.h ai/d.cpp:battle/c.h
expect 1 "folders that include each other" "battle and ai include each other"

lay_out battle/c.cpp:ai/d.h ai/d.cpp:game/f.h
expect 0 "" "ai below battle on one floor, one way only"
