// The warnings about a scenario that loads but starts badly: no town for a
// side, more units than a side holds, units where they cannot stand, units
// on another side's town, towns nobody can walk to and holes in the map.
// One home for all of them: the loader's own reports, the scenario checker
// in tools/ and the editor's live panel all take them from here.
//
// The checks read a scenario as its files hold it, a grid of terrain codes
// and a grid of unit codes, so that the editor can check what it is drawing
// without loading it into the game's state.
#pragma once

#include <cstdint>

#include "game/state.h"

// A scenario as its two files say it, indexed [x][y] like the board:
// terrain codes 0..8, unit codes 0..6 ('0' no unit, odd the player's, even
// the CPU's; type = (code - 1) / 2 for both sides).
struct ScenarioGrid {
    std::int8_t terrain[BOARD_SIZE][BOARD_SIZE];
    std::int8_t units[BOARD_SIZE][BOARD_SIZE];
    // Cells the loader read as void because their character was no terrain
    // code: it has said so already, so a hole holding one is not said again.
    bool unreadable[BOARD_SIZE][BOARD_SIZE];
};

enum ScenarioWarningKind : std::int8_t {
    WARN_NO_PLAYER_TOWN,
    WARN_NO_CPU_TOWN,
    WARN_TOO_MANY_UNITS,       // a unit beyond MAX_UNITS of its side: the loader leaves it out
    WARN_UNIT_IMPASSABLE,      // a unit on impassable ground: it can only step off
    WARN_UNIT_ON_FOREIGN_TOWN, // on a neutral town or the other side's
    WARN_TOWN_UNREACHABLE,     // no unit of `side` can walk to this town
    WARN_VOID_HOLE,            // a small patch of void among other terrain
    WARN_KIND_COUNT
};

struct ScenarioWarning {
    ScenarioWarningKind kind;
    std::int8_t side;    // SIDE_PLAYER or SIDE_CPU; the side the warning is about
    std::int8_t x;       // the cell named (a hole's first cell in reading
    std::int8_t y;       // order); -1 for the scenario as a whole
    std::int16_t cells;  // a hole's size in cells; 0 otherwise
};

// A unit code's side and type.
inline int unit_code_side(int code) { return code % 2 == 1 ? SIDE_PLAYER : SIDE_CPU; }
inline int unit_code_type(int code) { return (code - 1) / 2; }
inline int unit_code(int side, int type) { return 1 + 2 * type + (side == SIDE_PLAYER ? 0 : 1); }

// A void patch smaller than this (joined over the eight neighbours) reads as
// a tile gone missing; a wider band along the edge can shape the field.
constexpr int SMALL_VOID_PATCH_CELLS = BOARD_SIZE;

constexpr int MAX_SCENARIO_WARNINGS = 96;

struct ScenarioCheck {
    ScenarioWarning warnings[MAX_SCENARIO_WARNINGS];
    int count;  // kept in the table
    int total;  // found, also those beyond the table
    // Every cell some warning names, a hole's whole patch included: what the
    // editor marks on the board.
    bool named[BOARD_SIZE][BOARD_SIZE];
};

// Runs every check over the grid. Warnings come in a fixed order: the
// towns, then the units in reading order, then the towns nobody reaches in
// reading order (the player's before the CPU's on one cell), then the holes.
void check_scenario(const ScenarioGrid& grid, ScenarioCheck& out);
// Whether the loader itself reports this kind as it loads (the others are
// the checker's and the editor's).
bool loader_reports(ScenarioWarningKind kind);
// The warning in the words the loader and the checker print: static text for
// the town warnings (map selection shows those too), else written into out.
const char* scenario_warning_text(const ScenarioWarning& w, char* out, int size);
// The scenario in the game's state (the board's terrain and units) as a grid.
void grid_from_state(ScenarioGrid& grid);
