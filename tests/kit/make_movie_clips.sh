#!/bin/sh
# Makes the small movies the SDL kit's tests play, into the folder given:
# eight flat frames of distinct colours at 4 frames a second (the colours are
# listed again in tests/kit/sdl_movie_test.cpp, which tells the frames apart
# by them), in three pixel formats, a sound-only Ogg file, two seconds of a
# 25-frame test picture with sound, a 4:4:4 picture of four colours meeting
# at an odd column and row (also listed in sdl_movie_test.cpp), and eight
# frames of the test picture in 4:4:4, mostly pictures rather than headers,
# for the tests to damage. ctest runs this once per test run, before
# every kit test (fixture MovieClips); "ready" in the folder says it finished.
# Exit 0 also when ffmpeg cannot make them: the movie tests then skip.
set -u
dir=${1:?usage: make_movie_clips.sh FOLDER}
mkdir -p "$dir" || exit 1
rm -f "$dir/ready"
command -v ffmpeg >/dev/null 2>&1 || { echo "no ffmpeg: the movie tests will skip"; exit 0; }
command -v python3 >/dev/null 2>&1 || { echo "no python3: the movie tests will skip"; exit 0; }

colours="C82828 28C828 2828C8 C8C828 28C8C8 C828C8 E6E6E6 787878"
fps=4

# name width height pixel-format with-sound
make_flat() {
    python3 -c '
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
out = sys.stdout.buffer
for c in sys.argv[3:]:
    out.write(bytes.fromhex(c) * (w * h))
' "$2" "$3" $colours > "$dir/$1.rgb" || return 1
    if [ "$5" = yes ]; then
        sound="-f lavfi -i sine=frequency=440:duration=2 -c:a libvorbis -shortest"
    else
        sound=""
    fi
    # shellcheck disable=SC2086
    ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt rgb24 -s "$2x$3" -r $fps -i "$dir/$1.rgb" \
        $sound -pix_fmt "$4" -c:v libtheora -q:v 10 -f ogg "$dir/$1" || return 1
    rm -f "$dir/$1.rgb"
}

# 50 x 30, the left 25 columns and the top 15 rows one colour each: in 4:2:0
# the column and the row on either side of each border would share their
# chroma samples, so only a movie shown with all its chroma keeps them apart.
make_quarters() {
    python3 -c '
import sys
w, h, split_x, split_y = 50, 30, 25, 15
quarters = [bytes.fromhex(c) for c in sys.argv[1:]]
row = lambda top: b"".join(quarters[(0 if top else 2) + (0 if x < split_x else 1)] for x in range(w))
picture = b"".join(row(y < split_y) for y in range(h))
sys.stdout.buffer.write(picture * 2)
' C82828 2828C8 28C828 C8C828 > "$dir/$1.rgb" || return 1
    ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt rgb24 -s 50x30 -r $fps -i "$dir/$1.rgb" \
        -pix_fmt yuv444p -c:v libtheora -q:v 10 -f ogg "$dir/$1" || return 1
    rm -f "$dir/$1.rgb"
}

# 64 x 48 is whole macroblocks; 50 x 30 is coded as 64 x 32 with the picture
# a part of it, which the kit must cut out.
if make_flat m420.ogv 64 48 yuv420p yes &&
    make_flat m422.ogv 50 30 yuv422p no &&
    make_flat m444.ogv 50 30 yuv444p no &&
    make_quarters quarters444.ogv &&
    ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=1 -c:a libvorbis \
        "$dir/sound_only.ogg" &&
    ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440 \
        -t 2 -pix_fmt yuv420p -c:v libtheora -c:a libvorbis -f ogg "$dir/m25.ogv" &&
    ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=64x48:rate=$fps -t 2 -pix_fmt yuv444p \
        -c:v libtheora -q:v 10 -f ogg "$dir/busy444.ogv"; then
    touch "$dir/ready"
    echo "movie clips made in $dir"
else
    echo "ffmpeg could not make the movie clips (libtheora, libvorbis?): the movie tests will skip"
fi
exit 0
