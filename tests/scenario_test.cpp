#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/scenario.h"
#include "game/state.h"
#include "tests/temp_dir.h"

namespace {

std::vector<std::string> filled(char c) { return std::vector<std::string>(BOARD_SIZE, std::string(BOARD_SIZE, c)); }

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenario_report_to_stderr = false;
        init_directions();
        reset_units();
        map_index = 0;
    }
    void TearDown() override { scenario_report_to_stderr = true; }

    void load(const std::vector<std::string>& map, const std::vector<std::string>& units) {
        dir.write_lines("map1.txt", map);
        dir.write_lines("unit1.txt", units);
        load_map();
        reset_units();
        load_units();
    }

    bool has_problem(int line, int column, const std::string& fragment) const {
        for (int i = 0; i < scenario_problem_count; ++i) {
            const ScenarioProblem& p = scenario_problems[i];
            if (p.line == line && p.column == column && std::string(p.message).find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    TempDir dir;
};

TEST_F(ScenarioTest, MapLineSetsTerrainAndCountsOnlyOwnedTowns) {
    auto map = filled('1');
    map[2] = "577" + std::string(18, '1') + "688";
    map[5][3] = '6';
    load(map, filled('0'));
    EXPECT_EQ(board[0][2].terrain, TERRAIN_BLOCKED);
    EXPECT_EQ(board[1][2].terrain, TOWN_PLAYER);
    EXPECT_EQ(board[2][2].terrain, TOWN_PLAYER);
    EXPECT_EQ(board[20][2].terrain, TERRAIN_OPEN);
    EXPECT_EQ(board[21][2].terrain, TOWN_NEUTRAL);
    EXPECT_EQ(board[23][2].terrain, TOWN_CPU);
    EXPECT_EQ(board[3][5].terrain, TOWN_NEUTRAL);
    EXPECT_EQ(player_towns, 2);
    EXPECT_EQ(cpu_towns, 2);
    EXPECT_EQ(scenario_problem_total, 0);
}

TEST_F(ScenarioTest, UnitsTakeSlotsInReadingOrderPerSide) {
    auto units = filled('0');
    units[2] = "001" + std::string(19, '0') + "62";
    units[3] = "5" + std::string(22, '0') + "4";
    load(filled('1'), units);

    EXPECT_EQ(player_unit_count, 2);
    EXPECT_EQ(cpu_unit_count, 3);
    struct Expect {
        const Unit& unit;
        int x, y, type;
    } expected[] = {
        {player_units[0], 2, 2, 0}, {player_units[1], 0, 3, 2},  {cpu_units[0], 22, 2, 2},
        {cpu_units[1], 23, 2, 0},   {cpu_units[2], 23, 3, 1},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "unit at " << e.x << "," << e.y);
        EXPECT_EQ(e.unit.alive, 1);
        EXPECT_EQ(e.unit.acted, 0);
        EXPECT_EQ(e.unit.x, e.x);
        EXPECT_EQ(e.unit.y, e.y);
        EXPECT_EQ(e.unit.prev_x, e.x);
        EXPECT_EQ(e.unit.prev_y, e.y);
        EXPECT_EQ(e.unit.type, e.type);
        EXPECT_EQ(e.unit.attack, unit_types[e.type].attack);
        EXPECT_EQ(e.unit.hp, unit_types[e.type].max_hp);
        EXPECT_EQ(e.unit.max_hp, unit_types[e.type].max_hp);
        EXPECT_EQ(e.unit.move, unit_types[e.type].move);
        EXPECT_STREQ(e.unit.name, unit_types[e.type].name);
    }
    EXPECT_EQ(board[2][2].player_unit, 0);
    EXPECT_EQ(board[0][3].player_unit, 1);
    EXPECT_EQ(board[22][2].cpu_unit, 0);
    EXPECT_EQ(board[23][3].cpu_unit, 2);
    EXPECT_EQ(board[22][2].player_unit, NO_UNIT);
    EXPECT_EQ(player_units[2].alive, 0);
}

TEST_F(ScenarioTest, ReloadClearsEveryUnitOfTheOldScenario) {
    auto units = filled('0');
    units[7][7] = '1';
    units[9][9] = '2';
    load(filled('1'), units);
    ASSERT_EQ(board[7][7].player_unit, 0);

    load(filled('1'), filled('0'));
    EXPECT_EQ(player_unit_count, 0);
    EXPECT_EQ(cpu_unit_count, 0);
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            EXPECT_EQ(board[x][y].player_unit, NO_UNIT);
            EXPECT_EQ(board[x][y].cpu_unit, NO_UNIT);
        }
    }
    EXPECT_EQ(player_units[0].alive, 0);
}

