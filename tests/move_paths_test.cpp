/*
 * Checks how a route is recovered from board links, cut to a unit's movement points, and how
 * neighbouring enemies are found. A flood leaves points and back links on the board; trace_path
 * walks the links from the target back to the start and leaves the route, start first, in
 * path_buffer, which the clip functions then shorten. Some tests write links or the buffer by hand
 * to reach states a flood would not produce. Board, unit tables and buffer are shared globals, so
 * the fixture resets them before each test and table-driven tests reset what they reuse between
 * cases.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "move/paths.h"
#include "move/reach.h"
#include "tests/move_board.h"

namespace {

using namespace move_test;

class MovePathsTest : public MoveBoardTest {
protected:
    // The base set-up runs first because it prepares directions, units and board. The buffer is
    // then filled with a mark, so a test can tell entries that trace_path wrote from those it left
    // alone.
    void SetUp() override {
        MoveBoardTest::SetUp();
        for (CellPos& pos : path_buffer) pos = {LINK_MARK, LINK_MARK};
    }
};

// Makes (from_x, from_y) the cell from which (x, y) was entered; a trace follows this backwards.
// Reach values stay as they are, so a test that builds its route this way depends on links alone.
void link(int x, int y, int from_x, int from_y) {
    board[x][y].from_x = from_x;
    board[x][y].from_y = from_y;
}

TEST_F(MovePathsTest, OneStepRoute) {
    place_player(0, 5, 5);
    flood_player(5, 5, 3);
    // The result counts cells, both ends included, so a single step gives 2.
    ASSERT_EQ(trace_path(5, 5, 6, 5), 2);
    EXPECT_EQ(path_buffer[0].x, 5);
    EXPECT_EQ(path_buffer[0].y, 5);
    EXPECT_EQ(path_buffer[1].x, 6);
    EXPECT_EQ(path_buffer[1].y, 5);
    std::int32_t out_x = -7;
    std::int32_t out_y = -7;
    // Takes the count from the trace but returns an index into path_buffer: with 2 cells and 3
    // points the last cell is affordable, giving index 1 and its coordinates.
    EXPECT_EQ(clip_path_player(3, 5, 5, 2, out_x, out_y), 1);
    EXPECT_EQ(out_x, 6);
    EXPECT_EQ(out_y, 5);
}

// Every cell a flood reached traces back to the start: a walk of neighbours
// on which the points left fall strictly.
TEST_F(MovePathsTest, EveryReachedCellTracesBackToTheStart) {
    std::mt19937 rng(3);
    for (int round = 0; round < 4; ++round) {
        random_board(rng, 30);
        // Rounds 0 and 2 start from a player unit's cell, rounds 1 and 3 from a CPU unit's, though
        // the CPU flood is used throughout.
        const Unit& unit = round % 2 ? cpu_units[round] : player_units[round];
        const int points = round < 3 ? 6 : 600;  // one long flood: they are slow under the sanitizers
        flood_cpu(unit.x, unit.y, points);
        int traced = 0;
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                // A negative reach marks a cell the flood did not get to. The start is skipped
                // because tracing to it follows its own link instead of ending at once.
                if (board[x][y].reach < 0 || (x == unit.x && y == unit.y)) continue;
                const int n = trace_path(unit.x, unit.y, x, y);
                // An assertion, not an expectation: with -1 the checks below would index before
                // the buffer.
                ASSERT_GE(n, 2) << "round " << round << " cell " << x << "," << y;
                EXPECT_EQ(path_buffer[0].x, unit.x);
                EXPECT_EQ(path_buffer[0].y, unit.y);
                EXPECT_EQ(path_buffer[n - 1].x, x);
                EXPECT_EQ(path_buffer[n - 1].y, y);
                for (int i = 1; i < n; ++i) {
                    const CellPos& a = path_buffer[i - 1];
                    const CellPos& b = path_buffer[i];
                    EXPECT_EQ(chebyshev(a.x, a.y, b.x, b.y), 1);
                    // The comparison begins with the second step, so the start's own reach value
                    // is never part of it.
                    if (i >= 2) {
                        EXPECT_GT(board[a.x][a.y].reach, board[b.x][b.y].reach);
                    }
                }
                ++traced;
            }
        }
        // Keeps the round from passing with no cell checked, as it would if the flood reached
        // nothing but its start.
        EXPECT_GT(traced, 0);
    }
}

// A cell the latest flood did not reach is walked along older links.
TEST_F(MovePathsTest, StaleLinksOfAnEarlierFloodAreFollowed) {
    place_player(0, 5, 5);
    flood_player(5, 5, 5);
    flood_player(5, 5, 1);
    // The second flood, with 1 point, has reset the reach of (9, 5) but not its link. The trace
    // must therefore go by links and not refuse a cell for its negative reach.
    ASSERT_LT(board[9][5].reach, 0);
    ASSERT_EQ(trace_path(5, 5, 9, 5), 5);
    // Four steps cover a distance of 4, so every step has to gain one: cell i lies exactly i away
    // from the start.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(chebyshev(path_buffer[i].x, path_buffer[i].y, 5, 5), i);
}

struct FailCase {
    const char* name;
    int start_x, start_y, target_x, target_y;
    bool cycle;  // (3, 3) and (4, 4) link to each other
    // Number of cells in the route, or -1 when the links never lead to the start.
    int expected;
};

TEST_F(MovePathsTest, TraceFollowsLinksAsTheyStand) {
    // With the target equal to the start, (4, 4) links to (3, 3), which links back to (4, 4):
    // three cells, the start counted at both ends. With start (3, 3) and target (10, 10), the walk
    // reaches (0, 0) and stays there until it is given up.
    const FailCase cases[] = {
        // Never-reached cells all link to (0, 0), and so does (0, 0) itself.
        {"loops on the origin", 3, 3, 10, 10, false, -1},
        {"origin is the start", 0, 0, 10, 10, false, 2},
        {"cycle without the start", 9, 9, 3, 3, true, -1},
        {"cycle through the start", 4, 4, 3, 3, true, 2},
        // The start's own link is read, never the start compared to itself.
        {"target is the start", 4, 4, 4, 4, true, 3},
        {"target off the board", 0, 0, 24, 3, false, -1},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear_board(TERRAIN_OPEN);
        for (auto& column : board) {
            for (BoardCell& cell : column) cell.from_x = cell.from_y = 0;
        }
        if (c.cycle) {
            link(3, 3, 4, 4);
            link(4, 4, 3, 3);
        }
        for (CellPos& pos : path_buffer) pos = {LINK_MARK, LINK_MARK};
        const int n = trace_path(c.start_x, c.start_y, c.target_x, c.target_y);
        EXPECT_EQ(n, c.expected);
        if (n < 0) {
            // A failed trace must leave the buffer untouched, not half filled.
            for (const CellPos& pos : path_buffer) ASSERT_EQ(pos.x, LINK_MARK);
            continue;
        }
        EXPECT_EQ(path_buffer[0].x, c.start_x);
        EXPECT_EQ(path_buffer[0].y, c.start_y);
        EXPECT_EQ(path_buffer[n - 1].x, c.target_x);
        EXPECT_EQ(path_buffer[n - 1].y, c.target_y);
        // The entry just past the route still holds the mark, so nothing was written beyond the n
        // cells reported.
        EXPECT_EQ(path_buffer[n].x, LINK_MARK);
    }
}

// A snake through the whole board: the longest route links can describe.
TEST_F(MovePathsTest, LongestRouteFitsTheBuffer) {
    std::vector<CellPos> snake;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        // Even rows run left to right and odd rows right to left, so each row starts below the end
        // of the one before: (23, 0) is followed by (23, 1). All consecutive cells are thus
        // neighbours, and the last is (0, 23).
        for (int i = 0; i < BOARD_SIZE; ++i) snake.push_back({y % 2 ? BOARD_SIZE - 1 - i : i, y});
    }
    for (std::size_t i = 1; i < snake.size(); ++i) link(snake[i].x, snake[i].y, snake[i - 1].x, snake[i - 1].y);
    const CellPos& end = snake.back();
    // All 24 x 24 = 576 cells are on the route, so both the buffer and the step limit must allow
    // that many.
    ASSERT_EQ(trace_path(0, 0, end.x, end.y), BOARD_SIZE * BOARD_SIZE);
    for (std::size_t i = 0; i < snake.size(); ++i) {
        EXPECT_EQ(path_buffer[i].x, snake[i].x);
        EXPECT_EQ(path_buffer[i].y, snake[i].y);
    }
    // Cut the snake with a loop halfway: the trace runs out of steps and
    // leaves the route above in place.
    link(snake[300].x, snake[300].y, snake[301].x, snake[301].y);
    // Entry 300 is (12, 12) and entry 301 is (13, 12). They now link to each other, so a walk from
    // the end goes back and forth between them and never gets to (0, 0).
    EXPECT_EQ(trace_path(0, 0, end.x, end.y), -1);
    for (std::size_t i = 0; i < snake.size(); ++i) {
        EXPECT_EQ(path_buffer[i].x, snake[i].x);
        EXPECT_EQ(path_buffer[i].y, snake[i].y);
    }
}

// A straight corridor along row 10 walled in by blocked terrain. Cells 1, 2
// and 5.. are open; cells 3 and 4 vary. The unit has just enough points to
// stand on the route's last reachable cell with 0 left.
struct ClipCase {
    const char* name;
    int terrain[8];  // route cells 0..7
    int points;
    // Route length as trace_path would return it, -1 included.
    int n;
    // Index of the cell to stop on, or -1 when the unit cannot leave the start.
    int player_result;
    // Differs from the player's result only where the last reachable cell is more exposed than the
    // one before it.
    int cpu_result;
};

TEST_F(MovePathsTest, ClippingStopsOnTheLastReachableCellAndTheCpuStepsBackOffExposure) {
    constexpr int O = TERRAIN_OPEN;
    constexpr int C = TERRAIN_COVER_A;
    constexpr int E = TERRAIN_EXPOSED;
    // The points fit a cost of 1 for open ground and 2 for cover or exposed ground. In the first
    // row, entering indices 1 to 4 costs 1 + 1 + 1 + 2 = 5, so index 5 is out of reach; the CPU
    // then prefers index 3, exposure 1.0, to index 4, exposure 1.5. In the fifth row the only cell
    // to step back to is the start, so the CPU stays on index 1.
    const ClipCase cases[] = {
        {"index 5 cut, 1.5 after 1.0", {O, O, O, O, E, O, O, O}, 5, 8, 4, 3},
        {"index 5 cut, 1.0 after 0.5", {O, O, O, C, O, O, O, O}, 5, 8, 4, 3},
        {"index 5 cut, 1.0 after 1.0", {O, O, O, O, O, O, O, O}, 4, 8, 4, 4},
        {"index 5 cut, 0.5 after 1.5", {O, O, O, E, C, O, O, O}, 6, 8, 4, 4},
        {"index 2 cut, start less exposed", {O, E, O, O, O, O, O, O}, 2, 8, 1, 1},
        {"index 1 cut", {O, C, O, O, O, O, O, O}, 1, 8, -1, -1},
        {"whole route reachable", {O, O, E, O, O, O, O, O}, 9, 8, 7, 7},
        {"no route", {O, O, O, O, O, O, O, O}, 5, -1, -1, -1},
        {"route of one cell", {O, O, O, O, O, O, O, O}, 5, 1, -1, -1},
    };
    for (const ClipCase& c : cases) {
        for (bool cpu : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (cpu ? " cpu" : " player"));
            clear_board(TERRAIN_BLOCKED);
            for (int i = 0; i < 8; ++i) {
                set_terrain(2 + i, 10, c.terrain[i]);
                // The buffer is filled by hand for all eight cells, even where n is -1 or 1; those
                // cases show that the count decides, not what the buffer holds.
                path_buffer[i] = {2 + i, 10};
            }
            if (cpu) {
                place_cpu(0, 2, 10);
            } else {
                place_player(0, 2, 10);
            }
            // A value no cell can have, so the checks below can tell that a result of -1 leaves
            // both outputs unwritten.
            std::int32_t out_x = -7;
            std::int32_t out_y = -7;
            const int last = cpu ? clip_path_cpu(c.points, 2, 10, c.n, out_x, out_y)
                                 : clip_path_player(c.points, 2, 10, c.n, out_x, out_y);
            EXPECT_EQ(last, cpu ? c.cpu_result : c.player_result);
            if (last < 0) {
                EXPECT_EQ(out_x, -7);
                EXPECT_EQ(out_y, -7);
            } else {
                EXPECT_EQ(out_x, 2 + last);
                EXPECT_EQ(out_y, 10);
            }
        }
    }
}

// Offset from the listing unit's cell; negative dx is west and negative dy is north.
struct Neighbour {
    int dx, dy;
};

// Units are placed in slot order opposite to direction order, so that a
// listing by slot would show up.
TEST_F(MovePathsTest, TargetsFollowDirectionOrder) {
    struct Case {
        const char* name;
        std::vector<Neighbour> enemies;  // placed into slots 0, 1, ... in this order
        std::vector<Neighbour> expected;
    };
    // The expected order is west, east, north, south, then north-west, north-east, south-west,
    // south-east. In the first case the south-east enemy has slot 0 and the west one slot 1, yet
    // west must come first.
    const Case cases[] = {
        {"west before south-east", {{1, 1}, {-1, 0}}, {{-1, 0}, {1, 1}}},
        {"all eight",
         {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}},
         {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        for (bool player_lists : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (player_lists ? " player" : " cpu"));
            reset_units();
            clear_board(TERRAIN_OPEN);
            Unit& unit = player_lists ? place_player(20, 10, 10) : place_cpu(20, 10, 10);
            for (std::size_t slot = 0; slot < c.enemies.size(); ++slot) {
                const int ex = 10 + c.enemies[slot].dx;
                const int ey = 10 + c.enemies[slot].dy;
                if (player_lists) {
                    place_cpu(static_cast<int>(slot), ex, ey);
                } else {
                    place_player(static_cast<int>(slot), ex, ey);
                }
            }
            // A friend beside it and an enemy two cells off are no targets.
            if (player_lists) {
                place_player(21, 10, 11);
                place_cpu(30, 12, 10);
            } else {
                place_cpu(21, 10, 11);
                place_player(30, 12, 10);
            }
            // A stale count that the listing must replace, also with 0 when there is no enemy.
            unit.target_count = 99;
            const bool found = player_lists ? list_adjacent_cpu_units(unit) : list_adjacent_player_units(unit);
            EXPECT_EQ(found, !c.expected.empty());
            ASSERT_EQ(unit.target_count, static_cast<int>(c.expected.size()));
            for (std::size_t i = 0; i < c.expected.size(); ++i) {
                const int ex = 10 + c.expected[i].dx;
                const int ey = 10 + c.expected[i].dy;
                EXPECT_EQ(unit.targets[i].x, ex) << i;
                EXPECT_EQ(unit.targets[i].y, ey) << i;
                const BoardCell& cell = board[ex][ey];
                // A target's index is the enemy's slot as the board records it, with a separate
                // field for each side.
                EXPECT_EQ(unit.targets[i].index, player_lists ? cell.cpu_unit : cell.player_unit) << i;
            }
        }
    }
}

// Units at the edges, with enemies on the cells that a neighbour off the
// board would alias to in the board's memory (row -1 of column x is row 23
// of column x - 1): none of them may be listed.
TEST_F(MovePathsTest, EdgeUnitsListOnlyNeighboursThatExist) {
    struct Case {
        CellPos unit;
        std::vector<CellPos> traps;
        CellPos real;
    };
    const int last = BOARD_SIZE - 1;
    // For the unit at (5, 0), the missing cells (4, -1), (5, -1) and (6, -1) would alias to (3,
    // 23), (4, 23) and (5, 23), which hold the traps. For units on the left and right edges, the
    // traps stand in the opposite column, where a wrapped x would land.
    const Case cases[] = {
        {{5, 0}, {{3, last}, {4, last}, {5, last}}, {6, 1}},
        {{5, last}, {{5, 0}, {6, 0}, {7, 0}}, {4, last - 1}},
        {{0, 5}, {{last, 4}, {last, 5}, {last, 6}}, {1, 5}},
        {{last, 5}, {{0, 4}, {0, 5}, {0, 6}}, {last - 1, 4}},
        {{0, 0}, {{last, 0}, {0, last}, {last, last}}, {1, 1}},
    };
    for (const Case& c : cases) {
        for (bool player_lists : {true, false}) {
            SCOPED_TRACE(testing::Message() << "unit " << c.unit.x << "," << c.unit.y
                                            << (player_lists ? " player" : " cpu"));
            reset_units();
            clear_board(TERRAIN_OPEN);
            Unit& unit = player_lists ? place_player(0, c.unit.x, c.unit.y) : place_cpu(0, c.unit.x, c.unit.y);
            Unit* enemies = player_lists ? cpu_units : player_units;
            int slot = 0;
            for (const CellPos& trap : c.traps) place_unit(enemies, slot++, trap.x, trap.y);
            // The real neighbour goes in after the three traps and so gets slot 3; the index check
            // below then tells it from a trap, not just the count.
            place_unit(enemies, slot, c.real.x, c.real.y);
            const bool found = player_lists ? list_adjacent_cpu_units(unit) : list_adjacent_player_units(unit);
            EXPECT_TRUE(found);
            ASSERT_EQ(unit.target_count, 1);
            EXPECT_EQ(unit.targets[0].index, slot);
            EXPECT_EQ(unit.targets[0].x, c.real.x);
            EXPECT_EQ(unit.targets[0].y, c.real.y);
        }
    }
}

TEST_F(MovePathsTest, AttackableCellIsAnOccupiedNeighbourOnTheBoard) {
    struct Case {
        const char* name;
        // (cx, cy) is the cell asked about and (sx, sy) the selected cell it must adjoin.
        int cx, cy, sx, sy;
        bool expected;
    };
    const int last = BOARD_SIZE - 1;
    // CPU units at (11, 10), (12, 12), (4, 23) and (0, 0); a player unit at (9, 9).
    const Case cases[] = {
        {"east neighbour with a CPU unit", 11, 10, 10, 10, true},
        {"diagonal neighbour with a CPU unit", 12, 12, 11, 11, true},
        {"neighbour with no unit", 9, 10, 10, 10, false},
        {"neighbour with a player unit", 9, 9, 10, 10, false},
        {"two cells away", 12, 12, 10, 10, false},
        {"the selected cell itself", 11, 10, 11, 10, false},
        {"right of the board", BOARD_SIZE, 5, last, 5, false},
        {"above the board, aliasing (4, 23)", 5, -1, 5, 0, false},
        {"left of the board", -1, 0, 0, 0, false},
        {"wrapping to the next row", 0, 0, last, last, false},
    };
    // Each of these units would make a faulty check answer true: the one at (4, 23) if y = -1 were
    // read from memory, the one at (0, 0) if coordinates wrapped from (23, 23), and the one at
    // (11, 10) if distance 0 counted as adjacent. The cases only ask questions, so one placement
    // serves them all.
    place_cpu(0, 11, 10);
    place_cpu(1, 12, 12);
    place_cpu(2, 4, last);
    place_cpu(3, 0, 0);
    place_player(0, 9, 9);
    for (const Case& c : cases) {
        EXPECT_EQ(is_attackable_cell(c.cx, c.cy, c.sx, c.sy), c.expected) << c.name;
    }
}

}  // namespace
