// Life cycle, window, event pump and clock of the SDL kit.
#include "kit/input_snapshot.h"
#include "kit/kit.h"
#include "kit/input_snapshot.h"
#include "kit/sdl_internal.h"
#include "kit/sdl_test_hooks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>

SdlKit sdl_kit;

namespace {

// Slices of a wait: short enough that a close is handled within a frame,
// long enough that a waiting screen does not hold a core. Input given during
// a slice loses nothing (the frame's snapshot takes it at the next message
// check), and a wait still ends at its time. With 2 ms slices, the pumping
// (several reads of the X connection per pump, 500 pumps a second) was half
// of what a battle screen at rest cost once its frames were no longer drawn
// again.
constexpr std::chrono::milliseconds WAIT_SLICE{8};
// Heap that glibc keeps instead of giving it back (see kit_init).
constexpr int HEAP_KEPT_BYTES = 128 * 1024 * 1024;

const std::chrono::steady_clock::time_point clock_epoch = std::chrono::steady_clock::now();

// The recorder's clock (kit_sdl_use_virtual_clock): while on, kit_now_ms
// reads virtual_now_ms and only kit_wait_ms moves it. Atomic because a
// decoding thread may read the clock while the main thread waits.
std::atomic<bool> virtual_clock_on{false};
std::atomic<int> virtual_now_ms{0};

// ---- the picture in a window of any size ----------------------------------
// The game draws a picture of sdl_kit.width x sdl_kit.height (1024 x 768)
// into a texture, and each present scales that texture into the window,
// centred with black bands, keeping its shape. Pointer positions come back
// from window points to the picture's pixels before the input sees them.
//
// Not SDL's own logical size: it converts pointer events by truncating, so a
// pointer in the band just left of or above the picture lands on column or
// row 0, a board cell; and smooth scaling would filter every 32-pixel tile
// on its own and seam the board between them. Scaling one finished picture
// has neither fault.

// The smallest window the player can make: at 640 x 480 the 16-pixel panel
// text is 10 pixels high and still reads; below it, it does not.
constexpr int MIN_WINDOW_W = 640;
constexpr int MIN_WINDOW_H = 480;
// Whole multiples (1x, 2x, ...) keep every pixel square and sharp. One is
// used while it is at least this share of the largest fit; past that the
// picture fills the window, smoothly scaled, rather than float in black.
constexpr double SHARP_FIT_SHARE = 0.9;

// Alt as the full-screen key reads it: SDL's modifier state, or our own
// record of the Alt keys (events pushed by the tests carry no modifiers).
bool alt_held = false;

}  // namespace

void kit_sdl_opening_size(int pic_w, int pic_h, const KitSdlScreenRoom& room, int asked_w, int asked_h, int min_w,
                          int min_h, int* w, int* h) {
    *w = pic_w;
    *h = pic_h;
    const int room_w = room.usable_w - room.left - room.right;
    const int room_h = room.usable_h - room.top - room.bottom;
    const bool known = room.known && room_w > 0 && room_h > 0;
    if (asked_w > 0 && asked_h > 0) {
        // The size the player left the window at, as long as the screen
        // still holds it.
        *w = std::max(known ? std::min(asked_w, room_w) : asked_w, min_w);
        *h = std::max(known ? std::min(asked_h, room_h) : asked_h, min_h);
        return;
    }
    if (!known || pic_w <= 0 || pic_h <= 0) return;
    const int whole = std::min(room_w / pic_w, room_h / pic_h);
    if (whole >= 1) {
        *w = pic_w * whole;
        *h = pic_h * whole;
        return;
    }
    // The largest of the picture's shape: bound by the width or the height.
    const long long rw = room_w;
    const long long rh = room_h;
    const bool width_bound = rw * pic_h <= rh * pic_w;
    *w = std::max(width_bound ? room_w : static_cast<int>(rh * pic_w / pic_h), min_w);
    *h = std::max(width_bound ? static_cast<int>(rw * pic_h / pic_w) : room_h, min_h);
}

