// Mouse and keyboard, read as a snapshot per frame (the rule is stated in
// kit.h). SDL delivers a short tap's press and release in the same batch of
// events, so a screen that reads its input every 60 or 100 ms would never see
// a quick click as down; each button and key therefore also remembers a press
// made while the frame on screen was showing, and the frame's snapshot counts
// it as held.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <array>

namespace {

// Scan codes of the PC keyboard (set 1); keys of the extended set carry
// 0x80, as DirectInput numbers them.
constexpr int KEY_CODES = 256;

struct InputState {
    // What the events say now.
    int buttons_held = 0;
    int buttons_pressed = 0;  // pressed since the last kit_present
    int mouse_x = 0;
    int mouse_y = 0;
    int wheel = 0;
    std::array<bool, KEY_CODES> key_held{};
    std::array<bool, KEY_CODES> key_pressed{};  // pressed since the last kit_present
    // What every read of the frame sees.
    int snapshot_buttons = 0;
    std::array<bool, KEY_CODES> snapshot_keys{};
    // A frame has been presented since the snapshot was taken (and at the
    // start): the next kit_process_messages takes a new one.
    bool snapshot_due = true;
};

InputState input;

}  // namespace

int sdl_pc_scan_code(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return 59 + (s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return 2 + (s - SDL_SCANCODE_1);
    switch (s) {
        case SDL_SCANCODE_ESCAPE: return 1;
        case SDL_SCANCODE_0: return 11;
        case SDL_SCANCODE_MINUS: return 12;
        case SDL_SCANCODE_EQUALS: return 13;
        case SDL_SCANCODE_BACKSPACE: return 14;
        case SDL_SCANCODE_TAB: return 15;
        case SDL_SCANCODE_Q: return 16;
        case SDL_SCANCODE_W: return 17;
        case SDL_SCANCODE_E: return 18;
        case SDL_SCANCODE_R: return 19;
        case SDL_SCANCODE_T: return 20;
        case SDL_SCANCODE_Y: return 21;
        case SDL_SCANCODE_U: return 22;
        case SDL_SCANCODE_I: return 23;
        case SDL_SCANCODE_O: return 24;
        case SDL_SCANCODE_P: return 25;
        case SDL_SCANCODE_LEFTBRACKET: return 26;
        case SDL_SCANCODE_RIGHTBRACKET: return 27;
        case SDL_SCANCODE_RETURN: return 28;
        case SDL_SCANCODE_LCTRL: return 29;
        case SDL_SCANCODE_A: return 30;
        case SDL_SCANCODE_S: return 31;
        case SDL_SCANCODE_D: return 32;
        case SDL_SCANCODE_F: return 33;
        case SDL_SCANCODE_G: return 34;
        case SDL_SCANCODE_H: return 35;
        case SDL_SCANCODE_J: return 36;
        case SDL_SCANCODE_K: return 37;
        case SDL_SCANCODE_L: return 38;
        case SDL_SCANCODE_SEMICOLON: return 39;
        case SDL_SCANCODE_APOSTROPHE: return 40;
        case SDL_SCANCODE_GRAVE: return 41;
        case SDL_SCANCODE_LSHIFT: return 42;
        case SDL_SCANCODE_BACKSLASH: return 43;
        case SDL_SCANCODE_Z: return 44;
        case SDL_SCANCODE_X: return 45;
        case SDL_SCANCODE_C: return 46;
        case SDL_SCANCODE_V: return 47;
        case SDL_SCANCODE_B: return 48;
        case SDL_SCANCODE_N: return 49;
        case SDL_SCANCODE_M: return 50;
        case SDL_SCANCODE_COMMA: return 51;
        case SDL_SCANCODE_PERIOD: return 52;
        case SDL_SCANCODE_SLASH: return 53;
        case SDL_SCANCODE_RSHIFT: return 54;
        case SDL_SCANCODE_KP_MULTIPLY: return 55;
        case SDL_SCANCODE_LALT: return 56;
        case SDL_SCANCODE_SPACE: return 57;
        case SDL_SCANCODE_CAPSLOCK: return 58;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
        case SDL_SCANCODE_SCROLLLOCK: return 70;
        case SDL_SCANCODE_KP_7: return 71;
        case SDL_SCANCODE_KP_8: return 72;
        case SDL_SCANCODE_KP_9: return 73;
        case SDL_SCANCODE_KP_MINUS: return 74;
        case SDL_SCANCODE_KP_4: return 75;
        case SDL_SCANCODE_KP_5: return 76;
        case SDL_SCANCODE_KP_6: return 77;
        case SDL_SCANCODE_KP_PLUS: return 78;
        case SDL_SCANCODE_KP_1: return 79;
        case SDL_SCANCODE_KP_2: return 80;
        case SDL_SCANCODE_KP_3: return 81;
        case SDL_SCANCODE_KP_0: return 82;
        case SDL_SCANCODE_KP_PERIOD: return 83;
        case SDL_SCANCODE_F11: return 87;
        case SDL_SCANCODE_F12: return 88;
        case SDL_SCANCODE_KP_ENTER: return 0x9C;
        case SDL_SCANCODE_RCTRL: return 0x9D;
        case SDL_SCANCODE_KP_DIVIDE: return 0xB5;
        case SDL_SCANCODE_RALT: return 0xB8;
        case SDL_SCANCODE_HOME: return 0xC7;
        case SDL_SCANCODE_UP: return 0xC8;
        case SDL_SCANCODE_PAGEUP: return 0xC9;
        case SDL_SCANCODE_LEFT: return 0xCB;
        case SDL_SCANCODE_RIGHT: return 0xCD;
        case SDL_SCANCODE_END: return 0xCF;
        case SDL_SCANCODE_DOWN: return 0xD0;
        case SDL_SCANCODE_PAGEDOWN: return 0xD1;
        case SDL_SCANCODE_INSERT: return 0xD2;
        case SDL_SCANCODE_DELETE: return 0xD3;
        default: return 0;
    }
}

namespace {

int button_bit(Uint8 sdl_button) {
    if (sdl_button == SDL_BUTTON_LEFT) return MOUSE_LEFT;
    if (sdl_button == SDL_BUTTON_RIGHT) return MOUSE_RIGHT;
    return 0;
}

}  // namespace

void sdl_input_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = sdl_pc_scan_code(e.key.keysym.scancode);
            if (code == 0) break;
            const bool down = e.type == SDL_KEYDOWN;
            // Auto-repeat is not a new press.
            if (down && e.key.repeat == 0) input.key_pressed[static_cast<std::size_t>(code)] = true;
            input.key_held[static_cast<std::size_t>(code)] = down;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int bit = button_bit(e.button.button);
            input.mouse_x = e.button.x;
            input.mouse_y = e.button.y;
            if (bit == 0) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                input.buttons_held |= bit;
                input.buttons_pressed |= bit;
            } else {
                input.buttons_held &= ~bit;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            input.mouse_x = e.motion.x;
            input.mouse_y = e.motion.y;
            break;
        case SDL_MOUSEWHEEL: {
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            input.wheel += steps;
            break;
        }
        case SDL_WINDOWEVENT:
            // Focus gone: the releases will be seen by another window.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.buttons_held = 0;
                input.key_held.fill(false);
            }
            break;
        default:
            break;
    }
}

