// Hooks into the SDL kit for its tests, the tools and the benchmarks only;
// the game never includes this. They let a program without SDL of its own
// read back what was drawn, make image files, and feed input through SDL's
// real event queue.
#pragma once

#include <cstdint>

// Reads the back buffer's w x h pixels at (x, y) as 0xAARRGGBB into argb
// (row after row). Call before kit_present: what has been drawn since the
// last clear is rasterised first. 0 on success, -1 on failure.
int kit_sdl_read_pixels(int x, int y, int w, int h, std::uint32_t* argb);

// The picture size a file's first bytes declare, read without decoding:
// 0 for a PNG (from IHDR), 1 for a JPEG (from its start-of-frame header),
// -1 when the bytes are neither or end before the size. The kit refuses a
// picture wider or taller than KIT_IMAGE_MAX_SIDE before decoding it.
constexpr int KIT_IMAGE_MAX_SIDE = 4096;
int kit_sdl_image_declared_size(const unsigned char* bytes, int size, int* w, int* h);

// Writes w x h pixels (0xAARRGGBB, row after row) as a PNG file.
int kit_sdl_write_png(const char* path, int w, int h, const std::uint32_t* argb);

// Glyphs rasterised since the program started; drawing text that was drawn
// before must leave it unchanged.
long long kit_sdl_glyph_rasterisations();

// Frames shown in the window since the program started (by kit_present and
// by the question's own frames), and frames whose drawing was rasterised. A
// frame drawn as the one on screen is neither, unless the window needs it
// shown again.
long long kit_sdl_frames_presented();
long long kit_sdl_frames_rasterised();
// Of the frames rasterised, those that differed from the picture on screen
// in a few places only and were drawn again in those places alone.
long long kit_sdl_frames_rasterised_in_part();

// The font family the next kit_init looks for; nullptr for the game's own
// (IPAGothic). Lets a test see the kit without its font.
void kit_sdl_set_font_family(const char* family);

// 1 while the given copy of a sound plays, 0 when not, -1 for an invalid
// handle or copy.
int kit_sdl_sound_copy_playing(int handle, int copy);
// For a long sound (the mixer's music; its one copy is 0): how far its
// current play has got, in ms (0 again at every play, and once it is stopped
// or another long sound plays); -1 for an invalid handle or copy, or a short
// sound.
int kit_sdl_sound_copy_heard_ms(int handle, int copy);
// The mixer's volume of a sound (0..128, 128 full); -1 for an invalid handle.
int kit_sdl_sound_mix_volume(int handle);
// Decodes a whole sound file on the calling thread into the mixer's format
// and frees it again, as kit_load_sound did with every sound before long
// sounds streamed: the reference of the track-change benchmark. The bytes
// decoded, or -1 (no sound device, or no sound in the file).
long long kit_sdl_sound_decode_whole(const char* path);
// Sounds started by kit_play_sound_file that are not yet released (they go
// at the first pump after their end).
int kit_sdl_sound_files_held();

// Events pushed onto SDL's queue; the kit sees them at its next pump
// (kit_process_messages, kit_wait_ms). Keys by PC scan code as kit_key_down
// takes them; buttons as the bits of kit_mouse_buttons. -1 for a code or
// button the kit does not know.
int kit_sdl_push_key(int scan_code, bool down);
// Text typed, as an SDL_TEXTINPUT event (up to 31 bytes).
int kit_sdl_push_text(const char* text);
int kit_sdl_push_mouse_button(int button, bool down, int x, int y);
int kit_sdl_push_mouse_motion(int x, int y);
int kit_sdl_push_wheel(int steps);
// A quit from outside the window, as SDL reports a signal or the display
// gone: always final.
int kit_sdl_push_quit();
// The window's own close (its close button, the window manager's close), as
// SDL reports it: final unless taken (kit_take_window_close).
int kit_sdl_push_window_close();
// The window uncovered by another one, and the renderer's targets lost (as a
// graphics driver reports them): after either the next frame is shown again.
int kit_sdl_push_window_exposed();
int kit_sdl_push_render_targets_reset();
// A virtual gamepad through SDL's own virtual joystick, a standard pad's
// buttons and axes, seen by the kit as a pad plugged in at its next pump.
// Buttons by kit.h's PAD_ numbers (the d-pad included, not the stick's
// four), the left stick as its two axes (-32768..32767). 0 on success, -1
// when SDL cannot make one or none is plugged in.
int kit_sdl_plug_virtual_pad();
int kit_sdl_virtual_pad_button(int button, bool down);
// A button of the virtual pad as an event pushed onto SDL's queue, like the
// keys above: several presses between two pumps stay several.
int kit_sdl_push_pad_button(int button, bool down);
int kit_sdl_virtual_pad_stick(int x, int y);
int kit_sdl_unplug_virtual_pad();
// Where a click answers the question: the centre of its Yes (answer 1) or No
// (0) button, in client pixels.
void kit_sdl_question_button(int answer, int* x, int* y);

