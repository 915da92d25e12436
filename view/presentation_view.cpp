#include "view/presentation_view.h"

#include "battle/presentation.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/battle_anim.h"
#include "view/board_view.h"
#include "view/cpu_watch.h"
#include "move/vision.h"

namespace {

constexpr int PLAY_FROM_START = 1;
constexpr int WALK_STEP_MS = 600;
// A sixth: the walker is still seen cell by cell, and a late turn's walks
// no longer outweigh its quickened fights.
constexpr int QUICK_WALK_STEP_MS = 100;

void play_effect(int effect, int mode) { kit_play_sound(sound_effects[effect], mode, PLAY_FROM_START); }

int attack_scene(const Side& attacker_side, const Unit& attacker, const Unit& defender, int dealt, int dealt_back,
                 int turn) {
    if (&attacker_side == &PLAYER_SIDE) return animate_player_attack(attacker, defender, dealt, dealt_back, turn);
    return animate_cpu_attack(attacker, defender, dealt, dealt_back, turn);
}

// Restarts the walking picture's blink.
void walk_begins(const Side& side, int slot) {
    side.units[slot].stamp_ms = kit_now_ms();
    if (&side == &CPU_SIDE) cpu_showing_begins();
}

// The same frame for both sides' walks: the board, the units with the walker
// in its walking picture, and the status panel; then the step's time, and
// the window's messages. The computer's step ends early at the player's
// press (wait_cpu_frame), and its walk, once the player has asked to see its
// end, goes on without frames to its last cell; the sight is still worked
// out step by step as the frame would, so the fog's flags end the same.
int walk_step(const Side& side, int slot, int turn, bool quick) {
    const bool cpu = &side == &CPU_SIDE;
    if (cpu && cpu_showing_cut()) {
        update_vision();
        return 0;
    }
    auto draw = [&] {
        kit_clear_screen();
        draw_terrain(board);
        draw_units_with_walker(slot, !cpu);
        draw_status_panel(turn);
    };
    draw();
    kit_present();
    const int step_ms = quick ? QUICK_WALK_STEP_MS : WALK_STEP_MS;
    if (!cpu) {
        kit_wait_ms(step_ms);
        return kit_process_messages() == -1 ? -1 : 0;
    }
    const int waited = wait_cpu_frame(step_ms);
    if (waited != 1) return waited;
    draw();
    return show_finished_cpu_frame();
}

// The quit question comes here, between units: the unit on screen has
// played its whole part, so No goes on with the turn as if nothing had been
// asked.
int cpu_unit_done() {
    if (ask_cpu_turn_quit() == -1) return -1;
    return kit_process_messages() == -1 ? -1 : 0;
}

}  // namespace

void install_presentation() {
    presentation = {play_effect, attack_scene, walk_begins, walk_step, cpu_unit_done};
}
