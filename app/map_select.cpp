#include "app/screens.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/board_view.h"

namespace {

constexpr int FRAME_MS = 100;
// Everything right of the board is one button: above STEP_BAND_BOTTOM it
// steps (left button forward, right button back), inside the start band it
// starts with either button. The drawn box is narrower than the band.
constexpr int PANEL_LEFT = 768;
constexpr int STEP_BAND_BOTTOM = 176;
constexpr int START_BAND_TOP = 288;     // exclusive: the box's top edge line does not count
constexpr int START_BAND_BOTTOM = 304;  // exclusive as well
constexpr int NAME_BYTES = 32;
constexpr char WHISTLE_PATH[] = "data/se/tm2_whistle000.dat";

// Each change reloads from the files, so the preview is always the real
// starting position of the chosen scenario.
void load_scenario() {
    load_map();
    reset_units();
    load_units();
}

void step_scenario(int delta) {
    kit_play_sound(sound_effects[SE_CLICK], PLAY_BACKGROUND, 1);
    map_index += delta;
    // Compared with >= and < 0 rather than == so that an index that is
    // somehow out of range still lands on a scenario that exists.
    if (map_index >= map_count) map_index = 0;
    if (map_index < 0) map_index = map_count > 0 ? map_count - 1 : 0;
    load_scenario();
}

enum class Press { nothing, step, start };

Press press_at(int x, int y) {
    if (x <= PANEL_LEFT) return Press::nothing;
    if (y < STEP_BAND_BOTTOM) return Press::step;
    if (y > START_BAND_TOP && y < START_BAND_BOTTOM) return Press::start;
    return Press::nothing;
}

// The whistle plays on into the battle; nobody waits for it.
bool start_battle() {
    kit_play_sound_file(WHISTLE_PATH, PLAY_BACKGROUND);
    return true;
}

void draw_frame() {
    const KitColor white = kit_rgb(255, 255, 255);
    char map_name[NAME_BYTES];
    char unit_name[NAME_BYTES];
    scenario_map_name(map_index, map_name, NAME_BYTES);
    scenario_unit_name(map_index, unit_name, NAME_BYTES);

    kit_clear_screen();
    draw_terrain(board);
    draw_units();
    kit_draw_text(816, 144, map_name, white);
    kit_draw_text(816, 160, unit_name, white);
    kit_draw_box(816, 288, 902, 304, kit_rgb(0, 0, 255), 1);
    kit_draw_text(816, 288, "ゲーム開始", white);
    draw_resume_line();
    kit_present();
    kit_wait_ms(FRAME_MS);
}

}  // namespace

bool map_select_screen() {
    // Wheel turns made on earlier screens must not browse here.
    kit_mouse_wheel(1);
    load_scenario();
    look_for_saved_battle();
    kit_set_text_style(0);
    kit_set_text_size(16);

    for (;;) {
        const int wheel = kit_mouse_wheel(1);
        // One read per frame: a quick click is reported once, at the first
        // read after it, so a second read would lose it for the other button.
        const int buttons = kit_mouse_buttons();

        if (buttons & MOUSE_LEFT) {
            int x = 0;
            int y = 0;
            kit_mouse_pos(&x, &y);
            const Press p = press_at(x, y);
            if (p == Press::step) step_scenario(+1);
            if (p == Press::start) return start_battle();
        }
        if (wheel > 0) {
            step_scenario(+1);
            // Turns made while the scenario was loading do not count.
            kit_mouse_wheel(1);
        }
        if (buttons & MOUSE_RIGHT) {
            int x = 0;
            int y = 0;
            kit_mouse_pos(&x, &y);
            const Press p = press_at(x, y);
            if (p == Press::step) step_scenario(-1);
            if (p == Press::start) return start_battle();
        }
        if (wheel < 0) {
            step_scenario(-1);
            kit_mouse_wheel(1);
        }

        draw_frame();

        if (kit_process_messages() == -1) return false;
        if (kit_key_down(KEY_ESC) && kit_ask_yes_no("終了しますか？", "システム") == 1) return false;
        if (resume_key_pressed()) return start_battle();
    }
}
