// The 3000 ms scene shown before an attack's result is applied.
#pragma once

#include "game/state.h"

// Both return 0 when the scene ran to its end, -1 when the window is closing.
// The computer's scene is a third as long with quick CPU moves on, and ends
// at once when the player asks for its end (view/cpu_watch.h).
int animate_player_attack(const Unit& attacker, const Unit& defender, int dealt, int dealt_back, int turn);
int animate_cpu_attack(const Unit& attacker, const Unit& defender, int dealt, int dealt_back, int turn);
