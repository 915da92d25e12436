// The end of a turn: healing on own towns from one budget (the player's
// funds), reinforcements bought dearest-first onto free towns, and the turn's
// bookkeeping and sounds, read from the recorder.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/presentation.h"
#include "battle/rules.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/battle_fixture.h"
#include "tests/recording_presentation.h"

namespace battle_test {
namespace {

// ---- healing ----------------------------------------------------------------

TEST_F(BattleRulesTest, HealingGoesPlayerThenCpuSlotBySlotUntilTheBudgetRunsOut) {
    // Five wounded units, each on a town of its own side.
    struct Wounded {
        Unit* side;
        int slot;
        int x;
    };
    const Wounded wounded[] = {
        {player_units, 0, 1}, {cpu_units, 0, 2}, {player_units, 1, 3}, {cpu_units, 1, 4}, {player_units, 2, 5},
    };
    for (const Wounded& w : wounded) {
        put_terrain(w.x, 1, w.side == player_units ? TOWN_PLAYER : TOWN_CPU);
        put_unit(w.side, w.slot, w.x, 1, 0).hp = 2;
    }
    player_funds = 3;
    cpu_funds = 4;

    heal_units();

    EXPECT_EQ(player_units[0].hp, 3);
    EXPECT_EQ(cpu_units[0].hp, 3);
    EXPECT_EQ(player_units[1].hp, 3);
    EXPECT_EQ(cpu_units[1].hp, 2);
    EXPECT_EQ(player_units[2].hp, 2);
    EXPECT_EQ(player_funds, 0);
    EXPECT_EQ(cpu_funds, 4);
}

struct HealCase {
    const char* name;
    int terrain;     // under the wounded player unit in slot 1
    int hp;          // its hit points (max 6)
    bool alive;
    int funds;
    int healed_hp;
    int funds_left;
};

class HealTest : public BattleRulesTest, public testing::WithParamInterface<HealCase> {};

// Slot 0 holds an unhurt player unit on an own town before the case's unit:
// it must cost nothing and stop nothing.
TEST_P(HealTest, OnePointOnAnOwnTownForOneUnitOfFunds) {
    const HealCase c = GetParam();
    put_terrain(1, 1, TOWN_PLAYER);
    put_player(0, 1, 1);
    put_terrain(2, 1, c.terrain);
    Unit& u = put_player(1, 2, 1);
    u.hp = c.hp;
    u.alive = c.alive ? 1 : 0;
    player_funds = c.funds;

    heal_units();

    EXPECT_EQ(u.hp, c.healed_hp);
    EXPECT_EQ(player_funds, c.funds_left);
    EXPECT_EQ(player_units[0].hp, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HealTest,
    testing::Values(HealCase{"own_town", TOWN_PLAYER, 3, true, 1, 4, 0},
                    HealCase{"one_point_only", TOWN_PLAYER, 3, true, 10, 4, 9},
                    HealCase{"no_funds", TOWN_PLAYER, 3, true, 0, 3, 0},
                    HealCase{"neutral_town", TOWN_NEUTRAL, 3, true, 5, 3, 5},
                    HealCase{"enemy_town", TOWN_CPU, 3, true, 5, 3, 5},
                    HealCase{"open_ground", TERRAIN_OPEN, 3, true, 5, 3, 5},
                    HealCase{"unhurt", TOWN_PLAYER, 6, true, 5, 6, 5},
                    HealCase{"free_slot", TOWN_PLAYER, 3, false, 5, 3, 5}),
    CaseName());

// ---- reinforcements -------------------------------------------------------------

struct BuyCase {
    bool cpu;
    int funds;
    std::vector<int> types;
    int funds_left;
};

class BuyTest : public BattleRulesTest, public testing::WithParamInterface<BuyCase> {
protected:
    // Three towns of the buyer, listed in scan order: (3, 1), (1, 2), (7, 2).
    static constexpr int TOWN_X[3] = {3, 1, 7};
    static constexpr int TOWN_Y[3] = {1, 2, 2};
};

TEST_P(BuyTest, BuysTheDearestAffordableTypeUntilTheFundsRunOut) {
    const BuyCase c = GetParam();
    const int town = c.cpu ? TOWN_CPU : TOWN_PLAYER;
    for (int i = 0; i < 3; ++i) put_terrain(TOWN_X[i], TOWN_Y[i], town);
    Unit* side = c.cpu ? cpu_units : player_units;
    // Slot 0 and 2 taken: the first purchase fills slot 1, the next slot 3.
    put_unit(side, 0, 20, 20, 0);
    put_unit(side, 2, 21, 20, 0);
    std::int32_t& funds = c.cpu ? cpu_funds : player_funds;
    const std::int32_t& count = c.cpu ? cpu_unit_count : player_unit_count;
    funds = c.funds;
    // The double clamps a scripted draw to the range asked for: 9 becomes
    // the last of the three free towns (entry 2) only when the draw is asked
    // for 0..count - 1. The second takes entry 1 of the two left: the list is
    // rebuilt in between.
    fake_random_script({9, 1});

    bool bought = false;
    if (c.cpu) {
        reinforce_cpu();
    } else {
        bought = reinforce_player();
        EXPECT_EQ(bought, !c.types.empty());
    }

    EXPECT_EQ(funds, c.funds_left);
    EXPECT_EQ(count, 2 + static_cast<int>(c.types.size()));
    const int slots[3] = {1, 3, 4};
    const int towns[2] = {2, 1};
    for (std::size_t i = 0; i < c.types.size(); ++i) {
        const Unit& u = side[slots[i]];
        const UnitType& t = unit_types[c.types[i]];
        const int x = TOWN_X[towns[i]];
        const int y = TOWN_Y[towns[i]];
        EXPECT_EQ(u.alive, 1);
        EXPECT_EQ(u.acted, 0);
        EXPECT_EQ(u.type, c.types[i]);
        EXPECT_EQ(u.attack, t.attack);
        EXPECT_EQ(u.hp, t.max_hp);
        EXPECT_EQ(u.max_hp, t.max_hp);
        EXPECT_EQ(u.move, t.move);
        EXPECT_STREQ(u.name, t.name);
        EXPECT_EQ(u.x, x);
        EXPECT_EQ(u.y, y);
        EXPECT_EQ(u.prev_x, x);
        EXPECT_EQ(u.prev_y, y);
        EXPECT_EQ(c.cpu ? board[x][y].cpu_unit : board[x][y].player_unit, slots[i]);
    }
    EXPECT_EQ(side[slots[c.types.size()]].alive, 0);
    expect_board_consistent("after buying");
}

INSTANTIATE_TEST_SUITE_P(Funds, BuyTest,
                         testing::Values(BuyCase{false, 13, {2, 1}, 0}, BuyCase{false, 7, {1, 0}, 0},
                                         BuyCase{false, 4, {0, 0}, 0}, BuyCase{false, 3, {0}, 1},
                                         BuyCase{false, 1, {}, 1}, BuyCase{true, 13, {2, 1}, 0},
                                         BuyCase{true, 3, {0}, 1}));

TEST_F(BattleRulesTest, ASideWith36UnitsBuysNothing) {
    put_terrain(1, 1, TOWN_PLAYER);
    for (int s = 0; s < MAX_UNITS; ++s) put_player(s, s % 12 + 5, s / 12 + 5);
    player_funds = 13;

    EXPECT_FALSE(reinforce_player());
    EXPECT_EQ(player_funds, 13);
    EXPECT_EQ(player_unit_count, MAX_UNITS);
    EXPECT_EQ(board[1][1].player_unit, NO_UNIT);
}

TEST_F(BattleRulesTest, BuyingStopsAtThe36thUnit) {
    put_terrain(1, 1, TOWN_CPU);
    put_terrain(2, 1, TOWN_CPU);
    for (int s = 0; s < MAX_UNITS - 1; ++s) put_cpu(s, s % 12 + 5, s / 12 + 5);
    cpu_funds = 13;

    reinforce_cpu();

    EXPECT_EQ(cpu_unit_count, MAX_UNITS);
    EXPECT_EQ(cpu_units[MAX_UNITS - 1].type, 2);
    EXPECT_EQ(cpu_funds, 5);
}

TEST_F(BattleRulesTest, EveryOwnTownTakenByAnOwnUnitBuysNothing) {
    put_terrain(1, 1, TOWN_PLAYER);
    put_terrain(2, 1, TOWN_PLAYER);
    put_player(0, 1, 1);
    put_player(1, 2, 1);
    put_terrain(3, 1, TOWN_CPU);  // somebody else's free town does not count
    player_funds = 9;

    EXPECT_FALSE(reinforce_player());
    EXPECT_EQ(player_funds, 9);
    EXPECT_EQ(player_unit_count, 2);
    EXPECT_EQ(board[3][1].player_unit, NO_UNIT);
}

// ---- the whole end of turn --------------------------------------------------------

struct EndTurnCase {
    const char* name;
    int player_towns;
    bool wounded_on_town;  // a wounded player unit on the first player town
    int player_funds_left;
    bool player_buys;
};

class EndTurnTest : public BattleRulesTest, public testing::WithParamInterface<EndTurnCase> {};

// Every effect the rules played, as (effect, mode), in order; nothing but
// effects may have been shown.
std::vector<std::pair<int, int>> effects_played() {
    std::vector<std::pair<int, int>> out;
    for (const recording::Event& e : recording::events()) {
        EXPECT_EQ(e.what, recording::Shown::effect);
        if (e.what == recording::Shown::effect) out.emplace_back(e.effect, e.mode);
    }
    return out;
}

TEST_P(EndTurnTest, AdvancesPaysHealsBuysAndWaitsOnlyForThePlayersFanfare) {
    const EndTurnCase c = GetParam();
    for (int i = 0; i < c.player_towns; ++i) put_terrain(i + 1, 1, TOWN_PLAYER);
    put_terrain(1, 10, TOWN_CPU);
    Unit& p = put_player(0, c.wounded_on_town ? 1 : 8, c.wounded_on_town ? 1 : 8);
    p.hp = 2;
    p.acted = 1;
    cpu_units[20].acted = 1;  // free slots are cleared too
    player_units[30].acted = 1;
    player_funds = 40;  // leftovers never carry over
    cpu_funds = 40;
    int turn = 6;

    end_turn(turn);

    EXPECT_EQ(turn, 7);
    EXPECT_EQ(p.acted, 0);
    EXPECT_EQ(cpu_units[20].acted, 0);
    EXPECT_EQ(player_units[30].acted, 0);
    EXPECT_EQ(p.hp, c.wounded_on_town ? 3 : 2);
    EXPECT_EQ(player_funds, c.player_funds_left);
    EXPECT_EQ(cpu_funds, 1);  // one town: too little to buy
    EXPECT_EQ(player_unit_count, c.player_buys ? 2 : 1);

    EXPECT_EQ(recording::effect_plays(SE_REINFORCE, PLAY_WAIT), c.player_buys ? 1 : 0);
    EXPECT_EQ(recording::effect_plays(SE_REINFORCE, PLAY_BACKGROUND), 0);
    EXPECT_EQ(recording::effect_plays(SE_TURN_END, PLAY_BACKGROUND), 1);
    EXPECT_EQ(recording::effect_plays(SE_TURN_END, PLAY_WAIT), 0);
    // The fanfare holds the turn up until it ends: it is asked to wait, and
    // the turn's own sound comes only after it.
    using Played = std::vector<std::pair<int, int>>;
    const Played fanfare_first = {{SE_REINFORCE, PLAY_WAIT}, {SE_TURN_END, PLAY_BACKGROUND}};
    const Played turn_end_only = {{SE_TURN_END, PLAY_BACKGROUND}};
    EXPECT_EQ(effects_played(), c.player_buys ? fanfare_first : turn_end_only);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, EndTurnTest,
    testing::Values(
        // Two towns, one healed point: 1 left, too little to buy.
        EndTurnCase{"heals_then_cannot_buy", 2, true, 1, false},
        // Three towns, one healed point: 2 buy a militiaman on a free town.
        EndTurnCase{"heals_then_buys", 3, true, 0, true},
        EndTurnCase{"nothing_to_heal_buys", 2, false, 0, true},
        EndTurnCase{"one_town_buys_nothing", 1, false, 1, false}),
    CaseName());

// The player's three funds go to healing on both sides; the CPU still buys
// with its own funds.
TEST_F(BattleRulesTest, HealingTheCpuCostsThePlayerButTheCpuStillBuys) {
    for (int i = 0; i < 3; ++i) {
        put_terrain(i + 1, 1, TOWN_PLAYER);
        put_player(i, i + 1, 1).hp = 2;
    }
    for (int i = 0; i < 3; ++i) put_terrain(i + 1, 10, TOWN_CPU);
    put_cpu(0, 1, 10).hp = 2;
    put_cpu(1, 2, 10).hp = 2;
    int turn = 1;

    end_turn(turn);

    EXPECT_EQ(player_units[0].hp, 3);
    EXPECT_EQ(cpu_units[0].hp, 3);
    EXPECT_EQ(player_units[1].hp, 3);
    EXPECT_EQ(cpu_units[1].hp, 2);
    EXPECT_EQ(player_units[2].hp, 2);
    EXPECT_EQ(player_funds, 0);
    EXPECT_EQ(player_unit_count, 3);
    EXPECT_EQ(cpu_unit_count, 3);
    EXPECT_EQ(cpu_units[2].type, 0);
    EXPECT_EQ(board[3][10].cpu_unit, 2);
    EXPECT_EQ(cpu_funds, 1);
    EXPECT_EQ(recording::effect_plays(SE_REINFORCE), 0);
}

}  // namespace
}  // namespace battle_test