TEST_F(ScenarioTest, LoadMapLeavesUnitsAndFloodFieldsAlone) {
    board[4][4].player_unit = 3;
    board[4][4].reach = 17;
    board[4][4].from_x = 5;
    dir.write_lines("map1.txt", filled('2'));
    load_map();
    EXPECT_EQ(board[4][4].terrain, TERRAIN_COVER_A);
    EXPECT_EQ(board[4][4].player_unit, 3);
    EXPECT_EQ(board[4][4].reach, 17);
    EXPECT_EQ(board[4][4].from_x, 5);
}

// Line shapes the format allows or that authors get wrong: the rows must stay
// aligned and every value must stay inside the tables.
TEST_F(ScenarioTest, LineShapes) {
    struct Case {
        const char* name;
        std::string bytes;     // the whole map file
        int row_to_check;      // this row must read as all '4'
        int first_zero_x;      // from here on row_to_check reads '0' (24: none)
        bool expect_problem;
    };
    auto rows = [](int n, const std::string& row, const char* end) {
        std::string s;
        for (int i = 0; i < n; ++i) s += row + end;
        return s;
    };
    const std::string row(24, '4');
    const Case cases[] = {
        {"exact", rows(24, row, "\r\n"), 23, 24, false},
        {"29 characters are cut after the 24th", rows(24, row + "12345", "\r\n"), 23, 24, false},
        {"no final line end", rows(23, row, "\r\n") + row, 23, 24, false},
        {"40-character lines keep the rows aligned", rows(24, row + std::string(16, '9'), "\r\n"), 23, 24, true},
        {"short line", rows(23, row, "\r\n") + "44444\r\n", 23, 5, true},
        {"missing lines", rows(20, row, "\r\n"), 19, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("map1.txt", c.bytes);
        load_map();
        for (int x = 0; x < BOARD_SIZE; ++x) {
            EXPECT_EQ(board[x][c.row_to_check].terrain, x < c.first_zero_x ? 4 : 0) << "x " << x;
        }
        EXPECT_EQ(scenario_problem_total > 0, c.expect_problem);
    }
}

TEST_F(ScenarioTest, MissingRowsReadAsVoidAndAreNamed) {
    std::vector<std::string> map(20, std::string(24, '1'));
    dir.write_lines("map1.txt", map);
    load_map();
    EXPECT_EQ(board[5][21].terrain, TERRAIN_VOID);
    EXPECT_TRUE(has_problem(0, 0, "has 20 lines"));
}

TEST_F(ScenarioTest, LfOnlyFileIsNamedAsSuch) {
    std::string bytes;
    for (int i = 0; i < 24; ++i) bytes += std::string(24, '1') + "\n";
    dir.write("map1.txt", bytes);
    load_map();
    EXPECT_TRUE(has_problem(0, 0, "LF alone"));
    EXPECT_EQ(board[0][0].terrain, TERRAIN_OPEN);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) ASSERT_LE(board[x][y].terrain, TOWN_CPU);
    }
}

TEST_F(ScenarioTest, OutOfTableCharactersReadAsZeroWithLineAndColumn) {
    auto map = filled('1');
    map[3][7] = '9';
    map[4][0] = 'x';
    auto units = filled('0');
    units[6][2] = '7';
    units[6][3] = '1';
    load(map, units);
    EXPECT_EQ(board[7][3].terrain, TERRAIN_VOID);
    EXPECT_EQ(board[0][4].terrain, TERRAIN_VOID);
    EXPECT_EQ(board[2][6].player_unit, NO_UNIT);
    EXPECT_EQ(board[3][6].player_unit, 0);
    EXPECT_EQ(player_unit_count, 1);
    // load_units ran last, so its problem is the one kept.
    EXPECT_TRUE(has_problem(7, 3, "not a unit code"));

    dir.write_lines("map1.txt", map);
    load_map();
    EXPECT_TRUE(has_problem(4, 8, "not a terrain code"));
    EXPECT_TRUE(has_problem(5, 1, "not a terrain code"));
}

