// What the battle's rules show and play: the sound effects, the attack scene,
// the steps of a walk and the end of a CPU unit's play. The rules reach
// pictures, sound, time and the window only through these hooks, which the
// screens fill in before a battle runs (install_presentation in view/): a
// hook draws, plays and waits as long as its picture needs, and says whether
// the window is closing; the rules never wait and never read the window
// themselves. Until the hooks are filled in they show nothing, wait nothing
// and see no window, so the rules alone (a checker, a benchmark of the
// computer's thinking, the rules' tests) need no view.
#pragma once

#include "game/state.h"

// The effects, by their place in sound_effects (view/audio.h).
constexpr int SOUND_EFFECT_COUNT = 6;
constexpr int SE_DESTROY = 0;
constexpr int SE_MOVE = 1;
constexpr int SE_TURN_END = 2;
constexpr int SE_REINFORCE = 3;
constexpr int SE_CLICK = 4;
constexpr int SE_HIT = 5;

// Plays in the background (mode 1) or waits for the end (mode 0).
constexpr int PLAY_WAIT = 0;
constexpr int PLAY_BACKGROUND = 1;

struct Presentation {
    // Plays effect SE_* from its start, in mode PLAY_WAIT or PLAY_BACKGROUND.
    void (*play_effect)(int effect, int mode);
    // The scene shown before an attack's result is applied; attacker_side is
    // the side that strikes. 0 when it ran to its end, -1 when the window is
    // closing.
    int (*attack_scene)(const Side& attacker_side, const Unit& attacker, const Unit& defender, int dealt,
                        int dealt_back, int turn);
    // Unit `slot` of `side` is about to walk: its walking picture starts
    // from its first phase.
    void (*walk_begins)(const Side& side, int slot);
    // One step of a walk, unit `slot` of `side` shown walking where it now
    // stands, for as long as a step lasts (a quick CPU move's step is
    // shorter). -1 when the window is closing, and the walk stops there;
    // 0 otherwise.
    int (*walk_step)(const Side& side, int slot, int turn, bool quick);
    // A CPU unit has played its part of the turn, whether or not it showed
    // anything. -1 when the window is closing, and the turn stops there.
    int (*cpu_unit_done)();
};

// Written by install_presentation at start-up (and by the tests' set-up);
// read by the rules.
extern Presentation presentation;
