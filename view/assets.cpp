/*
 * Defines the shared image handles and fills the battle backgrounds so that a terrain code indexes
 * them directly.
 */
#include "view/assets.h"

#include "game/state.h"
#include "view/image_files.h"

int terrain_tiles[TERRAIN_TILE_COUNT];
int money_icon;
int unit_sprites[UNIT_SPRITE_COUNT];
int cursor_frames[CURSOR_FRAME_COUNT];
int terrain_panels[TERRAIN_PANEL_COUNT];

int load_terrain_panels() {
    const int result = load_image_sheet(PANEL_SHEET, terrain_panels);
    // Copied only after the load has filled the source slot; a failed load is copied too, and
    // still reported through result.
    terrain_panels[TOWN_NEUTRAL] = terrain_panels[TOWN_PANEL];
    terrain_panels[TOWN_PLAYER] = terrain_panels[TOWN_PANEL];
    terrain_panels[TOWN_CPU] = terrain_panels[TOWN_PANEL];
    return result;
}
