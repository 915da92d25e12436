#!/usr/bin/env bash
# The Debian package: built with cpack from BUILD_DIR (the zorvane2 target
# built there), its control fields and files checked, and lintian run on it.
# Lintian's findings are listed; an error among them fails the check.
#
#   check_deb.sh BUILD_DIR
#
# Needs dpkg-dev (dpkg-shlibdeps) and lintian.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -f "$build"/zorvane2_*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$build"/zorvane2_*.deb)
echo "deb: $deb ($(du -k "$deb" | cut -f1) kB)"

dpkg-deb -f "$deb" Package Version Architecture Section Depends Recommends
depends=$(dpkg-deb -f "$deb" Depends)
# From the libraries the executable links (dpkg-shlibdeps), and the font it
# asks fontconfig for by name.
for lib in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 \
    libtheora0 libvorbis0a libogg0 libfontconfig1 fonts-ipafont-gothic; do
    # One package a line, versions dropped; compared as plain text (the
    # name of the C++ library holds pluses).
    sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$lib" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"

dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$work/contents"
echo "contents: $(grep -c '^-' "$work/contents") files"
for path in ./usr/games/zorvane2 ./usr/share/zorvane2/mapnum.txt ./usr/share/zorvane2/names1.txt \
    ./usr/share/zorvane2/data/graphics/unit.dat \
    ./usr/share/man/man6/zorvane2.6.gz ./usr/share/doc/zorvane2/copyright ./usr/share/doc/zorvane2/changelog.gz \
    ./usr/share/icons/hicolor/256x256/apps/zorvane2.png ./usr/share/icons/hicolor/16x16/apps/zorvane2.png \
    ./usr/share/locale/ja/LC_MESSAGES/zorvane2.mo ./usr/share/locale/en/LC_MESSAGES/zorvane2.mo; do
    grep -qF " $path" "$work/contents" || fail "the package lacks $path"
done
grep -qE '^-rwxr-xr-x \./usr/games/zorvane2$' "$work/contents" || fail "/usr/games/zorvane2 is not an executable of mode 755"
grep -q ' \./usr/share/applications/.*\.desktop$' "$work/contents" || fail "the package has no menu entry"
grep -q ' \./usr/share/metainfo/.*\.metainfo\.xml$' "$work/contents" || fail "the package has no metainfo"
# Nothing of the build or source tree travels along.
if grep -qE 'CMake|/build/|\.o$|\.a$' "$work/contents"; then fail "build files in the package: $(grep -E 'CMake|/build/|\.o$|\.a$' "$work/contents")"; fi

# Lintian refuses to run as root only with a warning; its exit status says
# whether it found an error.
echo "lintian:"
set +e
lintian --display-info --pedantic --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' | sed 's/^/  /'
lintian_status=${PIPESTATUS[0]}
set -e
[ "$lintian_status" = 0 ] || fail "lintian found errors (status $lintian_status)"

if [ "$failures" -ne 0 ]; then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "package checks passed"
