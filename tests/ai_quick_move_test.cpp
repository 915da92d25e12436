// Quick CPU moves: walks the player cannot see go without their steps,
// seen ones are shown as quick steps, and nothing of the game itself
// changes. What is shown is read from the recorder; how long the view shows
// a quick step is tested with the view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/cpu_turn.h"
#include "battle/rules.h"
#include "tests/ai_board.h"
#include "tests/recording_presentation.h"
#include "tests/shipped_scenario.h"

namespace ai_test {
namespace {

using recording::Cell;
using recording::Shown;

constexpr int TURN = 1;

class QuickMoves : public AiTest {
protected:
    void TearDown() override { quick_cpu_moves = 0; }
};

TEST_F(QuickMoves, SeenStepsAreShownQuickAndUnseenOnesGo) {
    lay_corridor();
    quick_cpu_moves = 1;

    run_cpu_turn(TURN);

    // The corridor's walk has four steps before its last cell; the fourth
    // takes the player's town, the only sight, and goes unseen.
    EXPECT_EQ(recording::walk_cells(), (std::vector<Cell>{{6, 5}, {7, 5}, {8, 5}}));
    for (const recording::Event& step : recording::walk_steps()) {
        EXPECT_TRUE(step.quick) << step.at;
        EXPECT_TRUE(step.seen) << step.at;
        EXPECT_TRUE(step.cpu) << step.at;
        EXPECT_EQ(step.turn, TURN) << step.at;
    }
    EXPECT_EQ(recording::count(Shown::walk_begins), 1);
    // The walk itself is the same: both towns on the way taken.
    expect_board_consistent("after the quick corridor");
    EXPECT_EQ(cpu_units[0].x, 10);
    EXPECT_EQ(cpu_units[0].y, 6);
    EXPECT_EQ(board[8][5].terrain, TOWN_CPU);
    EXPECT_EQ(board[9][5].terrain, TOWN_CPU);
}

TEST_F(QuickMoves, AWalkOutOfSightShowsNoFrameAndTakesNoTime) {
    // The player's only unit in the far corner sees five cells; the CPU unit
    // marches down the other edge to a town well out of that sight.
    put_player(0, 0, 23);
    put_terrain(20, 10, TOWN_NEUTRAL);
    put_cpu(0, 20, 0);
    for (int quick : {0, 1}) {
        SCOPED_TRACE(quick);
        recording::install_recording_presentation();
        quick_cpu_moves = static_cast<std::uint8_t>(quick);
        cpu_units[0].acted = 0;
        // Seen before the walk: the sight must be worked out afresh on the
        // way, by the rules themselves on a quick walk, by the steps shown
        // on a normal one.
        cpu_units[0].visible = 1;
        const int sx = cpu_units[0].x;
        const int sy = cpu_units[0].y;

        run_cpu_turn(TURN);

        const int steps = chebyshev(sx, sy, cpu_units[0].x, cpu_units[0].y);
        ASSERT_EQ(steps, unit_types[0].move);
        // Normal: a full-length step, unseen, for every step but the last;
        // quick: none at all.
        const std::vector<recording::Event> shown = recording::walk_steps();
        EXPECT_EQ(static_cast<int>(shown.size()), quick != 0 ? 0 : steps - 1);
        for (const recording::Event& step : shown) {
            EXPECT_FALSE(step.quick) << step.at;
            EXPECT_FALSE(step.seen) << step.at;
        }
        EXPECT_EQ(cpu_units[0].visible, 0);
        expect_board_consistent("after the hidden walk");
    }
}

// ---- the same game either way ------------------------------------------------

using shipped::load_shipped_scenario;

// Everything the rules keep. A unit's blink and stamp_ms are left out: they
// time the walking picture's phase, and quick moves change exactly that.
struct GameRecord {
    std::vector<BoardCell> cells;
    std::vector<Unit> units;
    std::vector<int> counters;
    std::vector<int> next_draws;
    int steps_shown = 0;
};

GameRecord record_game() {
    GameRecord r;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) r.cells.push_back(board[x][y]);
    }
    for (const Unit* side : {player_units, cpu_units}) {
        for (int s = 0; s < MAX_UNITS; ++s) {
            Unit u = side[s];
            u.blink = 0;
            u.stamp_ms = 0;
            r.units.push_back(u);
        }
    }
    r.counters = {player_towns, cpu_towns, player_unit_count, cpu_unit_count, player_funds, cpu_funds};
    r.steps_shown = recording::count(Shown::walk_step);
    return r;
}

