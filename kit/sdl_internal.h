// What the SDL kit's files share among themselves; nothing outside kit/
// includes this. Each family keeps its own tables private in its own file
// and offers the window file a start and an end, so that kit_init and
// kit_end bring the whole kit up and down in one order, and a second
// kit_init after kit_end starts from a clean slate (the kit tests rely on
// that).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

// The window and its renderer, and the settings made before kit_init.
struct SdlKit {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool started = false;
    // Once the window has been asked to close, it stays so: every frame loop
    // up to the main routine must see -1, however many times it asks.
    bool closing = false;
    bool windowed = true;
    // kit_set_window_size: the window's size to open at, 0 x 0 for the
    // kit's own choice.
    int asked_w = 0;
    int asked_h = 0;
    int width = 1024;
    int height = 768;
    char title[256] = "";
    // The game draws into this texture of width x height, whatever the
    // window's size; kit_present scales it into the window.
    SDL_Texture* picture = nullptr;
};

extern SdlKit sdl_kit;  // sdl_window.cpp

// Drains SDL's event queue: input goes to the input state, a close request
// sets sdl_kit.closing. Main thread only (SDL delivers events there).
void sdl_pump_events();
// Sleeps up to ms milliseconds in short slices, pumping events, and returns
// early once the window is closing.
void sdl_sleep_pumping(int ms);
// The recorder's virtual clock (kit_sdl_use_virtual_clock).
void sdl_use_virtual_clock(bool on);
// Shows the game's picture: scaled into the window, letterboxed, then
// presented. Drawing goes on into the picture afterwards. Only through
// sdl_frame_present, which knows whether the picture is whole.
void sdl_show_picture();
// The window's own share of an event, before anyone else sees it: the full
// screen keys (true: the event is used up) and the pointer moved from window
// pixels into the game's picture. For every loop that reads SDL's events.
bool sdl_window_event(SDL_Event& e);

