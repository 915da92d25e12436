#!/usr/bin/env bash
# Start-up time to the first title frame, and peak memory.
#
#   bench/startup_memory.sh [BUILD_DIR [REFERENCE]]      (default: build)
#
# REFERENCE, a build folder or a zorvane2 binary (say, a build of the
# commit a change started from), is measured in the same run: every round
# starts both, in turns (the order alternates from round to round), so that
# the machine's load falls on both alike; the medians, the spread and the
# ratio of the medians come out side by side, with the load average.
# SDL_AUDIODRIVER=dummy (or disk) gives the game an audio driver where the
# machine has no sound card.
#
# Under Xvfb with openbox, the game is started from content/ as the README
# starts it, under GNU time for its peak resident memory.
#   - Start-up, ROUNDS times (default 3): from the exec to the window being
#     mapped, and to the first frame that shows the title's yellow
#     "ZORVANE 2" (read straight from the X server, about a thousand times a
#     second, by a watcher that is running before the game starts); then Esc
#     quits from the title.
#   - A battle: title, map selection, the first battle, one turn ended with
#     Space (the computer's turn starts its floods' threads), alt+F4.
# Prints each figure and the medians.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=$(realpath "${1:-$repo/build}")
content=$repo/content
game=$build/zorvane2
rounds=${ROUNDS:-3}
[ -x "$game" ] || { echo "startup_memory: $game is not built" >&2; exit 2; }
reference=""
if [ -n "${2:-}" ]; then
    reference=$(realpath "$2")
    [ -d "$reference" ] && reference=$reference/zorvane2
    [ -x "$reference" ] || { echo "startup_memory: $reference is not built" >&2; exit 2; }
fi

work=$(mktemp -d)
app_pid=""
# shellcheck source=tests/e2e/x_session.sh
. "$repo/tests/e2e/x_session.sh"

cleanup() {
    stop "$app_pid"
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

die() {
    echo "startup_memory: $*" >&2
    exit 2
}

start_x_session "$work" || die "no X session"

# Starts the game and watches the screen for it: prints, in ms after the
# exec, when its window is mapped and when the rectangle X Y W H of the
# window (window coordinates) first holds COUNT pixels of colour RRGGBB;
# then presses Esc and waits for the game to end, printing its exit status.
# The watcher is started and set up before the clock starts: a Python
# start-up (0.4 s on the build machines) or a screenshot program inside the
# measured time would hide the game's own start-up. Grabbing through libX11
# takes about a millisecond.
cat >"$work/watch_start.py" <<'EOF_PY'
import ctypes, os, subprocess, sys, time
from array import array

class XImage(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + [
        ("data", ctypes.c_void_p)] + [(name, ctypes.c_int) for name in (
        "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth", "bytes_per_line",
        "bits_per_pixel")]

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
ZPIXMAP = 2
# A window may vanish between the listing and the question about it.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)

content, program, rusage, log, x, y, w, h, count, colour, limit = sys.argv[1:12]
x, y, w, h, count = int(x), int(y), int(w), int(h), int(count)
colour = int(colour, 16)
display = x11.XOpenDisplay(None)
x11.XSetErrorHandler(ctypes.cast(ERROR_HANDLER, ctypes.c_void_p))
root = x11.XDefaultRootWindow(display)

def named_window(window, name, depth=0, skip=()):
    """The window called NAME under WINDOW, or 0; windows in SKIP do not count."""
    title = ctypes.c_char_p()
    if x11.XFetchName(display, window, ctypes.byref(title)) and title.value is not None:
        found = title.value == name and window not in skip
        x11.XFree(title)
        if found:
            return window
    if depth > 3:
        return 0
    root_ret, parent, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root_ret), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(n)):
        return 0
    kids = [children[i] for i in range(n.value)]
    if n.value:
        x11.XFree(children)
    for kid in reversed(kids):
        found = named_window(kid, name, depth + 1, skip)
        if found:
            return found
    return 0

def corner_of(window):
    """The window's top-left corner on the root window."""
    rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x11.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))
    return rx.value, ry.value

def viewable(window):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ZORVANE 2$"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.split() != []