TEST_F(ScenarioTest, ThirtySeventhUnitOfASideIsDropped) {
    auto units = filled('0');
    for (int i = 0; i < 40; ++i) units[i / 24][i % 24] = '1';
    units[5][5] = '2';
    load(filled('1'), units);
    EXPECT_EQ(player_unit_count, MAX_UNITS);
    EXPECT_EQ(cpu_unit_count, 1);
    EXPECT_EQ(board[11][1].player_unit, 35);
    EXPECT_EQ(board[12][1].player_unit, NO_UNIT);
    EXPECT_TRUE(has_problem(2, 13, "more than 36 units"));
}

TEST_F(ScenarioTest, ScenarioNumberFollowsMapIndex) {
    auto map = filled('1');
    map[0][0] = '7';
    dir.write_lines("map3.txt", map);
    map_index = 2;
    load_map();
    EXPECT_EQ(player_towns, 1);
    char name[32];
    scenario_unit_name(2, name, sizeof name);
    EXPECT_STREQ(name, "unit3.txt");
}

TEST_F(ScenarioTest, MapCountReadsTheFirstFiveCharacters) {
    const std::pair<const char*, int> cases[] = {{"3\r\n", 3}, {"123456\r\n", 12345}, {"  7 scenarios", 7}, {"+2", 2}};
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(text);
        dir.write("mapnum.txt", text);
        EXPECT_EQ(read_map_count(), count);
    }
}

using ScenarioDeathTest = ScenarioTest;

TEST_F(ScenarioDeathTest, BadMapCountEndsWithStatusOne) {
    for (const char* text : {"", "0\r\n", "-2\r\n", "abc\r\n"}) {
        SCOPED_TRACE(text);
        dir.write("mapnum.txt", text);
        EXPECT_EXIT(read_map_count(), ::testing::ExitedWithCode(1), "mapnum.txt");
    }
}

TEST_F(ScenarioDeathTest, MissingFilesEndWithStatusOneNamingFileAndFolder) {
    const std::string folder = dir.path().filename().string();
    EXPECT_EXIT(read_map_count(), ::testing::ExitedWithCode(1), "mapnum.txt.*" + folder);
    EXPECT_EXIT(load_map(), ::testing::ExitedWithCode(1), "map1.txt.*" + folder);
    EXPECT_EXIT(load_units(), ::testing::ExitedWithCode(1), "unit1.txt.*" + folder);
}

TEST(GameState, ResetUnitsFreesAndNumbersEverySlotOnly) {
    player_unit_count = 5;
    board[1][1].player_unit = 4;
    for (Unit* side : {player_units, cpu_units}) {
        for (int s = 0; s < MAX_UNITS; ++s) {
            side[s] = Unit{};
            side[s].index = 99;
            side[s].alive = 1;
            side[s].blink = 1;
            side[s].hp = 7;
        }
    }
    reset_units();
    for (Unit* side : {player_units, cpu_units}) {
        for (int s = 0; s < MAX_UNITS; ++s) {
            EXPECT_EQ(side[s].index, s);
            EXPECT_EQ(side[s].alive, 0);
            EXPECT_EQ(side[s].blink, 0);
            EXPECT_EQ(side[s].hp, 7);
        }
    }
    EXPECT_EQ(player_unit_count, 5);
    EXPECT_EQ(board[1][1].player_unit, 4);
}

