// The computer's three choices: whom to strike, whether and where to fall
// back, and which town to march on.
#include <gtest/gtest.h>

#include <vector>

#include "ai/cpu_turn.h"
#include "move/paths.h"
#include "tests/ai_board.h"

namespace ai_test {
namespace {

// ---- whom to strike ----

struct Neighbour {
    int direction;  // index into directions
    int terrain;
    int hp;
};

struct StrikeCase {
    const char* name;
    int attack;
    // Player slot k stands in the k-th entry; slots are given out in this
    // order, not in direction order, so that the two cannot be confused.
    std::vector<Neighbour> neighbours;
    int expected_slot;
};

class ChooseAttackTarget : public AiTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(ChooseAttackTarget, PicksTheLowestRemainingHitPoints) {
    const StrikeCase& c = GetParam();
    constexpr int CX = 10;
    constexpr int CY = 10;
    Unit& cpu = put_cpu(0, CX, CY);
    cpu.attack = c.attack;
    for (int k = 0; k < static_cast<int>(c.neighbours.size()); ++k) {
        const Neighbour& n = c.neighbours[k];
        const int x = CX + directions[n.direction].dx;
        const int y = CY + directions[n.direction].dy;
        put_terrain(x, y, n.terrain);
        put_player(k, x, y).hp = n.hp;
    }
    ASSERT_TRUE(list_adjacent_player_units(cpu));
    EXPECT_EQ(choose_attack_target(0), c.expected_slot) << c.name;
}

constexpr int WEST = 0, EAST = 1, NORTH = 2, SOUTH = 3, SOUTH_EAST = 7;

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseAttackTarget,
    ::testing::Values(
        // 3 - 2 leaves 1; 4 - 5 leaves -1: the healthier unit falls.
        StrikeCase{"cover halves the blow", 5,
                   {{WEST, TERRAIN_COVER_A, 3}, {EAST, TERRAIN_OPEN, 4}}, 1},
        // 7.5 truncates to 7 and leaves 1; rounding would leave 0 and win the tie.
        StrikeCase{"damage is truncated, not rounded", 5,
                   {{WEST, TERRAIN_EXPOSED, 8}, {EAST, TERRAIN_OPEN, 5}}, 1},
        // Both are left with 1: the north one comes first in direction order
        // although it holds the higher slot.
        StrikeCase{"ties go to the earlier direction", 3,
                   {{SOUTH_EAST, TERRAIN_OPEN, 4}, {NORTH, TERRAIN_COVER_B, 2}}, 1},
        StrikeCase{"the lowest among many", 4,
                   {{WEST, TERRAIN_OPEN, 10},
                    {NORTH, TERRAIN_EXPOSED, 7},
                    {SOUTH, TERRAIN_COVER_A, 2},
                    {SOUTH_EAST, TERRAIN_OPEN, 5}},
                   2},
        StrikeCase{"a single neighbour", 3, {{SOUTH_EAST, TERRAIN_OPEN, 6}}, 0}));

// ---- falling back ----

struct RetreatCase {
    int type;
    int hp;
    bool retreats;
};

class RetreatThreshold : public AiTest, public ::testing::WithParamInterface<RetreatCase> {};

TEST_P(RetreatThreshold, OnlyHurtSoldiersOfTypesOneAndTwoFallBack) {
    const RetreatCase& c = GetParam();
    put_terrain(11, 10, TOWN_CPU);
    put_cpu(0, 10, 10, c.type).hp = c.hp;
    std::int32_t x = -1;
    std::int32_t y = -1;
    EXPECT_EQ(find_retreat_town(0, x, y), c.retreats) << "type " << c.type << " hp " << c.hp;
    if (c.retreats) {
        EXPECT_EQ(x, 11);
        EXPECT_EQ(y, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RetreatThreshold,
                         ::testing::Values(RetreatCase{0, 1, false},  // never, however hurt
                                           RetreatCase{1, 4, false},  // max 8: half is 4
                                           RetreatCase{1, 3, true},
                                           RetreatCase{2, 5, false},  // max 10: half is 5
                                           RetreatCase{2, 4, true}));

TEST_F(AiTest, RetreatTakesTheFirstTownInReadingOrderWithinReach) {
    Unit& u = put_cpu(0, 10, 10, 2);  // move 3
    u.hp = 4;
    put_terrain(10, 2, TOWN_CPU);   // first in reading order, but out of reach
    put_terrain(9, 7, TOWN_CPU);    // in reach, but a comrade stands on it
    put_cpu(1, 9, 7);
    put_terrain(12, 8, TOWN_CPU);   // the answer
    put_terrain(11, 10, TOWN_CPU);  // the nearest, later in reading order
    std::int32_t x = -1;
    std::int32_t y = -1;
    ASSERT_TRUE(find_retreat_town(0, x, y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 8);
}

TEST_F(AiTest, RetreatFromOwnTownGoesToAnotherFreeOne) {
    put_terrain(10, 10, TOWN_CPU);
    put_terrain(13, 10, TOWN_CPU);
    put_cpu(0, 10, 10, 1).hp = 2;  // move 4
    std::int32_t x = -1;
    std::int32_t y = -1;
    ASSERT_TRUE(find_retreat_town(0, x, y));
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 10);

    // Alone on its town with no other in reach, it finds none.
    put_terrain(13, 10, TERRAIN_OPEN);
    EXPECT_FALSE(find_retreat_town(0, x, y));
}

// ---- which town to march on ----

struct Town {
    int x;
    int y;
    int code;
    bool player_on_it;
};

struct TargetCase {
    const char* name;
    int ux;
    int uy;
    std::vector<Town> towns;
    bool found;
    int tx;
    int ty;
};

class FindTargetTown : public AiTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(FindTargetTown, ScoresByDistanceWithABonusForFreeTowns) {
    const TargetCase& c = GetParam();
    put_cpu(0, c.ux, c.uy);
    int slot = 0;
    for (const Town& t : c.towns) {
        put_terrain(t.x, t.y, t.code);
        if (t.player_on_it) put_player(slot++, t.x, t.y);
    }
    std::int32_t x = -1;
    std::int32_t y = -1;
    ASSERT_EQ(find_target_town(0, x, y), c.found) << c.name;
    if (c.found) {
        EXPECT_EQ(x, c.tx) << c.name;
        EXPECT_EQ(y, c.ty) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTargetTown,
    ::testing::Values(
        // 716 against 697; the occupied town also comes first in the scan.
        TargetCase{"a free town 4 away beats an occupied one 3 away", 10, 10,
                   {{13, 10, TOWN_PLAYER, true}, {14, 10, TOWN_NEUTRAL, false}}, true, 14, 10},
        TargetCase{"equal scores: the smaller x in one row", 10, 10,
                   {{12, 12, TOWN_NEUTRAL, false}, {8, 12, TOWN_PLAYER, false}}, true, 8, 12},
        TargetCase{"equal scores: rows come before columns", 6, 6,
                   {{3, 9, TOWN_NEUTRAL, false}, {9, 3, TOWN_NEUTRAL, false}}, true, 9, 3},
        // 699 each: the scan meets the occupied one first.
        TargetCase{"20 cells farther ties with an occupied town", 1, 1,
                   {{2, 2, TOWN_PLAYER, true}, {22, 22, TOWN_NEUTRAL, false}}, true, 2, 2},
        TargetCase{"19 cells farther still wins", 1, 1,
                   {{2, 2, TOWN_PLAYER, true}, {21, 21, TOWN_NEUTRAL, false}}, true, 21, 21},
        TargetCase{"own towns are never targets", 10, 10,
                   {{11, 10, TOWN_CPU, false}, {20, 20, TOWN_NEUTRAL, false}}, true, 20, 20},
        TargetCase{"none of code 6 or 7", 10, 10, {{11, 10, TOWN_CPU, false}}, false, 0, 0}));

TEST_F(AiTest, TownsOutsideAnyRouteAreStillCandidates) {
    put_cpu(0, 5, 5);
    // A town walled in: no route reaches it, yet it is the nearest.
    put_terrain(8, 5, TOWN_NEUTRAL);
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        put_terrain(8 + directions[d].dx, 5 + directions[d].dy, TERRAIN_BLOCKED);
    }
    put_terrain(20, 20, TOWN_NEUTRAL);
    std::int32_t x = -1;
    std::int32_t y = -1;
    ASSERT_TRUE(find_target_town(0, x, y));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 5);
    EXPECT_LT(board[8][5].reach, 0) << "the town was not reached";
}

TEST_F(AiTest, SortKeepsTheFirstOfTheHighestInFront) {
    const TownCandidate list[] = {{690, 1, 0}, {716, 2, 0}, {700, 3, 0}, {716, 4, 0}, {716, 5, 0}};
    town_candidate_count = static_cast<std::int32_t>(std::size(list));
    std::copy(std::begin(list), std::end(list), town_candidates);
    sort_town_candidates(town_candidates);
    EXPECT_EQ(town_candidates[0].x, 2);
    EXPECT_EQ(town_candidates[0].score, 716);
    for (int k = 1; k < town_candidate_count; ++k) {
        EXPECT_GE(town_candidates[k - 1].score, town_candidates[k].score) << "entry " << k;
    }
}

}  // namespace
}  // namespace ai_test
