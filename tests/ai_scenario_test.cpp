// Several whole CPU turns on a shipped scenario, the board checked after each.
#include <gtest/gtest.h>

#include <string>

#include "ai/cpu_turn.h"
#include "game/scenario.h"
#include "tests/ai_board.h"
#include "tests/shipped_scenario.h"

namespace ai_test {
namespace {

using shipped::load_shipped_scenario;

// Adds up the hit points of the living player units; a fallen unit's slot counts as 0 whatever its
// hp field still holds, so both a wound and a death lower the sum.
int live_player_hp() {
    int sum = 0;
    for (const Unit& u : player_units) sum += u.alive != 0 ? u.hp : 0;
    return sum;
}

TEST_F(AiTest, CpuTurnsOnTheFirstShippedScenarioKeepTheBoardWhole) {
    load_shipped_scenario(0);
    ASSERT_EQ(scenario_problem_total, 0);
    ASSERT_GT(cpu_unit_count, 0);
    expect_board_consistent("after loading");

    // Both baselines are read after loading and before the first turn, because the closing check
    // compares against them.
    const int cpu_towns_at_start = cpu_towns;
    const int player_hp_at_start = live_player_hp();

    constexpr int TURNS = 6;
    for (int turn = 1; turn <= TURNS; ++turn) {
        const std::string when = "after turn " + std::to_string(turn);
        run_cpu_turn(turn);
        for (const Unit& u : cpu_units) {
            if (u.alive != 0) {
                EXPECT_EQ(u.acted, 1) << when << ", slot " << u.index;
            }
        }
        expect_board_consistent(when.c_str());
        // EXPECT failures do not end a test, so this stops at the first bad turn before later
        // turns pile errors onto a broken board.
        if (::testing::Test::HasFailure()) return;
        // No end_turn runs here, so the flags are cleared by hand; a CPU unit still marked as
        // acted would be skipped next turn.
        for (Unit* side : {player_units, cpu_units}) {
            for (int s = 0; s < MAX_UNITS; ++s) side[s].acted = 0;
        }
    }

    // The turns did play: towns were taken or blows were struck.
    EXPECT_TRUE(cpu_towns > cpu_towns_at_start || live_player_hp() < player_hp_at_start);
}

}  // namespace
}  // namespace ai_test
