#include "view/assets.h"

int terrain_tiles[TERRAIN_TILE_COUNT];
int money_icon;
int unit_sprites[UNIT_SPRITE_COUNT];
int cursor_frames[CURSOR_FRAME_COUNT];
int terrain_panels[TERRAIN_PANEL_COUNT];
