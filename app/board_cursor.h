// The keyboard and the gamepad standing in for the mouse: the board cursor
// (moved by the arrow keys, the numeric keypad, the d-pad and the left
// stick, repeating while held), one key or button acting as a left click at
// the cursor and one as a right click, and the keys and buttons the screens
// outside the battle answer to. The board cursor itself, as drawn, lives in
// view/board_view.h.
#pragma once

// Keys of the PC keyboard (scan codes) the board cursor and the help
// screen take; the design's own keys are in kit/kit.h.
constexpr int KEY_TAB = 15;
constexpr int KEY_H = 35;
constexpr int KEY_Z = 44;
constexpr int KEY_X = 45;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_DOWN = 0xD0;
constexpr int KEY_PAD_7 = 71;
constexpr int KEY_PAD_8 = 72;
constexpr int KEY_PAD_9 = 73;
constexpr int KEY_PAD_4 = 75;
constexpr int KEY_PAD_6 = 77;
constexpr int KEY_PAD_1 = 79;
constexpr int KEY_PAD_2 = 80;
constexpr int KEY_PAD_3 = 81;

// A direction held down moves once when it goes down, then, held this long,
// once every REPEAT_MS (at most once a frame).
constexpr int REPEAT_DELAY_MS = 300;
constexpr int REPEAT_MS = 80;

// The direction the arrows, the keypad, the d-pad and the stick hold in the
// frame's snapshot (each of dx, dy -1, 0 or 1), and whether one of them
// went down in it.
struct HeldDirection {
    int dx;
    int dy;
    bool pressed;
};
HeldDirection held_direction();

// A held direction's repeat: true in the frames it moves.
struct Repeat {
    int next_ms;
};
bool repeat_moves(Repeat& repeat, const HeldDirection& d);
// The same for one key (Backspace in a text being typed): true in the frame
// it goes down and, held, in the frames it repeats.
bool repeat_key(Repeat& repeat, int scan_code);

// The keys and buttons that press the chosen button of a screen (Enter, Z,
// the pad's A or Start), went down in the frame.
bool choose_pressed();
// The help screen's key or button (H, the pad's Y), went down in the frame.
bool help_pressed();
// The gamepad's quit (Back), as Esc: went down in the frame.
bool pad_quit_pressed();
// The gamepad's end of the turn (Start), as Space: went down in the frame.
bool pad_end_turn_pressed();

// A new battle: the cursor hidden, on the first own unit that can act.
void start_board_cursor();
// Once a frame, after its messages: moves the cursor, Tab and the pad's
// shoulders jump it to the next own unit (previous for the left shoulder)
// that can still act, a move of the mouse or a button of it hands the lead
// back to the mouse, and Z and X (A and B) click at the cursor.
void read_board_cursor();
// The mouse's buttons, and the clicks at the cursor read by the latest
// read_board_cursor (bits as kit_mouse_buttons).
int order_buttons();
// Where an order points: the cursor cell's middle while the cursor leads,
// else the mouse pointer.
void order_pointer(int& x, int& y);
