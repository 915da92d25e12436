#include "app/battle.h"
#include "app/board_cursor.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/layout.h"

namespace {

constexpr int FRAME_MS = 100;
constexpr int TEXT_SIZE = 16;
constexpr int RESULT_TEXT_SIZE = 36;

bool screen_ends() {
    // In this order, and no further than needed: a closing window ends the
    // screen like a key does.
    // A pad's A, B, Start or Back leaves too, once pressed: the button that
    // won the battle may still be down. Every other key leaves it open.
    return kit_process_messages() == -1 || kit_key_down(KEY_ESC) == 1 || (kit_mouse_buttons() & MOUSE_LEFT) != 0 ||
           kit_pad_pressed(PAD_A) == 1 || kit_pad_pressed(PAD_B) == 1 || kit_pad_pressed(PAD_START) == 1 ||
           pad_quit_pressed();
}

}  // namespace

void game_over_screen(int turn) {
    kit_stop_sound(current_track);
    const int tune = game_lost == 1 ? defeat_tune : victory_tune;
    // Played once; the screen stays silent after it has ended.
    kit_play_sound(tune, PLAY_BACKGROUND, 1);
    do {
        kit_set_text_size(TEXT_SIZE);
        kit_clear_screen();
        draw_terrain(board);
        draw_units();
        draw_selection_cursor();
        draw_status_panel(turn);
        // How to leave, where the battle's panel note stood.
        kit_draw_text(NOTE_X, NOTE_Y, kit_tr("クリック・Esc・A: 戻る"), kit_rgb(255, 255, 255));
        kit_draw_box(RESULT_BOX_LEFT, RESULT_BOX_TOP, RESULT_BOX_RIGHT, RESULT_BOX_BOTTOM, kit_rgb(255, 255, 255), 1);
        kit_set_text_size(RESULT_TEXT_SIZE);
        if (game_lost == 1) {
            kit_draw_text(RESULT_TEXT_X, RESULT_TEXT_Y, kit_tr("敗　北"), kit_rgb(255, 0, 0));
        } else {
            kit_draw_text(RESULT_TEXT_X, RESULT_TEXT_Y, kit_tr("勝　利"), kit_rgb(0, 0, 255));
        }
        kit_present();
        kit_wait_ms(FRAME_MS);
        // A button still down from the click that ended the battle closes the
        // screen after its first frame.
    } while (!screen_ends());
    kit_stop_sound(tune);
    // The large result size must not leak into whatever screen comes next.
    kit_set_text_size(TEXT_SIZE);
}
