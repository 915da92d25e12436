// The computer's turn.
#pragma once

#include <cstdint>

#include "game/state.h"

struct TownCandidate {
    std::int32_t score;
    std::int32_t x;
    std::int32_t y;
};

// The towns a CPU unit might head for, scored. Written and read only by the
// computer's turn (find_target_town, find_retreat_town, sorted in place);
// global so that its tests can look at the list.
extern TownCandidate town_candidates[BOARD_SIZE * BOARD_SIZE];
extern std::int32_t town_candidate_count;

// -1 as soon as the window is closing, with the units after the current
// one left as they were; 0 when every unit has acted.
int run_cpu_turn(int turn);
int choose_attack_target(int i);
bool find_retreat_town(int i, std::int32_t& out_x, std::int32_t& out_y);
bool find_target_town(int i, std::int32_t& out_x, std::int32_t& out_y);
void sort_town_candidates(TownCandidate* list);
