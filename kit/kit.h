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

// ---- threads ---------------------------------------------------------------
// The default stack of every thread the process starts from then on without
// a size of its own (the reach flood's workers, and the platform library's
// and its drivers' threads). Threads that need more set their own size.
#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer keeps its per-thread state in static TLS, which glibc puts
// on each thread's stack: 256 and 512 KiB cannot hold it (every thread start
// fails), 1 MiB can. Eight of these still fit glibc's cache of freed stacks.
constexpr int KIT_THREAD_STACK_BYTES = 2 * 1024 * 1024;
#else
constexpr int KIT_THREAD_STACK_BYTES = 256 * 1024;
#endif
// Sets the process's default thread attributes (the stack above). Call it
// first thing in main, before anything has started a thread: a thread
// started earlier keeps the system's default. 0, or -1 when refused.
int kit_set_thread_defaults();

// ---- life cycle and window -------------------------------------------------
// The four settings below are made before kit_init.
int kit_set_window_title(const char* title);
int kit_set_windowed(int windowed);
// 0: the kit writes no log file of its own (the SDL kit never does).
int kit_set_log_file(int enabled);
// The window's size in screen points to open at, when windowed (the size
// it had when the player last left the game, say): kept within the screen's
// usable part and the window's smallest size. 0 x 0 (the start) lets the
// kit choose. May also be set after kit_init; it then counts from the next.
int kit_set_window_size(int width, int height);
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
// Pumps the window's events and takes the frame's input snapshot (see
// "input" below). Returns -1 from the moment the window has been asked to
// close, and on every call after; 0 otherwise. Call once a frame.
int kit_process_messages();
// Closes the window, the sound device and every loaded resource; their
// handles are invalid from then on, also after a new kit_init.
int kit_end();

// The window's own close (its close button, the window manager's close,
// Alt+F4) is final as above, unless the screen takes it as a request it may
// answer: from kit_take_window_close(1) until kit_take_window_close(0), such
// a close leaves the window open (kit_process_messages goes on returning 0)
// and shows in the next frame's snapshot as kit_window_close_requested() 1,
// for the screen to ask its player and then leave or stay. A quit that does
// not come from the window (SIGTERM, SIGINT, the display gone) stays final.
// A request that no snapshot has taken yet when taking ends closes the
// window then, as if it had come a moment later. Off at the start (each
// kit_init). 0.
int kit_take_window_close(int on);
// 1 when a window close was taken into the frame's snapshot (see above); by
// kit_key_pressed's rule, in exactly one snapshot, every read of it the
// same; else 0.
int kit_window_close_requested();
// A screen that took a close request and lets it go: the window closes now,
// as a final close does (kit_process_messages returns -1 from then on). 0.
int kit_let_window_close();

// The window as it is now: windowed (1) or full screen (0), as the player
// switched it (F11, Alt+Enter) or the start asked for; and, while windowed,
// its size in screen points (0 x 0 while full screen, or before kit_init).
int kit_window_state(int* windowed, int* width, int* height);

