// The test hooks of kit/sdl_test_hooks.h.
#include "kit/sdl_test_hooks.h"

#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <SDL_image.h>

#include <cstdio>

// Lets a program reach the SDL kit through plain ints and pointers: pixels and counters come out,
// input goes in. Many of the functions only forward to their sdl_ counterpart, while others check
// their arguments first and turn the outcome into 0 or -1. Input takes two routes: the push
// functions fill a zeroed SDL_Event and queue it through push(), while the virtual pad's button
// and stick setters change the state of an SDL joystick. The pad functions share virtual_pad_id,
// so plugging must succeed before the others do anything but return -1.
int kit_sdl_read_pixels(int x, int y, int w, int h, std::uint32_t* argb) {
    if (sdl_kit.renderer == nullptr || argb == nullptr || w <= 0 || h <= 0) return -1;
    sdl_frame_flush();
    const SDL_Rect rect{x, y, w, h};
    // The pitch is in bytes, four to a pixel with no padding: a width of 10 gives rows 40 bytes
    // apart, so argb must have room for w * h values.
    return SDL_RenderReadPixels(sdl_kit.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, argb, w * 4) == 0 ? 0 : -1;
}

int kit_sdl_write_png(const char* path, int w, int h, const std::uint32_t* argb) {
    if (path == nullptr || argb == nullptr || w <= 0 || h <= 0) return -1;
    // The surface borrows the caller's pixels instead of copying them, so argb must stay valid
    // until the surface is freed, and freeing it leaves argb alone. The const_cast only satisfies
    // SDL's signature, as saving just reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return -1;
    // The result is kept so that the surface is freed whether or not the save worked.
    const int result = IMG_SavePNG(s, path);
    SDL_FreeSurface(s);
    return result == 0 ? 0 : -1;
}

long long kit_sdl_glyph_rasterisations() { return sdl_glyph_rasterisations(); }

long long kit_sdl_frames_presented() { return sdl_frames_presented(); }

long long kit_sdl_frames_rasterised() { return sdl_frames_rasterised(); }
long long kit_sdl_frames_rasterised_in_part() { return sdl_frames_rasterised_in_part(); }

void kit_sdl_set_font_family(const char* family) { sdl_set_font_family(family); }

int kit_sdl_sound_copy_playing(int handle, int copy) { return sdl_sound_copy_playing(handle, copy); }

int kit_sdl_sound_copy_heard_ms(int handle, int copy) { return sdl_sound_copy_heard_ms(handle, copy); }

int kit_sdl_sound_mix_volume(int handle) { return sdl_sound_mix_volume(handle); }

long long kit_sdl_sound_decode_whole(const char* path) { return sdl_sound_decode_whole(path); }

int kit_sdl_sound_files_held() { return sdl_sound_files_held(); }

void kit_sdl_use_virtual_clock(bool on) { sdl_use_virtual_clock(on); }

namespace {

void (*present_hook)(void*) = nullptr;
// Handed back to the hook untouched and never owned here; what it points to must live until the
// hook is replaced or removed.
void* present_hook_user = nullptr;

}  // namespace

void kit_sdl_on_present(void (*hook)(void* user), void* user) {
    present_hook = hook;
    present_hook_user = user;
}

void sdl_call_present_hook() {
    if (present_hook != nullptr) present_hook(present_hook_user);
}

namespace {

// SDL_PushEvent copies the event, so callers can pass a local. It returns 1 when queued, 0 when an
// event filter dropped it and a negative value on error; the last two both become -1.
int push(SDL_Event& e) { return SDL_PushEvent(&e) == 1 ? 0 : -1; }

}  // namespace

// Searches SDL's scancodes for the first one that sdl_pc_scan_code maps to scan_code, so the event
// carries SDL's own code.
int kit_sdl_push_key(int scan_code, bool down) {
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const auto code = static_cast<SDL_Scancode>(s);
        // A scan_code of 0 matches nothing, whatever the mapping returns, so the loop runs out and
        // the result is -1.
        if (scan_code == 0 || sdl_pc_scan_code(code) != scan_code) continue;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        return push(e);
    }
    return -1;
}

int kit_sdl_push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Longer text is cut to fit the event's fixed array, terminator included, and is still pushed.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return push(e);
}

int kit_sdl_push_mouse_button(int button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The value is compared whole, so one call carries one button; both bits set together match
    // neither branch.
    if (button == MOUSE_LEFT) {
        e.button.button = SDL_BUTTON_LEFT;
    } else if (button == MOUSE_RIGHT) {
        e.button.button = SDL_BUTTON_RIGHT;
    } else {
        return -1;
    }
    e.button.x = x;
    e.button.y = y;
    return push(e);
}

