#include "app/board_cursor.h"
#include "app/screens.h"
#include "app/settings.h"
#include "kit/kit.h"
#include "view/layout.h"

namespace {

constexpr int FRAME_MS = 60;
// A movie that will not load or start is tried again this often, not on
// every frame: the screen keeps drawing its buttons in the meantime.
constexpr int MOVIE_RETRY_MS = 1000;

struct Demo {
    int handle = -1;
    int last_try_ms = 0;
    bool tried = false;
};

// Keeps one demo handle playing: a movie that has ended is released and
// opened again from its file, so it starts over from the beginning.
void keep_demo_playing(Demo& demo) {
    if (demo.handle != -1 && kit_movie_state(demo.handle) == 1) return;
    int now = kit_now_ms();
    if (demo.tried && now - demo.last_try_ms < MOVIE_RETRY_MS) return;
    if (demo.handle != -1) kit_delete_image(demo.handle);
    demo.tried = true;
    demo.last_try_ms = now;
    demo.handle = kit_load_image("data/graphics/demo.dat");
    if (demo.handle == -1) return;
    if (kit_play_movie(demo.handle, 1, 0) == -1) {
        kit_delete_image(demo.handle);
        demo.handle = -1;
    }
}

}  // namespace

bool title_screen(void (*after_first_frame)()) {
    int opening = kit_load_sound("data/music/opening.dat", 3, -1);
    kit_set_sound_volume(10, opening);
    kit_play_sound(opening, 1, 1);
    kit_set_text_style(2);
    int highlight = 0;
    Demo demo;
    // The keys and the pad choose a button too; the pointer takes the box
    // back only when it moves. A button chosen and pressed from the keys
    // acts as a click on it would.
    int last_y = -1;
    Repeat repeat{};
    // Pressed and highlighted alike strictly inside a button's band.
    const auto in_band = [](int y, int top) { return y > top && y < top + TITLE_BUTTON_HEIGHT; };
    constexpr int button_step = TITLE_QUIT_TOP - TITLE_START_TOP;
    const KitColor white = kit_rgb(255, 255, 255);

    while (true) {
        if (kit_process_messages() == -1) return false;
        keep_demo_playing(demo);

        int x = 0;
        int y = 0;
        kit_mouse_pos(&x, &y);
        const bool start_pressed = choose_pressed() && highlight == 0;
        if ((kit_mouse_buttons() & MOUSE_LEFT) != 0 || start_pressed) {
            if (in_band(y, TITLE_START_TOP) || start_pressed) {
                kit_stop_sound(opening);
                kit_pause_movie(demo.handle);
                return true;
            }
            if (in_band(y, TITLE_QUIT_TOP)) return false;
        }
        if (choose_pressed() && highlight == 1) return false;
        if (y != last_y) {
            if (in_band(y, TITLE_START_TOP)) highlight = 0;
            if (in_band(y, TITLE_QUIT_TOP)) highlight = 1;
            last_y = y;
        }
        const HeldDirection d = held_direction();
        if (d.dy != 0 && repeat_moves(repeat, d)) highlight = d.dy > 0 ? 1 : 0;

        kit_clear_screen();
        kit_draw_image(0, 0, demo.handle, 0);
        kit_set_text_size(72);
        kit_draw_text(TITLE_TEXT_X, TITLE_TEXT_Y, "ZORVANE 2", kit_rgb(255, 255, 0));
        const int box_top = TITLE_START_TOP + button_step * highlight;
        kit_draw_box(TITLE_BUTTON_LEFT, box_top, TITLE_BUTTON_RIGHT, box_top + TITLE_BUTTON_HEIGHT, kit_rgb(255, 0, 0),
                     1);
        kit_set_text_size(36);
        kit_draw_text(TITLE_BUTTON_LEFT, TITLE_START_TOP, kit_tr("開　 始"), white);
        kit_draw_text(TITLE_BUTTON_LEFT, TITLE_QUIT_TOP, kit_tr("終　 了"), white);
        kit_present();
        kit_wait_ms(FRAME_MS);

        if (kit_process_messages() == -1) return false;
        keep_settings();
        if (kit_key_down(KEY_ESC) == 1 || pad_quit_pressed()) return false;
        // Only once the frame's input is taken: work that reads the window's
        // messages right after a present would take the frame's snapshot
        // before its wait, and a tap during the wait would be lost.
        if (after_first_frame != nullptr) {
            after_first_frame();
            after_first_frame = nullptr;
        }
    }
}
