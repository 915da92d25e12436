#include "view/battle_anim.h"

#include <algorithm>

#include "game/state.h"
#include "kit/kit.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/cpu_watch.h"
#include "view/layout.h"

namespace {

constexpr int SCENE_MS = 3000;
// The sprites close in until this moment and part afterwards; the hit sounds
// at the turn.
constexpr int TURN_MS = 1500;
constexpr int FRAME_MS = 100;
// Quick CPU moves show the computer's scenes at three times the pace.
constexpr int QUICK_PACE = 3;
constexpr int STEP_PIXELS = 8;
constexpr int CURSOR_COMBATANT = 2;

// Both labels and both numbers start at the same point; the fixed-pitch font
// and the leading spaces (half-width and full-width mixed) put the defender's
// word at x = 416 and each number under its label.
constexpr const char* ATTACKER_LABEL = kit_tr_later(" 攻撃側");
constexpr const char* DEFENDER_LABEL = kit_tr_later("       　　　　   防御側");
constexpr char ATTACKER_DAMAGE_FORMAT[] = "    %2d";
constexpr char DEFENDER_DAMAGE_FORMAT[] = "                     %2d";

int standing_sprite(const Unit& u, int side) { return unit_sprites[2 * u.type + side]; }

// One scene for both variants: the attacker always stands left and is named
// in blue, the defender right in red, whichever side attacks.
int animate_attack(const Unit& attacker, int attacker_side, const Unit& defender, int dealt, int dealt_back, int turn) {
    const bool player_attacks = attacker_side == SIDE_PLAYER;
    const int defender_side = player_attacks ? SIDE_CPU : SIDE_PLAYER;
    const KitColor blue = kit_rgb(0, 0, 255);
    const KitColor red = kit_rgb(255, 0, 0);

    // The computer's scenes are watched (cpu_watch.h) and quickened with its
    // moves. A quick scene waits a third of each frame's time, and its clock
    // runs on as if every wait had lasted the whole 100 ms: the same frames
    // in the same order as at the designed pace, for a third of the waiting.
    const bool watched = !player_attacks;
    const int pace = watched && quick_cpu_moves != 0 ? QUICK_PACE : 1;
    if (watched) cpu_showing_begins();
    int frames = 0;
    int not_waited = 0;

    const int start = kit_now_ms();
    auto scene_ms = [&] { return kit_now_ms() - start + not_waited; };
    int ax = SCENE_ATTACKER_START_X;
    int dx = SCENE_DEFENDER_START_X;
    bool played = false;
    // The units do not move during the scene; read their cells once.
    const int acx = attacker.x;
    const int acy = attacker.y;
    const int dcx = defender.x;
    const int dcy = defender.y;
    const int attacker_panel = terrain_panels[board[acx][acy].terrain];
    const int defender_panel = terrain_panels[board[dcx][dcy].terrain];
    const int attacker_sprite = standing_sprite(attacker, attacker_side);
    const int defender_sprite = standing_sprite(defender, defender_side);

    // Esc pressed in an earlier frame of this unit's: straight to the
    // question, with the exchange still heard.
    if (watched && cpu_showing_cut()) {
        kit_play_sound(sound_effects[SE_HIT], PLAY_BACKGROUND, 1);
        return 0;
    }
    auto draw = [&] {
        kit_clear_screen();
        draw_terrain(board);
        draw_status_panel(turn);
        // Drawn under the unit layer, so they frame the two combatants.
        kit_draw_image(acx * CELL_PIXELS, acy * CELL_PIXELS, cursor_frames[CURSOR_COMBATANT], 0);
        kit_draw_image(dcx * CELL_PIXELS, dcy * CELL_PIXELS, cursor_frames[CURSOR_COMBATANT], 0);
        draw_units();
        // The player's selection keeps blinking through the player's own
        // attacks only.
        if (player_attacks) draw_selection_cursor();
        kit_draw_image(SCENE_ATTACKER_PANEL_X, SCENE_PANEL_Y, attacker_panel, 0);
        kit_draw_image(SCENE_DEFENDER_PANEL_X, SCENE_PANEL_Y, defender_panel, 0);
        kit_draw_text(SCENE_LABEL_X, SCENE_LABEL_Y, kit_tr(ATTACKER_LABEL), blue);
        kit_draw_text(SCENE_LABEL_X, SCENE_LABEL_Y, kit_tr(DEFENDER_LABEL), red);
        kit_draw_text_f(SCENE_LABEL_X, SCENE_DAMAGE_Y, blue, ATTACKER_DAMAGE_FORMAT, dealt);
        kit_draw_text_f(SCENE_LABEL_X, SCENE_DAMAGE_Y, red, DEFENDER_DAMAGE_FORMAT, dealt_back);
        // Shown whatever the fog says: the player watches every exchange.
        kit_draw_image(ax, SCENE_SPRITE_Y, attacker_sprite, 1);
        kit_draw_image(dx, SCENE_SPRITE_Y, defender_sprite, 1);
    };
    while (scene_ms() < SCENE_MS) {
        draw();
        kit_present();
        // Spread so that the waits add up to exactly a third: 33, 33, 34 ms.
        const int wait = FRAME_MS * (frames + 1) / pace - FRAME_MS * frames / pace;
        ++frames;
        not_waited += FRAME_MS - wait;
        if (!watched) {
            kit_wait_ms(wait);
            if (kit_process_messages() == -1) return -1;
        } else {
            const int waiting_from = kit_now_ms();
            const int waited = wait_cpu_frame(wait);
            if (waited == -1) return -1;
            if (waited == 1) {
                draw();
                if (show_finished_cpu_frame() == -1) return -1;
            }
            // A key of the battle's own pressed in the scene ends this
            // frame's wait early; the clock still counts the whole wait, so
            // the frames to come are the same ones.
            not_waited += std::max(0, wait - (kit_now_ms() - waiting_from));
            // Finished at once: the exchange is still heard, and its result
            // shows in the next frame, once the rules have applied it.
            if (cpu_showing_cut()) {
                if (!played) kit_play_sound(sound_effects[SE_HIT], PLAY_BACKGROUND, 1);
                return 0;
            }
        }

        // The clock is read anew for each test: the sprites turn at the first
        // frame that sees 1500 ms, the hit sounds at the first that sees more.
        if (scene_ms() < TURN_MS) {
            ax += STEP_PIXELS;
            dx -= STEP_PIXELS;
        } else {
            ax -= STEP_PIXELS;
            dx += STEP_PIXELS;
        }
        if (!played && scene_ms() > TURN_MS) {
            kit_play_sound(sound_effects[SE_HIT], PLAY_BACKGROUND, 1);
            played = true;
        }
    }
    return 0;
}

}  // namespace

int animate_player_attack(const Unit& attacker, const Unit& defender, int dealt, int dealt_back, int turn) {
    return animate_attack(attacker, SIDE_PLAYER, defender, dealt, dealt_back, turn);
}

int animate_cpu_attack(const Unit& attacker, const Unit& defender, int dealt, int dealt_back, int turn) {
    return animate_attack(attacker, SIDE_CPU, defender, dealt, dealt_back, turn);
}
