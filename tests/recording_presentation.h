// The presentation hooks (battle/presentation.h) as the rule tests see them:
// every hook writes down, in order, what the view would have shown or played,
// and none of them draws or waits. A rule test checks its sounds, scenes and
// walks in this record instead of in what a view drew on the clock; what the
// view itself makes of a hook is tested with the view (view_presentation_test).
#pragma once

#include <ostream>
#include <vector>

#include "battle/presentation.h"

namespace recording {

enum class Shown { effect, attack_scene, walk_begins, walk_step, cpu_unit_done };

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

// One hook called. Fields a hook does not give stay at their defaults.
struct Event {
    Shown what = Shown::effect;
    // effect: SE_* and PLAY_WAIT or PLAY_BACKGROUND.
    int effect = -1;
    int mode = -1;
    // attack_scene: the striking side; walk_begins, walk_step: the walker's.
    bool cpu = false;
    // attack_scene: the striker; walk_begins, walk_step: the walker.
    int slot = -1;
    // Where that unit stood when the hook was called.
    Cell at;
    // attack_scene: the unit struck, where it stood, and both blows.
    int defender_slot = -1;
    Cell defender_at;
    int dealt = 0;
    int dealt_back = 0;
    // attack_scene, walk_step.
    int turn = 0;
    // walk_step: a quick CPU move's step.
    bool quick = false;
    // walk_step: the walker is in the player's sight on this step (a
    // player's walker always is).
    bool seen = false;
    // attack_scene, walk_step, cpu_unit_done: the hook reported the window
    // closing (-1).
    bool closing = false;
};

// Points the hooks at the recorder, with an empty record and a window that
// never closes.
void install_recording_presentation();

// The window was asked to close before the rules ran: every hook that reads
// it (attack_scene, walk_step, cpu_unit_done) reports -1 from its first call.
void close_window_from_start();

// From the nth call (1 = the first) of `hook` on, the window is closing:
// that call and every later one of the hooks that read the window
// (attack_scene, walk_step, cpu_unit_done) report -1, as a real window that
// was asked to close keeps saying so.
void close_window_at(Shown hook, int nth);

// Everything shown since the installation, oldest first.
const std::vector<Event>& events();
// Which hook each event came from, in order.
std::vector<Shown> sequence();
// Calls of one hook.
int count(Shown hook);
// Plays of an effect, in one mode or (-1) in either.
int effect_plays(int effect, int mode = -1);
// The walker's cell on every walk step, in order.
std::vector<Cell> walk_cells();
// The walk steps alone, in order.
std::vector<Event> walk_steps();

std::ostream& operator<<(std::ostream& out, Shown hook);
std::ostream& operator<<(std::ostream& out, const Cell& cell);

}  // namespace recording
