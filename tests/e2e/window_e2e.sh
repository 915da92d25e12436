#!/usr/bin/env bash
# The game's window at other sizes than its picture, played under Xvfb with
# openbox as window manager and checked from screenshots:
#   - on a 2200 x 1700 screen it opens at 2048 x 1536, twice its picture;
#   - resized to 1600 x 1200 and to 800 x 600 (and at 2048 x 1536), a click
#     on a unit's scaled cell selects it, and the reach shading lands on the
#     right cells: the cell it can walk to stays plain, its own cell and a
#     far cell are shaded;
#   - F11 makes it full screen (the picture 2x, centred in bands), where the
#     same holds and a click in a band selects nothing; F11 and Alt+Enter
#     switch back and forth.
#
#   window_e2e.sh GAME CONTENT_DIR OUT_DIR
#
# Every step leaves OUT_DIR/NN-step.png behind (the whole X screen).
set -euo pipefail

# shellcheck source=tests/e2e/drive_game.sh
. "$(dirname "$0")/drive_game.sh"

begin_game_run "$@"

SCREEN_W=2200
SCREEN_H=1700
PIC_W=1024
PIC_H=768

note() { echo "window e2e: $*"; }

start_x_session "$out" "" "${SCREEN_W}x${SCREEN_H}x24" || fail "no X session"
note "display $DISPLAY, screen ${SCREEN_W}x$SCREEN_H"

# --- the window and where the picture lies in it ----------------------------

# The picture's rectangle in the window, as the kit places it: the largest
# whole multiple while it is at least 0.9 of the largest fit, else the fit.
pic_x=0
pic_y=0
pic_w=0
pic_h=0
# The far cell as the latest check saw it unselected.
plain_far_now=""

