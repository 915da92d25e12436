// The exchange of blows: damage weighed by the terrain under the unit struck,
// both blows computed before either lands, the fallen removed with one sound.
// The scene and the sound are read from the recorder: what the view draws of
// a scene is tested with the view.
#include <gtest/gtest.h>

#include <vector>

#include "battle/presentation.h"
#include "battle/rules.h"
#include "game/state.h"
#include "tests/battle_fixture.h"
#include "tests/recording_presentation.h"

namespace battle_test {
namespace {

using recording::Cell;
using recording::Shown;

// Type 2 has 10 hit points: enough to take any blow and show its size.
constexpr int STURDY_TYPE = 2;

struct DamageCase {
    int striker_type;
    int terrain;
    int damage;
};

class DamageTest : public BattleRulesTest, public testing::WithParamInterface<DamageCase> {};

// The striker stands on terrain that takes no damage, so only the struck
// unit's loss shows; the same blow is dealt once by each side.
TEST_P(DamageTest, StrikerAttackTimesTheFactorUnderTheStruckUnitTruncated) {
    const DamageCase c = GetParam();
    put_terrain(4, 4, TERRAIN_VOID);
    put_terrain(5, 4, c.terrain);

    put_player(0, 4, 4, c.striker_type);
    put_cpu(0, 5, 4, STURDY_TYPE);
    resolve_player_attack(0, 0, 1);
    EXPECT_EQ(cpu_units[0].hp, 10 - c.damage) << "player strikes";
    ASSERT_EQ(recording::count(Shown::attack_scene), 1);
    EXPECT_EQ(recording::events()[0].dealt, c.damage) << "the player's scene";
    EXPECT_EQ(recording::events()[0].dealt_back, 0) << "the player's scene";
    EXPECT_EQ(player_units[0].hp, unit_types[c.striker_type].max_hp);

    board[4][4].player_unit = NO_UNIT;
    board[5][4].cpu_unit = NO_UNIT;
    put_cpu(0, 4, 4, c.striker_type);
    put_player(0, 5, 4, STURDY_TYPE);
    resolve_cpu_attack(0, 0, 1);
    EXPECT_EQ(player_units[0].hp, 10 - c.damage) << "CPU strikes";
    ASSERT_EQ(recording::count(Shown::attack_scene), 2);
    EXPECT_EQ(recording::events()[1].dealt, c.damage) << "the CPU's scene";
    EXPECT_EQ(recording::events()[1].dealt_back, 0) << "the CPU's scene";
    EXPECT_EQ(cpu_units[0].hp, unit_types[c.striker_type].max_hp);
}

// Type 0 strikes with 3, type 2 with 4, type 1 with 5.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageTest,
    testing::Values(DamageCase{0, TERRAIN_VOID, 0}, DamageCase{0, TERRAIN_COVER_A, 1}, DamageCase{0, TERRAIN_OPEN, 3},
                    DamageCase{0, TERRAIN_EXPOSED, 4}, DamageCase{2, TERRAIN_BLOCKED, 0},
                    DamageCase{2, TERRAIN_COVER_B, 2}, DamageCase{2, TERRAIN_OPEN, 4},
                    DamageCase{2, TERRAIN_EXPOSED, 6}, DamageCase{1, TERRAIN_VOID, 0},
                    DamageCase{1, TERRAIN_COVER_A, 2}, DamageCase{1, TOWN_NEUTRAL, 5}, DamageCase{1, TOWN_CPU, 5},
                    DamageCase{1, TERRAIN_EXPOSED, 7}));

TEST_F(BattleRulesTest, EachBlowIsWeighedByTheTerrainUnderItsOwnTarget) {
    put_terrain(4, 4, TERRAIN_EXPOSED);
    put_terrain(5, 4, TERRAIN_COVER_A);
    put_player(0, 4, 4, 1);  // attack 5, hp 8, on x1.5
    put_cpu(0, 5, 4, 0);     // attack 3, hp 6, on x0.5

    resolve_player_attack(0, 0, 3);

    EXPECT_EQ(cpu_units[0].hp, 6 - 2);     // 2.5 truncated
    EXPECT_EQ(player_units[0].hp, 8 - 4);  // 4.5 truncated
    // The scene, shown before the blows land, was given the same numbers,
    // each as the blow of its own side; nobody fell, so it is all there was.
    ASSERT_EQ(recording::sequence(), std::vector<Shown>{Shown::attack_scene});
    const recording::Event& scene = recording::events()[0];
    EXPECT_FALSE(scene.cpu);
    EXPECT_EQ(scene.slot, 0);
    EXPECT_EQ(scene.at, (Cell{4, 4}));
    EXPECT_EQ(scene.defender_slot, 0);
    EXPECT_EQ(scene.defender_at, (Cell{5, 4}));
    EXPECT_EQ(scene.dealt, 2);
    EXPECT_EQ(scene.dealt_back, 4);
    EXPECT_EQ(scene.turn, 3);
    EXPECT_EQ(player_unit_count, 1);
    EXPECT_EQ(cpu_unit_count, 1);
    EXPECT_EQ(recording::effect_plays(SE_DESTROY), 0);
}

struct FallCase {
    const char* name;
    bool cpu_attacks;
    int attacker_hp, target_hp;
    bool attacker_falls, target_falls;
};

class FallTest : public BattleRulesTest, public testing::WithParamInterface<FallCase> {};

// Attacker type 1 (strikes 5) against type 0 (strikes 3), both on open ground.
TEST_P(FallTest, TheFallenLeaveTheBoardAndOneSoundMarksIt) {
    const FallCase c = GetParam();
    Unit* attackers = c.cpu_attacks ? cpu_units : player_units;
    Unit* targets = c.cpu_attacks ? player_units : cpu_units;
    Unit& a = put_unit(attackers, 3, 4, 4, 1);
    Unit& t = put_unit(targets, 5, 5, 5, 0);
    a.hp = c.attacker_hp;
    t.hp = c.target_hp;

    if (c.cpu_attacks) {
        resolve_cpu_attack(5, 3, 1);
    } else {
        resolve_player_attack(5, 3, 1);
    }

    // Both blows land whatever the other did, and hp stops at 0.
    const int attacker_left = c.attacker_hp - 3 < 0 ? 0 : c.attacker_hp - 3;
    const int target_left = c.target_hp - 5 < 0 ? 0 : c.target_hp - 5;
    EXPECT_EQ(a.hp, attacker_left);
    EXPECT_EQ(t.hp, target_left);
    EXPECT_EQ(a.alive, c.attacker_falls ? 0 : 1);
    EXPECT_EQ(t.alive, c.target_falls ? 0 : 1);
    const int a_cell = c.cpu_attacks ? board[4][4].cpu_unit : board[4][4].player_unit;
    const int t_cell = c.cpu_attacks ? board[5][5].player_unit : board[5][5].cpu_unit;
    EXPECT_EQ(a_cell, c.attacker_falls ? NO_UNIT : 3);
    EXPECT_EQ(t_cell, c.target_falls ? NO_UNIT : 5);
    // The record keeps its last cell.
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(t.y, 5);
    const int player_fell = c.cpu_attacks ? c.target_falls : c.attacker_falls;
    const int cpu_fell = c.cpu_attacks ? c.attacker_falls : c.target_falls;
    EXPECT_EQ(player_unit_count, 1 - player_fell);
    EXPECT_EQ(cpu_unit_count, 1 - cpu_fell);
    expect_board_consistent(c.name);

    const bool any = c.attacker_falls || c.target_falls;
    EXPECT_EQ(recording::effect_plays(SE_DESTROY, PLAY_BACKGROUND), any ? 1 : 0);
    // The sound follows the scene, which shows the side that strikes.
    const std::vector<Shown> shown = any ? std::vector<Shown>{Shown::attack_scene, Shown::effect}
                                         : std::vector<Shown>{Shown::attack_scene};
    ASSERT_EQ(recording::sequence(), shown) << c.name;
    EXPECT_EQ(recording::events()[0].cpu, c.cpu_attacks);
    EXPECT_EQ(recording::events()[0].slot, 3);
    EXPECT_EQ(recording::events()[0].defender_slot, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FallTest,
    testing::Values(FallCase{"both_fall", false, 1, 1, true, true},
                    FallCase{"both_fall_cpu_attacking", true, 2, 4, true, true},
                    FallCase{"target_falls_counter_strike_lands", false, 8, 5, false, true},
                    FallCase{"attacker_falls", false, 3, 6, true, false},
                    FallCase{"attacker_falls_cpu_attacking", true, 3, 6, true, false},
                    FallCase{"nobody_falls", false, 8, 6, false, false}),
    CaseName());

TEST_F(BattleRulesTest, AFallenUnitsCellIsFreeToMoveInAtOnce) {
    put_player(0, 4, 4, 1);
    put_cpu(0, 5, 4, 0).hp = 2;

    resolve_player_attack(0, 0, 1);

    ASSERT_EQ(cpu_units[0].alive, 0);
    EXPECT_EQ(board[5][4].cpu_unit, NO_UNIT);
    EXPECT_EQ(board[5][4].player_unit, NO_UNIT);
    EXPECT_EQ(board[4][4].player_unit, 0);
}

}  // namespace
}  // namespace battle_test
