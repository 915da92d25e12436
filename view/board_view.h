// Drawing of the board, the units and the side panels. No frame loop here:
// callers clear, call these in their order, add their own marks and present.
// Every operation leaves the text size at 16.
#pragma once

#include "game/state.h"
#include "move/vision.h"

void draw_terrain(const Board& grid);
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
void draw_status_panel(int turn);
// The blinking selection cursor on the selected cell (shown for the first
// half of every second counted from cursor_stamp).
void draw_selection_cursor();