int kit_sdl_push_mouse_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return push(e);
}

int kit_sdl_push_wheel(int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(e);
}

int kit_sdl_push_window_exposed() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    // Without a window the event still goes out, with window ID 0.
    e.window.windowID = sdl_kit.window != nullptr ? SDL_GetWindowID(sdl_kit.window) : 0;
    return push(e);
}

int kit_sdl_push_render_targets_reset() {
    SDL_Event e{};
    e.type = SDL_RENDER_TARGETS_RESET;
    return push(e);
}

int kit_sdl_push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return push(e);
}

int kit_sdl_push_window_close() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = sdl_kit.window != nullptr ? SDL_GetWindowID(sdl_kit.window) : 0;
    return push(e);
}

int kit_sdl_movie_counts(int handle, KitSdlMovieCounts* counts) {
    SdlMovie* movie = sdl_image_movie(handle);
    if (movie == nullptr || counts == nullptr) return -1;
    sdl_movie_counts(*movie, *counts);
    return 0;
}

int kit_sdl_movie_decode_all(const char* path, KitSdlMovieDecoded* result) {
    if (result == nullptr) return -1;
    return sdl_movie_decode_all(path, *result) ? 0 : -1;
}

int kit_sdl_movie_each_frame(const char* path, void (*seen)(void* user, long long frame, const std::uint32_t* argb),
                             void* user, int* w, int* h) {
    // Checked before the call because *w and *h are passed on as references.
    if (seen == nullptr || w == nullptr || h == nullptr) return -1;
    return sdl_movie_each_frame(path, seen, user, *w, *h) ? 0 : -1;
}

void kit_sdl_seed_random(unsigned seed) { sdl_random_seed(seed); }

namespace {

// The virtual pad by its instance: kit_end closes every joystick, and a
// pointer kept across it would point at nothing.
SDL_JoystickID virtual_pad_id = -1;

// Looks the pad up afresh on each call. SDL finds only joysticks that are open, so once the pad
// has been closed elsewhere this gives nullptr and a new one can be plugged in.
SDL_Joystick* virtual_pad() { return virtual_pad_id < 0 ? nullptr : SDL_JoystickFromInstanceID(virtual_pad_id); }

}  // namespace

int kit_sdl_plug_virtual_pad() {
    if (virtual_pad() != nullptr) return 0;
    // SDL drops a pad's input while no window of the program has the focus,
    // and a headless window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // This is a device index, which can shift as devices come and go; it serves only to open the
    // pad, and the lasting instance ID is kept instead.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return -1;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (j == nullptr) return -1;
    virtual_pad_id = SDL_JoystickInstanceID(j);
    // The kit opens the pad when it hears of it; its first button must not
    // come before that.
    sdl_pump_events();
    return 0;
}

int kit_sdl_virtual_pad_button(int button, bool down) {
    SDL_Joystick* j = virtual_pad();
    if (j == nullptr || button < 0 || button > PAD_RIGHT) return -1;
    // Sets the held state, which SDL turns into an event at its next joystick update; a press and
    // release before that update cancel out.
    return SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED) == 0 ? 0 : -1;
}

int kit_sdl_push_pad_button(int button, bool down) {
    if (virtual_pad() == nullptr || button < 0 || button > PAD_RIGHT) return -1;
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = virtual_pad_id;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return push(e);
}

int kit_sdl_virtual_pad_stick(int x, int y) {
    SDL_Joystick* j = virtual_pad();
    if (j == nullptr) return -1;
    // Limits before narrowing: 40000 becomes 32767, where a bare cast to Sint16 would wrap to
    // -25536.
    const auto clamp = [](int v) { return static_cast<Sint16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    if (SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, clamp(x)) != 0) return -1;
    return SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, clamp(y)) == 0 ? 0 : -1;
}

int kit_sdl_unplug_virtual_pad() {
    SDL_Joystick* j = virtual_pad();
    if (j == nullptr) return -1;
    SDL_JoystickClose(j);
    const SDL_JoystickID id = virtual_pad_id;
    // Forgotten before the detach is tried, so the pad counts as unplugged even if that fails.
    virtual_pad_id = -1;
    // Detaching needs the current device index, so the list is searched for the saved ID, which
    // SDL reports for closed devices too.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0 ? 0 : -1;
    }
    return -1;
}
