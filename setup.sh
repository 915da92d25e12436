#!/bin/sh
# Installs the Debian packages that building, testing and playing need.
# Safe to run again: apt-get skips what is already there.
set -eu

# dpkg-dev: cpack's Debian package reads its dependencies with
# dpkg-shlibdeps; desktop-file-utils, appstream and lintian check the
# installed menu entry, its metadata and the package.
# libx11-dev: libsdl2-dev brings it too, but the kit calls Xlib itself.
# gettext: msgfmt compiles the message catalogues (po/) at build time;
# xgettext and msgcmp check them against the sources.
PACKAGES="build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev \
libsdl2-dev libx11-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev \
fonts-ipafont-gothic libtheora-dev libogg-dev libvorbis-dev zlib1g-dev \
clang libclang-rt-14-dev \
xvfb xdotool x11-utils imagemagick openbox xfonts-base time \
python3-pil python3-numpy sox vorbis-tools ffmpeg \
dpkg-dev desktop-file-utils appstream lintian gettext"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: some packages are missing. Install them as root with:" >&2
    echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing
