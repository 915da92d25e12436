// Whole CPU turns on small boards: what each unit ends up doing, what it
// captures, what is shown and heard on the way (read from the recorder; what
// the view makes of a walk step is tested with the view).
#include <gtest/gtest.h>

#include <vector>

#include "ai/cpu_turn.h"
#include "move/paths.h"
#include "tests/ai_board.h"
#include "tests/recording_presentation.h"

namespace ai_test {
namespace {

using recording::Cell;
using recording::Shown;

constexpr int TURN = 3;

// Blocked terrain around the rectangle (x0, y0)..(x1, y1), clipped to the board.
void wall_in(int x0, int y0, int x1, int y1) {
    for (int x = x0 - 1; x <= x1 + 1; ++x) {
        for (int y = y0 - 1; y <= y1 + 1; ++y) {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (!inside && on_board(x, y)) put_terrain(x, y, TERRAIN_BLOCKED);
        }
    }
}

void expect_stands(const Unit& u, int x, int y) {
    EXPECT_EQ(u.x, x);
    EXPECT_EQ(u.y, y);
    EXPECT_EQ(board[x][y].cpu_unit, u.index);
}

TEST_F(AiTest, AUnitInContactStrikesTheWeakestAndStays) {
    put_cpu(0, 10, 10, 1);  // attack 5
    put_terrain(9, 10, TERRAIN_COVER_A);
    put_player(0, 9, 10).hp = 3;  // 3 - 2 leaves 1
    put_player(1, 11, 10).hp = 4;  // 4 - 5 falls
    put_terrain(10, 14, TOWN_NEUTRAL);

    run_cpu_turn(TURN);

    EXPECT_EQ(player_units[0].hp, 3);
    EXPECT_EQ(player_units[1].alive, 0);
    expect_stands(cpu_units[0], 10, 10);
    EXPECT_EQ(cpu_units[0].acted, 1);
    EXPECT_EQ(move_sound_plays(), 0);
    expect_board_consistent("after the strike");
}

struct FallBackCase {
    int type;
    int hp;
    int x;  // where the unit ends its turn
    int y;
};

class FallBack : public AiTest, public ::testing::WithParamInterface<FallBackCase> {};

TEST_P(FallBack, HurtUnitsRetreatOthersMarchOnTheTown) {
    const FallBackCase& c = GetParam();
    put_terrain(11, 10, TOWN_CPU);     // nearest own town
    put_terrain(12, 8, TOWN_CPU);      // first own town in reading order
    put_terrain(10, 13, TOWN_NEUTRAL);  // the town to march on, 3 away
    put_cpu(0, 10, 10, c.type).hp = c.hp;
    const int own_towns = cpu_towns;

    run_cpu_turn(TURN);

    expect_stands(cpu_units[0], c.x, c.y);
    EXPECT_EQ(board[10][10].cpu_unit, NO_UNIT);
    EXPECT_EQ(cpu_units[0].acted, 1);
    EXPECT_EQ(move_sound_plays(), 1);
    const bool marched = c.y == 13;
    EXPECT_EQ(board[10][13].terrain, marched ? TOWN_CPU : TOWN_NEUTRAL);
    EXPECT_EQ(cpu_towns, own_towns + (marched ? 1 : 0));
    expect_board_consistent("after the move");
}

INSTANTIATE_TEST_SUITE_P(Cases, FallBack,
                         ::testing::Values(FallBackCase{0, 1, 10, 13},  // never retreats
                                           FallBackCase{1, 4, 10, 13},
                                           FallBackCase{1, 3, 12, 8},
                                           FallBackCase{2, 5, 10, 13},
                                           FallBackCase{2, 4, 12, 8}));

struct StandCase {
    const char* name;
    int type;
    int hp;
};

class NothingToMarchOn : public AiTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(NothingToMarchOn, TheUnitStandsSilently) {
    const StandCase& c = GetParam();
    put_terrain(20, 20, TOWN_CPU);  // own town, out of reach
    put_cpu(0, 5, 5, c.type).hp = c.hp;
    const int frames = fake_present_count();
    const int now = kit_now_ms();

    run_cpu_turn(TURN);

    expect_stands(cpu_units[0], 5, 5);
    EXPECT_EQ(cpu_units[0].acted, 1) << c.name;
    EXPECT_EQ(move_sound_plays(), 0) << c.name;
    // Nothing shown but the unit's end, and the rules neither drew nor waited
    // on their own.
    EXPECT_EQ(recording::sequence(), std::vector<Shown>{Shown::cpu_unit_done}) << c.name;
    EXPECT_EQ(fake_present_count(), frames);
    EXPECT_EQ(kit_now_ms(), now);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToMarchOn,
                         ::testing::Values(StandCase{"healthy", 0, 6}, StandCase{"hurt, no own town in reach", 1, 3}));

// The corridor of ai_board.h.
class Corridor : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        lay_corridor();
    }
};

TEST_F(Corridor, TownsOnTheWayAreCapturedOneByOne) {
    ASSERT_EQ(player_towns, 1);
    ASSERT_EQ(cpu_towns, 0);

    run_cpu_turn(TURN);

    expect_stands(cpu_units[0], 10, 6);
    EXPECT_EQ(board[8][5].terrain, TOWN_CPU);
    EXPECT_EQ(board[9][5].terrain, TOWN_CPU);
    EXPECT_EQ(board[5][7].terrain, TOWN_NEUTRAL);
    EXPECT_EQ(cpu_towns, 2);
    EXPECT_EQ(player_towns, 0);
    expect_board_consistent("after the corridor");
}

TEST_F(Corridor, OneStepShownOnEveryCellButTheLast) {
    const int start = kit_now_ms();

    run_cpu_turn(TURN);

    // Five steps: the four cells before the last shown as full-length steps
    // of this unit's walk, after the move sound and the walk's start.
    const std::vector<Shown> shown = {Shown::effect,    Shown::walk_begins, Shown::walk_step, Shown::walk_step,
                                      Shown::walk_step, Shown::walk_step,   Shown::cpu_unit_done};
    ASSERT_EQ(recording::sequence(), shown);
    EXPECT_EQ(recording::events()[1].slot, 0);
    EXPECT_EQ(recording::events()[1].at, (Cell{5, 5}));
    EXPECT_EQ(recording::walk_cells(), (std::vector<Cell>{{6, 5}, {7, 5}, {8, 5}, {9, 5}}));
    const std::vector<recording::Event> steps = recording::walk_steps();
    for (std::size_t f = 0; f < steps.size(); ++f) {
        EXPECT_TRUE(steps[f].cpu) << "step " << f;
        EXPECT_EQ(steps[f].slot, 0) << "step " << f;
        EXPECT_EQ(steps[f].turn, TURN) << "step " << f;
        EXPECT_FALSE(steps[f].quick) << "step " << f;
        // The player's town at (9,5) is the only sight: once taken in the
        // fourth step, the walker drops out of view.
        EXPECT_EQ(steps[f].seen, f < 3) << "step " << f;
    }
    // The steps' time and pictures are the view's: the rules drew nothing
    // and waited nothing themselves.
    EXPECT_EQ(fake_present_count(), 0);
    EXPECT_EQ(kit_now_ms(), start);
}

TEST_F(Corridor, AWindowClosingMidWalkCutsItThereAndTheUnitStillArrives) {
    recording::close_window_at(Shown::walk_step, 2);

    EXPECT_EQ(run_cpu_turn(TURN), -1);

    EXPECT_EQ(recording::walk_cells(), (std::vector<Cell>{{6, 5}, {7, 5}}));
    EXPECT_EQ(recording::sequence().back(), Shown::cpu_unit_done);
    expect_stands(cpu_units[0], 10, 6);
    EXPECT_EQ(cpu_units[0].acted, 1);
    expect_board_consistent("after a walk cut short");
}

TEST_F(AiTest, AOneCellMoveShowsNoFrame) {
    // Cover costs 2: a unit of move 3 takes one step and no second.
    clear_board(TERRAIN_COVER_A);
    put_terrain(5, 15, TOWN_NEUTRAL);
    put_cpu(0, 5, 5, 2);
    const int frames = fake_present_count();
    const int now = kit_now_ms();

    run_cpu_turn(TURN);

    const Unit& u = cpu_units[0];
    EXPECT_EQ(chebyshev(u.x, u.y, 5, 5), 1);
    EXPECT_EQ(chebyshev(u.x, u.y, 5, 15), 9);
    EXPECT_EQ(recording::sequence(),
              (std::vector<Shown>{Shown::effect, Shown::walk_begins, Shown::cpu_unit_done}));
    EXPECT_EQ(fake_present_count(), frames);
    EXPECT_EQ(kit_now_ms(), now);
    EXPECT_EQ(move_sound_plays(), 1);
    expect_board_consistent("after one step");
}

struct StrikeAfterMoveCase {
    int first_x;  // the neighbour first in direction order, full hit points
    int first_y;
    int later_x;  // a weaker neighbour later in direction order
    int later_y;
};

class StrikeAfterMove : public AiTest, public ::testing::WithParamInterface<StrikeAfterMoveCase> {};

TEST_P(StrikeAfterMove, TheFirstNeighbourIsStruckWhateverItsHitPoints) {
    const StrikeAfterMoveCase& c = GetParam();
    put_terrain(8, 5, TOWN_NEUTRAL);
    put_cpu(0, 5, 5);  // attack 3
    put_player(0, c.later_x, c.later_y).hp = 1;
    put_player(1, c.first_x, c.first_y);  // hp 6

    run_cpu_turn(TURN);

    expect_stands(cpu_units[0], 8, 5);
    EXPECT_EQ(player_units[1].hp, 3);
    EXPECT_EQ(player_units[0].hp, 1);
    EXPECT_EQ(player_units[0].alive, 1);
    EXPECT_EQ(cpu_units[0].hp, 3) << "the counter-strike";
    expect_board_consistent("after the strike");
}

INSTANTIATE_TEST_SUITE_P(Cases, StrikeAfterMove,
                         ::testing::Values(StrikeAfterMoveCase{7, 5, 9, 5},    // west, east
                                           StrikeAfterMoveCase{8, 4, 9, 6}));  // north, south-east

struct UnreachableCase {
    const char* name;
    int town_x;
    int town_y;
    bool moves;  // toward (0, 0), along the links of the start of the program
};

class UnreachableTown : public AiTest, public ::testing::WithParamInterface<UnreachableCase> {};

// Every cell starts with its link at (0, 0). When (0, 0) is walled in with
// the town, the trace loops there and fails; when the flood reached (0, 0),
// the trace runs from the town to (0, 0) and on along fresh links, and the
// unit heads for the corner.
TEST_P(UnreachableTown, TheRouteFollowsStaleLinks) {
    const UnreachableCase& c = GetParam();
    put_terrain(c.town_x, c.town_y, TOWN_NEUTRAL);
    if (c.town_x < 5) {
        wall_in(0, 0, c.town_x, c.town_y);
    } else {
        wall_in(c.town_x, c.town_y, c.town_x, c.town_y);
    }
    put_cpu(0, 10, 10);  // move 5

    for (int turn = 1; turn <= 2; ++turn) {
        cpu_units[0].acted = 0;
        run_cpu_turn(turn);
        const Unit& u = cpu_units[0];
        if (c.moves) {
            EXPECT_EQ(chebyshev(u.x, u.y, 0, 0), 10 - 5 * turn) << c.name << " turn " << turn;
        } else {
            expect_stands(u, 10, 10);
        }
        EXPECT_EQ(u.acted, 1);
        EXPECT_EQ(move_sound_plays(), turn) << "the sound plays even when the move fails";
        EXPECT_EQ(board[c.town_x][c.town_y].terrain, TOWN_NEUTRAL);
        expect_board_consistent(c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreachableTown,
                         ::testing::Values(UnreachableCase{"walled in with (0,0)", 1, 1, false},
                                           UnreachableCase{"walled in alone", 20, 20, true}));

TEST_F(AiTest, AClosingWindowCutsTheWalkAndNoOtherUnitThinks) {
    put_terrain(12, 2, TOWN_NEUTRAL);
    put_terrain(12, 20, TOWN_NEUTRAL);
    put_cpu(0, 2, 2);
    put_cpu(1, 2, 20);
    recording::close_window_from_start();

    EXPECT_EQ(run_cpu_turn(TURN), -1);

    // One step of the first walk, then nothing: the second unit neither
    // plans (no move sound) nor moves.
    EXPECT_EQ(recording::sequence(), (std::vector<Shown>{Shown::effect, Shown::walk_begins, Shown::walk_step,
                                                         Shown::cpu_unit_done}));
    EXPECT_EQ(recording::walk_steps().at(0).slot, 0);
    EXPECT_EQ(move_sound_plays(), 1);
    // The walk cut short still ends where it would have ended.
    EXPECT_EQ(chebyshev(cpu_units[0].x, cpu_units[0].y, 12, 2), 5);
    EXPECT_EQ(cpu_units[0].acted, 1);
    expect_stands(cpu_units[1], 2, 20);
    EXPECT_EQ(cpu_units[1].acted, 0);
    expect_board_consistent("after a closing turn");
}

// What the first unit does while the window is already asked to close. A
// unit that stays or steps one cell shows no step and so reads no window of
// its own; the turn must still stop right after it.
struct CloseCase {
    const char* name;
    int town_x, town_y;   // the neutral town everyone marches on (-1: none)
    int enemy_x, enemy_y;  // a player unit next to the first unit (-1: none)
    bool first_moves;
    std::vector<Shown> shown;  // everything shown before the turn gave up
};

class ClosingBetweenUnits : public AiTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingBetweenUnits, TheTurnStopsAfterTheUnitThatSawTheClose) {
    const CloseCase& c = GetParam();
    if (c.town_x >= 0) put_terrain(c.town_x, c.town_y, TOWN_NEUTRAL);
    if (c.enemy_x >= 0) put_player(0, c.enemy_x, c.enemy_y, 2);  // ten hit points: it outlives the strike
    put_cpu(0, 10, 10);
    put_cpu(1, 20, 20);
    put_cpu(2, 3, 20);
    // Marks every cell, so that a later flood shows as a changed reach.
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) board[x][y].reach = -7;
    }
    recording::close_window_from_start();

    EXPECT_EQ(run_cpu_turn(TURN), -1) << c.name;

    EXPECT_EQ(recording::sequence(), c.shown) << c.name;
    EXPECT_EQ(cpu_units[0].acted, 1) << c.name;
    EXPECT_EQ(cpu_units[0].x != 10 || cpu_units[0].y != 10, c.first_moves) << c.name;
    for (int slot : {1, 2}) {
        EXPECT_EQ(cpu_units[slot].acted, 0) << c.name << ": unit " << slot;
    }
    expect_stands(cpu_units[1], 20, 20);
    expect_stands(cpu_units[2], 3, 20);
    EXPECT_EQ(move_sound_plays(), c.first_moves ? 1 : 0) << c.name;
    if (c.enemy_x >= 0) {
        // The striker runs no flood: only a later unit's planning could
        // have touched reach.
        int touched = 0;
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) touched += board[x][y].reach != -7 ? 1 : 0;
        }
        EXPECT_EQ(touched, 0) << c.name << ": a later unit planned a move";
    }
    expect_board_consistent(c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingBetweenUnits,
                         ::testing::Values(CloseCase{"stays, no town", -1, -1, -1, -1, false, {Shown::cpu_unit_done}},
                                           CloseCase{"steps one cell", 10, 11, -1, -1, true,
                                                     {Shown::effect, Shown::walk_begins, Shown::cpu_unit_done}},
                                           CloseCase{"walks", 10, 16, -1, -1, true,
                                                     {Shown::effect, Shown::walk_begins, Shown::walk_step,
                                                      Shown::cpu_unit_done}},
                                           CloseCase{"strikes", -1, -1, 11, 10, false,
                                                     {Shown::attack_scene, Shown::cpu_unit_done}}));

