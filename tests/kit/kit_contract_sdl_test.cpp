// The kit's contract on the SDL kit, headless (the same tests run on the test
// double in tests/kit_contract_fake_test.cpp).
#include "tests/contract/kit_contract.h"

#include "kit/kit.h"
#include "kit/sdl_test_hooks.h"
#include "tests/kit/movie_clips.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

// Where the pointer was last given: a button event carries its place.
int pointer_x = 5;
int pointer_y = 5;

bool start_sdl() {
    pointer_x = 5;
    pointer_y = 5;
    // As SdlKitTest: headless drivers, and no real display within reach.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    kit_set_window_title("kit contract");
    kit_set_windowed(1);
    if (kit_init() != 0) return false;
    if (kit_set_screen_mode(WIDTH, HEIGHT, 32, 60) != 0 || kit_draw_to_back_buffer() != 0) {
        kit_end();
        return false;
    }
    return true;
}

// Pixels boiled down (FNV-1a) so that a failure prints two short numbers,
// not three megabytes.
std::string digest(const std::vector<std::uint32_t>& px) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t p : px) {
        h = (h ^ (p & 0xFFFFFFu)) * 0x100000001b3ull;
    }
    return std::to_string(h);
}

// The whole back buffer: the frame drawn so far.
std::string sdl_frame() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(WIDTH) * HEIGHT);
    if (kit_sdl_read_pixels(0, 0, WIDTH, HEIGHT, px.data()) != 0) return "unreadable";
    return digest(px);
}

// The window's own pixels. The dummy display opens the window at the
// picture's size, so the two compare pixel for pixel.
std::string sdl_shown() {
    KitSdlWindowState window;
    if (kit_sdl_window_state(&window) != 0 || window.output_w != WIDTH || window.output_h != HEIGHT) {
        return "a window not of the picture's size";
    }
    std::vector<std::uint32_t> px(static_cast<std::size_t>(WIDTH) * HEIGHT);
    if (kit_sdl_read_window_pixels(0, 0, WIDTH, HEIGHT, px.data()) != 0) return "unreadable";
    return digest(px);
}

// Two seconds of eight frames, made once per test run (see movie_clips.h).
std::string sdl_movie() { return movie_clip_path("m420.ogv"); }

// Through SDL's own event queue, as the platform hands the kit a player's
// input.
void give_sdl_button(int bit, bool down) {
    if (kit_sdl_push_mouse_button(bit, down, pointer_x, pointer_y) != 0) ADD_FAILURE() << "cannot push button " << bit;
}

void give_sdl_pointer(int x, int y) {
    pointer_x = x;
    pointer_y = y;
    if (kit_sdl_push_mouse_motion(x, y) != 0) ADD_FAILURE() << "cannot push motion";
}

void give_sdl_close() {
    if (kit_sdl_push_window_close() != 0) ADD_FAILURE() << "cannot push a window close";
}

void give_sdl_quit() {
    if (kit_sdl_push_quit() != 0) ADD_FAILURE() << "cannot push a quit";
}

void give_sdl_key(int scan_code, bool down) {
    if (kit_sdl_push_key(scan_code, down) != 0) ADD_FAILURE() << "cannot push key " << scan_code;
}

// A virtual pad, plugged in before its first button; its buttons pushed
// onto SDL's queue like the keys.
bool give_sdl_pad(int button, bool down) {
    if (kit_sdl_plug_virtual_pad() != 0) return false;
    if (kit_sdl_push_pad_button(button, down) != 0) ADD_FAILURE() << "cannot push pad button " << button;
    return true;
}

void give_sdl_text(const char* text) {
    if (kit_sdl_push_text(text) != 0) ADD_FAILURE() << "cannot push text " << text;
}

const KitContractSetup SDL_KIT{"sdl_kit",        start_sdl,       sdl_frame,        sdl_shown,
                               kit_sdl_frames_presented, sdl_movie, give_sdl_button, give_sdl_key,
                               give_sdl_pad,     give_sdl_text,   give_sdl_pointer, give_sdl_close,
                               give_sdl_quit};

}  // namespace

INSTANTIATE_TEST_SUITE_P(SdlKit, KitContract, testing::Values(&SDL_KIT));
