// What a save keeps, read from the globals so that two states can be
// compared, and a poison for every value a load writes.
#pragma once

#include <cstring>
#include <vector>

#include "game/state.h"
#include "view/audio.h"

namespace kept {

// Everything a save keeps, read from the globals, so that two states can be
// compared field by field: the terrain, both unit fields of every cell,
// every live unit whole (the fields its type gives included), the free
// slots' numbering, the counters, the funds, the scenario, the music.
struct Kept {
    std::vector<int> values;
    bool operator==(const Kept&) const = default;
};

inline Kept kept_state() {
    Kept k;
    auto put = [&k](int v) { k.values.push_back(v); };
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            put(board[x][y].terrain);
            put(board[x][y].player_unit);
            put(board[x][y].cpu_unit);
        }
    }
    for (const Unit* side : {player_units, cpu_units}) {
        for (int s = 0; s < MAX_UNITS; ++s) {
            const Unit& u = side[s];
            put(u.index);
            put(u.alive);
            if (u.alive == 0) continue;
            for (int v : {u.type, u.attack, u.hp, u.max_hp, u.move, int(u.acted), u.x, u.y, u.prev_x, u.prev_y}) put(v);
            for (char c : u.name) put(c);
        }
    }
    for (int v : {player_towns, cpu_towns, player_unit_count, cpu_unit_count, player_funds, cpu_funds, map_index,
                  int(music_on), track_cursor}) {
        put(v);
    }
    for (int t : track_order) put(t);
    return k;
}

// Every value a load could write, set to something no save holds, so that
// whatever a load leaves behind shows.
inline void poison_state() {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) board[x][y] = {77, 77, 77, 77, 77, 77};
    }
    for (Unit* side : {player_units, cpu_units}) std::memset(side, 0x5A, sizeof(Unit) * MAX_UNITS);
    player_towns = cpu_towns = player_unit_count = cpu_unit_count = player_funds = cpu_funds = 77;
    map_index = 77;
    music_on = 77;
    track_cursor = 77;
    for (int& t : track_order) t = 77;
}

}  // namespace kept
