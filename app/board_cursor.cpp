/*
 * Turns keyboard, gamepad and mouse input into one pointer and one set of button bits, so an order
 * reads the same whichever device gave it. start_board_cursor resets the shared state for a
 * battle; read_board_cursor then updates it from the frame's input, and order_buttons and
 * order_pointer report the result, so they belong after it. board_cursor_shown says who leads:
 * mouse activity clears it, and a cursor move, jump or click sets it.
 */
#include "app/board_cursor.h"

#include <algorithm>

#include "game/state.h"
#include "kit/kit.h"
#include "view/board_view.h"
#include "view/layout.h"

namespace {

struct DirectionKey {
    int code;
    bool pad;
    int dx;
    int dy;
};

// The numeric keypad's corners go diagonally, as a unit may.
constexpr DirectionKey DIRECTION_KEYS[] = {
    {KEY_UP, false, 0, -1},      {KEY_DOWN, false, 0, 1},       {KEY_LEFT, false, -1, 0},
    {KEY_RIGHT, false, 1, 0},    {KEY_PAD_8, false, 0, -1},     {KEY_PAD_2, false, 0, 1},
    {KEY_PAD_4, false, -1, 0},   {KEY_PAD_6, false, 1, 0},      {KEY_PAD_7, false, -1, -1},
    {KEY_PAD_9, false, 1, -1},   {KEY_PAD_1, false, -1, 1},     {KEY_PAD_3, false, 1, 1},
    {PAD_UP, true, 0, -1},       {PAD_DOWN, true, 0, 1},        {PAD_LEFT, true, -1, 0},
    {PAD_RIGHT, true, 1, 0},     {PAD_STICK_UP, true, 0, -1},   {PAD_STICK_DOWN, true, 0, 1},
    {PAD_STICK_LEFT, true, -1, 0}, {PAD_STICK_RIGHT, true, 1, 0},
};

int clamp_step(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

struct CursorInput {
    Repeat repeat;
    int clicks;
    // The pointer as the latest frame had it: a change is the mouse moving.
    int pointer_x;
    int pointer_y;
};

CursorInput cursor_input;

bool can_act(const Unit& u) { return u.alive != 0 && u.acted == 0; }

// The next own unit that can still act after the one under the cursor, in
// slot order and round again (step -1: the one before).
void jump_to_unit(int step) {
    int from = board[board_cursor_x][board_cursor_y].player_unit;
    // With no own unit under the cursor, the start is chosen so that the first step lands on an
    // end of the slots: 0 going forward, MAX_UNITS - 1 going back.
    if (from == NO_UNIT) from = step > 0 ? MAX_UNITS - 1 : 0;
    for (int i = 1; i <= MAX_UNITS; ++i) {
        // In C++ the remainder of a negative number is negative: from slot 0 with step -1 it is
        // -1, and adding MAX_UNITS gives the last slot. The last pass tests the starting slot
        // itself; when no unit can act the cursor stays put.
        const int slot = ((from + step * i) % MAX_UNITS + MAX_UNITS) % MAX_UNITS;
        if (can_act(player_units[slot])) {
            board_cursor_x = player_units[slot].x;
            board_cursor_y = player_units[slot].y;
            board_cursor_shown = true;
            return;
        }
    }
}

bool pointer_over_board(int x, int y) { return x >= 0 && y >= 0 && x < BOARD_PIXELS && y < BOARD_PIXELS; }

}  // namespace

HeldDirection held_direction() {
    HeldDirection d{0, 0, false};
    for (const DirectionKey& k : DIRECTION_KEYS) {
        const bool held = k.pad ? kit_pad_down(k.code) == 1 : kit_key_down(k.code) == 1;
        if (!held) continue;
        d.dx += k.dx;
        d.dy += k.dy;
        d.pressed = d.pressed || (k.pad ? kit_pad_pressed(k.code) == 1 : kit_key_pressed(k.code) == 1);
    }
    // Held keys add up: Up with Right is a diagonal, Left with Right cancels, and d-pad and stick
    // both right give 2, cut to 1 here.
    d.dx = clamp_step(d.dx);
    d.dy = clamp_step(d.dy);
    return d;
}

namespace {

bool repeat_fires(Repeat& repeat, bool held, bool pressed) {
    if (!held) return false;
    const int now = kit_now_ms();
    if (pressed) {
        repeat.next_ms = now + REPEAT_DELAY_MS;
        return true;
    }
    if (now < repeat.next_ms) return false;
    // Pressed at 1000 ms, it fires and waits until 1300; a late frame at 1310 fires once and sets
    // 1390. Counting from now, not from the old next_ms, keeps a slow frame from causing a burst
    // of moves.
    repeat.next_ms = now + REPEAT_MS;
    return true;
}

}  // namespace

bool repeat_moves(Repeat& repeat, const HeldDirection& d) {
    return repeat_fires(repeat, d.dx != 0 || d.dy != 0, d.pressed);
}

bool repeat_key(Repeat& repeat, int scan_code) {
    return repeat_fires(repeat, kit_key_down(scan_code) == 1, kit_key_pressed(scan_code) == 1);
}

bool choose_pressed() {
    return kit_key_pressed(KEY_ENTER) == 1 || kit_key_pressed(KEY_Z) == 1 || kit_pad_pressed(PAD_A) == 1 ||
           kit_pad_pressed(PAD_START) == 1;
}

bool help_pressed() { return kit_key_pressed(KEY_H) == 1 || kit_pad_pressed(PAD_Y) == 1; }

bool pad_quit_pressed() { return kit_pad_pressed(PAD_BACK) == 1; }

bool pad_end_turn_pressed() { return kit_pad_pressed(PAD_START) == 1; }

void start_board_cursor() {
    board_cursor_shown = false;
    board_cursor_x = BOARD_SIZE / 2;
    board_cursor_y = BOARD_SIZE / 2;
    cursor_input = CursorInput{};
    // Without the present pointer position, the first read would take its difference from 0, 0 for
    // a mouse move and could pull the cursor off the unit chosen below.
    kit_mouse_pos(&cursor_input.pointer_x, &cursor_input.pointer_y);
    for (const Unit& u : player_units) {
        if (can_act(u)) {
            board_cursor_x = u.x;
            board_cursor_y = u.y;
            break;
        }
    }
}

void read_board_cursor() {
    CursorInput& in = cursor_input;
    in.clicks = 0;
    int px = 0;
    int py = 0;
    kit_mouse_pos(&px, &py);
    if (px != in.pointer_x || py != in.pointer_y || kit_mouse_buttons() != 0) {
        in.pointer_x = px;
        in.pointer_y = py;
        board_cursor_shown = false;
        // The keys go on from where the mouse was.
        if (pointer_over_board(px, py)) {
            board_cursor_x = px / CELL_PIXELS;
            board_cursor_y = py / CELL_PIXELS;
        }
    }
    const HeldDirection d = held_direction();
    if (repeat_moves(in.repeat, d)) {
        // The first move only shows the cursor where it is.
        if (board_cursor_shown) {
            // Clamping the axes apart lets a diagonal slide along an edge: at x 0, a step of -1, 1
            // still moves down.
            board_cursor_x = std::clamp(board_cursor_x + d.dx, 0, BOARD_SIZE - 1);
            board_cursor_y = std::clamp(board_cursor_y + d.dy, 0, BOARD_SIZE - 1);
        }
        board_cursor_shown = true;
    }
    if (kit_key_pressed(KEY_TAB) == 1 || kit_pad_pressed(PAD_RIGHT_SHOULDER) == 1) jump_to_unit(+1);
    if (kit_pad_pressed(PAD_LEFT_SHOULDER) == 1) jump_to_unit(-1);
    if (kit_key_pressed(KEY_Z) == 1 || kit_pad_pressed(PAD_A) == 1) in.clicks |= MOUSE_LEFT;
    if (kit_key_pressed(KEY_X) == 1 || kit_pad_pressed(PAD_B) == 1) in.clicks |= MOUSE_RIGHT;
    // Z or A may come while the mouse leads; showing the cursor makes order_pointer give the
    // cursor's cell for this click instead of the mouse pointer.
    if (in.clicks != 0) board_cursor_shown = true;
}

int order_buttons() { return kit_mouse_buttons() | cursor_input.clicks; }

void order_pointer(int& x, int& y) {
    if (!board_cursor_shown) {
        kit_mouse_pos(&x, &y);
        return;
    }
    x = board_cursor_x * CELL_PIXELS + CELL_PIXELS / 2;
    y = board_cursor_y * CELL_PIXELS + CELL_PIXELS / 2;
}
