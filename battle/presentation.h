// What the battle's rules show and play: the sound effects, the attack scene
// and the frames of a walk. The rules reach pictures and sound only through
// these hooks, which the screens fill in before a battle runs
// (install_presentation in view/); until then they do nothing, so the rules
// alone (a checker, a benchmark of the computer's thinking) need no view.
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
    // One frame of a walk, unit `slot` of `side` drawn walking, presented.
    void (*walk_frame)(const Side& side, int slot, int turn);
};

// Written by install_presentation at start-up (and by the tests' set-up);
// read by the rules.
extern Presentation presentation;
