// One battle from its first turn to its end, and the rules it applies.
#pragma once

constexpr int PICK_UNIT = 0;
constexpr int PICK_DESTINATION = 1;

// Returns after the game-over screen, after the player quit, or as soon as
// the window is closing.
void battle_loop();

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
