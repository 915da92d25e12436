// One battle from its first turn to its end: the battle loop, the game-over
// screen and the keeping of the battle. Its rules are in battle/rules.h.
#pragma once

#include "battle/rules.h"
#include "game/save.h"
#include "game/state.h"

// What the battle screen waits for: an own unit to select, or the order for
// the selected one.
constexpr int PICK_UNIT = 0;
constexpr int PICK_DESTINATION = 1;

// Returns after the game-over screen, after the player quit, or as soon as
// the window is closing.
void battle_loop();

void game_over_screen(int turn);

// Keeping the battle (battle_save.cpp).
// The battle on the board, as a save holds it.
void capture_battle(int turn, BattleSave& out);
// Puts a checked save on the board: terrain, units, counters, funds, the
// scenario and the music. The turn is the caller's (save.turn).
void apply_battle(const BattleSave& save);
// Reads the quick save, or the automatic one when there is no quick save,
// and puts it on the board. False with why filled, the board untouched.
bool load_saved_battle(int& turn, SaveProblem& why);
// The next battle_loop goes on from this turn of a battle already on the
// board, instead of starting at turn 1.
void resume_battle_at(int turn);
// The turn battle_loop starts with: the resumed one once, else 1.
int take_resumed_turn();
// The automatic save at the start of a player turn: called every pass, it
// saves once per turn (not the turn a battle was resumed in). A failure
// shows in the panel's note.
void autosave_battle(int turn);
// F5 saves (between orders only), F9 asks and goes back to the saved battle.
// Once a pass, after the window's messages. True when the battle on the
// board was replaced (turn and pick_state then belong to the save).
bool battle_save_keys(int& turn, int& pick_state);
// The note about the latest save or refusal, for a few seconds.
void draw_save_note();

// The battle loop's frames, everything but the present, for whoever films
// or checks them: waiting for an order (pick_state PICK_UNIT: the fog of war)
// or with selected_unit selected (the shaded reach, its info and target
// markers); and the attack choice after unit's move (no bar, no info).
void draw_battle_frame(int turn, int pick_state, int selected_unit);
void draw_attack_choice_frame(int turn, int unit);