namespace {

KitSdlPictureRect picture_rect(int out_w, int out_h, int pic_w, int pic_h) {
    KitSdlPictureRect r;
    if (out_w <= 0 || out_h <= 0 || pic_w <= 0 || pic_h <= 0) return r;
    const long long ow = out_w;
    const long long oh = out_h;
    const bool width_bound = ow * pic_h <= oh * pic_w;
    const int fit_w = width_bound ? out_w : static_cast<int>(oh * pic_w / pic_h);
    const int fit_h = width_bound ? static_cast<int>(ow * pic_h / pic_w) : out_h;
    const int whole = std::min(out_w / pic_w, out_h / pic_h);
    if (whole >= 1 && whole * pic_w >= SHARP_FIT_SHARE * fit_w) {
        r.w = whole * pic_w;
        r.h = whole * pic_h;
        r.sharp = 1;
    } else {
        r.w = fit_w;
        r.h = fit_h;
        r.sharp = 0;
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

// A point in the window (in window points, which a high-density display
// packs several output pixels into) to the picture's pixel under it; -1, -1
// in the bands and outside the window.
void window_to_picture(int win_w, int win_h, int out_w, int out_h, int x, int y, int& px, int& py) {
    px = -1;
    py = -1;
    if (win_w <= 0 || win_h <= 0 || x < 0 || y < 0 || x >= win_w || y >= win_h) return;
    const KitSdlPictureRect r = picture_rect(out_w, out_h, sdl_kit.width, sdl_kit.height);
    const long long ox = static_cast<long long>(x) * out_w / win_w;
    const long long oy = static_cast<long long>(y) * out_h / win_h;
    if (r.w <= 0 || ox < r.x || oy < r.y || ox >= r.x + r.w || oy >= r.y + r.h) return;
    px = static_cast<int>((ox - r.x) * sdl_kit.width / r.w);
    py = static_cast<int>((oy - r.y) * sdl_kit.height / r.h);
}

// The window's size in output pixels. Not SDL_GetRendererOutputSize: while
// the picture is the render target, that gives the picture's size.
void window_pixels(int& w, int& h) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(sdl_kit.window, &w, &h);
#else
    SDL_GetWindowSize(sdl_kit.window, &w, &h);
#endif
}

void map_pointer(int& x, int& y) {
    int win_w = 0;
    int win_h = 0;
    int out_w = 0;
    int out_h = 0;
    SDL_GetWindowSize(sdl_kit.window, &win_w, &win_h);
    window_pixels(out_w, out_h);
    window_to_picture(win_w, win_h, out_w, out_h, x, y, x, y);
}

// Pointer events carry window points; the game reads picture pixels.
void map_pointer_event(SDL_Event& e) {
    if (sdl_kit.picture == nullptr) return;
    if (e.type == SDL_MOUSEMOTION) map_pointer(e.motion.x, e.motion.y);
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) map_pointer(e.button.x, e.button.y);
}

// F11 or Alt+Enter. Both belong to the window: Enter also gives up an
// attack and cancels a selection, which going full screen must not do.
bool full_screen_key(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;
    const SDL_Scancode s = e.key.keysym.scancode;
    if (s == SDL_SCANCODE_F11) return true;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || alt_held;
    return alt && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER);
}

void note_alt(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const SDL_Scancode s = e.key.keysym.scancode;
        if (s == SDL_SCANCODE_LALT || s == SDL_SCANCODE_RALT) alt_held = e.type == SDL_KEYDOWN;
    }
    // Alt+Tab away: the Alt release goes to another window.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) alt_held = false;
}

void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(sdl_kit.window) & SDL_WINDOW_FULLSCREEN) != 0;
    // The desktop's own resolution: no mode switch, and the picture is
    // scaled into it like into any window.
    SDL_SetWindowFullscreen(sdl_kit.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    sdl_frame_window_stale();
}

// Events after which the window no longer shows the picture it was last
// given: uncovered, shown again, resized, out of full screen. Without them
// a screen at rest would leave the window blank or stretched.
void note_window_change(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        sdl_frame_picture_lost();
        sdl_frame_window_stale();
        return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            sdl_frame_window_stale();
            break;
        default:
            break;
    }
}

// The frame the window manager put around the window. Under X11 it says so
// in a property some time after the window is mapped, and SDL reads it from
// the event queue; until then the frame reads as none. A window that would
// then reach the screen's edge waits for it a little (at most 0.1 s, and
// only on a screen that the window nearly fills).
void read_frame(KitSdlScreenRoom& room) {
    constexpr int FRAME_WAIT_STEPS = 10;
    constexpr int FRAME_WAIT_STEP_MS = 10;
    constexpr int NEAR_EDGE_PIXELS = 64;
    for (int step = 0;; ++step) {
        SDL_PumpEvents();
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(sdl_kit.window, &top, &left, &bottom, &right) == 0) {
            room.top = top;
            room.left = left;
            room.bottom = bottom;
            room.right = right;
        }
        const bool framed = top + left + bottom + right > 0;
        int w = 0;
        int h = 0;
        kit_sdl_opening_size(sdl_kit.width, sdl_kit.height, room, sdl_kit.asked_w, sdl_kit.asked_h, MIN_WINDOW_W,
                             MIN_WINDOW_H, &w, &h);
        const bool near_edge = h > room.usable_h - NEAR_EDGE_PIXELS || w > room.usable_w - NEAR_EDGE_PIXELS;
        if (framed || !near_edge || step == FRAME_WAIT_STEPS) return;
        SDL_Delay(FRAME_WAIT_STEP_MS);
    }
}