measure_window() {
    measure_game_window
    read -r pic_x pic_y pic_w pic_h < <(python3 - "$win_w" "$win_h" "$PIC_W" "$PIC_H" <<'EOF'
import sys
ow, oh, pw, ph = map(int, sys.argv[1:])
if ow * ph <= oh * pw:
    fw, fh = ow, ow * ph // pw
else:
    fw, fh = oh * pw // ph, oh
k = min(ow // pw, oh // ph)
if k >= 1 and k * pw >= 0.9 * fw:
    w, h = k * pw, k * ph
else:
    w, h = fw, fh
print((ow - w) // 2, (oh - h) // 2, w, h)
EOF
)
}

# Window pixel of the picture's pixel P along one axis.
wx() { echo $((pic_x + $1 * pic_w / PIC_W)); }
wy() { echo $((pic_y + $1 * pic_h / PIC_H)); }

# --- screenshots and pixels, in the picture's own coordinates -------------------

# A fingerprint of the inside of board cell (X, Y) as scaled in the latest
# screenshot: two pixels in from every edge, where smoothing does not mix in
# the neighbours.
cell_sum() {
    local x0 y0
    x0=$(($(wx $(($1 * 32))) + 2))
    y0=$(($(wy $(($2 * 32))) + 2))
    region_sum "$x0" "$y0" $(($(wx $((($1 + 1) * 32))) - 2 - x0)) $(($(wy $((($2 + 1) * 32))) - 2 - y0))
}

# Pixels of colour HEX in the picture's rectangle X Y W H (picture pixels).
picture_colour() {
    local x0 y0
    x0=$(wx "$2")
    y0=$(wy "$3")
    count_colour "$1" "$x0" "$y0" $(($(wx $(($2 + $4))) - x0)) $(($(wy $(($3 + $5))) - y0))
}

# A click at the picture's pixel X Y (button 1 left, 3 right).
click_picture() { click_at "$(wx "$1")" "$(wy "$2")" "$3"; }

# --- the scenario: a player unit, a cell it reaches, a cell it does not ------

read -r unit_x unit_y dest_x dest_y far_x far_y < <(python3 - "$content/map1.txt" "$content/unit1.txt" <<'EOF'
import sys
terrain = [l.strip() for l in open(sys.argv[1], encoding="ascii") if l.strip()]
units = [l.strip() for l in open(sys.argv[2], encoding="ascii") if l.strip()]
cost = {"0": -1, "1": 1, "2": 2, "3": 2, "4": 2, "5": -1, "6": 1, "7": 1, "8": 1}
move = {"1": 5, "3": 4, "5": 3}
def free(x, y):
    return 0 <= x < 24 and 0 <= y < 24 and cost[terrain[y][x]] > 0 and units[y][x] == "0"
for uy in range(24):
    for ux in range(24):
        if units[uy][ux] not in "135" or uy >= 22:
            continue
        # one step east onto free open ground: in reach whatever else is near
        if free(ux + 1, uy):
            # the far corner on the other side of the board: out of reach
            print(ux, uy, ux + 1, uy, 23 - ux // 12 * 23, 0)
            sys.exit(0)
sys.exit("no player unit with a free cell to its east")
EOF
) || fail "cannot read scenario 1"
note "unit ($unit_x,$unit_y), in reach ($dest_x,$dest_y), out of reach ($far_x,$far_y)"

# --- the game -------------------------------------------------------------------

launch_game "$content" "$game"
find_game_window
measure_window
note "opened at ${win_w}x$win_h"
[ "$win_w" = 2048 ] && [ "$win_h" = 1536 ] || fail "opened at ${win_w}x$win_h, not 2048x1536 (twice the picture)"

title_cond='[ "$(picture_colour FFFF00 200 100 360 70)" -ge 300 ]'
wait_for 60 "$title_cond" "yellow title text"
shot title
click_picture 400 465 1
blue_box_cond='[ "$(picture_colour 0000FF 816 288 86 16)" -ge 300 ]'
wait_for 30 "$blue_box_cond" "map selection (blue start box)"
shot map-select
click_picture 850 296 1
bar_cond='[ "$(picture_colour 0000FF 0 752 768 16)" -ge 4000 ]'
wait_for 30 "$bar_cond" "battle screen (blue turn bar)"
sleep 0.5

# Selects the unit by its scaled cell and checks the shading; a right click
# on the unit cancels, and the board is as before.
check_reach() {
    local name=$1 plain_dest plain_unit plain_far
    wait_for 20 "$bar_cond" "the turn bar at ${win_w}x$win_h"
    sleep 0.3
    shot "$name-battle"
    plain_dest=$(cell_sum "$dest_x" "$dest_y")
    plain_unit=$(cell_sum "$unit_x" "$unit_y")
    plain_far=$(cell_sum "$far_x" "$far_y")
    click_picture $((unit_x * 32 + 16)) $((unit_y * 32 + 16)) 1
    sleep 0.3
    shot "$name-clicked"
    wait_for 20 '[ "$(cell_sum "$far_x" "$far_y")" != "$plain_far" ]' \
        "the far cell ($far_x,$far_y) shaded after selecting at ${win_w}x$win_h"
    sleep 0.3
    shot "$name-selected"
    [ "$(cell_sum "$dest_x" "$dest_y")" = "$plain_dest" ] ||
        fail "$name: the cell in reach ($dest_x,$dest_y) is shaded"
    [ "$(cell_sum "$unit_x" "$unit_y")" != "$plain_unit" ] ||
        fail "$name: the unit's own cell ($unit_x,$unit_y) is not shaded"
    click_picture $((unit_x * 32 + 16)) $((unit_y * 32 + 16)) 3
    wait_for 20 '[ "$(cell_sum "$far_x" "$far_y")" = "$plain_far" ]' "the selection cancelled at ${win_w}x$win_h"
    shot "$name-cancelled"
    plain_far_now=$plain_far
    note "$name: reach shading on the right cells (picture ${pic_w}x$pic_h at $pic_x,$pic_y)"
}

# Measures the window until it is W wide (and H high, where given): up to 50
# looks 0.1 s apart, for the window manager and the game to agree on a size.
window_becomes() {
    for _ in $(seq 50); do
        measure_window
        [ "$win_w" = "$1" ] && [ "$win_h" = "${2:-$win_h}" ] && return 0
        sleep 0.1
    done
    return 1
}

resize() {
    xdotool windowsize "$game_window" "$1" "$2"
    window_becomes "$1" "$2" || fail "the window did not take ${1}x$2 (it is ${win_w}x$win_h)"
}

check_reach 2048x1536
resize 1600 1200
check_reach 1600x1200
resize 800 600
check_reach 800x600

# Full screen: the desktop's size, the picture twice its size in bands.
press_key F11
window_becomes "$SCREEN_W" "$SCREEN_H" || fail "F11 left the window at ${win_w}x$win_h"
check_reach full-screen
# A click in the band left of the picture, level with the unit: no cell.
click_at $((pic_x / 2)) "$(wy $((unit_y * 32 + 16)))" 1
sleep 0.5
shot full-screen-band-click
[ "$(cell_sum "$far_x" "$far_y")" = "$plain_far_now" ] || fail "a click in the band selected something"

press_key F11
window_becomes 800 600 || fail "F11 again left the window at ${win_w}x$win_h, not 800x600"
check_reach back-windowed

press_key alt+Return
window_becomes "$SCREEN_W" || fail "Alt+Enter did not make the window full screen"
wait_for 20 "$bar_cond" "the battle in full screen after Alt+Enter"
shot alt-enter-full
press_key alt+Return
window_becomes 800 || fail "Alt+Enter again left the window at ${win_w}x$win_h"
wait_for 20 "$bar_cond" "the battle in a window after Alt+Enter"
shot alt-enter-windowed

note "passed"
