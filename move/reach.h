// Reach flood fill: with how many movement points a unit could arrive at each
// cell, and from which neighbour it would step in. Results are left in the
// board's reach/from_x/from_y and in the reach list.
#pragma once

#include <cstdint>
#include <mutex>

#include "game/state.h"

struct CellPos {
    std::int32_t x;
    std::int32_t y;
};

constexpr int REACH_LIST_SIZE = 600;

// The cells the latest flood reached. Written only by the flood fill (its
// workers append under the expansion's lock); read by the battle loop, which
// checks a right-clicked cell against it.
extern CellPos reach_list[REACH_LIST_SIZE];
extern std::int32_t reach_count;

// One expansion, shared read-only by its eight workers. It lives on the
// expanding thread's stack, and so does the lock it points to: both exist
// only while that expansion runs.
struct ExpandTask {
    std::int32_t x;
    std::int32_t y;
    std::int32_t points;
    std::mutex* reach_list_lock;
};

// Every cell: reach = entry cost of its terrain, or the impassable cost where a
// unit stands. Links are left alone.
void reset_reach();
// Relaxes the neighbour of the task's cell in direction d; returns 0.
int reach_worker(const ExpandTask* task, int d);
// Relaxes the eight neighbours of (x, y), one worker thread per direction,
// and returns once all eight are done.
void expand_cell(int x, int y, int points);
// Expands every passable cell whose reach equals p, in y-then-x order.
void expand_bucket(int p);
// Every occupied cell gets the impassable cost.
void block_unit_cells();
void flood_player(int x, int y, int points);
void flood_cpu(int x, int y, int points);
