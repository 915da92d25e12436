// What both loaders' fuzzers ask of whatever a loader put on the board:
// every value inside its table, and the board, the units and the counters
// agreeing with each other. A failed check names itself and aborts, and
// libFuzzer keeps the input that did it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/state.h"

namespace board_checks {

[[noreturn]] inline void fail(const char* what, int x = -1, int y = -1) {
    std::fprintf(stderr, "%s: %s (at %d,%d)\n", program_invocation_short_name, what, x, y);
    std::abort();
}

inline void check(bool ok, const char* what, int x = -1, int y = -1) {
    if (!ok) fail(what, x, y);
}

// One side's 36 slots against its count and the board's field for that side.
// Each loader asks more of a live unit (a scenario's units are fresh, a
// save's may be hurt and may have acted): check_live_unit gets the slot and
// the count after the checks both share.
inline void check_side(const Unit* units, std::int32_t BoardCell::*field, int count,
                       void (*check_live_unit)(const Unit& u, int slot, int count)) {
    check(count >= 0 && count <= MAX_UNITS, "unit count outside 0..36");
    int live = 0;
    for (int s = 0; s < MAX_UNITS; ++s) {
        const Unit& u = units[s];
        check(u.index == s, "slot not numbered", s);
        check(u.alive == 0 || u.alive == 1, "alive neither 0 nor 1", s);
        if (u.alive == 0) continue;
        ++live;
        check(on_board(u.x, u.y), "live unit off the board", u.x, u.y);
        check(u.prev_x == u.x && u.prev_y == u.y, "prev_x, prev_y not the unit's cell", u.x, u.y);
        check(u.type >= 0 && u.type < UNIT_TYPE_COUNT, "unit type outside 0..2", u.x, u.y);
        const UnitType& t = unit_types[u.type];
        check(u.attack == t.attack && u.max_hp == t.max_hp && u.move == t.move, "unit not of its type", u.x, u.y);
        check(board[u.x][u.y].*field == s, "unit's cell does not hold its slot", u.x, u.y);
        check_live_unit(u, s, count);
    }
    check(live == count, "unit count differs from the live slots");
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const std::int32_t slot = board[x][y].*field;
            check(slot >= NO_UNIT && slot < MAX_UNITS, "cell's unit field outside -1..35", x, y);
            if (slot == NO_UNIT) continue;
            check(units[slot].alive == 1 && units[slot].x == x && units[slot].y == y,
                  "cell holds a slot that does not stand there", x, y);
        }
    }
}

// Every cell's terrain inside the table, and both town counters true to the
// board.
inline void check_terrain_and_towns() {
    int sevens = 0;
    int eights = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const std::int32_t t = board[x][y].terrain;
            check(t >= 0 && t < TERRAIN_COUNT, "terrain outside 0..8", x, y);
            sevens += t == TOWN_PLAYER ? 1 : 0;
            eights += t == TOWN_CPU ? 1 : 0;
        }
    }
    check(player_towns == sevens, "player_towns differs from the board's player towns");
    check(cpu_towns == eights, "cpu_towns differs from the board's CPU towns");
}

}  // namespace board_checks
