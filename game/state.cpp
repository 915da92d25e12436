#include "game/state.h"

#include "kit/kit.h"

#include <cstring>
#include <initializer_list>

Board board;
Unit player_units[MAX_UNITS];
Unit cpu_units[MAX_UNITS];

// Names are UTF-8 with a full-width space (3 bytes) in the middle: nine
// bytes and the NUL fill the 10-byte field exactly.
const UnitType unit_types[UNIT_TYPE_COUNT] = {
    {3, 6, 5, 2, "民　兵"},
    {5, 8, 4, 5, "剣　士"},
    {4, 10, 3, 8, "甲冑兵"},
};
// The same names marked for the catalogue, since a char array cannot be
// filled through a call; the view translates a unit's name by its type.
[[maybe_unused]] constexpr const char* UNIT_TYPE_MSGIDS[] = {
    kit_tr_later("民　兵"), kit_tr_later("剣　士"), kit_tr_later("甲冑兵"),
};

const std::int32_t terrain_cost[TERRAIN_COUNT] = {
    IMPASSABLE_COST, -1, -2, -2, -2, IMPASSABLE_COST, -1, -1, -1,
};

const float terrain_factor[TERRAIN_COUNT] = {
    0.0f, 1.0f, 0.5f, 0.5f, 1.5f, 0.0f, 1.0f, 1.0f, 1.0f,
};

const char* const terrain_names[TERRAIN_COUNT] = {
    kit_tr_later("奈落"), kit_tr_later("草原"), kit_tr_later("森林"),
    kit_tr_later("丘陵"), kit_tr_later("湿地"), kit_tr_later("山岳"),
    kit_tr_later("中立の街"), kit_tr_later("自軍の街"), kit_tr_later("敵軍の街"),
};

Direction directions[DIRECTION_COUNT];

std::int32_t player_towns;
std::int32_t cpu_towns;
std::int32_t player_unit_count;
std::int32_t cpu_unit_count;
std::int32_t player_funds;
std::int32_t cpu_funds;

// Addresses only: both records are constant-initialized, so any rule may use
// them during start-up whatever the order of the files' initialization.
const Side PLAYER_SIDE{player_units, &BoardCell::player_unit, TOWN_PLAYER, &player_towns,
                       &player_unit_count, &player_funds, &CPU_SIDE};
const Side CPU_SIDE{cpu_units, &BoardCell::cpu_unit, TOWN_CPU, &cpu_towns, &cpu_unit_count, &cpu_funds, &PLAYER_SIDE};
std::int32_t map_index;
std::int32_t map_count;
std::uint8_t music_on = 1;
std::uint8_t quick_cpu_moves;
std::int32_t game_lost;

void init_directions() {
    static constexpr Direction order[DIRECTION_COUNT] = {
        {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1},
    };
    for (int d = 0; d < DIRECTION_COUNT; ++d) directions[d] = order[d];
}

void reset_units() {
    for (int s = 0; s < MAX_UNITS; ++s) {
        for (Unit* side : {player_units, cpu_units}) {
            side[s].index = s;
            side[s].alive = 0;
            side[s].blink = 0;
        }
    }
}

void enlist_unit(Unit& u, int type, int x, int y) {
    const UnitType& t = unit_types[type];
    u.type = type;
    u.attack = t.attack;
    u.max_hp = t.max_hp;
    u.hp = t.max_hp;
    u.move = t.move;
    std::memcpy(u.name, t.name, sizeof u.name);
    u.alive = 1;
    u.acted = 0;
    u.x = x;
    u.y = y;
    u.prev_x = x;
    u.prev_y = y;
}
