// The per-frame input snapshot (kit.h, "input"), the same for the SDL kit and
// the test double: each reports its platform's input here, and every read of
// kit.h's input section is answered from here.
//
// A short tap's press and release come in the same batch of reports, so a
// screen that reads its input every 60 or 100 ms would never see a quick
// click as down; each button and key therefore also remembers a press made
// while the frame on screen was showing, and the frame's snapshot counts it
// as held.
#include "kit/input_snapshot.h"

#include "kit/kit.h"

#include <array>
#include <cstddef>
#include <cstring>

KitInput kit_input;

namespace {

bool is_key(int scan_code) { return scan_code >= 0 && scan_code < KIT_KEY_CODES; }

bool is_pad_button(int button) { return button >= 0 && button < KIT_PAD_BUTTONS; }

int pad_code(int button) { return KIT_KEY_CODES + button; }

void set_code(int code, bool down) {
    if (down) kit_input.keys_pressed[static_cast<std::size_t>(code)] = true;
    kit_input.keys_held[static_cast<std::size_t>(code)] = down;
}

int held_in_snapshot(int code) { return kit_input.snapshot_keys[static_cast<std::size_t>(code)] ? 1 : 0; }

int pressed_in_snapshot(int code) {
    const auto i = static_cast<std::size_t>(code);
    return kit_input.snapshot_keys[i] && !kit_input.previous_keys[i] ? 1 : 0;
}

std::size_t key_index(int scan_code) { return static_cast<std::size_t>(scan_code); }

}  // namespace

void kit_input_buttons(int bits, bool down) {
    if (down) {
        kit_input.buttons_held |= bits;
        kit_input.buttons_pressed |= bits;
        for (std::size_t b = 0; b < kit_input.press_x.size(); ++b) {
            if ((bits & (1 << b)) == 0) continue;
            kit_input.press_x[b] = kit_input.pointer_x;
            kit_input.press_y[b] = kit_input.pointer_y;
        }
    } else {
        kit_input.buttons_held &= ~bits;
    }
}

void kit_input_key(int scan_code, bool down) {
    if (is_key(scan_code)) set_code(scan_code, down);
}

void kit_input_pad(int button, bool down) {
    if (is_pad_button(button)) set_code(pad_code(button), down);
}

void kit_input_key_still_down(int scan_code) {
    if (is_key(scan_code)) kit_input.keys_held[key_index(scan_code)] = true;
}

void kit_input_pointer(int x, int y) {
    kit_input.pointer_x = x;
    kit_input.pointer_y = y;
}

void kit_input_wheel(int steps) { kit_input.wheel += steps; }

void kit_input_text(const char* utf8) {
    if (!kit_input.text_on || utf8 == nullptr) return;
    std::size_t have = std::strlen(kit_input.typed.data());
    const std::size_t adding = std::strlen(utf8);
    // Whole pieces only: a piece is one or a few characters, never cut.
    if (have + adding + 1 > kit_input.typed.size()) return;
    std::memcpy(kit_input.typed.data() + have, utf8, adding + 1);
}

void kit_input_text_on(bool on) {
    kit_input.text_on = on;
    if (!on) {
        kit_input.typed[0] = '\0';
        kit_input.snapshot_typed[0] = '\0';
    }
}

void kit_input_focus_lost() {
    kit_input.buttons_held = 0;
    kit_input.keys_held.fill(false);
}

bool kit_input_window_close() {
    if (!kit_input.close_taken) return false;
    kit_input.close_pending = true;
    return true;
}

bool kit_input_take_window_close(bool on) {
    kit_input.close_taken = on;
    if (on || !kit_input.close_pending) return false;
    kit_input.close_pending = false;
    return true;
}

void kit_input_frame_presented() {
    // Presses made before this frame was on screen were made at a frame that
    // has had its snapshot, or at none: they are not this frame's.
    kit_input.buttons_pressed = 0;
    kit_input.keys_pressed.fill(false);
    kit_input.snapshot_due = true;
}

bool kit_input_press_waiting() {
    // What the snapshot, taken now, would hold and the one before it did not:
    // a new press by kit_key_pressed's rule, and by kit_mouse_pressed's.
    if (!kit_input.snapshot_due) return false;
    if (((kit_input.buttons_held | kit_input.buttons_pressed) & ~kit_input.taken_buttons) != 0) return true;
    for (std::size_t i = 0; i < kit_input.keys_held.size(); ++i) {
        if ((kit_input.keys_held[i] || kit_input.keys_pressed[i]) && !kit_input.taken_keys[i]) return true;
    }
    return false;
}

