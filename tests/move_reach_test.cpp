#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "move/reach.h"
#include "tests/move_board.h"

namespace {

using namespace move_test;

struct Snapshot {
    std::int32_t reach[BOARD_SIZE][BOARD_SIZE];
    std::int32_t from_x[BOARD_SIZE][BOARD_SIZE];
    std::int32_t from_y[BOARD_SIZE][BOARD_SIZE];
    std::vector<std::pair<int, int>> listed;  // sorted: order within an expansion is free

    bool operator==(const Snapshot& other) const {
        return std::memcmp(reach, other.reach, sizeof reach) == 0 &&
               std::memcmp(from_x, other.from_x, sizeof from_x) == 0 &&
               std::memcmp(from_y, other.from_y, sizeof from_y) == 0 && listed == other.listed;
    }
};

Snapshot snapshot() {
    Snapshot shot{};
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            shot.reach[x][y] = board[x][y].reach;
            shot.from_x[x][y] = board[x][y].from_x;
            shot.from_y[x][y] = board[x][y].from_y;
        }
    }
    for (int i = 0; i < reach_count; ++i) shot.listed.emplace_back(reach_list[i].x, reach_list[i].y);
    std::sort(shot.listed.begin(), shot.listed.end());
    return shot;
}

int times_listed(int x, int y) {
    int count = 0;
    for (int i = 0; i < reach_count; ++i) {
        if (reach_list[i].x == x && reach_list[i].y == y) ++count;
    }
    return count;
}

class MoveReachTest : public MoveBoardTest {};

// Uniform terrain: reach falls by the terrain's cost per Chebyshev ring, and
// the list holds exactly the cells reached, once each.
struct RingCase {
    int terrain;
    int points;
    int by_ring[5];  // expected reach at Chebyshev distance 1..5; negative = not reached
};

TEST_F(MoveReachTest, ReachFallsByTheEntryCostPerChebyshevRing) {
    const RingCase cases[] = {
        {TERRAIN_OPEN, 3, {2, 1, 0, -1, -1}},
        {TERRAIN_OPEN, 1, {0, -1, -1, -1, -1}},
        {TERRAIN_OPEN, 0, {-1, -1, -1, -1, -1}},
        {TERRAIN_COVER_A, 5, {3, 1, -2, -2, -2}},
        {TERRAIN_EXPOSED, 4, {2, 0, -2, -2, -2}},
        {TOWN_CPU, 4, {3, 2, 1, 0, -1}},
    };
    const int sx = 12;
    const int sy = 11;
    for (const RingCase& c : cases) {
        for (bool cpu : {false, true}) {
            SCOPED_TRACE(testing::Message() << "terrain " << c.terrain << " points " << c.points
                                            << (cpu ? " cpu" : " player"));
            clear_board(c.terrain);
            place_player(0, sx, sy);
            if (cpu) {
                flood_cpu(sx, sy, c.points);
            } else {
                flood_player(sx, sy, c.points);
            }
            EXPECT_EQ(board[sx][sy].reach, IMPASSABLE_COST);
            EXPECT_EQ(times_listed(sx, sy), 0);
            int reached = 0;
            for (int x = 0; x < BOARD_SIZE; ++x) {
                for (int y = 0; y < BOARD_SIZE; ++y) {
                    const int ring = chebyshev(x, y, sx, sy);
                    if (ring == 0 || ring > 5) {
                        if (ring > 5) {
                            EXPECT_LT(board[x][y].reach, 0) << x << "," << y;
                        }
                        continue;
                    }
                    const int expected = c.by_ring[ring - 1];
                    if (expected >= 0) {
                        EXPECT_EQ(board[x][y].reach, expected) << x << "," << y;
                        EXPECT_EQ(times_listed(x, y), 1) << x << "," << y;
                        EXPECT_EQ(chebyshev(board[x][y].from_x, board[x][y].from_y, x, y), 1);
                        ++reached;
                    } else {
                        EXPECT_EQ(board[x][y].reach, terrain_cost[c.terrain]) << x << "," << y;
                        EXPECT_EQ(times_listed(x, y), 0) << x << "," << y;
                    }
                }
            }
            EXPECT_EQ(reach_count, reached);
        }
    }
}

// The cell at (7, 5) costs 2; every other cell costs 1. It is entered only
// from a neighbour holding 2 points or more.
TEST_F(MoveReachTest, CostTwoCellNeedsTwoPointsAtItsNeighbour) {
    struct Case {
        int points;
        int expected;
    };
    const Case cases[] = {{2, -2}, {3, 0}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "points " << c.points);
        clear_board(TERRAIN_OPEN);
        set_terrain(7, 5, TERRAIN_COVER_A);
        place_player(0, 5, 5);
        flood_player(5, 5, c.points);
        EXPECT_EQ(board[7][5].reach, c.expected);
        EXPECT_EQ(times_listed(7, 5), c.expected >= 0 ? 1 : 0);
        // The open cell beside it, at the same distance, shows the ring value.
        EXPECT_EQ(board[7][4].reach, c.points - 2);
    }
}

