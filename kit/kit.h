// The platform kit: everything the game needs from the machine (window,
// drawing, text, input, clock, images, movie, sound, random numbers, files,
// the yes/no question). The game calls these operations and nothing else of
// the platform. Two implementations link against this header: the SDL kit
// (kit/sdl_*.cpp) for the real game and the test double (kit/fake_kit.cpp)
// for tests, which runs every screen loop on a virtual clock.
//
// Conventions: operations return -1 for failure; an image or sound handle of
// 0 or -1 (or any handle that was never issued) is invalid, and every
// operation on an invalid handle quietly does nothing. Text is UTF-8.
#pragma once

#include <cstdint>

using KitColor = std::uint32_t;

// ---- life cycle and window -------------------------------------------------
// The four settings below are made before kit_init.
int kit_set_window_title(const char* title);
int kit_set_windowed(int windowed);
// 0: the kit writes no log file of its own (the SDL kit never does).
int kit_set_log_file(int enabled);
// 1: frames, sound and messages go on while the window is inactive.
int kit_set_run_in_background(int enabled);
// Opens the window and the sound device. 0 on success, -1 on failure (the
// reason goes to standard error). A missing sound device is not a failure:
// the game then runs silent.
int kit_init();
// Client area size, colour depth and requested refresh rate.
int kit_set_screen_mode(int width, int height, int depth, int refresh);
// From here on drawing goes to the back buffer, shown by kit_present.
int kit_draw_to_back_buffer();
// Pumps the window's events. Returns -1 from the moment the window has been
// asked to close, and on every call after; 0 otherwise. Call once a frame.
int kit_process_messages();
// Closes the window, the sound device and every loaded resource.
int kit_end();

// ---- frame and drawing -----------------------------------------------------
int kit_clear_screen();
// Shows the back buffer (waits for the display's vertical sync).
int kit_present();
KitColor kit_rgb(int r, int g, int b);
// Draws an image with its top-left corner at (x, y). transparent = 1 skips
// the image's transparent pixels (alpha), 0 draws it opaque.
int kit_draw_image(int x, int y, int handle, int transparent);
// A rectangle from (x1, y1) to (x2, y2), the right and bottom edges excluded.
int kit_draw_box(int x1, int y1, int x2, int y2, KitColor color, int filled);
// Text with its top-left corner at (x, y), in the current size and style, on
// a fixed pitch: a half-width character advances half the size, a full-width
// one the full size. edge_color is an outline colour; 0 draws no outline.
int kit_draw_text(int x, int y, const char* text, KitColor color, KitColor edge_color = 0);
int kit_draw_text_f(int x, int y, KitColor color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Default font size in pixels (16 at start).
int kit_set_text_size(int pixels);
// 0 plain (no anti-aliasing), 2 anti-aliased.
int kit_set_text_style(int style);

// ---- time ------------------------------------------------------------------
// Milliseconds of a monotonic clock.
int kit_now_ms();
// Waits ms milliseconds while still processing window messages.
int kit_wait_ms(int ms);

// ---- input (read as state) -------------------------------------------------
// Bit 0 (1) left button held, bit 1 (2) right button held. A click that
// began and ended since the previous read also counts as held at that read.
int kit_mouse_buttons();
// Pointer position in client pixels.
int kit_mouse_pos(int* x, int* y);
// Wheel rotation accumulated since the last clearing read; positive forward.
// clear = 1 resets the accumulator after reading.
int kit_mouse_wheel(int clear);
// 1 while the key with this PC keyboard scan code is held (1 Esc, 28 Enter,
// 57 Space, 59 F1, 60 F2, 61 F3), also for a tap that ended since the previous read
// of that key; else 0.
int kit_key_down(int scan_code);

constexpr int KEY_ESC = 1;
constexpr int KEY_ENTER = 28;
constexpr int KEY_SPACE = 57;
constexpr int KEY_F1 = 59;
constexpr int KEY_F2 = 60;
constexpr int KEY_F3 = 61;

constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;

// ---- images and the movie --------------------------------------------------
// Loads an image (PNG or JPEG, recognised by content) or a movie (Ogg
// Theora): a handle, or -1 on failure. A movie's picture is its current frame.
int kit_load_image(const char* path);
// Cuts an image into count tiles of w x h, cols x rows, stored in row order
// into handles[0..count-1]. 0 on success, -1 on failure.
int kit_load_image_grid(const char* path, int count, int cols, int rows, int w, int h, int* handles);
int kit_delete_image(int handle);
// Starts a movie handle playing (with its own sound) in the background.
int kit_play_movie(int handle, int background, int loop);
int kit_pause_movie(int handle);
// 1 while the movie plays; 0 once it has stopped or never started; -1 for an
// invalid handle.
int kit_movie_state(int handle);

// ---- sound -----------------------------------------------------------------
// Loads a sound (WAV, Ogg Vorbis or MP3 by content) with `copies` copies so
// that that many plays can sound at once. `option` is reserved (-1).
// A handle, or -1 on failure.
int kit_load_sound(const char* path, int copies, int option);
// Volume 0..255, where v means 10 x log10(v / 255) dB.
int kit_set_sound_volume(int volume, int handle);
// mode 0 waits until the sound has ended (or the window is closing);
// mode 1 returns at once. from_start = 1 plays from the beginning.
// Each play takes the next copy in turn, restarting it if it still plays.
int kit_play_sound(int handle, int mode, int from_start);
int kit_stop_sound(int handle);
// 1 while any copy plays; 0 when not; -1 for an invalid handle.
int kit_sound_playing(int handle);
// Loads and plays a file once at the default volume; released when it ends.
int kit_play_sound_file(const char* path, int mode);
int kit_delete_sound(int handle);

// ---- random numbers --------------------------------------------------------
// A uniformly distributed integer from 0 to n inclusive (seeded from the
// clock at kit_init).
int kit_random(int n);

// ---- files -----------------------------------------------------------------
// Opens a file for reading: a handle, or 0 when it cannot be opened.
int kit_open_file(const char* path);
// Reads the next line into buffer without its CR LF and NUL-terminates it.
// Only CR LF ends a line; a lone LF is an ordinary byte. A line longer than
// size - 1 bytes comes back in pieces on successive calls. At the end of the
// file: -1 and the buffer is left unchanged. Otherwise 0 when the piece ends
// its line (at a CR LF or at the end of the file), 1 when the line goes on,
// so a reader can skip the rest of an overlong line.
int kit_read_line(char* buffer, int size, int handle);
int kit_close_file(int handle);

// ---- the question ----------------------------------------------------------
// The system's yes/no question with a question-mark icon and no owner
// window. 1 for Yes, 0 for No (also when no question can be shown).
int kit_ask_yes_no(const char* text, const char* caption);
