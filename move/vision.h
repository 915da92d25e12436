// Fog of war: which CPU units the player can see from their units and towns.
#pragma once

#include <cstdint>

#include "game/state.h"

struct VisionCell {
    std::int32_t terrain;
    std::int32_t reach;
    std::int32_t seen;
};

using VisionBoard = VisionCell[BOARD_SIZE][BOARD_SIZE];  // [x][y]

// Written only by the fog of war here (update_vision); read by the battle
// loop, which draws the fogged terrain from it. update_vision runs from the
// board view's unit drawing, so drawing a frame refreshes this board and
// every CPU unit's visible flag.
extern VisionBoard vision_board;

// How far every unit and town sees, in movement points over the terrain
// (units never block sight).
int sight_budget();
// Recomputes every seen flag and the visible flag of every live CPU unit.
void update_vision();
void refresh_vision_board();
void vision_expand_cell(int x, int y, int points);
void vision_expand_bucket(int p);