def count_colour(left, top):
    image = x11.XGetImage(display, root, left + x, top + y, w, h, 0xFFFFFFFF, ZPIXMAP)
    if not image:
        return 0
    im = image.contents
    assert im.bits_per_pixel == 32, "a 24-bit screen keeps pixels in 32 bits"
    raw = ctypes.string_at(im.data, im.bytes_per_line * h)
    found = 0
    for row in range(h):
        pixels = array("I", raw[row * im.bytes_per_line:row * im.bytes_per_line + 4 * w])
        found += sum(1 for p in pixels if p & 0xFFFFFF == colour)
    x11.XFree(im.data)
    x11.XFree(image)
    return found

def ms(t):
    return round((t - t0) * 1000)

# The window of a game that has just ended may outlive it for a moment.
old_window = named_window(root, b"ZORVANE 2")
with open(log, "wb") as out:
    # At the session's priority from the first instruction on (nice goes on
    # at the usual priority where it is refused); GNU time starts the game
    # at once, too soon to raise it afterwards.
    t0 = time.monotonic()
    game = subprocess.Popen(["nice", "-n", "-10", "/usr/bin/time", "-v", "-o", rusage, program],
                            cwd=content, stdout=out, stderr=subprocess.STDOUT)
deadline = t0 + float(limit)
window = 0
shown = False
while not shown:
    if game.poll() is not None:
        sys.exit("the game ended before its window showed, with status %d" % game.returncode)
    if time.monotonic() > deadline:
        game.kill()
        sys.exit("no game window in time")
    window = window or named_window(root, b"ZORVANE 2", skip=(old_window,))
    shown = window != 0 and viewable(window)
    if not shown:
        time.sleep(0.001)
t_window = time.monotonic()
# The window may still move after it is first shown (the screen mode is set
# on a window already open), or even be made anew (SDL does so when a GL
# renderer comes to a window made without GL): it is looked up on every grab.
while window == 0 or count_colour(*corner_of(window)) < count:
    window = named_window(root, b"ZORVANE 2", skip=(old_window,))
    if game.poll() is not None:
        sys.exit("the game ended before its title, with status %d" % game.returncode)
    if time.monotonic() > deadline:
        game.kill()
        sys.exit("no title in time")
    time.sleep(0.001)
t_title = time.monotonic()
subprocess.run(["xdotool", "windowactivate", "--sync", str(window), "key", "Escape"], stderr=subprocess.DEVNULL)
try:
    status = game.wait(timeout=30)
except subprocess.TimeoutExpired:
    game.kill()
    sys.exit("Esc on the title did not end the game within 30 s")
print(ms(t_window), ms(t_title), status)
EOF_PY

# Pixels of colour HEX in the window's rectangle X Y W H, now.
count_colour() {
    import -window "$1" -crop "$5x$6+$3+$4" +repage "$work/peek.png" 2>/dev/null || { echo 0; return; }
    convert "$work/peek.png" -depth 8 txt:- | grep -c -i "#$2" || true
}

