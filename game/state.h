// The whole game state: fixed global tables that live for the whole run.
// Nothing here is allocated or freed while the game plays; every Part of the
// game reads and writes these tables directly.
#pragma once

#include <cstdint>

constexpr int BOARD_SIZE = 24;
constexpr int MAX_UNITS = 36;
constexpr int UNIT_TYPE_COUNT = 3;
constexpr int TERRAIN_COUNT = 9;
constexpr int DIRECTION_COUNT = 8;
constexpr int UNIT_NAME_BYTES = 10;

constexpr int SIDE_PLAYER = 0;
constexpr int SIDE_CPU = 1;

// Terrain codes.
constexpr int TERRAIN_VOID = 0;
constexpr int TERRAIN_OPEN = 1;
constexpr int TERRAIN_COVER_A = 2;
constexpr int TERRAIN_COVER_B = 3;
constexpr int TERRAIN_EXPOSED = 4;
constexpr int TERRAIN_BLOCKED = 5;
constexpr int TOWN_NEUTRAL = 6;
constexpr int TOWN_PLAYER = 7;
constexpr int TOWN_CPU = 8;

// Entry cost of impassable terrain and of occupied cells in a reach flood.
constexpr int IMPASSABLE_COST = -100;

constexpr int NO_UNIT = -1;

struct BoardCell {
    std::int32_t terrain;
    // Before a flood: minus the cost of entering; after it, for reached
    // cells, the movement points left on arrival.
    std::int32_t reach;
    // The neighbour a flood stepped in from. Never cleared: cells the latest
    // flood did not reach keep the links of earlier floods.
    std::int32_t from_x;
    std::int32_t from_y;
    std::int32_t player_unit;
    std::int32_t cpu_unit;
};

using Board = BoardCell[BOARD_SIZE][BOARD_SIZE];  // [x][y]

struct UnitTarget {
    std::int32_t index;
    std::int32_t x;
    std::int32_t y;
};

struct Unit {
    std::int32_t index;
    std::int32_t blink;
    // The cell where the unit is registered on the board; a step clears this
    // cell's unit field before it is overwritten with x, y.
    std::int32_t prev_x;
    std::int32_t prev_y;
    std::int32_t stamp_ms;
    std::int32_t type;
    std::int32_t attack;
    std::int32_t hp;
    std::int32_t max_hp;
    std::int32_t move;
    char name[UNIT_NAME_BYTES];
    std::uint8_t alive;
    std::uint8_t acted;
    std::int32_t x;
    std::int32_t y;
    UnitTarget targets[DIRECTION_COUNT];
    std::int32_t target_count;
    std::uint8_t visible;
};

struct UnitType {
    std::int32_t attack;
    std::int32_t max_hp;
    std::int32_t move;
    std::int32_t cost;
    char name[UNIT_NAME_BYTES];
};

struct Direction {
    std::int32_t dx;
    std::int32_t dy;
};

extern Board board;
extern Unit player_units[MAX_UNITS];
extern Unit cpu_units[MAX_UNITS];

extern const UnitType unit_types[UNIT_TYPE_COUNT];
extern const std::int32_t terrain_cost[TERRAIN_COUNT];
extern const float terrain_factor[TERRAIN_COUNT];
// What the status panel calls each terrain code.
extern const char* const terrain_names[TERRAIN_COUNT];
extern Direction directions[DIRECTION_COUNT];

extern std::int32_t player_towns;
extern std::int32_t cpu_towns;
extern std::int32_t player_unit_count;
extern std::int32_t cpu_unit_count;
extern std::int32_t player_funds;
extern std::int32_t cpu_funds;
extern std::int32_t map_index;
extern std::int32_t map_count;
extern std::uint8_t music_on;
// 1: a CPU unit's walk shows only the steps the player can see, at a third
// of the usual time each. Off at start; F3 in the battle switches it.
extern std::uint8_t quick_cpu_moves;
extern std::uint8_t selection_active;
extern std::int32_t selected_x;
extern std::int32_t selected_y;
extern std::int32_t cursor_stamp;
extern std::int32_t game_lost;

// Fills `directions` in the order every neighbour scan follows: west, east,
// north, south, north-west, north-east, south-west, south-east.
void init_directions();
// Frees every slot of both sides and numbers it; touches nothing else.
void reset_units();
// Fills a slot with a fresh unit of the given type standing on (x, y), the
// same for units a scenario places and for reinforcements. The board and the
// unit counts are the caller's.
void enlist_unit(Unit& u, int type, int x, int y);

inline bool on_board(int x, int y) {
    return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE;
}
