// A board laid out by hand for the computer's turn: one terrain everywhere,
// towns and units placed as the scenario loader would, the counters kept true
// to the board, and the move sound loaded so that its plays can be counted.
#pragma once

#include <gtest/gtest.h>


#include "ai/cpu_turn.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "view/audio.h"

namespace ai_test {

inline void clear_board(int terrain, int link = 0) {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            board[x][y] = {terrain, terrain_cost[terrain], link, link, NO_UNIT, NO_UNIT};
        }
    }
}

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

inline Unit& put_unit(Unit* side, int slot, int x, int y, int type) {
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

inline Unit& put_cpu(int slot, int x, int y, int type = 0) { return put_unit(cpu_units, slot, x, y, type); }
inline Unit& put_player(int slot, int x, int y, int type = 0) {
    return put_unit(player_units, slot, x, y, type);
}

inline void put_terrain(int x, int y, int terrain) {
    board[x][y].terrain = terrain;
    sync_counters();
}

inline int move_sound_plays() {
    int n = 0;
    for (const FakeSound& s : fake_sounds()) {
        if (s.op == FakeSoundOp::play && s.handle == sound_effects[SE_MOVE]) ++n;
    }
    return n;
}

inline int chebyshev(int ax, int ay, int bx, int by) {
    const int dx = ax > bx ? ax - bx : bx - ax;
    const int dy = ay > by ? ay - by : by - ay;
    return dx > dy ? dx : dy;
}

// Every live unit's cell holds its slot and no other cell holds a slot; the
// town counters and unit counts agree with the board and the slots.
inline void expect_board_consistent(const char* when) {
    struct Side {
        const char* name;
        const Unit* units;
        std::int32_t BoardCell::*field;
        std::int32_t count;
    };
    const Side sides[] = {{"player", player_units, &BoardCell::player_unit, player_unit_count},
                          {"cpu", cpu_units, &BoardCell::cpu_unit, cpu_unit_count}};
    for (const Side& side : sides) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                const int slot = board[x][y].*side.field;
                if (slot == NO_UNIT) continue;
                ASSERT_TRUE(slot >= 0 && slot < MAX_UNITS) << when << ": " << side.name << " field at " << x << "," << y;
                const Unit& u = side.units[slot];
                EXPECT_TRUE(u.alive != 0 && u.x == x && u.y == y)
                    << when << ": " << side.name << " cell " << x << "," << y << " holds slot " << slot
                    << " which stands at " << u.x << "," << u.y << " alive " << int{u.alive};
            }
        }
        for (int s = 0; s < MAX_UNITS; ++s) {
            const Unit& u = side.units[s];
            if (u.alive == 0) continue;
            EXPECT_EQ(board[u.x][u.y].*side.field, s) << when << ": " << side.name << " slot " << s;
            EXPECT_TRUE(u.prev_x == u.x && u.prev_y == u.y) << when << ": " << side.name << " slot " << s;
        }
        EXPECT_EQ(side.count, count_alive(side.units)) << when << ": " << side.name << " unit count";
    }
    EXPECT_EQ(player_towns, count_terrain(TOWN_PLAYER)) << when;
    EXPECT_EQ(cpu_towns, count_terrain(TOWN_CPU)) << when;
}

class AiTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_reset();
        init_directions();
        reset_units();
        // Links as at program start: every cell points at (0, 0).
        clear_board(TERRAIN_OPEN);
        sync_counters();
        for (int& handle : sound_effects) handle = -1;
        sound_effects[SE_MOVE] = kit_load_sound("data/se/se1.dat", 3, -1);
        sound_effects[SE_DESTROY] = kit_load_sound("data/se/se0.dat", 3, -1);
    }
};

}  // namespace ai_test
