// What the player does while the computer plays. The computer's turn takes
// no orders, but it reads the frames it shows: F3 switches quick moves, Esc
// asks whether to quit before the next unit acts, and a click or a key with
// no meaning of its own finishes the walk or scene on screen at once. None
// of it touches the rules: a finished walk still places every step, a
// finished scene still has its exchange applied, and nothing draws a
// kit_random number.
#pragma once

struct CpuWatch {
    // The walk or attack scene on screen is to end now: set by a frame's
    // input, cleared when the next walk or scene begins.
    bool finish_current;
    // Esc was pressed: the question is asked once the unit on screen is done.
    bool quit_asked;
    // The player answered Yes: the turn stops there and the battle is left.
    bool quit;
};

// Set up by the battle loop when the computer's turn begins (and read by it
// when the turn stops short); written by the view's hooks of that turn.
extern CpuWatch cpu_watch;

// After kit_process_messages of a frame the computer's turn showed: reads
// that frame's snapshot.
void watch_cpu_frame();
// The wait of a frame the computer's turn shows, then its messages and its
// input (watch_cpu_frame). The wait ends at the player's press, so that a
// finish or Esc asked for ends the showing then, not when the frame's time
// is up; a press of a key with another meaning ends the frame early too, and
// the showing goes on with its next frame. 1 when this frame's press
// finished the showing (the caller then shows it once more, see below), -1
// when the window is closing, else 0.
int wait_cpu_frame(int ms);
// The frame whose press finished the showing, drawn again by the caller:
// presented and read at once, so that the press stays that frame's alone.
// The kit takes a key or button in two snapshots running for one press, so
// without a frame between, a click in the next showing's first frame (a
// player clicking walk after walk) would go unheard. -1 when the window is
// closing.
int show_finished_cpu_frame();
// A walk or scene of the computer's begins: a finish asked for the one
// before it is not for this one.
void cpu_showing_begins();
// The walk or scene on screen is to end now: the player asked for its end,
// or pressed Esc, after which nothing more is shown before the question.
bool cpu_showing_cut();
// Between two CPU units: the quit question when Esc was pressed. -1 when the
// player answered Yes.
int ask_cpu_turn_quit();