// Centred in the usable area with its frame: SDL's own centring centres the
// client area alone, which puts a title bar above a full screen's top.
void place_window(int w, int h) {
    const int display = SDL_GetWindowDisplayIndex(sdl_kit.window);
    SDL_Rect usable{};
    KitSdlScreenRoom room;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) {
        SDL_SetWindowPosition(sdl_kit.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    room.known = true;
    room.usable_w = usable.w;
    room.usable_h = usable.h;
    read_frame(room);
    const int x = usable.x + room.left + std::max(0, (usable.w - room.left - room.right - w) / 2);
    const int y = usable.y + room.top + std::max(0, (usable.h - room.top - room.bottom - h) / 2);
    SDL_SetWindowPosition(sdl_kit.window, x, y);
}

// The window a game opens, and its frame, within the usable part of the
// screen (kit_sdl_opening_size says how). Before the window exists its frame
// is not known: kit_set_screen_mode, which the game calls once the window
// is there, chooses again with the frame the window manager gave it.
void opening_size(int& w, int& h) {
    KitSdlScreenRoom room;
    const int display = sdl_kit.window != nullptr ? SDL_GetWindowDisplayIndex(sdl_kit.window) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0) {
        room.known = true;
        room.usable_w = usable.w;
        room.usable_h = usable.h;
        if (sdl_kit.window != nullptr) read_frame(room);
    }
    kit_sdl_opening_size(sdl_kit.width, sdl_kit.height, room, sdl_kit.asked_w, sdl_kit.asked_h, MIN_WINDOW_W,
                         MIN_WINDOW_H, &w, &h);
}

// A renderer without render targets draws straight into the window at 1x;
// the game stays playable in a window of its own size.
void make_picture() {
    if (sdl_kit.picture != nullptr) SDL_DestroyTexture(sdl_kit.picture);
    // In the window's own pixel format: SDL's software renderer scales a
    // picture of another format smoothly only by converting all of it into
    // a new buffer first, which made a scaled present five to eleven times
    // slower.
    sdl_kit.picture = SDL_CreateTexture(sdl_kit.renderer, SDL_GetWindowPixelFormat(sdl_kit.window),
                                        SDL_TEXTUREACCESS_TARGET, sdl_kit.width, sdl_kit.height);
    if (sdl_kit.picture == nullptr) {
        sdl_kit.picture = SDL_CreateTexture(sdl_kit.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            sdl_kit.width, sdl_kit.height);
    }
    sdl_frame_picture_lost();
    sdl_frame_window_stale();
    if (sdl_kit.picture == nullptr) return;
    SDL_SetTextureBlendMode(sdl_kit.picture, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(sdl_kit.renderer, sdl_kit.picture);
}

// Whether this process can reach a graphics processor: a DRM render node
// (which every Mesa hardware driver and Nvidia's DRM module offer) or
// Nvidia's own control device.
bool graphics_processor_reachable() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return access("/dev/nvidiactl", R_OK | W_OK) == 0;
}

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

int kit_set_window_size(int width, int height) {
    if (width < 0 || height < 0) return -1;
    sdl_kit.asked_w = width;
    sdl_kit.asked_h = height;
    return 0;
}

