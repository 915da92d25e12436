// The per-frame input snapshot of kit.h ("input"), written once for both
// kits. Each kit only reports what its platform says, when it says it (the
// SDL kit from SDL's events, the test double from its scripted timelines),
// and the moments of its own frame; kit_mouse_buttons, kit_mouse_pos,
// kit_mouse_wheel, kit_key_down and kit_key_pressed are answered from here
// for both, so the two cannot read input differently. Nothing outside kit/
// includes this.
#pragma once

#include <array>

#include "kit/kit.h"

// PC keyboard scan codes (set 1); keys of the extended set carry 0x80, as
// DirectInput numbers them. A code outside 0..255 is no key: reports of it
// are dropped and reads of it answer 0.
constexpr int KIT_KEY_CODES = 256;
// The gamepads' buttons follow the keys in the same tables, so that they are
// held, pressed and forgotten by exactly the keys' rules.
constexpr int KIT_INPUT_CODES = KIT_KEY_CODES + KIT_PAD_BUTTONS;

constexpr int KIT_TYPED_BYTES = 256;

struct KitInput {
    // What the platform has reported up to now.
    int buttons_held = 0;
    int buttons_pressed = 0;  // went down since the last kit_present
    std::array<bool, KIT_INPUT_CODES> keys_held{};
    std::array<bool, KIT_INPUT_CODES> keys_pressed{};  // went down since the last kit_present
    int pointer_x = 0;
    int pointer_y = 0;
    int wheel = 0;  // outside the snapshot: summed until a clearing read
    // What every read of the frame sees.
    int snapshot_buttons = 0;
    std::array<bool, KIT_INPUT_CODES> snapshot_keys{};
    // For kit_key_pressed: the keys of the latest snapshot as it was taken
    // (the question empties what its frame reads, not these), and of the one
    // before it. Held there means no new press here.
    std::array<bool, KIT_INPUT_CODES> taken_keys{};
    std::array<bool, KIT_INPUT_CODES> previous_keys{};
    // Typed text: taken only while on; what came since the latest snapshot,
    // and what the snapshot holds. Room for a few hundred characters a frame.
    bool text_on = false;
    std::array<char, KIT_TYPED_BYTES> typed{};
    std::array<char, KIT_TYPED_BYTES> snapshot_typed{};
    // The same for the buttons, for kit_mouse_pressed.
    int taken_buttons = 0;
    int previous_buttons = 0;
    // Where each button (left, right) last went down, and as the latest
    // snapshot took it: a button pressed into a snapshot went down after the
    // one before was taken, so that is its press.
    std::array<int, 2> press_x{};
    std::array<int, 2> press_y{};
    std::array<int, 2> snapshot_press_x{};
    std::array<int, 2> snapshot_press_y{};
    // A frame has been presented since the snapshot was taken (and at the
    // start): the next message check takes a new one.
    bool snapshot_due = true;
    // kit_take_window_close: whether a window close is a request; one that
    // came since the latest snapshot, and the snapshot's.
    bool close_taken = false;
    bool close_pending = false;
    bool snapshot_close = false;
};

// The one input record; a kit that keeps checkpoints of itself (the test
// double) copies it with them.
extern KitInput kit_input;  // common_input.cpp

// ---- what the platform reports, in the order it happened ----
// Buttons (bits as kit_mouse_buttons) went down or up. Down is always a new
// press, also for a bit already held, made where the pointer is then (so a
// kit reports the pointer's place of the press first).
void kit_input_buttons(int bits, bool down);
// A key went down (a new press) or up.
void kit_input_key(int scan_code, bool down);
// The platform repeats a key held down (auto-repeat): held, but no new press.
// It also makes a key held again that the question made the kit forget.
void kit_input_key_still_down(int scan_code);
// A gamepad's button (kit.h's PAD_ numbers) went down or up.
void kit_input_pad(int button, bool down);
void kit_input_pointer(int x, int y);
// Text the platform typed (UTF-8); dropped while typed text is off, and past
// the room of a frame.
void kit_input_text(const char* utf8);
// kit_text_input: whether typed text is taken.
void kit_input_text_on(bool on);
void kit_input_wheel(int steps);
// The window lost the focus: the releases will go to another window, so
// nothing counts as held any more. Presses of the frame still count in it.
void kit_input_focus_lost();
// The window was asked to close (its close button, the window manager): true
// when the screen takes that as a request (kit_take_window_close), which the
// next snapshot then holds; false when the close is final, for the kit to
// close as ever. A quit from elsewhere (a signal, the display gone) is never
// reported here: it is always final.
bool kit_input_window_close();
// kit_take_window_close: true when taking ends with a request no snapshot
// has taken yet, which the kit then turns into the final close.
bool kit_input_take_window_close(bool on);

// ---- the kit's own moments ----
// kit_present: a new frame is on screen; presses count for it from now on.
void kit_input_frame_presented();
// kit_wait_ms_or_press: the frame on screen is yet to take its snapshot,
// and the snapshot would hold a new press of a button, key or pad button.
bool kit_input_press_waiting();
// kit_process_messages, once the platform's reports are in: the frame's
// snapshot, taken once per presented frame.
void kit_input_take_snapshot();
// After the question: whatever was held, pressed or turned belongs to it. The
// frame that asked reads nothing more, a button or key still down counts
// again only once pressed anew, and the next snapshot comes with the next
// presented frame and is compared, for kit_key_pressed, with the asking
// frame's snapshot as it was taken. The pointer stays where it is.
void kit_input_forget();
// A fresh start (the SDL kit's kit_init and kit_end): everything but the
// pointer, which no event may come to report again, and the next message
// check takes a snapshot.
void kit_input_reset();
