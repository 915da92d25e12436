#include "view/presentation_view.h"

#include "battle/presentation.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/battle_anim.h"
#include "view/board_view.h"

namespace {

constexpr int PLAY_FROM_START = 1;
constexpr int WALK_STEP_MS = 600;
constexpr int QUICK_WALK_STEP_MS = 200;

void play_effect(int effect, int mode) { kit_play_sound(sound_effects[effect], mode, PLAY_FROM_START); }

int attack_scene(const Side& attacker_side, const Unit& attacker, const Unit& defender, int dealt, int dealt_back,
                 int turn) {
    if (&attacker_side == &PLAYER_SIDE) return animate_player_attack(attacker, defender, dealt, dealt_back, turn);
    return animate_cpu_attack(attacker, defender, dealt, dealt_back, turn);
}

// Restarts the walking picture's blink.
void walk_begins(const Side& side, int slot) { side.units[slot].stamp_ms = kit_now_ms(); }

// The same frame for both sides' walks: the board, the units with the walker
// in its walking picture, and the status panel; then the step's time, and
// the window's messages.
int walk_step(const Side& side, int slot, int turn, bool quick) {
    kit_clear_screen();
    draw_terrain(board);
    draw_units_with_walker(slot, &side == &PLAYER_SIDE);
    draw_status_panel(turn);
    kit_present();
    kit_wait_ms(quick ? QUICK_WALK_STEP_MS : WALK_STEP_MS);
    return kit_process_messages() == -1 ? -1 : 0;
}

int cpu_unit_done() { return kit_process_messages() == -1 ? -1 : 0; }

}  // namespace

void install_presentation() {
    presentation = {play_effect, attack_scene, walk_begins, walk_step, cpu_unit_done};
}
