#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "move/reach.h"
#include "move/vision.h"
#include "tests/move_board.h"

namespace {

using namespace move_test;

class MoveVisionTest : public MoveBoardTest {
protected:
    void SetUp() override {
        MoveBoardTest::SetUp();
        for (auto& column : vision_board) {
            for (VisionCell& cell : column) cell = {-1, -1, 1};  // stale from an earlier update
        }
    }
};

int seen_count() {
    int count = 0;
    for (const auto& column : vision_board) {
        for (const VisionCell& cell : column) count += cell.seen;
    }
    return count;
}

// One player unit of each type at (5, 10) on open ground; a CPU unit d cells
// east. Every type sees five cells, whatever its own move.
TEST_F(MoveVisionTest, SightReachesFiveCellsForEveryType) {
    struct Case {
        int distance;
        bool visible;
    };
    const Case cases[] = {{1, true}, {4, true}, {5, true}, {6, false}, {9, false}};
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " distance " << c.distance);
            reset_units();
            clear_board(TERRAIN_OPEN);
            place_player(0, 5, 10, type);
            Unit& enemy = place_cpu(0, 5 + c.distance, 10);
            enemy.visible = c.visible ? 0 : 1;
            update_vision();
            EXPECT_EQ(enemy.visible, c.visible ? 1 : 0);
        }
    }
}

// On open ground the seen cells are exactly the Chebyshev rings 1..5 around
// the source, and reach holds the points left as a flood would count them.
TEST_F(MoveVisionTest, SeenCellsAreTheRingsAroundTheSource) {
    struct Case {
        int terrain;
        int range;  // rings seen
    };
    // Cost 2 everywhere: rings 1 and 2 (3 and then 1 point left), never 3.
    const Case cases[] = {{TERRAIN_OPEN, 5}, {TERRAIN_COVER_B, 2}, {TERRAIN_EXPOSED, 2}};
    const CellPos sources[] = {{12, 12}, {0, 10}, {BOARD_SIZE - 1, 3}, {10, 0}, {7, BOARD_SIZE - 1}};
    for (const Case& c : cases) {
        for (const CellPos& s : sources) {
            SCOPED_TRACE(testing::Message() << "terrain " << c.terrain << " source " << s.x << "," << s.y);
            reset_units();
            clear_board(c.terrain);
            place_player(0, s.x, s.y);
            update_vision();
            for (int x = 0; x < BOARD_SIZE; ++x) {
                for (int y = 0; y < BOARD_SIZE; ++y) {
                    const int ring = chebyshev(x, y, s.x, s.y);
                    const bool expected = ring >= 1 && ring <= c.range;
                    ASSERT_EQ(vision_board[x][y].seen, expected ? 1 : 0) << x << "," << y;
                    EXPECT_EQ(vision_board[x][y].terrain, c.terrain);
                }
            }
        }
    }
}

// A corridor of cost-2 cells: sight arrives with 3 and then 1 point left,
// and 1 point cannot pay for the third.
TEST_F(MoveVisionTest, CostTwoLineIsSeenTwoCellsDeep) {
    clear_board(TERRAIN_BLOCKED);
    for (int x = 3; x <= 9; ++x) set_terrain(x, 8, TERRAIN_COVER_A);
    set_terrain(3, 8, TERRAIN_OPEN);
    place_player(0, 3, 8);
    Unit& second = place_cpu(0, 5, 8);
    Unit& third = place_cpu(1, 6, 8);
    update_vision();
    EXPECT_EQ(vision_board[4][8].seen, 1);
    EXPECT_EQ(vision_board[5][8].seen, 1);
    EXPECT_EQ(second.visible, 1);
    EXPECT_EQ(vision_board[6][8].seen, 0);
    EXPECT_EQ(third.visible, 0);
    EXPECT_EQ(seen_count(), 2);

    // The same flood by its pieces leaves the points left in the grid.
    refresh_vision_board();
    vision_board[3][8].reach = 5;
    vision_expand_cell(3, 8, 5);
    for (int p = 4; p >= 0; --p) vision_expand_bucket(p);
    EXPECT_EQ(vision_board[4][8].reach, 3);
    EXPECT_EQ(vision_board[5][8].reach, 1);
    EXPECT_EQ(vision_board[6][8].reach, terrain_cost[TERRAIN_COVER_A]);
}

