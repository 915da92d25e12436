// Mouse and keyboard: SDL's events reported to the input snapshot the two
// kits share (kit/common_input.cpp), which answers the reads of kit.h.
#include "kit/input_snapshot.h"
#include "kit/kit.h"
#include "kit/sdl_internal.h"

// Translates SDL's key, text, mouse, wheel and focus events into calls on the shared input
// snapshot, and keeps no state of its own. Each event enters through sdl_input_event, which turns
// a key into its PC scan code and a mouse button into a kit bit before passing it on. Pointer
// positions are forwarded as they stand, so sdl_window_event must already have moved them from
// window pixels into the picture. The reset, forget, present and snapshot calls go straight
// through, while kit_text_input switches SDL's text events as well as the kit's.
int sdl_pc_scan_code(SDL_Scancode s) {
    // F1 to F10 are consecutive in both numberings, so an offset is enough: F3 gives 59 + 2 = 61.
    // F11 and F12 break the run at 87 and 88 and are listed below.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return 59 + (s - SDL_SCANCODE_F1);
    // The digit 5 gives 2 + 4 = 6.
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
        // From here on the codes are those of the extended keys: the code of the key sharing the
        // same base number, plus 0x80. Keypad Enter is Return's 28 (0x1C) + 0x80 = 0x9C, and Up is
        // keypad 8's 72 (0x48) + 0x80 = 0xC8. The added bit keeps the two keys of such a pair
        // apart.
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

// Buttons other than left and right give 0, so their events still move the pointer but name no
// button.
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
            // The scan code is the key's physical place, not its letter, so the result does not
            // change with the keyboard layout.
            const int code = sdl_pc_scan_code(e.key.keysym.scancode);
            // A key without a PC code is dropped here, press and release alike.
            if (code == 0) break;
            // Auto-repeat is no new press.
            if (e.type == SDL_KEYDOWN && e.key.repeat != 0) {
                kit_input_key_still_down(code);
            } else {
                // Takes first presses and all releases; the flag is true for a press.
                kit_input_key(code, e.type == SDL_KEYDOWN);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // The text is UTF-8 held inside the event itself, so the pointer is good only as long
            // as the event is.
            kit_input_text(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The position goes first, so that the click belongs to where it happened and not to
            // the last motion reported.
            kit_input_pointer(e.button.x, e.button.y);
            kit_input_buttons(button_bit(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            kit_input_pointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            // With a flipped wheel SDL reports the opposite sign, so -1 becomes 1 here and both
            // settings scroll alike. Sideways movement (wheel.x) is not reported.
            kit_input_wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) kit_input_focus_lost();
            break;
        default:
            break;
    }
}

void sdl_input_reset() { kit_input_reset(); }

void sdl_input_forget() { kit_input_forget(); }

void sdl_input_frame_presented() { kit_input_frame_presented(); }

// Comes after the pending events have gone through sdl_input_event, so that the snapshot can
// include them.
void sdl_input_take_snapshot() { kit_input_take_snapshot(); }

int kit_text_input(int on) {
    // SDL takes text from the start on desktops; the kit says what it keeps.
    if (on != 0) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    // Told on every call, even when SDL was already in that state; any value but 0 counts as on.
    kit_input_text_on(on != 0);
    // SDL's two calls return no result, so there is no failure to pass on.
    return 0;
}