// Several whole turns of the computer, each closed by the end of turn and
// its reinforcements, from the scenario's start and the same random seed.
GameRecord play_turns(int scenario, int quick, int turns) {
    fake_reset();
    recording::install_recording_presentation();
    fake_random_seed(1234);
    init_directions();
    load_shipped_scenario(scenario);
    quick_cpu_moves = static_cast<std::uint8_t>(quick);
    int turn = 1;
    for (int t = 0; t < turns && player_towns > 0 && cpu_towns > 0; ++t) {
        run_cpu_turn(turn);
        end_turn(turn);
    }
    GameRecord r = record_game();
    // The random draws line up only if both games drew as many.
    for (int i = 0; i < 4; ++i) r.next_draws.push_back(kit_random(1000000));
    return r;
}

bool same_unit(const Unit& a, const Unit& b) {
    return a.index == b.index && a.prev_x == b.prev_x && a.prev_y == b.prev_y && a.type == b.type &&
           a.attack == b.attack && a.hp == b.hp && a.max_hp == b.max_hp && a.move == b.move &&
           std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.alive == b.alive && a.acted == b.acted &&
           a.x == b.x && a.y == b.y && a.target_count == b.target_count &&
           std::memcmp(a.targets, b.targets, sizeof a.targets) == 0 && a.visible == b.visible;
}

bool same_cell(const BoardCell& a, const BoardCell& b) {
    return a.terrain == b.terrain && a.reach == b.reach && a.from_x == b.from_x && a.from_y == b.from_y &&
           a.player_unit == b.player_unit && a.cpu_unit == b.cpu_unit;
}

class QuickMovesOnShippedScenario : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { quick_cpu_moves = 0; }
};

TEST_P(QuickMovesOnShippedScenario, LeaveTheBoardUnitsTownsFundsAndRandomDrawsOfANormalGame) {
    // Three turns take each scenario through walks in and out of sight and
    // two rounds of reinforcements (the random draws); more turns cost a
    // minute a scenario under the sanitizers and show nothing new: the small
    // boards above cover the walks that start or end in sight.
    constexpr int TURNS = 3;
    const GameRecord normal = play_turns(GetParam(), 0, TURNS);
    const GameRecord quick = play_turns(GetParam(), 1, TURNS);

    ASSERT_EQ(normal.cells.size(), quick.cells.size());
    for (std::size_t i = 0; i < normal.cells.size(); ++i) {
        EXPECT_TRUE(same_cell(normal.cells[i], quick.cells[i]))
            << "cell " << i / BOARD_SIZE << "," << i % BOARD_SIZE;
    }
    for (std::size_t i = 0; i < normal.units.size(); ++i) {
        EXPECT_TRUE(same_unit(normal.units[i], quick.units[i]))
            << (i < MAX_UNITS ? "player" : "cpu") << " slot " << i % MAX_UNITS;
    }
    EXPECT_EQ(normal.counters, quick.counters);
    EXPECT_EQ(normal.next_draws, quick.next_draws);
    // And the quick game did skip something: the fog hides most walks.
    EXPECT_LT(quick.steps_shown, normal.steps_shown);
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, QuickMovesOnShippedScenario, ::testing::Range(0, 6));

}  // namespace
}  // namespace ai_test
