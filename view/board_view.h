// Drawing of the board, the units and the side panels. No frame loop here:
// callers clear, call these in their order, add their own marks and present.
// Every operation leaves the text size at 16.
#pragma once

#include <cstdint>

#include "game/scenario_checks.h"
#include "game/state.h"
#include "move/vision.h"

void draw_terrain(const Board& grid);
// A scenario as its files hold it (the editor's board): every cell's tile,
// and every unit standing, without fog or hit points.
void draw_grid_terrain(const ScenarioGrid& grid);
void draw_grid_units(const ScenarioGrid& grid);
// A unit's standing picture with its top-left corner at (x, y).
void draw_unit_sprite(int x, int y, int side, int type);
void draw_terrain(const VisionBoard& grid);
// Cells whose reach is negative get the shaded tile.
void draw_terrain_reach(const Board& grid);
// Recomputes the fog of war, then draws both sides slot by slot.
void draw_units();
void draw_units_with_walker(int walker_slot, bool walker_is_player);
void draw_player_unit(const Unit& u);
void draw_cpu_unit(const Unit& u);
void draw_player_unit_walking(Unit& u);
void draw_cpu_unit_walking(Unit& u);
void draw_unit_info(const Unit& u);
// A unit's hit points alone, as its sprite shows them: for marks drawn over
// the sprite that must leave the number readable.
void draw_unit_hp(const Unit& u);
// The status panel, with the note of panel_note under the towns' lines and
// the quick-move mark while quick_cpu_moves is on.
void draw_status_panel(int turn);

// The line of state in the status panel's empty area, set by the battle:
// nothing (every screen outside the battle), the terrain under the pointer,
// the CPU's turn, or the attack choice's hint.
constexpr int PANEL_NOTE_NONE = 0;
constexpr int PANEL_NOTE_TERRAIN = 1;
constexpr int PANEL_NOTE_CPU_TURN = 2;
constexpr int PANEL_NOTE_ATTACK = 3;
extern int panel_note;
// The player's selection, as the board marks it: set by the battle screen
// (which drops it when a turn ends, a battle starts or a save is taken
// back), read by draw_selection_cursor, which the battle loop, the battle
// animation and the game-over screen call.
extern std::uint8_t selection_active;
extern std::int32_t selected_x;
extern std::int32_t selected_y;
// Start of the selection cursor's blink cycle: set by the battle screen on a
// selection, and also by drawing, which restarts the cycle when
// draw_selection_cursor finds it over.
extern std::int32_t cursor_stamp;
// The board cursor of the keyboard and the gamepad: set by the screens
// (app/board_cursor.cpp), shown only once a key or a pad has moved it and
// hidden again when the mouse moves. While it shows, the panel's terrain
// note names the cell under it rather than the one under the pointer.
extern bool board_cursor_shown;
extern std::int32_t board_cursor_x;
extern std::int32_t board_cursor_y;
// A yellow frame round the board cursor's cell, while it shows.
void draw_board_cursor();
// The board cell pointed at: the board cursor's while it shows, otherwise
// the one under the mouse pointer. False when that is off the board.
bool pointed_cell(int* x, int* y);
// The blinking selection cursor on the selected cell (shown for the first
// half of every second counted from cursor_stamp).
void draw_selection_cursor();