// The rule tables and their invariants, walked once.
// The rule tables are checked against the rules they must keep, not copied
// value by value: a retuned number passes, a broken relation fails, with the
// rule it breaks named in the failure.
TEST(GameState, RuleTables) {
    // Unit types. The purchase buys the dearest type the funds cover and
    // stops below the cost of type 0: type numbers run from cheapest to
    // dearest, and everything costs something.
    EXPECT_GT(unit_types[0].cost, 0) << "a free unit would be bought without end";
    for (int t = 1; t < UNIT_TYPE_COUNT; ++t) {
        SCOPED_TRACE(testing::Message() << "type " << t);
        EXPECT_GT(unit_types[t].cost, unit_types[t - 1].cost) << "types are listed cheapest first";
        // Dearer is stronger: more hit points than any cheaper type, and a
        // harder strike than the cheapest.
        EXPECT_GT(unit_types[t].max_hp, unit_types[t - 1].max_hp) << "a dearer type has more hit points";
        EXPECT_GT(unit_types[t].attack, unit_types[0].attack) << "a dearer type strikes harder than the cheapest";
    }
    int slowest_entry = 0;
    for (int c = 0; c < TERRAIN_COUNT; ++c) {
        if (terrain_cost[c] != IMPASSABLE_COST) slowest_entry = std::max(slowest_entry, -terrain_cost[c]);
    }
    for (int t = 0; t < UNIT_TYPE_COUNT; ++t) {
        SCOPED_TRACE(testing::Message() << "type " << t);
        EXPECT_GT(unit_types[t].attack, 0);
        EXPECT_GT(unit_types[t].max_hp, 0);
        // Also sight's reach: every source sees as far as type 0 moves.
        EXPECT_GE(unit_types[t].move, slowest_entry) << "a unit can always enter one passable neighbour";
        EXPECT_LT(unit_types[t].move, -IMPASSABLE_COST) << "a unit's move must never enter an impassable cell";
        // The game's own names: NUL-terminated inside the record, distinct.
        const std::size_t length = strnlen(unit_types[t].name, UNIT_NAME_BYTES);
        EXPECT_LT(length, static_cast<std::size_t>(UNIT_NAME_BYTES)) << "name without its NUL";
        for (int other = 0; other < t; ++other) EXPECT_STRNE(unit_types[t].name, unit_types[other].name);
    }
    EXPECT_STREQ(unit_types[0].name, "民　兵");
    EXPECT_STREQ(unit_types[1].name, "剣　士");
    EXPECT_STREQ(unit_types[2].name, "甲冑兵");

    // Terrain. The floods stop at the cost of code 0; every impassable code
    // shares it, and every other code costs something and less.
    EXPECT_EQ(terrain_cost[TERRAIN_VOID], IMPASSABLE_COST);
    EXPECT_EQ(terrain_cost[TERRAIN_BLOCKED], IMPASSABLE_COST);
    for (int c = 0; c < TERRAIN_COUNT; ++c) {
        SCOPED_TRACE(testing::Message() << "terrain " << c);
        if (c == TERRAIN_VOID || c == TERRAIN_BLOCKED) continue;
        EXPECT_LT(terrain_cost[c], 0) << "entering a passable cell costs movement";
        EXPECT_GT(terrain_cost[c], IMPASSABLE_COST) << "only the impassable codes cost the impassable cost";
        EXPECT_GT(terrain_factor[c], 0.0f) << "a unit standing here takes damage";
    }
    // Towns differ only in their owner: one cost and one factor for all
    // three, so a capture changes no move and no exchange.
    for (int town : {TOWN_PLAYER, TOWN_CPU}) {
        SCOPED_TRACE(testing::Message() << "town code " << town);
        EXPECT_EQ(terrain_cost[town], terrain_cost[TOWN_NEUTRAL]);
        EXPECT_EQ(terrain_factor[town], terrain_factor[TOWN_NEUTRAL]);
    }
    // Ordinary ground is the cheapest to enter and leaves damage as it is.
    EXPECT_EQ(terrain_factor[TERRAIN_OPEN], 1.0f);
    for (int c = 0; c < TERRAIN_COUNT; ++c) {
        if (terrain_cost[c] != IMPASSABLE_COST) {
            EXPECT_LE(terrain_cost[c], terrain_cost[TERRAIN_OPEN]) << c;
        }
    }
    // The two covers are one rule with two pictures; cover is slow and
    // shields, exposed ground is slow and hurts: nothing that shields or
    // hurts is as quick to cross as open ground.
    EXPECT_EQ(terrain_cost[TERRAIN_COVER_B], terrain_cost[TERRAIN_COVER_A]);
    EXPECT_EQ(terrain_factor[TERRAIN_COVER_B], terrain_factor[TERRAIN_COVER_A]);
    EXPECT_LT(terrain_factor[TERRAIN_COVER_A], terrain_factor[TERRAIN_OPEN]);
    EXPECT_GT(terrain_factor[TERRAIN_EXPOSED], terrain_factor[TERRAIN_OPEN]);
    EXPECT_LT(terrain_cost[TERRAIN_COVER_A], terrain_cost[TERRAIN_OPEN]);
    EXPECT_LT(terrain_cost[TERRAIN_EXPOSED], terrain_cost[TERRAIN_OPEN]);

    // Directions: the order is itself the rule every scan follows (west,
    // east, north, south, then the diagonals from north-west), eight distinct
    // neighbours.
    init_directions();
    const int d[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < DIRECTION_COUNT; ++i) {
        EXPECT_EQ(directions[i].dx, d[i][0]) << i;
        EXPECT_EQ(directions[i].dy, d[i][1]) << i;
    }
}

}  // namespace
