/*
 * Keeps one list of the hook calls the rules made and lets a test ask about it.
 * install_recording_presentation empties the list and points the hooks here; each hook then
 * appends one Event, in call order. The hooks that return an int append first and then ask
 * window_closing, which counts the list, so the nth call already counts itself. Once closing is
 * set it stays set until the next installation. The query functions read the list and change
 * nothing.
 */
#include "tests/recording_presentation.h"

#include "game/state.h"
#include "move/vision.h"

namespace recording {
namespace {

std::vector<Event> record;
// The call of a hook from which the window is closing; none by default.
Shown closing_hook = Shown::effect;
int closing_nth = 0;
// Latched: once set, it is cleared only by an installation, which is why later calls of other
// hooks report -1 too.
bool closing = false;

// Whether the window reads as closing at this call of `hook`, which has
// just been recorded.
bool window_closing(Shown hook) {
    // With closing_nth 2, the first call counts 1 and passes, the second counts 2 and sets the
    // flag. Only a hook that asks here can set it, so a closing point on effect or walk_begins is
    // never reached.
    if (closing_nth > 0 && hook == closing_hook && count(hook) >= closing_nth) closing = true;
    return closing;
}

Event called(Shown hook) {
    Event e;
    e.what = hook;
    return e;
}

void play_effect(int effect, int mode) {
    Event e = called(Shown::effect);
    e.effect = effect;
    e.mode = mode;
    record.push_back(e);
}

int attack_scene(const Side& attacker_side, const Unit& attacker, const Unit& defender, int dealt, int dealt_back,
                 int turn) {
    Event e = called(Shown::attack_scene);
    // The side is told by address, so a caller has to pass CPU_SIDE itself; a copy of it would be
    // recorded as the player's.
    e.cpu = &attacker_side == &CPU_SIDE;
    e.slot = attacker.index;
    e.at = {attacker.x, attacker.y};
    e.defender_slot = defender.index;
    e.defender_at = {defender.x, defender.y};
    e.dealt = dealt;
    e.dealt_back = dealt_back;
    e.turn = turn;
    record.push_back(e);
    record.back().closing = window_closing(Shown::attack_scene);
    return record.back().closing ? -1 : 0;
}

void walk_begins(const Side& side, int slot) {
    Event e = called(Shown::walk_begins);
    e.cpu = &side == &CPU_SIDE;
    e.slot = slot;
    e.at = {side.units[slot].x, side.units[slot].y};
    record.push_back(e);
}

int walk_step(const Side& side, int slot, int turn, bool quick) {
    // A reference, so that the visible read below is the one update_vision has just left, not the
    // value at the call.
    const Unit& u = side.units[slot];
    Event e = called(Shown::walk_step);
    e.cpu = &side == &CPU_SIDE;
    e.slot = slot;
    e.at = {u.x, u.y};
    e.turn = turn;
    e.quick = quick;
    // The step's sight worked out as the view's frame works it out; like a
    // drawn step, it leaves the fog's flags as of this step, so a game
    // played with the recorder ends with the same flags as one on screen.
    update_vision();
    e.seen = !e.cpu || u.visible != 0;
    record.push_back(e);
    record.back().closing = window_closing(Shown::walk_step);
    return record.back().closing ? -1 : 0;
}

int cpu_unit_done() {
    record.push_back(called(Shown::cpu_unit_done));
    record.back().closing = window_closing(Shown::cpu_unit_done);
    return record.back().closing ? -1 : 0;
}

}  // namespace

void install_recording_presentation() {
    record.clear();
    closing_hook = Shown::effect;
    closing_nth = 0;
    closing = false;
    presentation = {play_effect, attack_scene, walk_begins, walk_step, cpu_unit_done};
}

void close_window_from_start() { closing = true; }

void close_window_at(Shown hook, int nth) {
    // Calls already recorded count as well: set after three walk steps with nth 2, the next walk
    // step closes.
    closing_hook = hook;
    closing_nth = nth;
}

const std::vector<Event>& events() { return record; }

std::vector<Shown> sequence() {
    std::vector<Shown> out;
    for (const Event& e : record) out.push_back(e.what);
    return out;
}

int count(Shown hook) {
    int n = 0;
    for (const Event& e : record) n += e.what == hook ? 1 : 0;
    return n;
}

int effect_plays(int effect, int mode) {
    int n = 0;
    for (const Event& e : record) {
        n += e.what == Shown::effect && e.effect == effect && (mode < 0 || e.mode == mode) ? 1 : 0;
    }
    return n;
}

std::vector<Cell> walk_cells() {
    std::vector<Cell> out;
    for (const Event& e : record) {
        if (e.what == Shown::walk_step) out.push_back(e.at);
    }
    return out;
}

std::vector<Event> walk_steps() {
    std::vector<Event> out;
    for (const Event& e : record) {
        if (e.what == Shown::walk_step) out.push_back(e);
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, Shown hook) {
    switch (hook) {
        case Shown::effect: return out << "effect";
        case Shown::attack_scene: return out << "attack_scene";
        case Shown::walk_begins: return out << "walk_begins";
        case Shown::walk_step: return out << "walk_step";
        case Shown::cpu_unit_done: return out << "cpu_unit_done";
    }
    return out << "?";
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) { return out << "(" << cell.x << "," << cell.y << ")"; }

}  // namespace recording
