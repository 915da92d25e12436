// A board built in the test for the reach, path and sight tests: the shared
// board builder (tests/test_board.h), with links every cell is given before
// a test so that the writes of a flood show up.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "game/state.h"
#include "tests/test_board.h"

namespace move_test {

// Links every cell is given before a test, so that writes show up.
constexpr int LINK_MARK = 17;

using test_board::chebyshev;

inline void clear_board(int terrain) { test_board::clear_board(terrain, LINK_MARK); }
inline void set_terrain(int x, int y, int terrain) { test_board::put_terrain(x, y, terrain); }
inline Unit& place_unit(Unit* side, int slot, int x, int y, int type = 0) {
    return test_board::put_unit(side, slot, x, y, type);
}
inline Unit& place_player(int slot, int x, int y, int type = 0) { return test_board::put_player(slot, x, y, type); }
inline Unit& place_cpu(int slot, int x, int y, int type = 0) { return test_board::put_cpu(slot, x, y, type); }
inline void random_board(std::mt19937& rng, int unit_count) { test_board::random_board(rng, unit_count, LINK_MARK); }

class MoveBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        init_directions();
        reset_units();
        clear_board(TERRAIN_OPEN);
    }
};

}  // namespace move_test
