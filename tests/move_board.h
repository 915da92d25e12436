// A board built in the test for the reach, path and sight tests: cleared to
// one terrain, units placed by hand, the rest of the game state untouched.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "game/state.h"

namespace move_test {

// Links every cell is given before a test, so that writes show up.
constexpr int LINK_MARK = 17;

inline int chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

inline void clear_board(int terrain) {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            board[x][y] = {terrain, 0, LINK_MARK, LINK_MARK, NO_UNIT, NO_UNIT};
        }
    }
}

inline void set_terrain(int x, int y, int terrain) {
    board[x][y].terrain = terrain;
}

inline Unit& place_unit(Unit* side, int slot, int x, int y, int type = 0) {
    Unit& unit = side[slot];
    unit.alive = 1;
    unit.type = type;
    unit.move = unit_types[type].move;
    unit.x = unit.prev_x = x;
    unit.y = unit.prev_y = y;
    if (side == player_units) {
        board[x][y].player_unit = slot;
    } else {
        board[x][y].cpu_unit = slot;
    }
    return unit;
}

inline Unit& place_player(int slot, int x, int y, int type = 0) {
    return place_unit(player_units, slot, x, y, type);
}

inline Unit& place_cpu(int slot, int x, int y, int type = 0) {
    return place_unit(cpu_units, slot, x, y, type);
}

// Mixed terrain of every code with units of both sides scattered on it.
inline void random_board(std::mt19937& rng, int unit_count) {
    static constexpr int weighted_terrain[] = {
        TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_COVER_A, TERRAIN_COVER_B,
        TERRAIN_EXPOSED, TERRAIN_BLOCKED, TERRAIN_VOID, TOWN_NEUTRAL, TOWN_PLAYER, TOWN_CPU,
    };
    std::uniform_int_distribution<int> pick_terrain(0, std::size(weighted_terrain) - 1);
    std::uniform_int_distribution<int> pick_cell(0, BOARD_SIZE - 1);
    reset_units();
    clear_board(TERRAIN_OPEN);
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) board[x][y].terrain = weighted_terrain[pick_terrain(rng)];
    }
    int placed = 0;
    while (placed < unit_count) {
        const int x = pick_cell(rng);
        const int y = pick_cell(rng);
        if (board[x][y].player_unit != NO_UNIT || board[x][y].cpu_unit != NO_UNIT) continue;
        const int slot = placed / 2;
        if (placed % 2 == 0) {
            place_player(slot, x, y);
        } else {
            place_cpu(slot, x, y);
        }
        ++placed;
    }
}

class MoveBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_directions();
        reset_units();
        clear_board(TERRAIN_OPEN);
    }
};

}  // namespace move_test
