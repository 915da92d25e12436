#include "view/presentation_view.h"

#include "battle/presentation.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/battle_anim.h"
#include "view/board_view.h"

namespace {

constexpr int PLAY_FROM_START = 1;

void play_effect(int effect, int mode) { kit_play_sound(sound_effects[effect], mode, PLAY_FROM_START); }

int attack_scene(const Side& attacker_side, const Unit& attacker, const Unit& defender, int dealt, int dealt_back,
                 int turn) {
    if (&attacker_side == &PLAYER_SIDE) return animate_player_attack(attacker, defender, dealt, dealt_back, turn);
    return animate_cpu_attack(attacker, defender, dealt, dealt_back, turn);
}

// The same frame for both sides' walks: the board, the units with the walker
// in its walking picture, and the status panel.
void walk_frame(const Side& side, int slot, int turn) {
    kit_clear_screen();
    draw_terrain(board);
    draw_units_with_walker(slot, &side == &PLAYER_SIDE);
    draw_status_panel(turn);
    kit_present();
}

}  // namespace

void install_presentation() { presentation = {play_effect, attack_scene, walk_frame}; }