// A wall of blocked terrain in column 6, a player unit at (5, 10) just west
// of it. Sight may go round the wall's ends, but that costs steps: with the
// wall on rows 8..12, (7, 9) is five steps round and (7, 10) six.
TEST_F(MoveVisionTest, RidgeHidesWhatSightCannotWalkAround) {
    struct Case {
        const char* name;
        int wall_top, wall_bottom;  // rows of the wall; top > bottom: no wall
        CellPos enemy;
        bool visible;
    };
    const int last = BOARD_SIZE - 1;
    const Case cases[] = {
        {"right behind the wall", 8, 12, {7, 10}, false},
        {"round the wall's top", 8, 12, {7, 9}, true},
        {"round the wall's bottom", 8, 12, {7, 11}, true},
        {"no wall", 1, 0, {7, 10}, true},
        {"wall across the board", 0, last, {7, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_units();
        clear_board(TERRAIN_OPEN);
        for (int y = c.wall_top; y <= c.wall_bottom; ++y) set_terrain(6, y, TERRAIN_BLOCKED);
        place_player(0, 5, 10);
        Unit& enemy = place_cpu(0, c.enemy.x, c.enemy.y);
        update_vision();
        EXPECT_EQ(enemy.visible, c.visible ? 1 : 0);
    }
}

// Sight passes through units of both sides: the source is ringed by CPU
// units, and another player unit stands in the ring's place to the east.
TEST_F(MoveVisionTest, UnitsDoNotBlockSight) {
    place_player(0, 10, 10);
    int slot = 0;
    for (const Direction& dir : directions) {
        if (dir.dx == 1 && dir.dy == 0) continue;
        place_cpu(slot++, 10 + dir.dx, 10 + dir.dy);
    }
    place_player(1, 11, 10);
    Unit& far_west = place_cpu(slot++, 5, 10);
    Unit& beyond = place_cpu(slot, 4, 10);
    update_vision();
    for (const Unit& unit : cpu_units) {
        if (unit.alive && &unit != &beyond) {
            EXPECT_EQ(unit.visible, 1) << unit.index;
        }
    }
    EXPECT_EQ(far_west.visible, 1);
    EXPECT_EQ(beyond.visible, 0);
    // The second unit's cell is entered by the first one's sight.
    EXPECT_EQ(vision_board[11][10].seen, 1);
}

TEST_F(MoveVisionTest, OnlyThePlayersTownsGiveSight) {
    struct Case {
        int town;
        bool visible;
    };
    const Case cases[] = {{TOWN_PLAYER, true}, {TOWN_NEUTRAL, false}, {TOWN_CPU, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "town " << c.town);
        reset_units();
        clear_board(TERRAIN_OPEN);
        set_terrain(10, 10, c.town);
        Unit& enemy = place_cpu(0, 14, 10);
        update_vision();
        EXPECT_EQ(enemy.visible, c.visible ? 1 : 0);
        EXPECT_EQ(vision_board[10][10].terrain, c.town);
    }
}

// A source never marks its own cell: a CPU unit on a player town is hidden
// until another source's sight enters that cell.
TEST_F(MoveVisionTest, SourceCellIsSeenOnlyByAnotherSource) {
    struct Case {
        const char* name;
        bool other_source;
        bool visible;
    };
    const Case cases[] = {{"alone on the town", false, false}, {"player unit two cells off", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_units();
        clear_board(TERRAIN_OPEN);
        set_terrain(10, 10, TOWN_PLAYER);
        Unit& enemy = place_cpu(0, 10, 10);
        if (c.other_source) place_player(0, 12, 10);
        update_vision();
        EXPECT_EQ(enemy.visible, c.visible ? 1 : 0);
        EXPECT_EQ(vision_board[10][10].seen, c.visible ? 1 : 0);
    }
}

TEST_F(MoveVisionTest, NoSourceHidesEveryUnit) {
    std::vector<Unit*> enemies;
    for (int slot = 0; slot < 5; ++slot) {
        Unit& enemy = place_cpu(slot, 2 + 4 * slot, 7);
        enemy.visible = 1;
        enemies.push_back(&enemy);
    }
    set_terrain(3, 3, TOWN_CPU);
    set_terrain(4, 3, TOWN_NEUTRAL);
    place_player(0, 2, 8).alive = 0;  // dead: no sight
    update_vision();
    for (const Unit* enemy : enemies) EXPECT_EQ(enemy->visible, 0) << enemy->index;
    EXPECT_EQ(seen_count(), 0);
    // The terrain copy is still taken.
    EXPECT_EQ(vision_board[3][3].terrain, TOWN_CPU);
    EXPECT_EQ(vision_board[0][0].terrain, TERRAIN_OPEN);
}

TEST_F(MoveVisionTest, DeadUnitKeepsItsVisibleFlag) {
    place_player(0, 10, 10);
    Unit& dead_in_sight = place_cpu(0, 11, 10);
    Unit& dead_far = place_cpu(1, 22, 22);
    dead_in_sight.alive = 0;
    dead_in_sight.visible = 0;
    dead_far.alive = 0;
    dead_far.visible = 1;
    update_vision();
    EXPECT_EQ(dead_in_sight.visible, 0);
    EXPECT_EQ(dead_far.visible, 1);
}

// Sight is worked out on its own grid: the board's flood results and the
// reach list are left as they were.
TEST_F(MoveVisionTest, VisionLeavesTheReachFloodAlone) {
    place_player(0, 10, 10);
    place_cpu(0, 12, 12);
    set_terrain(15, 15, TOWN_PLAYER);
    flood_player(10, 10, 5);
    const int count_before = reach_count;
    const CellPos first_before = reach_list[0];
    std::vector<std::int32_t> before;
    for (const auto& column : board) {
        for (const BoardCell& cell : column) {
            before.insert(before.end(), {cell.terrain, cell.reach, cell.from_x, cell.from_y});
        }
    }
    update_vision();
    std::vector<std::int32_t> after;
    for (const auto& column : board) {
        for (const BoardCell& cell : column) {
            after.insert(after.end(), {cell.terrain, cell.reach, cell.from_x, cell.from_y});
        }
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(reach_count, count_before);
    EXPECT_EQ(reach_list[0].x, first_before.x);
    EXPECT_EQ(reach_list[0].y, first_before.y);
}

// Sight worked out the plain way on a grid of the test's own: every flood
// refreshes the whole grid first, and every bucket scans the whole grid.
struct PlainSight {
    VisionCell grid[BOARD_SIZE][BOARD_SIZE];
    std::uint8_t visible[MAX_UNITS];

    void refresh() {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                grid[x][y].terrain = board[x][y].terrain;
                grid[x][y].reach = terrain_cost[board[x][y].terrain];
            }
        }
    }

    void expand(int x, int y, int points) {
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            const int nx = x + directions[d].dx;
            const int ny = y + directions[d].dy;
            if (nx < 0 || nx >= BOARD_SIZE || ny < 0 || ny >= BOARD_SIZE) continue;
            VisionCell& cell = grid[nx][ny];
            if (cell.reach >= 0 || cell.reach + points < 0) continue;
            cell.reach += points;
            cell.seen = 1;
        }
    }

    void flood(int sx, int sy) {
        const int budget = unit_types[0].move;
        refresh();
        grid[sx][sy].reach = budget;
        expand(sx, sy, budget);
        for (int p = budget - 1; p >= 0; --p) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                for (int x = 0; x < BOARD_SIZE; ++x) {
                    if (terrain_cost[grid[x][y].terrain] != IMPASSABLE_COST && grid[x][y].reach == p) expand(x, y, p);
                }
            }
        }
    }

    void update() {
        for (auto& column : grid) {
            for (VisionCell& cell : column) cell = {-1, -1, 0};
        }
        for (const Unit& unit : player_units) {
            if (unit.alive) flood(unit.x, unit.y);
        }
        refresh();
        for (int y = 0; y < BOARD_SIZE; ++y) {
            for (int x = 0; x < BOARD_SIZE; ++x) {
                if (board[x][y].terrain == TOWN_PLAYER) flood(x, y);
            }
        }
        for (int slot = 0; slot < MAX_UNITS; ++slot) {
            const Unit& unit = cpu_units[slot];
            visible[slot] = unit.alive ? static_cast<std::uint8_t>(grid[unit.x][unit.y].seen) : unit.visible;
        }
    }
};