// sdl_draw.cpp: the frame's list of drawing. Drawing calls add to it;
// nothing reaches the picture until the list is rasterised, at a present or
// a flush. Main thread.
// A clear in the given colour: the frame's list starts again from it.
void sdl_frame_clear(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// A filled rectangle, blended when alpha is below 255.
void sdl_frame_fill(const SDL_Rect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                    std::uint8_t alpha);
void sdl_frame_outline(const SDL_Rect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// A texture copied as SDL_RenderCopy copies it (nullptr: the whole texture,
// the whole picture), blended (SDL_BLENDMODE_BLEND) or not (any other mode).
void sdl_frame_copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst, SDL_BlendMode blend);
// A glyph's white ink in a colour (0x00RRGGBB).
void sdl_frame_glyph(SDL_Texture* texture, const SDL_Rect& dst, std::uint32_t color);
// Rasterises what the list holds and the picture does not yet: before the
// picture's pixels are read.
void sdl_frame_flush();
// Before a texture's pixels change or it is destroyed (nullptr: any texture
// may): what was drawn with it so far is rasterised with its old pixels, and
// no earlier list counts as the same picture any more.
void sdl_frame_texture_changing(SDL_Texture* texture);
// The window must be shown the picture again (exposed, resized, full screen).
void sdl_frame_window_stale();
// The picture's pixels are gone (its target was reset, or made anew).
void sdl_frame_picture_lost();
// kit_present's showing, and the question's: rasterises and shows the frame
// unless it is the picture on screen and the window still shows it.
void sdl_frame_present();
// kit_init and kit_end: no list, nothing on screen.
void sdl_frame_reset();
// For the test hooks: frames shown in the window, and frames whose list was
// rasterised, since the program started.
long long sdl_frames_presented();
long long sdl_frames_rasterised();
long long sdl_frames_rasterised_in_part();

// sdl_test_hooks.cpp
// Runs the present hook, if one is set; kit_present calls it while the back
// buffer still holds the frame.
void sdl_call_present_hook();

// sdl_input.cpp
// The PC keyboard (set 1) scan code of an SDL key, 0 for a key without one.
int sdl_pc_scan_code(SDL_Scancode s);
void sdl_input_event(const SDL_Event& event);
// Forgets every held and tapped button and key, the snapshot and the wheel
// (kit_init and kit_end).
void sdl_input_reset();
// The same after the question: input given to it belongs to it. A button or
// key still down when it closes counts again only once pressed anew, and the
// frame that asked reads nothing more.
void sdl_input_forget();
// kit_present: a new frame is on screen; presses count for it from now on.
void sdl_input_frame_presented();
// kit_process_messages, after pumping: the frame's snapshot, taken once per
// presented frame.
void sdl_input_take_snapshot();

// sdl_pad.cpp
// Opens SDL's game controller support and every pad already plugged in (kit_init);
// closes them (kit_end). A machine without it has no pads, and that is all.
void sdl_pads_start();
void sdl_pads_end();
// A pad's event (plugged in, pulled out, a button, the left stick) reported
// to the input snapshot: true when it was one.
bool sdl_pad_event(const SDL_Event& e);
// What a pad's button means to the question: choose the focused answer (A,
// Start), answer No (B, Back), move the focus (left, right, shoulders).
constexpr int SDL_PAD_NOTHING = 0;
constexpr int SDL_PAD_CHOOSE = 1;
constexpr int SDL_PAD_NO = 2;
constexpr int SDL_PAD_MOVE_FOCUS = 3;
int sdl_pad_answer(const SDL_Event& e);

// sdl_text.cpp
void sdl_text_start();
void sdl_text_end();
// How many glyphs have been rasterised since the program started (for the
// test hooks: a frame drawn twice must not raise it).
long long sdl_glyph_rasterisations();
// The font family the next kit_init looks for (for the test hooks).
void sdl_set_font_family(const char* family);
// The size and style in force, so that the question can draw its own text
// and give the game's settings back.
int sdl_text_size();
int sdl_text_style();

// sdl_image.cpp
void sdl_images_end();
struct SdlMovie;
// The movie an image handle shows; nullptr for a still image or an invalid
// handle.
SdlMovie* sdl_image_movie(int handle);

// sdl_movie.cpp
// Adds the movies' sound to the mixer's output from then on (a post-mix
// effect, until the mixer closes). Right after the mixer opens; false when
// it cannot.
bool sdl_movie_sound_attach();
// True for an Ogg file: no still-image format starts that way, so the image
// loader hands it to the movie.
bool sdl_movie_file(const char* path);
// Opens an Ogg Theora movie and starts decoding it ahead on a thread of its
// own; `w` and `h` receive the size of its picture. nullptr for a file
// without a Theora stream or with broken headers. Releasing the last pointer
// stops and frees everything, its texture included.
std::shared_ptr<SdlMovie> sdl_movie_open(const char* path, int& w, int& h);
// Uploads the picture due by the movie's clock into the movie's texture, if
// it is not there yet, and gives that texture: nullptr until the first
// picture has come, when the movie shows black. Main thread (it renders).
SDL_Texture* sdl_movie_show_current(SdlMovie& movie);
// For the test hooks of kit/sdl_test_hooks.h, which say what they fill.
struct KitSdlMovieCounts;
struct KitSdlMovieDecoded;
void sdl_movie_counts(SdlMovie& movie, KitSdlMovieCounts& counts);
// Decodes a whole movie file on the calling thread with no clock. False for
// a file that is no Theora movie.
bool sdl_movie_decode_all(const char* path, KitSdlMovieDecoded& result);
// Decodes a movie file on the calling thread and hands every frame's picture
// to `seen` as ARGB pixels (w x h, set before the first call), a repeated
// frame with the picture before it. False for a file that is no Theora movie.
bool sdl_movie_each_frame(const char* path, void (*seen)(void* user, long long frame, const std::uint32_t* argb),
                          void* user, int& w, int& h);

// sdl_sound.cpp
void sdl_sound_start();
void sdl_sound_end();
// Frees one-shot sounds that have finished. Never called from the mixer's
// own thread: freeing a chunk there would deadlock on the audio lock.
void sdl_sound_sweep();
// 1 while copy `copy` of the sound plays, 0 when not, -1 for an invalid
// handle or copy (for the test hooks).
int sdl_sound_copy_playing(int handle, int copy);
// How far the current play of a long sound has got, in ms (0 once it is
// stopped, or another long sound plays); -1 for an invalid handle or copy,
// or a short sound.
int sdl_sound_copy_heard_ms(int handle, int copy);
// The mixer's volume of a sound, 0..128; -1 for an invalid handle.
int sdl_sound_mix_volume(int handle);
// kit_sdl_sound_decode_whole (for the test hooks).
long long sdl_sound_decode_whole(const char* path);
// Sounds of kit_play_sound_file not yet released.
int sdl_sound_files_held();

// sdl_x11.cpp
// Errors about the game's window once another X client has destroyed it are
// taken as a close request (an SDL_QUIT event) instead of ending the
// process; under drivers other than x11 nothing happens. In this order:
// start before SDL_Init; watch once the window is made; destroy the window
// through sdl_x11_destroy_window; end after SDL_Quit (also on a failed
// start), which puts back the error handler found at the start.
void sdl_x11_start();
void sdl_x11_watch_window(SDL_Window* window);
// SDL_DestroyWindow, also for a window another client has already
// destroyed, where SDL's own would wait for ever.
void sdl_x11_destroy_window(SDL_Window* window);
void sdl_x11_end();

// sdl_random.cpp
void sdl_random_seed_from_clock();
void sdl_random_seed(unsigned seed);

// Colour of a KitColor (0x00RRGGBB, as kit_rgb builds it).
inline std::uint8_t kit_red(std::uint32_t c) { return static_cast<std::uint8_t>((c >> 16) & 255); }
inline std::uint8_t kit_green(std::uint32_t c) { return static_cast<std::uint8_t>((c >> 8) & 255); }
inline std::uint8_t kit_blue(std::uint32_t c) { return static_cast<std::uint8_t>(c & 255); }