TEST_F(MoveReachTest, EnclosedUnitReachesNothing) {
    const int sx = 10;
    const int sy = 10;
    place_cpu(0, sx, sy);
    set_terrain(9, 10, TERRAIN_BLOCKED);
    set_terrain(11, 10, TERRAIN_VOID);
    set_terrain(9, 9, TERRAIN_BLOCKED);
    set_terrain(11, 11, TERRAIN_BLOCKED);
    place_player(0, 10, 9);
    place_player(1, 10, 11);
    place_cpu(1, 11, 9);
    place_cpu(2, 9, 11);
    for (bool cpu : {false, true}) {
        SCOPED_TRACE(cpu ? "cpu" : "player");
        reach_count = 99;
        if (cpu) {
            flood_cpu(sx, sy, 5);
        } else {
            flood_player(sx, sy, 5);
        }
        EXPECT_EQ(reach_count, 0);
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                EXPECT_LT(board[x][y].reach, 0) << x << "," << y;
                EXPECT_EQ(board[x][y].from_x, LINK_MARK) << x << "," << y;
            }
        }
        EXPECT_EQ(board[sx][sy].reach, IMPASSABLE_COST);
    }
}

// Starts on every edge and corner. A neighbour off the board must be skipped,
// not folded onto the next column or the far edge: every cell reached lies
// within the flood's range, and every cell in range on the board is reached.
TEST_F(MoveReachTest, FloodAtTheBoardEdgeStaysOnTheBoard) {
    const int last = BOARD_SIZE - 1;
    const CellPos starts[] = {
        {0, 0}, {last, 0}, {0, last}, {last, last}, {0, 9}, {last, 9}, {9, 0}, {9, last},
    };
    const int points = 3;
    for (const CellPos& s : starts) {
        for (bool cpu : {false, true}) {
            SCOPED_TRACE(testing::Message() << "start " << s.x << "," << s.y << (cpu ? " cpu" : ""));
            clear_board(TERRAIN_OPEN);
            place_player(0, s.x, s.y);
            if (cpu) {
                flood_cpu(s.x, s.y, points);
            } else {
                flood_player(s.x, s.y, points);
            }
            int in_range = 0;
            for (int x = 0; x < BOARD_SIZE; ++x) {
                for (int y = 0; y < BOARD_SIZE; ++y) {
                    const int ring = chebyshev(x, y, s.x, s.y);
                    if (ring >= 1 && ring <= points) {
                        ++in_range;
                        EXPECT_EQ(board[x][y].reach, points - ring) << x << "," << y;
                    } else {
                        EXPECT_LT(board[x][y].reach, 0) << x << "," << y;
                        if (ring > 0) {
                            EXPECT_EQ(board[x][y].from_x, LINK_MARK) << x << "," << y;
                        }
                    }
                }
            }
            EXPECT_EQ(reach_count, in_range);
        }
    }
}

// With 600 points an occupied cell costs 100 and is entered twice: once by the
// start's own expansion, undone by the re-blocking, then from its best
// neighbour. The start itself is re-entered the same way.
TEST_F(MoveReachTest, CpuFloodWithSixHundredPointsPaysForUnits) {
    place_cpu(0, 10, 10);
    place_player(0, 11, 10);
    flood_cpu(10, 10, 600);

    EXPECT_EQ(board[11][10].reach, 499);
    EXPECT_EQ(board[11][10].from_x, 10);  // (10, 9) is the first 599 cell in scan order
    EXPECT_EQ(board[11][10].from_y, 9);
    EXPECT_EQ(times_listed(11, 10), 2);

    EXPECT_EQ(board[10][10].reach, 499);
    EXPECT_EQ(board[10][10].from_x, 9);
    EXPECT_EQ(board[10][10].from_y, 9);
    EXPECT_EQ(times_listed(10, 10), 1);

    // Every other cell is open: reach by ring, listed once.
    EXPECT_EQ(reach_count, BOARD_SIZE * BOARD_SIZE + 1);
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            if ((x == 10 || x == 11) && y == 10) continue;
            EXPECT_EQ(board[x][y].reach, 600 - chebyshev(x, y, 10, 10)) << x << "," << y;
            EXPECT_EQ(times_listed(x, y), 1) << x << "," << y;
        }
    }
}