int kit_window_state(int* windowed, int* width, int* height) {
    int mode = sdl_kit.windowed ? 1 : 0;
    int w = 0;
    int h = 0;
    if (sdl_kit.window != nullptr) {
        mode = (SDL_GetWindowFlags(sdl_kit.window) & SDL_WINDOW_FULLSCREEN) != 0 ? 0 : 1;
        if (mode == 1) SDL_GetWindowSize(sdl_kit.window, &w, &h);
    }
    if (windowed != nullptr) *windowed = mode;
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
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
    if (!graphics_processor_reachable()) {
        // Without a graphics processor, GL is Mesa's software rasteriser. It
        // loads LLVM (about 60 MB resident, and most of the start-up) and
        // presents slower than SDL's own software renderer at every window
        // size; and SDL would show even a software renderer's window through
        // GL unless told not to. SDL_RENDER_DRIVER and
        // SDL_FRAMEBUFFER_ACCELERATION in the environment still decide.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // SDL's threads start on the process's default stack, which main has made
    // small (kit_set_thread_defaults); they use a few KiB of it, so
    // SDL_HINT_THREAD_STACK_SIZE is left alone.
    // The window's close button sends only its window event, never the quit
    // that SDL would add for a last window: so a quit always comes from
    // outside the window (a signal, the display gone) and stays final, while
    // a close may be a request the screen answers (kit_take_window_close).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    sdl_x11_start();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "kit: cannot start SDL video: %s\n", SDL_GetError());
        sdl_x11_end();
        return -1;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!sdl_kit.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int open_w = 0;
    int open_h = 0;
    opening_size(open_w, open_h);
    sdl_kit.window = SDL_CreateWindow(sdl_kit.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, open_w,
                                      open_h, flags);
    if (sdl_kit.window == nullptr) {
        std::fprintf(stderr, "kit: cannot open the window: %s\n", SDL_GetError());
        SDL_Quit();
        sdl_x11_end();
        return -1;
    }
    // From here on another client may destroy the window under the game.
    sdl_x11_watch_window(sdl_kit.window);
    // The frame's list reaches the renderer all at once at the present: let
    // SDL queue it and run it in one go rather than call by call (its
    // default only when no renderer is named, and the kit names one).
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    sdl_kit.renderer = create_renderer(sdl_kit.window);
    if (sdl_kit.renderer == nullptr) {
        std::fprintf(stderr, "kit: cannot create a renderer: %s\n", SDL_GetError());
        sdl_x11_destroy_window(sdl_kit.window);
        sdl_kit.window = nullptr;
        SDL_Quit();
        sdl_x11_end();
        return -1;
    }
    SDL_SetWindowMinimumSize(sdl_kit.window, MIN_WINDOW_W, MIN_WINDOW_H);
    make_picture();
    alt_held = false;
    sdl_kit.started = true;
    sdl_kit.closing = false;
    sdl_input_reset();
    sdl_pads_start();
    sdl_text_start();
    sdl_sound_start();
    sdl_random_seed_from_clock();
    SDL_SetRenderDrawColor(sdl_kit.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_kit.renderer);
    sdl_frame_reset();
    return 0;
}

int kit_set_screen_mode(int width, int height, int /*depth*/, int /*refresh*/) {
    if (width <= 0 || height <= 0) return -1;
    sdl_kit.width = width;
    sdl_kit.height = height;
    if (sdl_kit.window != nullptr) {
        make_picture();
        int open_w = 0;
        int open_h = 0;
        opening_size(open_w, open_h);
        int now_w = 0;
        int now_h = 0;
        SDL_GetWindowSize(sdl_kit.window, &now_w, &now_h);
        // Only a window of another size is resized: under X11 SDL waits for
        // the window manager to change the size or place, in 10 ms naps up
        // to a time limit, and a call that changes nothing waits all of it.
        // Traced at start-up, the two calls slept about 0.2 s with the window
        // already right.
        if ((SDL_GetWindowFlags(sdl_kit.window) & SDL_WINDOW_FULLSCREEN) == 0 && (now_w != open_w || now_h != open_h)) {
            SDL_SetWindowSize(sdl_kit.window, open_w, open_h);
            place_window(open_w, open_h);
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
            if (!kit_input_window_close()) sdl_kit.closing = true;
        } else if (!sdl_window_event(e) && !sdl_pad_event(e)) {
            sdl_input_event(e);
        }
    }
    sdl_sound_sweep();
}

bool sdl_window_event(SDL_Event& e) {
    if (full_screen_key(e)) {
        toggle_full_screen();
        return true;
    }
    note_alt(e);
    note_window_change(e);
    map_pointer_event(e);
    return false;
}

int kit_process_messages() {
    if (!sdl_kit.started) return -1;
    sdl_pump_events();
    sdl_input_take_snapshot();
    return sdl_kit.closing ? -1 : 0;
}

int kit_take_window_close(int on) {
    if (kit_input_take_window_close(on != 0)) sdl_kit.closing = true;
    return 0;
}

int kit_let_window_close() {
    sdl_kit.closing = true;
    return 0;
}

int kit_end() {
    if (!sdl_kit.started) return 0;
    sdl_frame_reset();
    sdl_sound_end();
    sdl_pads_end();
    sdl_images_end();
    sdl_text_end();
    if (sdl_kit.picture != nullptr) SDL_DestroyTexture(sdl_kit.picture);
    sdl_kit.picture = nullptr;
    SDL_DestroyRenderer(sdl_kit.renderer);
    sdl_x11_destroy_window(sdl_kit.window);
    sdl_kit.renderer = nullptr;
    sdl_kit.window = nullptr;
    sdl_kit.started = false;
    sdl_kit.closing = false;
    sdl_input_reset();
    SDL_Quit();
    sdl_x11_end();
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

namespace {

// true when a press for the frame on screen ended it (on_press only).
bool sleep_pumping(int ms, bool on_press) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        sdl_pump_events();
        if (sdl_kit.closing) return false;
        if (on_press && kit_input_press_waiting()) return true;
        // Compared unrounded: cutting the time left to whole milliseconds
        // would end a wait up to a millisecond early.
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, WAIT_SLICE));
    }
}

}  // namespace

