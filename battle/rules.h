// The battle's rules: placement and walking, combat, the end of turn. They
// show and sound only through the presentation hooks (battle/presentation.h).
#pragma once

#include <cstdint>

#include "game/state.h"

// One step of a move of a unit of `side`: the unit stands on (x, y), and a
// town there that is not the side's becomes its own.
void place_unit(const Side& side, Unit& u, int x, int y);
// Walks unit `slot` of `side` along the route's cells 1 .. last - 1, each
// step shown by the presentation's walk_step (a quick CPU move leaves out
// the steps the player cannot see); the destination itself is the caller's
// to place.
void walk_unit(const Side& side, int slot, int last, int turn);
// A move order: unit `slot` of `side` sets off for (tx, ty) along the links
// of the latest flood from its cell, as far as its move points take it this
// turn (the CPU's stepping back off more exposed terrain), with the move
// sound (also when no step follows), the walk and the placement. (tx, ty)
// then hold the cell it stopped on. False when it cannot take a step.
bool march_unit(const Side& side, int slot, std::int32_t& tx, std::int32_t& ty, int turn);
// The damage one strike of `attack` does to a unit standing on `terrain`:
// the attack weighed by the terrain's factor, the product taken in single
// precision as the factors are stored, truncated toward zero (2.5 is 2, 4.5
// is 4). Both blows of an exchange, and whoever weighs a strike beforehand,
// count with this.
int strike_damage(int attack, int terrain);

// Combat: target and attacker are slots of live units.
void resolve_player_attack(int target, int attacker, int turn);
void resolve_cpu_attack(int target, int attacker, int turn);

// End of turn: turn advances, units may act again, towns pay, units heal and
// reinforcements arrive.
void end_turn(int& turn);
void heal_units();
bool reinforce_player();
void reinforce_cpu();