// Impassable terrain is entered with 100 points to spare but leads nowhere:
// a cell walled in by blocked terrain stays out of reach.
TEST_F(MoveReachTest, CpuFloodEntersImpassableTerrainAsADeadEnd) {
    place_cpu(0, 2, 2);
    for (int x = 14; x <= 16; ++x) {
        for (int y = 14; y <= 16; ++y) set_terrain(x, y, TERRAIN_BLOCKED);
    }
    set_terrain(15, 15, TERRAIN_OPEN);
    flood_cpu(2, 2, 600);
    EXPECT_EQ(board[14][14].reach, 600 - 11 - 100);  // 11 open steps, then the wall
    EXPECT_EQ(board[15][15].reach, terrain_cost[TERRAIN_OPEN]);
    EXPECT_EQ(times_listed(15, 15), 0);
}

TEST_F(MoveReachTest, PlayerAndCpuFloodsAgreeBelowOneHundredPoints) {
    std::mt19937 rng(7);
    for (int round = 0; round < 8; ++round) {
        random_board(rng, 30);
        const Unit& unit = player_units[round % 15];
        const int points = 3 + round % 4;
        flood_player(unit.x, unit.y, points);
        const Snapshot by_player = snapshot();
        flood_cpu(unit.x, unit.y, points);
        EXPECT_TRUE(snapshot() == by_player) << "round " << round;
    }
}

TEST_F(MoveReachTest, RepeatedFloodsGiveIdenticalResults) {
    std::mt19937 rng(11);
    random_board(rng, 40);
    const Unit& unit = cpu_units[3];
    for (int points : {5, 600}) {
        SCOPED_TRACE(testing::Message() << "points " << points);
        flood_cpu(unit.x, unit.y, points);
        const Snapshot first = snapshot();
        const int runs = points < 100 ? 3 : 1;  // long floods are slow under the sanitizers
        for (int run = 0; run < runs; ++run) {
            flood_cpu(unit.x, unit.y, points);
            EXPECT_TRUE(snapshot() == first) << "run " << run;
        }
    }
    flood_player(unit.x, unit.y, 5);
    const Snapshot first = snapshot();
    flood_player(unit.x, unit.y, 5);
    EXPECT_TRUE(snapshot() == first);
}

// Entry cost belongs to the entered cell, so every neighbour that could have
// been a cell's best step-in holds the same points; of those the one met
// first in the bucket's y-then-x scan sets the link (the start, expanded
// before any bucket, wins outright).
TEST_F(MoveReachTest, LinkPointsToTheFirstBestNeighbourInScanOrder) {
    std::mt19937 rng(5);
    for (int round = 0; round < 5; ++round) {
        random_board(rng, 24);
        const Unit& unit = player_units[round];
        const int points = 5 + round % 3;
        flood_player(unit.x, unit.y, points);
        board[unit.x][unit.y].reach = points;  // as it stood during the flood
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                if ((x == unit.x && y == unit.y) || board[x][y].reach < 0) continue;
                const int wanted = board[x][y].reach - terrain_cost[board[x][y].terrain];
                int best_x = -1;
                int best_y = -1;
                if (chebyshev(x, y, unit.x, unit.y) == 1) {
                    best_x = unit.x;
                    best_y = unit.y;
                } else {
                    for (int ny = y - 1; ny <= y + 1 && best_x < 0; ++ny) {
                        for (int nx = x - 1; nx <= x + 1 && best_x < 0; ++nx) {
                            if (!on_board(nx, ny) || (nx == x && ny == y)) continue;
                            const BoardCell& n = board[nx][ny];
                            if (terrain_cost[n.terrain] == IMPASSABLE_COST || n.reach != wanted) continue;
                            best_x = nx;
                            best_y = ny;
                        }
                    }
                }
                EXPECT_EQ(board[x][y].from_x, best_x) << "round " << round << " cell " << x << "," << y;
                EXPECT_EQ(board[x][y].from_y, best_y) << "round " << round << " cell " << x << "," << y;
            }
        }
    }
}

// Without threads every direction must still be relaxed, on the calling
// thread. The child process runs as an ordinary user with no processes to
// spare, so that every thread start fails.
TEST_F(MoveReachTest, FloodWithoutThreadsGivesTheSameResult) {
    std::mt19937 rng(23);
    random_board(rng, 30);
    const Unit& unit = cpu_units[2];
    flood_cpu(unit.x, unit.y, 600);
    const Snapshot expected = snapshot();
    const int expected_count = reach_count;

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
        try {
            std::thread probe([] {});
            probe.join();
            _exit(77);  // threads still start here: nothing to prove
        } catch (const std::system_error&) {
        }
        for (auto& column : board) {
            for (BoardCell& cell : column) cell.from_x = cell.from_y = LINK_MARK;
        }
        flood_cpu(unit.x, unit.y, 600);
        _exit(snapshot() == expected && reach_count == expected_count ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "thread starts cannot be made to fail here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