// Random boards with every terrain, from no source at all to a full side and
// many towns; units of both sides on any terrain, some of them dead.
TEST_F(MoveVisionTest, UpdateMatchesThePlainWholeGridWay) {
    std::mt19937 rng(99);
    PlainSight plain;
    for (int round = 0; round < 60; ++round) {
        random_board(rng, round % 4 == 0 ? 0 : static_cast<int>(rng() % 73));
        if (round % 5 == 1) {
            for (auto& column : board) {
                for (BoardCell& cell : column) {
                    if (cell.terrain == TOWN_PLAYER) cell.terrain = TOWN_NEUTRAL;
                }
            }
        }
        for (Unit& unit : cpu_units) unit.visible = static_cast<std::uint8_t>(rng() % 2);
        for (int slot = 0; slot < MAX_UNITS; slot += 7) {
            player_units[slot].alive = 0;
            cpu_units[slot].alive = 0;
        }
        plain.update();
        update_vision();
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                const VisionCell& got = vision_board[x][y];
                const VisionCell& want = plain.grid[x][y];
                ASSERT_EQ(got.seen, want.seen) << "round " << round << " cell " << x << "," << y;
                ASSERT_EQ(got.reach, want.reach) << "round " << round << " cell " << x << "," << y;
                ASSERT_EQ(got.terrain, want.terrain) << "round " << round << " cell " << x << "," << y;
            }
        }
        for (int slot = 0; slot < MAX_UNITS; ++slot) {
            ASSERT_EQ(cpu_units[slot].visible, plain.visible[slot]) << "round " << round << " slot " << slot;
        }
    }
}

}  // namespace