void sdl_sleep_pumping(int ms) { sleep_pumping(ms, false); }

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

int kit_wait_ms_or_press(int ms) {
    if (ms < 0) return -1;
    if (virtual_clock_on) {
        // The recorder's frames: a press waiting ends the wait before the
        // clock moves on, as it would end a real one at once.
        sdl_pump_events();
        if (kit_input_press_waiting()) return 1;
        virtual_now_ms += ms;
        return 0;
    }
    if (!sdl_kit.started) return kit_wait_ms(ms);
    return sleep_pumping(ms, true) ? 1 : 0;
}

void sdl_show_picture() {
    SDL_Renderer* r = sdl_kit.renderer;
    if (sdl_kit.picture == nullptr) {
        SDL_RenderPresent(r);
        return;
    }
    // The game's drawing state survives the copy: colour and blend mode
    // are the renderer's, not the target's.
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    Uint8 alpha = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha);
    SDL_GetRenderDrawBlendMode(r, &blend);
    SDL_SetRenderTarget(r, nullptr);
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(r, &out_w, &out_h);
    const KitSdlPictureRect p = picture_rect(out_w, out_h, sdl_kit.width, sdl_kit.height);
    // The bands beside a picture that does not fill the window are black;
    // a picture that fills it covers every pixel, and clearing under it
    // would cost a third of showing it.
    if (p.x != 0 || p.y != 0 || p.w != out_w || p.h != out_h) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    SDL_SetTextureScaleMode(sdl_kit.picture, p.sharp != 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect dst{p.x, p.y, p.w, p.h};
    SDL_RenderCopy(r, sdl_kit.picture, nullptr, &dst);
    SDL_RenderPresent(r);
    SDL_SetRenderTarget(r, sdl_kit.picture);
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    SDL_SetRenderDrawBlendMode(r, blend);
}

// ---- test hooks of the window (kit/sdl_test_hooks.h) -----------------------

KitSdlPictureRect kit_sdl_picture_rect(int out_w, int out_h) {
    return picture_rect(out_w, out_h, sdl_kit.width, sdl_kit.height);
}

void kit_sdl_window_to_game(int win_w, int win_h, int out_w, int out_h, int x, int y, int* gx, int* gy) {
    int px = -1;
    int py = -1;
    window_to_picture(win_w, win_h, out_w, out_h, x, y, px, py);
    if (gx != nullptr) *gx = px;
    if (gy != nullptr) *gy = py;
}

int kit_sdl_window_state(KitSdlWindowState* state) {
    if (!sdl_kit.started || state == nullptr) return -1;
    SDL_GetWindowSize(sdl_kit.window, &state->window_w, &state->window_h);
    window_pixels(state->output_w, state->output_h);
    SDL_GetWindowMinimumSize(sdl_kit.window, &state->min_w, &state->min_h);
    const Uint32 flags = SDL_GetWindowFlags(sdl_kit.window);
    state->full_screen = (flags & SDL_WINDOW_FULLSCREEN) != 0 ? 1 : 0;
    state->resizable = (flags & SDL_WINDOW_RESIZABLE) != 0 ? 1 : 0;
    return 0;
}

int kit_sdl_resize_window(int w, int h) {
    if (!sdl_kit.started) return -1;
    SDL_SetWindowSize(sdl_kit.window, w, h);
    sdl_frame_window_stale();
    return 0;
}

int kit_sdl_read_window_pixels(int x, int y, int w, int h, std::uint32_t* argb) {
    if (!sdl_kit.started || argb == nullptr || w <= 0 || h <= 0) return -1;
    SDL_SetRenderTarget(sdl_kit.renderer, nullptr);
    const SDL_Rect rect{x, y, w, h};
    const int result = SDL_RenderReadPixels(sdl_kit.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, argb, w * 4);
    SDL_SetRenderTarget(sdl_kit.renderer, sdl_kit.picture);
    return result == 0 ? 0 : -1;
}
