// The image files the game loads at start-up and how each is cut: one table
// for the main routine, the demo recorder, the tests and the benchmarks, so
// that a sheet redrawn with another shape is changed in one place.
#pragma once

#include "kit/kit.h"

// A sheet cut into columns x rows tiles of tile_w x tile_h pixels, read
// left to right, top to bottom; count tiles are kept (all of them here).
struct ImageSheet {
    const char* path;
    int count;
    int columns;
    int rows;
    int tile_w;
    int tile_h;
};

// 9 terrains, then the same 9 shaded (outside the reach).
constexpr ImageSheet TERRAIN_SHEET = {"data/graphics/geography.dat", 18, 9, 2, 32, 32};
// Column 2 x type + side; row 0 standing, rows 1 and 2 the walking phases.
constexpr ImageSheet UNIT_SHEET = {"data/graphics/unit.dat", 18, 6, 3, 32, 32};
// Selection, attackable, combatants.
constexpr ImageSheet CURSOR_SHEET = {"data/graphics/cursor.dat", 3, 3, 1, 32, 32};
// The battle scene's terrain panels, one column; the sixth is the towns'.
constexpr ImageSheet PANEL_SHEET = {"data/graphics/back.dat", 6, 1, 6, 320, 144};
constexpr int TOWN_PANEL = 5;
// One picture, not cut.
constexpr char MONEY_IMAGE[] = "data/graphics/money.dat";

constexpr ImageSheet IMAGE_SHEETS[] = {TERRAIN_SHEET, UNIT_SHEET, CURSOR_SHEET, PANEL_SHEET};

constexpr int sheet_width(const ImageSheet& s) { return s.columns * s.tile_w; }
constexpr int sheet_height(const ImageSheet& s) { return s.rows * s.tile_h; }

// kit_load_image_grid with the sheet's own cut: 0, or -1 on failure.
inline int load_image_sheet(const ImageSheet& s, int* handles) {
    return kit_load_image_grid(s.path, s.count, s.columns, s.rows, s.tile_w, s.tile_h, handles);
}
