#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/scenario_checks.h"
#include "game/state.h"
#include "tests/shipped_scenario.h"

namespace {

// The quiet board every case starts from: open ground, a town and a unit of
// each side in opposite corners, nothing to say.
ScenarioGrid quiet_board() {
    ScenarioGrid g{};
    std::memset(g.terrain, TERRAIN_OPEN, sizeof g.terrain);
    g.terrain[0][0] = TOWN_PLAYER;
    g.terrain[23][23] = TOWN_CPU;
    g.units[1][0] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0));
    g.units[22][23] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 0));
    return g;
}

struct Cell {
    int x, y;
};

struct CheckCase {
    const char* name;
    void (*make)(ScenarioGrid&);
    ScenarioWarningKind kind;
    int side;
    Cell cell;                 // the cell the warning names; -1 for the whole scenario
    std::vector<Cell> named;   // every cell marked on the board
    const char* words;         // a piece of the words the loader and the checker print
};

void wall_around(ScenarioGrid& g, int cx, int cy) {
    for (const Direction& d : directions) g.terrain[cx + d.dx][cy + d.dy] = TERRAIN_BLOCKED;
}

const CheckCase CASES[] = {
    {"no_player_town", [](ScenarioGrid& g) { g.terrain[0][0] = TERRAIN_OPEN; }, WARN_NO_PLAYER_TOWN, SIDE_PLAYER,
     {-1, -1}, {}, "no player town ('7')"},
    {"no_cpu_town", [](ScenarioGrid& g) { g.terrain[23][23] = TERRAIN_OPEN; }, WARN_NO_CPU_TOWN, SIDE_CPU, {-1, -1},
     {}, "no CPU town ('8')"},
    {"thirty_seventh_unit",
     [](ScenarioGrid& g) {
         // 36 player units on rows 5 and 6 besides the one at (1, 0): the
         // 36th of the side is (10, 6), the 37th (11, 6).
         for (int i = 0; i < 36; ++i) g.units[i % 24][5 + i / 24] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 1));
     },
     WARN_TOO_MANY_UNITS, SIDE_PLAYER, {11, 6}, {{11, 6}}, "more than 36 units of the player"},
    {"unit_on_mountain", [](ScenarioGrid& g) { g.terrain[22][23] = TERRAIN_BLOCKED; }, WARN_UNIT_IMPASSABLE,
     SIDE_CPU, {22, 23}, {{22, 23}}, "a CPU unit on impassable terrain"},
    {"unit_on_enemy_town", [](ScenarioGrid& g) { g.units[23][23] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0)); },
     WARN_UNIT_ON_FOREIGN_TOWN, SIDE_PLAYER, {23, 23}, {{23, 23}}, "unit on a neutral town"},
    {"unit_on_neutral_town",
     [](ScenarioGrid& g) {
         g.terrain[5][5] = TOWN_NEUTRAL;
         g.units[5][5] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 2));
     },
     WARN_UNIT_ON_FOREIGN_TOWN, SIDE_CPU, {5, 5}, {{5, 5}}, "unit on a neutral town"},
    {"walled_town_for_both",
     [](ScenarioGrid& g) {
         g.terrain[12][12] = TOWN_NEUTRAL;
         wall_around(g, 12, 12);
     },
     WARN_TOWN_UNREACHABLE, SIDE_PLAYER, {12, 12}, {{12, 12}}, "town that no player unit can reach"},
    {"void_hole",
     [](ScenarioGrid& g) {
         g.terrain[7][3] = TERRAIN_VOID;
         g.terrain[8][4] = TERRAIN_VOID;  // a diagonal neighbour: one patch of two
     },
     WARN_VOID_HOLE, SIDE_PLAYER, {7, 3}, {{7, 3}, {8, 4}}, "2 void cells surrounded"},
};

class ScenarioChecksTable : public ::testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override { init_directions(); }
};

TEST(ScenarioChecks, QuietBoardSaysNothing) {
    init_directions();
    ScenarioCheck check;
    check_scenario(quiet_board(), check);
    EXPECT_EQ(check.total, 0);
}

TEST_P(ScenarioChecksTable, SmallestBoardRaisesItsWarningNamingItsCells) {
    const CheckCase& c = GetParam();
    ScenarioGrid g = quiet_board();
    c.make(g);
    ScenarioCheck check;
    check_scenario(g, check);
    ASSERT_GE(check.count, 1);
    const ScenarioWarning& w = check.warnings[0];
    EXPECT_EQ(w.kind, c.kind);
    EXPECT_EQ(w.side, c.side);
    EXPECT_EQ(w.x, c.cell.x);
    EXPECT_EQ(w.y, c.cell.y);
    char text[192];
    EXPECT_NE(std::string(scenario_warning_text(w, text, sizeof text)).find(c.words), std::string::npos)
        << scenario_warning_text(w, text, sizeof text);
    // Only this warning's kind is raised (a walled town is out of reach for
    // both sides: two warnings of the one kind).
    for (int i = 0; i < check.count; ++i) EXPECT_EQ(check.warnings[i].kind, c.kind) << i;
    int named = 0;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) named += check.named[x][y] ? 1 : 0;
    EXPECT_EQ(named, static_cast<int>(c.named.size()));
    for (const Cell& cell : c.named) EXPECT_TRUE(check.named[cell.x][cell.y]) << cell.x << "," << cell.y;
}

INSTANTIATE_TEST_SUITE_P(Warnings, ScenarioChecksTable, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<CheckCase>& param_info) { return std::string(param_info.param.name); });

TEST(ScenarioChecks, WalledTownIsOutOfReachForEachSideThatHasUnits) {
    init_directions();
    ScenarioGrid g = quiet_board();
    g.terrain[12][12] = TOWN_NEUTRAL;
    wall_around(g, 12, 12);
    ScenarioCheck check;
    check_scenario(g, check);
    ASSERT_EQ(check.count, 2);
    EXPECT_EQ(check.warnings[0].side, SIDE_PLAYER);
    EXPECT_EQ(check.warnings[1].side, SIDE_CPU);
    // A side without units has nobody to walk there: only the CPU is told.
    g.units[1][0] = 0;
    check_scenario(g, check);
    ASSERT_EQ(check.count, 1);
    EXPECT_EQ(check.warnings[0].side, SIDE_CPU);
}

TEST(ScenarioChecks, WideVoidBandAndHolesTheLoaderNamedAreNotHoles) {
    init_directions();
    ScenarioGrid g = quiet_board();
    for (int y = 0; y < BOARD_SIZE; ++y) g.terrain[12][y] = TERRAIN_VOID;  // 24 cells: a band, not a hole
    g.terrain[5][20] = TERRAIN_VOID;
    g.unreadable[5][20] = true;
    ScenarioCheck check;
    check_scenario(g, check);
    for (int i = 0; i < check.count; ++i) EXPECT_NE(check.warnings[i].kind, WARN_VOID_HOLE);
}

// The loader's words for a side without towns are the checks' own, so map
// selection, the loader and the checker say the same.
TEST(ScenarioChecks, ShippedScenariosRaiseNone) {
    init_directions();
    scenario_report_to_stderr = false;
    for (int index = 0; index < 6; ++index) {
        shipped::load_shipped_scenario(index);
        ScenarioGrid g;
        grid_from_state(g);
        ScenarioCheck check;
        check_scenario(g, check);
        char text[192];
        EXPECT_EQ(check.total, 0) << "map" << index + 1 << ": "
                                  << (check.count > 0 ? scenario_warning_text(check.warnings[0], text, sizeof text) : "");
    }
    scenario_report_to_stderr = true;
}

}  // namespace