void sdl_input_reset() {
    // The pointer stays where it is: no event may come to say so again.
    InputState fresh;
    fresh.mouse_x = input.mouse_x;
    fresh.mouse_y = input.mouse_y;
    input = fresh;
}

void sdl_input_forget() {
    sdl_input_reset();
    // The frame that asked goes on reading this empty snapshot; the next one
    // comes with the next presented frame.
    input.snapshot_due = false;
}

void sdl_input_frame_presented() {
    // Presses made before this frame was on screen were made at a frame that
    // has had its snapshot, or at none: they are not this frame's.
    input.buttons_pressed = 0;
    input.key_pressed.fill(false);
    input.snapshot_due = true;
}

void sdl_input_take_snapshot() {
    if (!input.snapshot_due) return;
    input.snapshot_due = false;
    input.snapshot_buttons = input.buttons_held | input.buttons_pressed;
    for (std::size_t i = 0; i < input.snapshot_keys.size(); ++i) {
        input.snapshot_keys[i] = input.key_held[i] || input.key_pressed[i];
    }
}

int kit_mouse_buttons() { return input.snapshot_buttons; }

int kit_mouse_pos(int* x, int* y) {
    if (x != nullptr) *x = input.mouse_x;
    if (y != nullptr) *y = input.mouse_y;
    return 0;
}

int kit_mouse_wheel(int clear) {
    const int result = input.wheel;
    if (clear != 0) input.wheel = 0;
    return result;
}

int kit_key_down(int scan_code) {
    if (scan_code < 0 || scan_code >= KEY_CODES) return 0;
    return input.snapshot_keys[static_cast<std::size_t>(scan_code)] ? 1 : 0;
}
