#!/bin/sh
# Films the title screen's demo movie, content/data/graphics/demo.dat, from
# the game itself: builds the recorder and runs it from the content folder,
# where it plays a battle headless and hands the frames to ffmpeg with one of
# the battle tracks. Run it after the pictures or the tunes have changed.
#
# usage: tools/make_demo.sh [BUILD_DIR]    (default: build/ of this tree)
# Needs ffmpeg with libtheora and libvorbis (see setup.sh). With FRAMES=FILE
# the filmed frames are also kept, uncompressed (1.3 GB), for
# build/sdl_movie_fidelity to measure the movie against.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$here/..
build=${1:-$top/build}

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j2 --target sdl_record_demo
frames=${FRAMES:-}
case $frames in "" | /*) ;; *) frames=$PWD/$frames ;; esac
cd "$top/content"
"$build/sdl_record_demo" ${frames:+--frames "$frames"}
