// One battle from its first turn to its end, and the rules it applies.
#pragma once

#include "game/state.h"

constexpr int PICK_UNIT = 0;
constexpr int PICK_DESTINATION = 1;

// Returns after the game-over screen, after the player quit, or as soon as
// the window is closing.
void battle_loop();

// One step of a player's move: the unit stands on (x, y), and a town there
// that is not the player's becomes the player's.
void place_player_unit(Unit& u, int x, int y);
// Walks the player's unit along the route's cells 1 .. last - 1, one frame
// every 600 ms; the destination itself is the caller's to place.
void animate_player_move(int unit, int last, int turn);

// Combat: target and attacker are slots of live units.
void resolve_player_attack(int target, int attacker, int turn);
void resolve_cpu_attack(int target, int attacker, int turn);

// End of turn: turn advances, units may act again, towns pay, units heal and
// reinforcements arrive.
void end_turn(int& turn, int& pick_state);
void heal_units();
bool reinforce_player();
void reinforce_cpu();

void game_over_screen(int turn);