void kit_input_take_snapshot() {
    if (!kit_input.snapshot_due) return;
    kit_input.snapshot_due = false;
    kit_input.snapshot_buttons = kit_input.buttons_held | kit_input.buttons_pressed;
    kit_input.previous_buttons = kit_input.taken_buttons;
    kit_input.taken_buttons = kit_input.snapshot_buttons;
    kit_input.previous_keys = kit_input.taken_keys;
    for (std::size_t i = 0; i < kit_input.snapshot_keys.size(); ++i) {
        kit_input.snapshot_keys[i] = kit_input.keys_held[i] || kit_input.keys_pressed[i];
    }
    kit_input.taken_keys = kit_input.snapshot_keys;
    kit_input.snapshot_typed = kit_input.typed;
    kit_input.typed[0] = '\0';
    kit_input.snapshot_close = kit_input.close_pending;
    kit_input.close_pending = false;
    kit_input.snapshot_press_x = kit_input.press_x;
    kit_input.snapshot_press_y = kit_input.press_y;
}

void kit_input_reset() {
    const int x = kit_input.pointer_x;
    const int y = kit_input.pointer_y;
    kit_input = KitInput{};
    kit_input.pointer_x = x;
    kit_input.pointer_y = y;
}

void kit_input_forget() {
    // The asking frame's snapshot stays what the next one is compared with:
    // a key held through the question and held again (the SDL kit's
    // auto-repeat makes it so without a new press) is no new press, so the
    // key that asked, still held while the question is answered, does not
    // ask again.
    const std::array<bool, KIT_INPUT_CODES> taken = kit_input.taken_keys;
    const int taken_buttons = kit_input.taken_buttons;
    const bool text_on = kit_input.text_on;
    const bool close_taken = kit_input.close_taken;
    const bool close_pending = kit_input.close_pending;
    kit_input_reset();
    kit_input.taken_keys = taken;
    kit_input.taken_buttons = taken_buttons;
    // Text typed meanwhile was the question's; taking text goes on.
    kit_input.text_on = text_on;
    // A window close is no input of the question's: a request taken while it
    // was open (it answered No) is the next frame's to answer.
    kit_input.close_taken = close_taken;
    kit_input.close_pending = close_pending;
    kit_input.snapshot_due = false;
}

int kit_mouse_buttons() { return kit_input.snapshot_buttons; }

int kit_mouse_press_pos(int button, int* x, int* y) {
    const std::size_t b = button == MOUSE_LEFT ? 0 : 1;
    if ((button != MOUSE_LEFT && button != MOUSE_RIGHT) || (kit_mouse_pressed() & button) == 0) return -1;
    if (x != nullptr) *x = kit_input.snapshot_press_x[b];
    if (y != nullptr) *y = kit_input.snapshot_press_y[b];
    return 0;
}

int kit_window_close_requested() { return kit_input.snapshot_close ? 1 : 0; }

int kit_mouse_pos(int* x, int* y) {
    if (x != nullptr) *x = kit_input.pointer_x;
    if (y != nullptr) *y = kit_input.pointer_y;
    return 0;
}

int kit_mouse_wheel(int clear) {
    const int turned = kit_input.wheel;
    if (clear != 0) kit_input.wheel = 0;
    return turned;
}

int kit_typed_text(char* out, int size) {
    if (out == nullptr || size < 1) return -1;
    const char* typed = kit_input.snapshot_typed.data();
    std::size_t n = std::strlen(typed);
    if (n > static_cast<std::size_t>(size - 1)) {
        n = static_cast<std::size_t>(size - 1);
        // Cut before a character that would not fit whole.
        while (n > 0 && (static_cast<unsigned char>(typed[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, typed, n);
    out[n] = '\0';
    return static_cast<int>(n);
}

int kit_key_down(int scan_code) { return is_key(scan_code) ? held_in_snapshot(scan_code) : 0; }

int kit_key_pressed(int scan_code) { return is_key(scan_code) ? pressed_in_snapshot(scan_code) : 0; }

int kit_pad_down(int button) { return is_pad_button(button) ? held_in_snapshot(pad_code(button)) : 0; }

int kit_pad_pressed(int button) { return is_pad_button(button) ? pressed_in_snapshot(pad_code(button)) : 0; }

int kit_mouse_pressed() { return kit_input.snapshot_buttons & ~kit_input.previous_buttons; }

int kit_forget_input() {
    kit_input_forget();
    return 0;
}

int kit_keys_pressed(int* codes, int size) {
    int count = 0;
    for (int code = 0; code < KIT_KEY_CODES && count < size; ++code) {
        if (kit_key_pressed(code) == 1) codes[count++] = code;
    }
    return count;
}
