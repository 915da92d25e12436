// Routes traced back along a flood's links, clipped to a unit's movement, and
// the enemies standing next to a unit.
#pragma once

#include <cstdint>

#include "game/state.h"
#include "move/reach.h"

constexpr int PATH_BUFFER_SIZE = 600;

// The latest successful route, start first. Written only by trace_path;
// read by the clipping here and by the walks of the battle loop and the
// computer's turn, which step their unit along it.
extern CellPos path_buffer[PATH_BUFFER_SIZE];

// n, the cells on the route including start and destination, or -1 when the
// links do not lead back to the start within 599 steps.
int trace_path(int start_x, int start_y, int target_x, int target_y);
// Index of the cell to stop on (1..n-1), or -1; out_x/out_y receive it.
int clip_path_player(int points, int x, int y, int n, std::int32_t& out_x, std::int32_t& out_y);
// As clip_path_player, but steps back one cell off more exposed terrain.
int clip_path_cpu(int points, int x, int y, int n, std::int32_t& out_x, std::int32_t& out_y);
bool list_adjacent_cpu_units(Unit& unit);
bool list_adjacent_player_units(Unit& unit);
bool is_attackable_cell(int cx, int cy, int sx, int sy);
