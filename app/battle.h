// One battle from its first turn to its end: the battle loop, the game-over
// screen and the keeping of the battle. Its rules are in battle/rules.h.
#pragma once

#include "battle/rules.h"
#include "game/save.h"
#include "game/state.h"
#include "kit/kit.h"

// What the battle screen waits for: an own unit to select, or the order for
// the selected one.
constexpr int PICK_UNIT = 0;
constexpr int PICK_DESTINATION = 1;

// The note about the latest save or refusal, under the status panel for a
// few seconds.
struct SaveNote {
    char headline[64];
    char detail[2][96];
    KitColor color;
    int until_ms;
    bool shown;
};

// What the battle screen keeps from one frame to the next, besides the
// board, the units and the selection the board view marks. One record, set
// up in one place when a battle starts (start_battle_screen); a battle taken
// back from a save goes on through resume_battle_screen.
struct BattleScreen {
    // Set by map selection when the player resumes a kept battle: the turn
    // the next battle starts at instead of 1, taken once.
    int resume_turn;
    int turn;
    int pick_state;
    // The unit the info panel names: the last own unit clicked, also one
    // that has acted (the panel shows only while a selection is active).
    int selected_unit;
    // The orders at the top of a pass read the snapshot of the frame the
    // previous pass showed. There is none before the first frame, and none
    // after a turn has ended: the snapshot then current was taken over the
    // computer's frames, or is the one whose input ended the turn.
    bool own_snapshot;
    // The turn whose start has been saved; 0 before the first. A battle
    // taken back from a save counts as saved: its automatic save would
    // overwrite a turn's start with whatever the save held, the middle of a
    // turn perhaps.
    int autosaved_turn;
    // The quick save holds this battle (saved with F5 in it, or resumed
    // from it): once the battle is over, it is not there to resume.
    bool quick_is_ours;
    SaveNote note;
};

extern BattleScreen battle_screen;

// A trial of a scenario from the editor keeps nothing: no automatic save,
// and F5 and F9 do nothing, so that the battles kept for resuming stay the
// player's own. Set by the editor around its battle.
extern bool battle_trial;
// The battle is on a player's own scenario (after the shipped ones): it
// keeps no save, and F5 says why, but F9 still goes back to a kept battle.
bool on_own_scenario();

// A new battle on the screen: the resumed turn (or 1), nothing selected, no
// note, the panel's note on the terrain under the pointer.
void start_battle_screen();
// The battle on the board was just taken back from a save at `turn`.
void resume_battle_screen(int turn);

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
// Puts the newest kept battle that loads on the board (look_at_kept_battles).
// False with why filled (the newest refused one's, or "none"), the board
// untouched.
bool load_saved_battle(int& turn, SaveProblem& why);
// The battle on the board has ended: neither its automatic save nor a quick
// save of it is offered for resuming any more.
void forget_ended_battle();
// The latest load_saved_battle took the quick save.
bool resumed_from_quick_save();
// Cuts text into at most max_lines lines of at most columns half-width
// columns each (a full-width character takes two), breaking at a space where
// a line has one; what does not fit ends the last line with "..". The
// number of lines.
int wrap_text(const char* text, int columns, char (*lines)[96], int max_lines);
// The next battle_loop goes on from this turn of a battle already on the
// board, instead of starting at turn 1.
void resume_battle_at(int turn);
// The automatic save at the start of a player turn: called every pass, it
// saves once per turn (not the turn a battle was resumed in). A failure
// shows in the panel's note.
void autosave_battle(int turn);
// F5 saves (between orders only), F9 asks and goes back to the saved battle.
// Once a pass, after the window's messages. True when the battle on the
// board was replaced (the screen's turn then belongs to the save).
bool battle_save_keys();
// The note about the latest save or refusal, for a few seconds.
void draw_save_note();

// The battle loop's frames, everything but the present, for whoever films
// or checks them: waiting for an order (pick_state PICK_UNIT: the fog of war)
// or with selected_unit selected (the shaded reach, its info and target
// markers); and the attack choice after unit's move (no bar, no info).
void draw_battle_frame(int turn, int pick_state, int selected_unit);
void draw_attack_choice_frame(int turn, int unit);
