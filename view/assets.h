// Image handles loaded once at start-up and drawn by the view.
#pragma once

constexpr int TERRAIN_TILE_COUNT = 18;  // 9 plain, then the same 9 shaded
constexpr int UNIT_SPRITE_COUNT = 18;   // 6 columns (2 x type + side) x 3 rows
constexpr int CURSOR_FRAME_COUNT = 3;   // selection, attackable, combatants
constexpr int TERRAIN_PANEL_COUNT = 9;  // one per terrain code; towns share

// Written once by the main routine at start-up (the towns' battle
// backgrounds are copies of the sixth handle); read-only after that, by the
// board view, the battle animation and the battle loop's target marks.
extern int terrain_tiles[TERRAIN_TILE_COUNT];
extern int money_icon;
extern int unit_sprites[UNIT_SPRITE_COUNT];
extern int cursor_frames[CURSOR_FRAME_COUNT];
extern int terrain_panels[TERRAIN_PANEL_COUNT];

// The battle scene's backgrounds into terrain_panels, the three town codes
// sharing the sheet's sixth: 0, or -1 when the sheet does not load (the
// panels then stay invalid handles, which draw nothing).
int load_terrain_panels();
