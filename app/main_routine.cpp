#include <cstdio>

#include "app/assets.h"
#include "app/command_line.h"
#include "app/screens.h"
#include "battle/battle.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"

int run_game() {
    kit_set_window_title("ZORVANE 2");
    kit_set_windowed(start_windowed);
    kit_set_log_file(0);
    kit_set_run_in_background(1);
    if (kit_init() == -1) {
        std::fprintf(stderr, "zorvane2: the window and the platform layer could not be started\n");
        return -1;
    }
    kit_set_screen_mode(1024, 768, 32, 60);
    kit_draw_to_back_buffer();

    kit_clear_screen();
    kit_draw_text(450, 360, "読み込み中...", kit_rgb(255, 255, 255));
    kit_present();

    init_directions();
    if (kit_load_image_grid("data/graphics/geography.dat", TERRAIN_TILE_COUNT, 9, 2, 32, 32, terrain_tiles) == -1) {
        // Without the terrain there is no board to show; the other images are
        // decoration and the game runs without them.
        std::fprintf(stderr, "zorvane2: cannot load the terrain tiles data/graphics/geography.dat\n");
        kit_end();
        return -1;
    }
    money_icon = kit_load_image("data/graphics/money.dat");
    kit_load_image_grid("data/graphics/unit.dat", UNIT_SPRITE_COUNT, 6, 3, 32, 32, unit_sprites);
    kit_load_image_grid("data/graphics/cursor.dat", CURSOR_FRAME_COUNT, 3, 1, 32, 32, cursor_frames);
    kit_load_image_grid("data/graphics/back.dat", 6, 1, 6, 320, 144, terrain_panels);
    // The three town codes share the sixth background.
    terrain_panels[TOWN_NEUTRAL] = terrain_panels[5];
    terrain_panels[TOWN_PLAYER] = terrain_panels[5];
    terrain_panels[TOWN_CPU] = terrain_panels[5];

    load_audio();
    map_count = read_map_count();
    reset_units();

    if (title_screen()) {
        while (map_select_screen()) battle_loop();
    }
    kit_end();
    return 0;
}
