// A board laid out by hand for the computer's turn with the shared board
// builder (tests/test_board.h), and the recorder behind the rules' hooks, so
// that what the turn shows and plays can be read back.
#pragma once

#include <gtest/gtest.h>

#include "ai/cpu_turn.h"
#include "battle/presentation.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/recording_presentation.h"
#include "tests/test_board.h"

namespace ai_test {

// The board, its units and its invariants come from the shared builder.
using test_board::chebyshev;
using test_board::clear_board;
using test_board::count_alive;
using test_board::count_terrain;
using test_board::expect_board_consistent;
using test_board::put_cpu;
using test_board::put_player;
using test_board::put_terrain;
using test_board::put_unit;
using test_board::sync_counters;

inline int move_sound_plays() { return recording::effect_plays(SE_MOVE); }

// A corridor one cell wide: (5,5)..(9,5) east, (10,6), then (9,7)..(5,7)
// back west, with a CPU unit of move 5 at (5,5), which reaches as far as
// (10,6). The neutral town (5,7) is the nearest (2 away), but the route to it
// runs over a neutral town at (8,5) and a player town at (9,5). The player's
// town is the only sight on this board: a walker is seen on its first three
// steps and lost on the fourth, which takes the town.
inline void lay_corridor() {
    clear_board(TERRAIN_BLOCKED);
    for (int x = 5; x <= 9; ++x) {
        board[x][5].terrain = TERRAIN_OPEN;
        board[x][7].terrain = TERRAIN_OPEN;
    }
    board[10][6].terrain = TERRAIN_OPEN;
    board[8][5].terrain = TOWN_NEUTRAL;
    board[9][5].terrain = TOWN_PLAYER;
    board[5][7].terrain = TOWN_NEUTRAL;
    put_cpu(0, 5, 5);
}

class AiTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_reset();
        init_directions();
        reset_units();
        // Links as at program start: every cell points at (0, 0).
        clear_board(TERRAIN_OPEN);
        sync_counters();
        recording::install_recording_presentation();
    }
};

}  // namespace ai_test
