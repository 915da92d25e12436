// Gamepads through SDL's game controller support: every pad plugged in,
// before the game starts or while it runs, reports its buttons to the input
// snapshot the two kits share, as if they were keys of their own. The left
// stick reports four buttons, held while it is pushed well over.
#include "kit/input_snapshot.h"
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <array>

namespace {

// Pushed beyond this (of 32767) a stick direction is held; it is let go
// only once the stick comes back under the lower mark, so a stick resting
// near the line does not flicker between held and not.
constexpr int STICK_PUSHED = 16000;
constexpr int STICK_BACK = 10000;
constexpr int MAX_PADS = 8;

struct OpenPad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    // What this pad holds, so that a pad pulled out lets go of it.
    std::array<bool, KIT_PAD_BUTTONS> held{};
};

std::array<OpenPad, MAX_PADS> pads;
bool pads_started = false;

OpenPad* pad_of(SDL_JoystickID id) {
    for (OpenPad& p : pads) {
        if (p.controller != nullptr && p.id == id) return &p;
    }
    return nullptr;
}

void report(OpenPad& p, int button, bool down) {
    if (button < 0 || button >= KIT_PAD_BUTTONS || p.held[static_cast<std::size_t>(button)] == down) return;
    p.held[static_cast<std::size_t>(button)] = down;
    kit_input_pad(button, down);
}

void open_pad(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (pad_of(id) != nullptr) return;
    for (OpenPad& p : pads) {
        if (p.controller != nullptr) continue;
        p.controller = SDL_GameControllerOpen(device_index);
        if (p.controller == nullptr) return;
        p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.controller));
        p.held.fill(false);
        return;
    }
}

void close_pad(OpenPad& p) {
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b) report(p, b, false);
    SDL_GameControllerClose(p.controller);
    p = OpenPad{};
}

// One axis of the left stick: its two directions.
void stick(OpenPad& p, int value, int minus, int plus) {
    const bool minus_held = p.held[static_cast<std::size_t>(minus)];
    const bool plus_held = p.held[static_cast<std::size_t>(plus)];
    report(p, minus, minus_held ? value < -STICK_BACK : value < -STICK_PUSHED);
    report(p, plus, plus_held ? value > STICK_BACK : value > STICK_PUSHED);
}

}  // namespace

void sdl_pads_start() {
    if (pads_started) return;
    // No pad support is no failure: the game is played with mouse and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    pads_started = true;
    // Pads already plugged in are also announced as added; opening them here
    // lets the first frame read them.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_pad(i);
}

void sdl_pads_end() {
    if (!pads_started) return;
    for (OpenPad& p : pads) {
        if (p.controller != nullptr) close_pad(p);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads_started = false;
}

bool sdl_pad_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open_pad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (OpenPad* p = pad_of(e.cdevice.which)) close_pad(*p);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (OpenPad* p = pad_of(e.cbutton.which)) report(*p, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (OpenPad* p = pad_of(e.caxis.which)) {
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick(*p, e.caxis.value, PAD_STICK_LEFT, PAD_STICK_RIGHT);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick(*p, e.caxis.value, PAD_STICK_UP, PAD_STICK_DOWN);
            }
            return true;
        default:
            return false;
    }
}

int sdl_pad_answer(const SDL_Event& e) {
    if (e.type != SDL_CONTROLLERBUTTONDOWN) return SDL_PAD_NOTHING;
    switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return SDL_PAD_CHOOSE;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return SDL_PAD_NO;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return SDL_PAD_MOVE_FOCUS;
        default: return SDL_PAD_NOTHING;
    }
}