shape_sum() {
    import -window "$1" -crop "$4x$5+$2+$3" +repage "$work/shape.png"
    convert "$work/shape.png" -fill white +opaque black -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

launch() {
    local program=$1
    # At the session's priority from the first instruction on (nice goes on
    # at the usual priority where it is refused); GNU time starts the game
    # at once, too soon to raise it afterwards.
    (cd "$content" && exec nice -n -10 /usr/bin/time -v -o "$work/rusage" "$program") >"$work/game.log" 2>&1 &
    app_pid=$!
}

find_window() {
    local win=""
    for _ in $(seq 3000); do
        win=$(xdotool search --onlyvisible --name '^ZORVANE 2$' 2>/dev/null | head -n 1 || true)
        [ -n "$win" ] && break
        kill -0 "$app_pid" 2>/dev/null || die "the game ended before opening its window"
        sleep 0.02
    done
    [ -n "$win" ] || die "no game window"
    echo "$win"
}

wait_colour() {
    local win=$1 hex=$2 x=$3 y=$4 w=$5 h=$6 count=$7
    for _ in $(seq 1200); do
        [ "$(count_colour "$win" "$hex" "$x" "$y" "$w" "$h")" -ge "$count" ] && return 0
        kill -0 "$app_pid" 2>/dev/null || die "the game ended"
        sleep 0.05
    done
    die "no #$hex in ($x,$y ${w}x$h)"
}

# Waits for the game to end and sets peak to its peak resident memory in
# KiB. Not in a subshell: only the shell that started the game can wait.
wait_peak() {
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || die "the game ended with status $status"
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/rusage")
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

median_of() { printf '%s\n' "$@" | median; }
spread_of() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s to %s", lo, hi }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

# One start: sets t_window, t_title (ms after the exec) and peak (KiB).
measure_start() {
    local program=$1 status
    read -r t_window t_title status < <(python3 "$work/watch_start.py" "$content" "$program" "$work/rusage" \
        "$work/game.log" 200 100 360 70 300 FFFF00 120) || die "no title within 120 s"
    [ "${status:-1}" -eq 0 ] || die "the game ended with status ${status:-unknown}"
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/rusage")
}

# One battle: title, map selection, the first battle, one turn ended with
# Space, alt+F4. Sets t_turn (ms) and peak (KiB).
measure_battle() {
    local program=$1 win turn1 t0
    launch "$program"
    win=$(find_window)
    wait_colour "$win" FFFF00 200 100 360 70 300
    xdotool mousemove --window "$win" 400 465 click 1
    wait_colour "$win" 0000FF 816 288 86 16 600
    xdotool mousemove --window "$win" 850 296 click 1
    wait_colour "$win" 0000FF 0 752 768 16 8000
    sleep 0.5
    turn1=$(shape_sum "$win" 864 16 8 16)
    t0=$(now_ms)
    xdotool windowactivate --sync "$win" key space
    for _ in $(seq 1200); do
        [ "$(shape_sum "$win" 864 16 8 16)" != "$turn1" ] && break
        sleep 0.25
    done
    t_turn=$(($(now_ms) - t0))
    xdotool windowactivate --sync "$win" key alt+F4
    wait_peak
}

programs=("$game")
names=(build)
[ -n "$reference" ] && programs+=("$reference") && names+=(reference)
windows=() titles=() peaks=() battle_peaks=()
echo "audio driver: ${SDL_AUDIODRIVER:-default}; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "start-up to the first title frame, and peak memory (title, then Esc)"
for r in $(seq "$rounds"); do
    order=("${!programs[@]}")
    # Alternate who goes first, so that neither always meets a machine the
    # other has just warmed (or loaded).
    [ $((r % 2)) -eq 0 ] && [ ${#order[@]} -eq 2 ] && order=(1 0)
    for i in "${order[@]}"; do
        measure_start "${programs[$i]}"
        printf 'round %d %-9s: window %5d ms, title %5d ms, peak %6d KiB\n' "$r" "${names[$i]}" "$t_window" "$t_title" "$peak"
        windows[$i]+="$t_window "
        titles[$i]+="$t_title "
        peaks[$i]+="$peak "
    done
done
for i in "${!programs[@]}"; do
    # shellcheck disable=SC2086
    printf '%-9s median: window %s ms (%s), title %s ms (%s), peak %s KiB (%s)\n' "${names[$i]}" \
        "$(median_of ${windows[$i]})" "$(spread_of ${windows[$i]})" \
        "$(median_of ${titles[$i]})" "$(spread_of ${titles[$i]})" \
        "$(median_of ${peaks[$i]})" "$(spread_of ${peaks[$i]})"
done
if [ -n "$reference" ]; then
    # shellcheck disable=SC2086
    echo "title: build / reference = $(ratio "$(median_of ${titles[0]})" "$(median_of ${titles[1]})")"
fi

echo "peak memory through a battle (title, map selection, one turn ended, alt+F4)"
for i in "${!programs[@]}"; do
    measure_battle "${programs[$i]}"
    printf '%-9s battle: computer turn %d ms, peak %d KiB\n' "${names[$i]}" "$t_turn" "$peak"
    battle_peaks[$i]=$peak
done
if [ -n "$reference" ]; then
    echo "battle peak: build / reference = $(ratio "${battle_peaks[0]}" "${battle_peaks[1]}")"
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
