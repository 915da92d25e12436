// Life cycle, window, event pump and clock of the SDL kit.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <thread>

SdlKit sdl_kit;

namespace {

// Slices of a wait: short enough that a close or a tap is handled within a
// frame, long enough that a waiting screen does not hold a core.
constexpr std::chrono::milliseconds WAIT_SLICE{2};
// Heap that glibc keeps instead of giving it back (see kit_init).
constexpr int HEAP_KEPT_BYTES = 128 * 1024 * 1024;

const std::chrono::steady_clock::time_point clock_epoch = std::chrono::steady_clock::now();

// The recorder's clock (kit_sdl_use_virtual_clock): while on, kit_now_ms
// reads virtual_now_ms and only kit_wait_ms moves it. Atomic because a
// decoding thread may read the clock while the main thread waits.
std::atomic<bool> virtual_clock_on{false};
std::atomic<int> virtual_now_ms{0};

SDL_Renderer* create_renderer(SDL_Window* window) {
    // SDL_RENDER_DRIVER in the environment (the tests pin "software") is
    // honoured by SDL itself when the index is -1.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (r == nullptr) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

}  // namespace

int kit_set_window_title(const char* title) {
    if (title == nullptr) return -1;
    std::snprintf(sdl_kit.title, sizeof sdl_kit.title, "%s", title);
    if (sdl_kit.window != nullptr) SDL_SetWindowTitle(sdl_kit.window, sdl_kit.title);
    return 0;
}

int kit_set_windowed(int windowed) {
    sdl_kit.windowed = windowed != 0;
    return 0;
}

int kit_set_log_file(int /*enabled*/) {
    // The SDL kit never writes a log file; there is nothing to switch.
    return 0;
}

int kit_set_run_in_background(int enabled) {
    // SDL keeps pumping and drawing while the window is inactive; what could
    // stop the game is a full-screen window minimising itself on focus loss.
    if (enabled != 0) {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
    }
    return 0;
}

int kit_init() {
    if (sdl_kit.started) return 0;
    // The click that brings the window to the front is a click in the game
    // too: a player clicking the start button of a window in the background
    // expects it to start.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Presenting a frame takes and gives back several megabytes of heap. By
    // default glibc returns the top of the heap to the system after each
    // frame, so the next present grows it again and page-faults on every page
    // it writes: a third more processor time on an idle screen. Keep it.
    mallopt(M_TRIM_THRESHOLD, HEAP_KEPT_BYTES);
    // SDL's threads start on the process's default stack, which main has made
    // small (kit_set_thread_defaults); they use a few KiB of it, so
    // SDL_HINT_THREAD_STACK_SIZE is left alone.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "kit: cannot start SDL video: %s\n", SDL_GetError());
        return -1;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!sdl_kit.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl_kit.window = SDL_CreateWindow(sdl_kit.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      sdl_kit.width, sdl_kit.height, flags);
    if (sdl_kit.window == nullptr) {
        std::fprintf(stderr, "kit: cannot open the window: %s\n", SDL_GetError());
        SDL_Quit();
        return -1;
    }
    sdl_kit.renderer = create_renderer(sdl_kit.window);
    if (sdl_kit.renderer == nullptr) {
        std::fprintf(stderr, "kit: cannot create a renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(sdl_kit.window);
        sdl_kit.window = nullptr;
        SDL_Quit();
        return -1;
    }
    // A full-screen desktop window keeps the game's pixel grid, scaled; SDL
    // then also maps the pointer back to that grid.
    if (!sdl_kit.windowed) SDL_RenderSetLogicalSize(sdl_kit.renderer, sdl_kit.width, sdl_kit.height);
    sdl_kit.started = true;
    sdl_kit.closing = false;
    sdl_input_reset();
    sdl_text_start();
    sdl_sound_start();
    sdl_random_seed_from_clock();
    SDL_SetRenderDrawColor(sdl_kit.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_kit.renderer);
    return 0;
}

int kit_set_screen_mode(int width, int height, int /*depth*/, int /*refresh*/) {
    if (width <= 0 || height <= 0) return -1;
    sdl_kit.width = width;
    sdl_kit.height = height;
    if (sdl_kit.window != nullptr) {
        if (sdl_kit.windowed) {
            SDL_SetWindowSize(sdl_kit.window, width, height);
        } else {
            SDL_RenderSetLogicalSize(sdl_kit.renderer, width, height);
        }
    }
    return 0;
}

int kit_draw_to_back_buffer() {
    // The renderer always draws to its back buffer; kit_present shows it.
    return sdl_kit.started ? 0 : -1;
}

void sdl_pump_events() {
    if (!sdl_kit.started) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            sdl_kit.closing = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            sdl_kit.closing = true;
        } else {
            sdl_input_event(e);
        }
    }
    sdl_sound_sweep();
}

int kit_process_messages() {
    if (!sdl_kit.started) return -1;
    sdl_pump_events();
    sdl_input_take_snapshot();
    return sdl_kit.closing ? -1 : 0;
}

int kit_end() {
    if (!sdl_kit.started) return 0;
    sdl_sound_end();
    sdl_images_end();
    sdl_text_end();
    SDL_DestroyRenderer(sdl_kit.renderer);
    SDL_DestroyWindow(sdl_kit.window);
    sdl_kit.renderer = nullptr;
    sdl_kit.window = nullptr;
    sdl_kit.started = false;
    sdl_kit.closing = false;
    sdl_input_reset();
    SDL_Quit();
    return 0;
}

int kit_now_ms() {
    if (virtual_clock_on) return virtual_now_ms;
    auto elapsed = std::chrono::steady_clock::now() - clock_epoch;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void sdl_use_virtual_clock(bool on) {
    // Starts from the real clock's reading, so that times taken just before
    // the switch never lie in the future.
    if (on && !virtual_clock_on) virtual_now_ms = kit_now_ms();
    virtual_clock_on = on;
}

void sdl_sleep_pumping(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        sdl_pump_events();
        if (sdl_kit.closing) return;
        // Compared unrounded: cutting the time left to whole milliseconds
        // would end a wait up to a millisecond early.
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, WAIT_SLICE));
    }
}

int kit_wait_ms(int ms) {
    if (ms < 0) return -1;
    if (virtual_clock_on) {
        // No sleep: the wait is only the clock moving on. Events are still
        // pumped once, so a close request ends the loops as it would.
        virtual_now_ms += ms;
        sdl_pump_events();
        return 0;
    }
    if (!sdl_kit.started) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return 0;
    }
    sdl_sleep_pumping(ms);
    return 0;
}