// The window. The game's picture (1024 x 768) is scaled into the window,
// centred with black bands; pointer positions come back to the picture's
// pixels, -1, -1 in the bands.
struct KitSdlPictureRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int sharp = 0;  // 1: a whole multiple, drawn without smoothing
};
// Where the picture lands in an output of out_w x out_h pixels.
KitSdlPictureRect kit_sdl_picture_rect(int out_w, int out_h);
// The screen's room for a window as SDL reports it: the usable part of the
// display (without panels and docks) and the frame the window manager puts
// around a window (title bar on top), 0 where it puts none.
struct KitSdlScreenRoom {
    bool known = false;  // false: SDL could not say; the picture's own size
    int usable_w = 0;
    int usable_h = 0;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
// The client size a window of a pic_w x pic_h picture opens at, so that it
// and its frame fit the room: the size asked for (the one the player left it
// at), cut to the room; else the largest whole multiple of the picture that
// fits, or on a smaller room the largest size of the picture's shape; never
// under min_w x min_h.
void kit_sdl_opening_size(int pic_w, int pic_h, const KitSdlScreenRoom& room, int asked_w, int asked_h, int min_w,
                          int min_h, int* w, int* h);
// The picture's pixel under point (x, y) of a window of win_w x win_h points
// whose output has out_w x out_h pixels (more on a high-density display).
void kit_sdl_window_to_game(int win_w, int win_h, int out_w, int out_h, int x, int y, int* gx, int* gy);
struct KitSdlWindowState {
    int window_w = 0;
    int window_h = 0;
    int output_w = 0;
    int output_h = 0;
    int min_w = 0;
    int min_h = 0;
    int full_screen = 0;
    int resizable = 0;
};
int kit_sdl_window_state(KitSdlWindowState* state);
// Resizes the window as a player dragging its border would.
int kit_sdl_resize_window(int w, int h);
// Reads the window's own pixels (the scaled picture and its bands) as
// kit_present left them; the software renderer keeps them after the present.
int kit_sdl_read_window_pixels(int x, int y, int w, int h, std::uint32_t* argb);

// The recorder's clock: while on, kit_now_ms reads a virtual time that only
// kit_wait_ms moves on, and waits do not sleep. It starts from the real
// clock's reading at the switch.
void kit_sdl_use_virtual_clock(bool on);
// Called by every kit_present before the frame is shown, so kit_sdl_read_pixels
// reads that frame there. nullptr removes it. Main thread.
void kit_sdl_on_present(void (*hook)(void* user), void* user);

// A movie's progress: frames decoded (shown or not), pictures put on the
// screen by kit_draw_image, pictures skipped because their time had passed,
// pictures waiting to be shown (a frame counts as decoded a moment before its
// picture is ready), whether decoding has reached the file's end, the bytes
// of its sound handed to the mixer, and the bytes the mixer asked for while
// the movie played that were not decoded yet (the sound falling behind). -1
// for a handle that is not a movie.
struct KitSdlMovieCounts {
    long long decoded = 0;
    long long shown = 0;
    long long dropped = 0;
    int queued = 0;
    int decoded_all = 0;
    int has_sound = 0;
    long long sound_bytes = 0;
    long long sound_missed = 0;
};
int kit_sdl_movie_counts(int handle, KitSdlMovieCounts* counts);

// Decodes a whole movie file as fast as it goes on the calling thread, with
// no clock and no window: every picture copied out as for showing, the sound
// converted to the mixer's format. Fills the movie's frame count, pictures
// (frames with a new picture), length in seconds and picture size. 0 on
// success, -1 for a file that is no Theora movie.
struct KitSdlMovieDecoded {
    long long frames = 0;
    long long pictures = 0;
    long long sound_bytes = 0;
    double seconds = 0;
    int width = 0;
    int height = 0;
};
int kit_sdl_movie_decode_all(const char* path, KitSdlMovieDecoded* result);

// Decodes a movie file on the calling thread and calls `seen` for every
// frame, in order, with the picture a player sees then: ARGB pixels, *w by
// *h (set before the first call), a frame that repeats the one before with
// that one's picture. A 4:2:0 movie's picture is converted as the software
// renderer converts it. 0 on success, -1 for a file that is no Theora movie.
int kit_sdl_movie_each_frame(const char* path, void (*seen)(void* user, long long frame, const std::uint32_t* argb),
                             void* user, int* w, int* h);

// Seeds kit_random after kit_init, so that a recording plays the same way
// every time it is made.
void kit_sdl_seed_random(unsigned seed);
