// The kit's test double: the same kit_* operations, with a virtual clock,
// scripted input on a timeline, scripted answers to the question, and a
// record of everything drawn and played. Linked instead of the SDL kit, it
// lets every screen loop run in a test, fast and without a display.
//
// The clock only moves when the game waits (kit_wait_ms) or when a test moves
// it (fake_advance); kit_now_ms can also be told to tick on every read, so a
// loop that polls the clock still ends. Input is a timeline of events,
// reported to the input snapshot the SDL kit uses too (kit/input_snapshot.h),
// so it is read exactly as the SDL kit reads it (kit.h): a read sees what
// kit_process_messages took. Buttons and keys are reported when the kit pumps
// (kit_wait_ms, kit_wait_ms_or_press, kit_process_messages, a waiting sound,
// the question), at or after their time, never for a time already pumped;
// the pointer and the wheel as soon as the clock reaches their time (a wheel
// turn, too, never for a time already reported).
#pragma once

#include "kit/kit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class FakeOp { clear, present, image, box, text };

struct FakeDraw {
    FakeOp op;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    int handle = 0;       // image
    int transparent = 0;  // image
    int filled = 0;       // box
    KitColor color = 0;   // box, text
    int text_size = 0;    // text: the size in force when it was drawn
    int text_style = 0;   // text
    std::string text;     // text
    int at_ms = 0;        // virtual time of the call
};

enum class FakeSoundOp { load, volume, play, stop, remove, play_file };

struct FakeSound {
    FakeSoundOp op;
    int handle = 0;
    // volume for volume; mode for play and play_file; for stop, 1 when a
    // play of another long sound stopped this one (kit.h: long sounds play
    // one at a time), 0 when the game stopped it
    int value = 0;
    std::string path;
    int at_ms = 0;
};

// Back to a fresh kit: clock at 0, no input, nothing recorded, no handles,
// every image and sound loads, files come from the real file system.
void fake_reset();
// kit_init fails (returns -1) while this is set.
void fake_fail_init(bool fail);
// The window mode last asked for with kit_set_windowed (1 windowed, 0 full
// screen); 1 after fake_reset, as the SDL kit starts.
int fake_windowed();
// The window as kit_window_state reports it: the mode, and the size last
// asked for with kit_set_window_size (1024 x 768 when none was). A test sets
// them as a player switching to full screen or dragging the window would.
void fake_set_window_state(int windowed, int width, int height);

// ---- clock ----
void fake_advance(int ms);
void fake_set_now(int ms);
// Every kit_now_ms call advances the clock by this much after reading (0 by
// default).
void fake_set_tick_per_read(int ms);

// ---- scripted input (at_ms on the virtual clock) ----
void fake_mouse_at(int at_ms, int x, int y);
// Button state from at_ms on (bits as kit_mouse_buttons).
void fake_buttons_at(int at_ms, int buttons);
void fake_wheel_at(int at_ms, int delta);
void fake_key_at(int at_ms, int scan_code, bool down);
// Text typed at at_ms (UTF-8), as a keyboard with its layout and input
// method gives it; taken only while kit_text_input is on.
void fake_type_at(int at_ms, const std::string& text);
// A gamepad's button (kit.h's PAD_ numbers, the stick's four included).
void fake_pad_at(int at_ms, int button, bool down);
// The window is asked to close at at_ms, as by its close button: final,
// unless the screen takes it as a request (kit_take_window_close), which is
// then reported once, at the first message check from at_ms on.
void fake_close_at(int at_ms);
// The game is told to quit at at_ms from outside the window (SIGTERM,
// SIGINT, the display gone): always final.
void fake_quit_at(int at_ms);
// The window is asked to close once this many images, image grids and sounds
// have been loaded (failed loads count): a close that arrives while the game
// loads, which on the virtual clock takes no time at all.
void fake_close_after_loads(int loads);
// Images, image grids and sounds loaded so far.
int fake_load_count();
// Answers given to kit_ask_yes_no in order (1 Yes, 0 No, FAKE_ANSWER_CLOSE
// for a window closed while the question is open: No, and from then on
// kit_process_messages returns -1, or a request in the next frame's snapshot
// while the close is taken); once used up, the answer is No. A close due by
// the time the question opens (fake_close_at) answers it in the same way.
constexpr int FAKE_ANSWER_CLOSE = -1;
void fake_answers(std::vector<int> answers);
// The questions asked so far (text, caption), in order.
struct FakeQuestion {
    std::string text;
    std::string caption;
    int at_ms;
};
const std::vector<FakeQuestion>& fake_questions();

// ---- images ----
// Loading a path containing `fragment` fails from now on.
void fake_fail_image(const std::string& fragment);
// The path an image handle was loaded from ("" when none); grid tiles read
// "path#i".
std::string fake_image_path(int handle);
// How many kit_load_image calls named a path containing fragment, failed
// ones included.
int fake_image_loads(const std::string& fragment);
// Images whose path contains "demo" are movies: after kit_play_movie they
// report state 1 for this long on the virtual clock, then 0. Default 5000 ms.
void fake_set_movie_length(int ms);

// ---- drawing record ----
void fake_set_recording(bool on);  // on by default
const std::vector<FakeDraw>& fake_draws();
void fake_clear_draws();
// The draws of each presented frame, oldest first (kept while recording).
std::vector<std::vector<FakeDraw>> fake_frames();
int fake_present_count();
// Called at the end of every kit_present, once the present is recorded: a
// test can look at the frame just drawn and at the game's state, and script
// the next input from the current time on, as a player reacting to the
// screen would. An empty function removes it; fake_reset does too.
void fake_on_present(std::function<void()> hook);
int fake_text_size();
int fake_text_style();

// ---- sound record ----
const std::vector<FakeSound>& fake_sounds();
void fake_clear_sounds();
// Loading a path containing `fragment` fails from now on.
void fake_fail_sound(const std::string& fragment);
// How long a play lasts on the virtual clock (default 1000 ms).
void fake_set_sound_length(int ms);
// The test kit knows a long sound (kit.h) by its path, not its content:
// the game's tunes lie in a folder "music", which the tests do not have on
// disk; the SDL kit finds these very files to be long by their content.
bool fake_is_long_sound(const std::string& path);
std::string fake_sound_path(int handle);

// ---- random numbers ----
// Scripted results for kit_random, used in order (each clamped to 0..n);
// once used up, a fixed-seed generator takes over.
void fake_random_script(std::vector<int> values);
void fake_random_seed(unsigned seed);

// ---- checkpoints ----
// The whole double as it is now (clock, scripted and pending input, handles,
// what was drawn and played, random numbers), and the return to it: what ran
// in between leaves no trace in the kit. For checks that play part of the
// game aside and must not change the course of the game they check.
struct FakeCheckpoint;
std::shared_ptr<FakeCheckpoint> fake_checkpoint();
void fake_restore(const std::shared_ptr<FakeCheckpoint>& checkpoint);
