// The one board builder and the one invariant checker of every test: a board
// cleared to one terrain, towns and units placed as the scenario loader and
// the reinforcements place them (enlist_unit), the counters kept true to the
// board, and the check of the board's invariants that the long games run at
// every end of turn and the rule tests after every action.
//
// move_board.h, ai_board.h and battle_fixture.h give their tests these same
// helpers under their own namespaces, with their own fixtures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/state.h"

namespace test_board {

inline int chebyshev(int ax, int ay, int bx, int by) { return std::max(std::abs(ax - bx), std::abs(ay - by)); }

inline int count_terrain(int code) {
    int n = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) n += board[x][y].terrain == code ? 1 : 0;
    }
    return n;
}

inline int count_alive(const Unit* side) {
    int n = 0;
    for (int s = 0; s < MAX_UNITS; ++s) n += side[s].alive != 0 ? 1 : 0;
    return n;
}

// The counters as a freshly loaded scenario would have them.
inline void sync_counters() {
    player_towns = count_terrain(TOWN_PLAYER);
    cpu_towns = count_terrain(TOWN_CPU);
    player_unit_count = count_alive(player_units);
    cpu_unit_count = count_alive(cpu_units);
}

// Every cell: the terrain, no unit, the reach a flood would start from, and
// the given links (a test that looks for the links a flood writes gives
// marks no flood would).
inline void clear_board(int terrain, int link = 0) {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            board[x][y] = {terrain, terrain_cost[terrain], link, link, NO_UNIT, NO_UNIT};
        }
    }
    sync_counters();
}

inline void put_terrain(int x, int y, int terrain) {
    board[x][y].terrain = terrain;
    sync_counters();
}

inline Unit& put_unit(Unit* side, int slot, int x, int y, int type = 0) {
    Unit& u = side[slot];
    enlist_unit(u, type, x, y);
    if (side == player_units) {
        board[x][y].player_unit = slot;
    } else {
        board[x][y].cpu_unit = slot;
    }
    sync_counters();
    return u;
}

inline Unit& put_player(int slot, int x, int y, int type = 0) { return put_unit(player_units, slot, x, y, type); }
inline Unit& put_cpu(int slot, int x, int y, int type = 0) { return put_unit(cpu_units, slot, x, y, type); }

// Mixed terrain of every code with units of both sides scattered on it, the
// player's and the computer's in turn, every unit of type 0. Links as given.
inline void random_board(std::mt19937& rng, int unit_count, int link = 0) {
    static constexpr int weighted_terrain[] = {
        TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_COVER_A, TERRAIN_COVER_B,
        TERRAIN_EXPOSED, TERRAIN_BLOCKED, TERRAIN_VOID, TOWN_NEUTRAL, TOWN_PLAYER, TOWN_CPU,
    };
    std::uniform_int_distribution<int> pick_terrain(0, static_cast<int>(std::size(weighted_terrain)) - 1);
    std::uniform_int_distribution<int> pick_cell(0, BOARD_SIZE - 1);
    reset_units();
    clear_board(TERRAIN_OPEN, link);
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) board[x][y].terrain = weighted_terrain[pick_terrain(rng)];
    }
    int placed = 0;
    while (placed < unit_count) {
        const int x = pick_cell(rng);
        const int y = pick_cell(rng);
        if (board[x][y].player_unit != NO_UNIT || board[x][y].cpu_unit != NO_UNIT) continue;
        const int slot = placed / 2;
        put_unit(placed % 2 == 0 ? player_units : cpu_units, slot, x, y);
        ++placed;
    }
    sync_counters();
}

// ---- the board's invariants ----

namespace detail {

inline std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

inline void check_side(const char* name, const Side& side, std::vector<std::string>& problems) {
    const Unit* units = side.units;
    const std::int32_t BoardCell::*field = side.field;
    const int count = *side.unit_count;
    auto say = [&](const std::string& what) { problems.push_back(std::string(name) + ": " + what); };
    int live = 0;
    for (int s = 0; s < MAX_UNITS; ++s) {
        const Unit& u = units[s];
        if (u.alive == 0) continue;
        ++live;
        const std::string unit = "slot " + std::to_string(s);
        if (!on_board(u.x, u.y)) {
            say(unit + " stands off the board at " + at(u.x, u.y));
            continue;
        }
        if (board[u.x][u.y].*field != s) {
            say(unit + " at " + at(u.x, u.y) + " but the cell holds " + std::to_string(board[u.x][u.y].*field));
        }
        if (u.prev_x != u.x || u.prev_y != u.y) {
            say(unit + " at " + at(u.x, u.y) + " is registered at " + at(u.prev_x, u.prev_y));
        }
        if (u.hp < 1 || u.hp > u.max_hp) say(unit + " has hp " + std::to_string(u.hp) + " of " + std::to_string(u.max_hp));
        if (u.type < 0 || u.type >= UNIT_TYPE_COUNT || u.max_hp != unit_types[u.type].max_hp) {
            say(unit + " has type " + std::to_string(u.type) + " and max hp " + std::to_string(u.max_hp));
        }
    }
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int slot = board[x][y].*field;
            if (slot == NO_UNIT) continue;
            const std::string cell = "cell " + at(x, y);
            if (slot < 0 || slot >= MAX_UNITS) {
                say(cell + " holds " + std::to_string(slot));
            } else if (units[slot].alive == 0 || units[slot].x != x || units[slot].y != y) {
                say(cell + " holds slot " + std::to_string(slot) + ", which is " +
                    (units[slot].alive == 0 ? "free" : "at " + at(units[slot].x, units[slot].y)));
            }
        }
    }
    if (count != live) say("counter says " + std::to_string(count) + " units, " + std::to_string(live) + " live");
}

}  // namespace detail

// Every way the board disagrees with itself, in words; empty when it holds:
// terrain codes in range; every live unit on the board, on the cell that
// holds its slot, registered there (prev = its cell), with hp 1..max_hp of a
// real type; no cell holding a free slot or a unit standing elsewhere; the
// town counters and unit counts true to the board and the slots.
inline std::vector<std::string> board_problems() {
    std::vector<std::string> problems;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int t = board[x][y].terrain;
            if (t < 0 || t >= TERRAIN_COUNT) problems.push_back("terrain " + std::to_string(t) + " at " + detail::at(x, y));
        }
    }
    if (player_towns != count_terrain(TOWN_PLAYER)) {
        problems.push_back("player_towns " + std::to_string(player_towns) + ", board " +
                           std::to_string(count_terrain(TOWN_PLAYER)));
    }
    if (cpu_towns != count_terrain(TOWN_CPU)) {
        problems.push_back("cpu_towns " + std::to_string(cpu_towns) + ", board " +
                           std::to_string(count_terrain(TOWN_CPU)));
    }
    detail::check_side("player", PLAYER_SIDE, problems);
    detail::check_side("cpu", CPU_SIDE, problems);
    return problems;
}

// The same as a test check: one failure listing every problem, with `when`.
inline void expect_board_consistent(const char* when) {
    const std::vector<std::string> problems = board_problems();
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << when << ":" << all;
}

}  // namespace test_board
