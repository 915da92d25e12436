// The whole game state: fixed global tables that live for the whole run.
// Nothing here is allocated or freed while the game plays; the scenario
// loader, the move rules, the battle loop and its rules, the computer's turn
// and the drawing all read and write these tables directly, with no owner
// object between them. Beside each table stands who writes it and, briefly,
// who reads it; a new writer belongs in that note too.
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

// board: written by the scenario loader (whole board), the reach flood
// (reach, from_x, from_y), the player's and the computer's walks (unit fields,
// town captures), combat (a fallen unit's field) and reinforcements (a new
// unit's field). Read by nearly everything, drawing included.
struct BoardCell {
    // Scenario loader; a walk that steps on another side's town turns it into
    // the walker's own (place_unit, for both sides' walks).
    std::int32_t terrain;
    // Before a flood: minus the cost of entering; after it, for reached
    // cells, the movement points left on arrival.
    std::int32_t reach;
    // The neighbour a flood stepped in from. Never cleared: cells the latest
    // flood did not reach keep the links of earlier floods.
    std::int32_t from_x;
    std::int32_t from_y;
    // Slot of the unit standing here, or NO_UNIT. Scenario loader, walks,
    // combat (clears it when a unit falls), reinforcements. Read by the
    // floods, adjacency scans, the battle loop and the computer's turn.
    std::int32_t player_unit;
    std::int32_t cpu_unit;
};

using Board = BoardCell[BOARD_SIZE][BOARD_SIZE];  // [x][y]

struct UnitTarget {
    std::int32_t index;
    std::int32_t x;
    std::int32_t y;
};

// player_units, cpu_units: filled by the scenario loader and reinforcements
// (enlist_unit), freed by reset_units and by combat when a unit falls.
struct Unit {
    std::int32_t index;
    // Phase of the walking picture. Drawing writes it: the board view flips
    // it every 300 ms while the unit walks. reset_units clears it.
    std::int32_t blink;
    // The cell where the unit is registered on the board; a step clears this
    // cell's unit field before it is overwritten with x, y.
    std::int32_t prev_x;
    std::int32_t prev_y;
    // Start of the walk (set by the view's walk_begins hook before a walk)
    // and of the latest blink flip, which drawing writes: the board view
    // restamps it when it flips blink.
    std::int32_t stamp_ms;
    std::int32_t type;
    std::int32_t attack;
    // Combat lowers it, healing at the end of turn raises it.
    std::int32_t hp;
    std::int32_t max_hp;
    std::int32_t move;
    char name[UNIT_NAME_BYTES];
    std::uint8_t alive;
    // Set once a unit has finished: by the battle loop for the player's, by
    // the computer's turn and place_unit for the CPU's; taken from a save
    // that is resumed. Cleared for every slot by the end of turn.
    std::uint8_t acted;
    std::int32_t x;
    std::int32_t y;
    // Written by the adjacency scans of move/paths; read by the battle loop
    // and the computer's turn.
    UnitTarget targets[DIRECTION_COUNT];
    std::int32_t target_count;
    // CPU units: inside the player's sight. Written by the fog of war
    // (update_vision), which drawing runs: the board view recomputes it each
    // time it draws the units, so between two frames it is as fresh as the
    // last frame drawn. Read by the board view.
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

// Rule tables: constant. directions is filled once by init_directions at
// start-up and read by every neighbour scan.
extern const UnitType unit_types[UNIT_TYPE_COUNT];
extern const std::int32_t terrain_cost[TERRAIN_COUNT];
extern const float terrain_factor[TERRAIN_COUNT];
// What the status panel calls each terrain code.
extern const char* const terrain_names[TERRAIN_COUNT];
extern Direction directions[DIRECTION_COUNT];

// Town counts: counted by the scenario loader, moved by captures in the
// walks of both sides (place_unit). Read by the battle loop (a side with
// none has lost), the end of turn (pay) and the status panel.
extern std::int32_t player_towns;
extern std::int32_t cpu_towns;
// Live units: scenario loader, combat (-1), reinforcements (+1).
extern std::int32_t player_unit_count;
extern std::int32_t cpu_unit_count;
// Funds: set from the town counts and spent by the end of turn only; the
// status panel shows the player's.
extern std::int32_t player_funds;
extern std::int32_t cpu_funds;
// Map selection steps map_index; the main routine reads map_count from
// mapnum.txt once.
extern std::int32_t map_index;
extern std::int32_t map_count;
// Background music on or off: F1 and F2, handled by the battle loop and by
// music_step in view/audio.
extern std::uint8_t music_on;
// 1: a CPU unit's walk shows only the steps the player can see, at a third
// of the usual time each. Off at start; F3 in the battle switches it.
extern std::uint8_t quick_cpu_moves;
// Written by the battle loop when a side runs out of towns; read by the
// game-over screen.
extern std::int32_t game_lost;

// What differs between the player's side and the CPU's, described once for
// every rule that works the same for both (placement, walking, combat,
// buying, healing): where the side's units live, which board field registers
// them, which town code is theirs, their counters and funds, and the side
// they fight. Points at the globals above; holds no state of its own.
struct Side {
    Unit* units;
    std::int32_t BoardCell::*field;
    std::int32_t town;
    std::int32_t* towns;
    std::int32_t* unit_count;
    std::int32_t* funds;
    const Side* other;
};

extern const Side PLAYER_SIDE;
extern const Side CPU_SIDE;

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