// Three units marching on towns far apart; the window closes as the second
// one is done.
TEST_F(AiTest, AWindowClosingAtTheSecondUnitsEndLeavesTheThirdUnplayed) {
    put_terrain(12, 2, TOWN_NEUTRAL);
    put_terrain(12, 12, TOWN_NEUTRAL);
    put_terrain(12, 22, TOWN_NEUTRAL);
    put_cpu(0, 2, 2);
    put_cpu(1, 2, 12);
    put_cpu(2, 2, 22);
    recording::close_window_at(Shown::cpu_unit_done, 2);

    EXPECT_EQ(run_cpu_turn(TURN), -1);

    EXPECT_EQ(recording::count(Shown::cpu_unit_done), 2);
    EXPECT_EQ(move_sound_plays(), 2);
    EXPECT_EQ(cpu_units[0].acted + cpu_units[1].acted, 2);
    expect_stands(cpu_units[2], 2, 22);
    EXPECT_EQ(cpu_units[2].acted, 0);
    expect_board_consistent("after the second unit");
}

TEST_F(AiTest, AWholeTurnWithTheWindowOpenReportsIt) {
    put_terrain(12, 2, TOWN_NEUTRAL);
    put_cpu(0, 2, 2);
    put_cpu(1, 2, 20);

    EXPECT_EQ(run_cpu_turn(TURN), 0);

    EXPECT_EQ(cpu_units[0].acted + cpu_units[1].acted, 2);
    EXPECT_EQ(move_sound_plays(), 2);
    EXPECT_EQ(recording::count(Shown::cpu_unit_done), 2);
}

TEST_F(AiTest, FallenAndFinishedUnitsAreSkippedAndTheFallenStayMarked) {
    put_terrain(10, 20, TOWN_NEUTRAL);
    put_cpu(0, 5, 5).hp = 1;  // falls to the counter-strike
    put_player(0, 6, 5);
    put_cpu(1, 15, 15).acted = 1;  // has acted already
    put_cpu(2, 8, 8);
    board[8][8].cpu_unit = NO_UNIT;  // fell earlier: a stale record
    cpu_units[2].alive = 0;
    sync_counters();

    run_cpu_turn(TURN);

    EXPECT_EQ(cpu_units[0].alive, 0);
    EXPECT_EQ(cpu_units[0].acted, 1);
    expect_stands(cpu_units[1], 15, 15);
    EXPECT_EQ(cpu_units[2].x, 8);
    EXPECT_EQ(cpu_units[2].acted, 0);
    EXPECT_EQ(move_sound_plays(), 0);
    expect_board_consistent("after the fall");
}

}  // namespace
}  // namespace ai_test