// ---- frame and drawing -----------------------------------------------------
int kit_clear_screen();
// Shows the back buffer (waits for the display's vertical sync). A frame
// drawn exactly as the one on screen may be left unshown: the window still
// shows that picture.
int kit_present();
// Each channel is clamped to 0..255 (300 is 255, -1 is 0).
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
// printf-style text of any length, drawn as kit_draw_text draws it.
int kit_draw_text_f(int x, int y, KitColor color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Default font size in pixels (16 at start). A size outside 1..256 is
// refused (-1) and the size in force stays.
int kit_set_text_size(int pixels);
// 0 plain (no anti-aliasing), 2 anti-aliased. A negative style is refused.
int kit_set_text_style(int style);

// ---- time ------------------------------------------------------------------
// Milliseconds of a monotonic clock.
int kit_now_ms();
// Waits ms milliseconds while still processing window messages.
int kit_wait_ms(int ms);
// kit_wait_ms for a frame the player may cut short: it also ends as soon as
// the frame's snapshot would hold a new press, one that kit_mouse_pressed,
// kit_key_pressed or kit_pad_pressed will report (at once for one made
// before the wait began; a key held on from the frame before, a release, a
// key repeating or the pointer moving ends nothing). 1 when a press ended
// it, 0 when it lasted its whole time, -1 for a negative ms. The press stays
// the frame's: the next kit_process_messages takes it into the snapshot.
// Once the frame's snapshot is taken, the wait is kit_wait_ms's.
int kit_wait_ms_or_press(int ms);

// ---- input (read as state) -------------------------------------------------
// Input is a snapshot per frame. Every input given is given to the frame on
// screen, the one last shown by kit_present. The first kit_process_messages
// after a kit_present takes that frame's snapshot: a button or key counts as
// held in it if it is down then, or was pressed since the frame was presented
// (a tap during the frame's wait). Every read until the next snapshot sees the
// same snapshot, however often it reads, and further kit_process_messages
// calls before the next kit_present keep it. So:
// - a quick tap counts in exactly one frame, whatever the frame's length;
//   a key held down counts in every frame while it stays down;
// - a press made before the frame now on screen was presented (during a wait
//   that shows nothing, an end-of-turn sound, the question, or an earlier
//   frame) never counts as a tap in a later snapshot, only as held while it
//   is still down;
// - a loop that shows frames without reading them (the computer's turn, a
//   walk, the battle scene) takes their snapshots away with it: the input
//   given meanwhile is gone. A screen reads only snapshots of its own frames
//   (it presents, processes its messages, then reads), never one taken over
//   another loop's frame.
// After kit_ask_yes_no the frame reads nothing, and a button or key still
// down counts again only once pressed anew. The wheel is an accumulator
// outside the snapshot.
// Bit 0 (1) left button held, bit 1 (2) right button held.
int kit_mouse_buttons();
// Pointer position in client pixels.
int kit_mouse_pos(int* x, int* y);
// Where the pointer was when `button` (MOUSE_LEFT or MOUSE_RIGHT) went down
// for the press kit_mouse_pressed counts in the frame's snapshot (the latest
// one, should it have gone down twice), in client pixels: the pointer may
// have moved on before the frame read it. 0; -1 with x and y left as they
// are when that button has no press in the snapshot.
int kit_mouse_press_pos(int button, int* x, int* y);
// Wheel rotation accumulated since the last clearing read; positive forward.
// clear = 1 resets the accumulator after reading.
int kit_mouse_wheel(int clear);
// 1 when the key with this PC keyboard scan code is held in the frame's
// snapshot (1 Esc, 28 Enter, 57 Space, 59 F1, 60 F2, 61 F3, 63 F5, 67 F9);
// else 0.
int kit_key_down(int scan_code);
// 1 when the key went down into the frame's snapshot: it is held in it (as
// kit_key_down says) and was not held in the snapshot taken before, whichever
// loop presented that frame (nothing counts as held before the first one;
// kit_ask_yes_no empties what its own frame reads, not what the next frame is
// compared with); else 0. So each press counts in exactly one snapshot, a
// quick tap and a key held over many frames alike; a key held in both
// snapshots is no new press, even when released and pressed again within the
// frame; and a key pressed during frames nobody reads (a walk, the computer's
// turn) and still down is held, not pressed, in the next frame a screen
// reads. Like kit_key_down, every read until the next snapshot gives the same
// answer.
int kit_key_pressed(int scan_code);
// The buttons (bits as kit_mouse_buttons) that went down into the frame's
// snapshot, by kit_key_pressed's rule for a key: a click counts in exactly
// one snapshot, a button held on from the frame before in none.
int kit_mouse_pressed();
// The scan codes of every key kit_key_pressed says 1 for, rising, at most
// size of them into codes: how many. For "any key" (a key that has no
// meaning of its own on the screen reading it).
int kit_keys_pressed(int* codes, int size);
// The frame's input is used up, as after kit_ask_yes_no: the frame reads
// nothing more, and a button or key still down counts again only once
// pressed anew. For a press that has done its part in the frame that read
// it (it finished what was on screen): held on, it is no order for the
// frames that come next. 0.
int kit_forget_input();

// Typed text: on (1) the kit takes what the keyboard types, after its
// layout, dead keys and input method, and each frame's snapshot holds the
// text typed for that frame; off (0, at start) it takes none and forgets
// what it had. 0.
int kit_text_input(int on);
// The text typed into the frame's snapshot, UTF-8 and NUL-terminated, cut
// before the first character that does not fit size - 1 bytes: its length
// in bytes ("" and 0 when none was typed, or typed text is off); -1 for no
// room at all. Like the keys, every read until the next snapshot gives the
// same text.
int kit_typed_text(char* out, int size);

constexpr int KEY_ESC = 1;
constexpr int KEY_ENTER = 28;
constexpr int KEY_SPACE = 57;
constexpr int KEY_F1 = 59;
constexpr int KEY_F2 = 60;
constexpr int KEY_F5 = 63;
constexpr int KEY_F9 = 67;
constexpr int KEY_F3 = 61;

constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;

// Gamepads (any plugged in, before the game or while it runs, read as one):
// their buttons are read like keys, in the same snapshot and by the same
// rules. The left stick counts as four buttons of its own, held while it is
// pushed well over in their direction. The numbers are the buttons'
// positions on a standard pad, whatever its maker calls them.
constexpr int PAD_A = 0;  // the bottom face button
constexpr int PAD_B = 1;  // the right one
constexpr int PAD_X = 2;
constexpr int PAD_Y = 3;  // the top one
constexpr int PAD_BACK = 4;
constexpr int PAD_GUIDE = 5;
constexpr int PAD_START = 6;
constexpr int PAD_LEFT_STICK = 7;
constexpr int PAD_RIGHT_STICK = 8;
constexpr int PAD_LEFT_SHOULDER = 9;
constexpr int PAD_RIGHT_SHOULDER = 10;
constexpr int PAD_UP = 11;
constexpr int PAD_DOWN = 12;
constexpr int PAD_LEFT = 13;
constexpr int PAD_RIGHT = 14;
constexpr int PAD_STICK_UP = 15;
constexpr int PAD_STICK_DOWN = 16;
constexpr int PAD_STICK_LEFT = 17;
constexpr int PAD_STICK_RIGHT = 18;
constexpr int KIT_PAD_BUTTONS = 19;
// 1 when the button is held in the frame's snapshot (as kit_key_down), else
// 0; also 0 for a number outside 0..KIT_PAD_BUTTONS - 1.
int kit_pad_down(int button);
// 1 when the button went down into the frame's snapshot (as kit_key_pressed).
int kit_pad_pressed(int button);

// ---- images and the movie --------------------------------------------------
// Loads an image (PNG or JPEG, recognised by content) or a movie (Ogg
// Theora): a handle, or -1 on failure. A movie's picture is its current frame.
// A picture whose header declares more than 4096 pixels on a side is refused
// before decoding, like a corrupt file; a failed load says the file and why
// on standard error, once per file.
int kit_load_image(const char* path);
// Cuts an image into count tiles of w x h, cols x rows, stored in row order
// into handles[0..count-1]. 0 on success, -1 on failure.
int kit_load_image_grid(const char* path, int count, int cols, int rows, int w, int h, int* handles);
int kit_delete_image(int handle);
// Starts a movie handle playing (with its own sound) in the background, or
// goes on from where kit_pause_movie held it. loop must be 0: a looping play
// is refused (-1). A movie at its end stays there; load it again to replay.
int kit_play_movie(int handle, int background, int loop);
int kit_pause_movie(int handle);
// 1 while the movie plays; 0 once it has stopped or never started; -1 for an
// invalid handle.
int kit_movie_state(int handle);

// ---- sound -----------------------------------------------------------------
// Two kinds of sound, told apart by content:
// - a long sound (music: an Ogg Vorbis file larger than 32 KiB) is decoded
//   while it plays. Long sounds play ONE AT A TIME: a play of one stops the
//   long sound that plays (kit_sound_playing of that one turns 0), and a
//   long sound has a single copy, whatever `copies` asks, so a play while
//   it plays starts it again from its beginning;
// - a short sound (an effect: WAV, MP3, a smaller Ogg Vorbis file) is
//   decoded whole and has `copies` copies, so that that many plays sound at
//   once, beside each other, the long sound and the movie.
// The test kit keeps the same rule (it knows a long sound by its path), so a
// screen that would need two long sounds at once fails in the tests.
//
// Loads a sound (WAV, Ogg Vorbis or MP3 by content). `option` is reserved
// (-1). A handle, or -1 on failure. Returns at once, without decoding a long
// sound: a long sound whose damage shows only while it plays gives a handle
// that plays what it can and ends (kit_sound_playing turns 0). A file that
// cannot be loaded is said on standard error, once per file (not when there
// is no sound device at all).
int kit_load_sound(const char* path, int copies, int option);
// Volume 0..255, where v means 10 x log10(v / 255) dB. A long sound's volume
// holds from its next play on (and at once while it is the one that plays).
int kit_set_sound_volume(int volume, int handle);
// mode 0 waits until the sound has ended (or the window is closing);
// mode 1 returns at once. from_start = 1 plays from the beginning.
// Each play of a short sound takes the next copy in turn, restarting it if
// it still plays.
int kit_play_sound(int handle, int mode, int from_start);
int kit_stop_sound(int handle);
// 1 while any copy plays; 0 when not; -1 for an invalid handle.
int kit_sound_playing(int handle);
// Loads and plays a file once at the default volume; released when it ends.
// A long one is a long sound like any other: it stops the one that plays.
int kit_play_sound_file(const char* path, int mode);
int kit_delete_sound(int handle);

// ---- random numbers --------------------------------------------------------
// A uniformly distributed integer from 0 to n inclusive (seeded from the
// clock at kit_init).
int kit_random(int n);

// ---- files -----------------------------------------------------------------
// Every file the kit reads (scenario files, saves, pictures, sounds and
// tunes, the movie, the font) is opened one way: never blocking, and only
// when it is a regular file (a folder, a named pipe, a device or a socket,
// also behind a link, is refused before it is opened) no larger than the cap
// of its kind. A refused file is a missing file to whoever asked for it.
//
// The caps, in one place: a few times the largest file of each kind the game
// ships, so that redrawn art or longer music still fits, while a wrong file
// (a disk image, a video, a copy of /dev/zero) is refused before a byte of it
// is read into memory or handed to a decoder.
// Scenario files are 624 bytes, a save at most 8 KiB.
constexpr long long KIT_TEXT_MAX_BYTES = 64 * 1024;
// The largest picture is back.dat, 45 KB (1.1 MB as an uncompressed PNG).
constexpr long long KIT_PICTURE_MAX_BYTES = 4 * 1024 * 1024;
// The largest tune is bgm7.dat, 0.87 MB of Ogg Vorbis (94 s); a long sound
// is decoded as it plays.
constexpr long long KIT_SOUND_MAX_BYTES = 8 * 1024 * 1024;
// A sound decoded whole into memory before it plays (a WAV or an MP3, an
// Ogg Vorbis file of 32 KiB or less): the largest is the whistle, 15 KB. A
// MiB of WAV is six seconds at CD quality, of MP3 a minute; decoded, that
// stays within a few tens of MB, and the decoding within a blink.
constexpr long long KIT_EFFECT_MAX_BYTES = 1024 * 1024;
// The demo movie is 8.2 MB.
constexpr long long KIT_MOVIE_MAX_BYTES = 32 * 1024 * 1024;
// A language's compiled catalogue: English is a few KB.
constexpr long long KIT_CATALOGUE_MAX_BYTES = 1024 * 1024;
// The font is the system's: IPA Gothic is 6.2 MB, a CJK font collection
// about 20 MB.
constexpr long long KIT_FONT_MAX_BYTES = 64 * 1024 * 1024;

// Opens a text file for reading (a scenario file): a handle, or 0 when it
// cannot be opened or is refused, at once. A UTF-8 byte-order mark at its
// start is skipped: editors on some systems write one.
int kit_open_file(const char* path);
// Why the latest kit_open_file or kit_read_file failed, in a few words that
// follow the file's name ("does not exist", "is a folder, not a file", ...);
// "" after a success.
const char* kit_file_failure();
// Reads the next line into buffer without its CR LF and NUL-terminates it.
// Only CR LF ends a line; a lone LF is an ordinary byte. A line longer than
// size - 1 bytes comes back in pieces on successive calls. At the end of the
// file: -1 and the buffer is left unchanged. Otherwise 0 when the piece ends
// its line (at a CR LF or at the end of the file), 1 when the line goes on,
// so a reader can skip the rest of an overlong line.
int kit_read_line(char* buffer, int size, int handle);
int kit_close_file(int handle);
// The folder for the files the game writes for its player:
// $XDG_DATA_HOME/zorvane2, or ~/.local/share/zorvane2 when XDG_DATA_HOME is
// unset or not absolute. Made (with its parents) when missing. Its path goes
// into out (NUL-terminated); 0 on success, -1 when it cannot be made or does
// not fit (the reason is in errno).
int kit_data_folder(char* out, int size);
// Makes a folder given by its absolute path, with its parents, as
// kit_data_folder makes its own (only the player may enter them). 0 when it
// is there afterwards, -1 with errno set when it cannot be made or something
// else has its name.
int kit_make_folders(const char* path);
// The folder for the player's settings: $XDG_CONFIG_HOME/zorvane2, or
// ~/.config/zorvane2 when XDG_CONFIG_HOME is unset or not absolute; made and
// answered as kit_data_folder.
int kit_config_folder(char* out, int size);
// Reads a whole text file (a save) into buffer, at most size bytes: the
// number of bytes read, or -1 when the file cannot be opened, is refused or
// cannot be read (errno says which, ENOENT for a missing file, and
// kit_file_failure why). A file longer than size fills the buffer and
// returns size.
int kit_read_file(const char* path, char* buffer, int size);
// Replaces a file as a whole, so that a crash or a full disk at any moment
// leaves either the old file or the new one, never a mixture: the bytes go to
// path + ".tmp" in the same folder, which is flushed to the disk, renamed over
// path, and the folder flushed too. 0 on success; -1 with errno set on
// failure, the old file untouched (a leftover .tmp is removed when possible).
int kit_write_file(const char* path, const char* bytes, int size);
// When the file was last written, in nanoseconds of the system's clock (to
// tell the newer of two files apart); -1 when there is no such file.
long long kit_file_time(const char* path);
// Removes a file (and flushes its folder); 0, or -1 with errno set.
int kit_remove_file(const char* path);

// ---- texts in the player's language ---------------------------------------
// Every text a player reads is written in the program as the game's own
// Japanese and passes through kit_tr where it is drawn (xgettext's keyword).
// Until kit_text_start has chosen a catalogue, and whenever the chosen one
// cannot be read, kit_tr gives back its msgid: the Japanese text.
//
// Chooses the language (a code such as "ja" or "en") and reads its
// catalogue, locale_dir/LANG/LC_MESSAGES/zorvane2.mo, through GNU gettext.
// Only the messages' category of the locale is set, so numbers keep the C
// format. 1 when the catalogue is in use; 0 when it cannot be read (missing
// or broken), with one line on standard error unless the language is
// Japanese, whose fallback is itself. May be called again to change the
// language.
int kit_text_start(const char* language, const char* locale_dir);
// The language the texts are in: the code given to the kit_text_start whose
// catalogue is in use, else "ja", the texts as written.
const char* kit_text_language();
// The text of msgid in the chosen language (msgid itself when there is none).
// The pointer stays valid for the whole run. format_arg: a translated format
// is checked against its arguments as the msgid would be.
const char* kit_tr(const char* msgid) __attribute__((format_arg(1)));
// Marks a text for the catalogue where it is stored (a table of names), to
// be passed through kit_tr where it is drawn.
constexpr const char* kit_tr_later(const char* msgid) { return msgid; }
// How many half-width cells the widest line of text takes as kit_draw_text
// lays it out (a full-width character takes two); times half the text size
// is its width in pixels.
int kit_text_columns(const char* text);

// ---- the question ----------------------------------------------------------
// A yes/no question drawn over the game's window with its caption, a
// question-mark icon and the buttons "はい" (Yes) and "いいえ" (No), which the
// kit passes through kit_tr (the caller translates text and caption). No is the
// default: Return, Space and Esc answer No unless Yes has been chosen (a click
// on it, or Left/Right/Tab to it and Return or Space). A gamepad answers too:
// its left, right or a shoulder moves the choice, A or Start takes the chosen
// answer, B or Back answers No. The window keeps
// answering while it is open; a close request (also SIGTERM and SIGINT)
// answers No and the next kit_process_messages returns -1, but a window
// close taken by kit_take_window_close answers No and comes as the request
// in the next frame's snapshot. 1 for Yes, 0 for No (also when no question
// can be shown).
int kit_ask_yes_no(const char* text, const char* caption);
