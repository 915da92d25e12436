#include <cstdio>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "app/screens.h"
#include "app/settings.h"
#include "app/battle.h"
#include "app/editor.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/image_files.h"
#include "view/layout.h"
#include "view/presentation_view.h"

namespace {

// The cuts must fill the handle tables they are loaded into, and no more.
static_assert(TERRAIN_SHEET.count == TERRAIN_TILE_COUNT);
static_assert(UNIT_SHEET.count == UNIT_SPRITE_COUNT);
static_assert(CURSOR_SHEET.count == CURSOR_FRAME_COUNT);
static_assert(PANEL_SHEET.count <= TERRAIN_PANEL_COUNT);

// Loading can take seconds on a busy machine, and a window whose messages
// nobody reads cannot even be closed: the messages are read between loads,
// and a close ends start-up at once with status 0.
bool closed_while_loading() {
    if (kit_process_messages() != -1) return false;
    kit_end();
    return true;
}

// Nothing on the title plays the effects or the ending tunes (its own tune
// it loads itself), so they load once its first frame is up. A title left
// at once, before that frame, leaves them to the main routine.
bool sounds_loaded = false;

void load_sounds() {
    sounds_loaded = true;
    // A close that came with the title's own loads starts no more of them.
    if (kit_process_messages() != -1) load_audio();
}

// The folder the game plays from (start-up changed into the content folder),
// for the messages that name a file in it.
std::string working_folder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string("(unknown folder)") : cwd.string();
}

}  // namespace

// 0 after a close, wherever it comes; 1 for whatever keeps the game from
// starting, always with a line on standard error saying what and why. main
// ends with the status as it is, so no other value may come back.
int run_game() {
    kit_set_window_title("ZORVANE 2");
    kit_set_windowed(start_windowed);
    kit_set_log_file(0);
    kit_set_run_in_background(1);
    if (kit_init() == -1) {
        // The kit has said why on the line before.
        std::fprintf(stderr, "zorvane2: the window and the platform layer could not be started\n");
        return 1;
    }
    kit_set_screen_mode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, 60);
    kit_draw_to_back_buffer();

    kit_clear_screen();
    kit_draw_text(LOADING_TEXT_X, LOADING_TEXT_Y, kit_tr("読み込み中..."), kit_rgb(255, 255, 255));
    kit_present();

    init_directions();
    install_presentation();
    if (load_image_sheet(TERRAIN_SHEET, terrain_tiles) == -1) {
        // Without the terrain there is no board to show; the other images are
        // decoration and the game runs without them. The kit says why a file
        // cannot be read as a picture, but not that a picture is too small
        // for the sheet's cut: the size needed is said here.
        std::fprintf(stderr,
                     "zorvane2: the terrain tiles %s in %s cannot be loaded (a PNG or JPEG picture of "
                     "%d x %d pixels or more)\n",
                     TERRAIN_SHEET.path, working_folder().c_str(), sheet_width(TERRAIN_SHEET),
                     sheet_height(TERRAIN_SHEET));
        kit_end();
        return 1;
    }
    if (closed_while_loading()) return 0;
    money_icon = kit_load_image(MONEY_IMAGE);
    if (closed_while_loading()) return 0;
    load_image_sheet(UNIT_SHEET, unit_sprites);
    if (closed_while_loading()) return 0;
    load_image_sheet(CURSOR_SHEET, cursor_frames);
    if (closed_while_loading()) return 0;
    load_terrain_panels();

    if (closed_while_loading()) return 0;
    map_count = read_map_count();
    if (map_count == -1) {
        // Without the count there is nothing to choose from: say which file
        // and where it was looked for, and end with a failure status.
        std::fprintf(stderr, "zorvane2: the scenario file %s in %s %s\n", scenario_failure.file,
                     working_folder().c_str(), scenario_failure.reason);
        kit_end();
        return 1;
    }
    reset_units();

    sounds_loaded = false;
    if (start_editor) {
        // --edit: straight into the editor, then on to map selection, where
        // the scenario just made is listed.
        load_sounds();
        const int edited = open_editor(start_editor_scenario.c_str());
        if (edited == -1) {
            kit_end();
            return 1;
        }
        if (edited == 1) {
            while (map_select_screen()) battle_loop();
        }
    } else if (title_screen(load_sounds)) {
        if (!sounds_loaded) load_sounds();
        while (map_select_screen()) battle_loop();
    }
    flush_settings();
    kit_end();
    return 0;
}
