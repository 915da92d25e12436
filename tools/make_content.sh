#!/bin/sh
# Rebuilds every picture, sound, tune and scenario of the game from the
# generators beside this script. Same sources, same bytes: run it twice and
# compare.
#
# usage: tools/make_content.sh [OUT_DIR]    (default: content/ of this tree)
# Needs /usr/bin/python3 with PIL and numpy, and oggenc (see setup.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../content}
py=/usr/bin/python3
# the WAV files are only a step on the way to Ogg Vorbis; they never land in out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

mkdir -p "$out"
"$py" "$here/gen_art.py" "$out"
"$py" "$here/gen_scenarios.py" "$out"
"$py" "$here/gen_audio.py" "$out" "$work"
