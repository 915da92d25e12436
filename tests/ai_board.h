// A board laid out by hand for the computer's turn with the shared board
// builder (tests/test_board.h), and the move sound loaded so that its plays
// can be counted.
#pragma once

#include <gtest/gtest.h>

#include "ai/cpu_turn.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/test_board.h"
#include "view/audio.h"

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

inline int move_sound_plays() {
    int n = 0;
    for (const FakeSound& s : fake_sounds()) {
        if (s.op == FakeSoundOp::play && s.handle == sound_effects[SE_MOVE]) ++n;
    }
    return n;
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
        for (int& handle : sound_effects) handle = -1;
        sound_effects[SE_MOVE] = kit_load_sound("data/se/se1.dat", 3, -1);
        sound_effects[SE_DESTROY] = kit_load_sound("data/se/se0.dat", 3, -1);
    }
};

}  // namespace ai_test
