// Map selection's way back into a kept battle: the line that says what
// there is to resume, and F9.
#include <cstdio>

#include "app/screens.h"
#include "app/battle.h"
#include "game/save.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/layout.h"

namespace {

// 25 half-width characters of 8 pixels fit between RESUME_LINE_X and the
// edge.
constexpr int LINE_CHARS = 25;
constexpr int NAME_BYTES = 32;

char first_line[64];
char second_line[64];
KitColor line_color;

int chosen_slot() { return save_exists(SAVE_SLOT_QUICK) ? SAVE_SLOT_QUICK : SAVE_SLOT_AUTO; }

void say_problem(const SaveProblem& why) {
    std::snprintf(first_line, sizeof first_line, "%s", kit_tr(why.headline));
    std::snprintf(second_line, sizeof second_line, "%.*s", LINE_CHARS, why.detail);
    line_color = kit_rgb(255, 128, 128);
}

}  // namespace

void look_for_saved_battle() {
    first_line[0] = '\0';
    second_line[0] = '\0';
    const int slot = chosen_slot();
    if (!save_exists(slot)) return;
    BattleSave save;
    SaveProblem why{};
    if (!read_save(slot, map_count, save, why)) {
        say_problem(why);
        return;
    }
    char name[NAME_BYTES];
    scenario_map_name(save.scenario - 1, name, sizeof name);
    std::snprintf(first_line, sizeof first_line, "%s", slot == SAVE_SLOT_QUICK ? kit_tr("F9 で再開") : kit_tr("F9 で再開 (自動)"));
    std::snprintf(second_line, sizeof second_line, kit_tr("%s 第%2dターン"), name, save.turn);
    line_color = kit_rgb(255, 255, 0);
}

bool resume_key_pressed() {
    // A key held as the screen opens was pressed somewhere else: only a
    // press in this screen's frames counts.
    if (kit_key_pressed(KEY_F9) != 1) return false;
    int turn = 1;
    SaveProblem why{};
    // Refused: the scenario on show stays as it is and the line says why.
    if (!load_saved_battle(turn, why)) {
        say_problem(why);
        return false;
    }
    resume_battle_at(turn);
    return true;
}

void draw_resume_line() {
    if (first_line[0] == '\0') return;
    kit_draw_text(RESUME_LINE_X, RESUME_LINE_Y, first_line, line_color);
    kit_draw_text(RESUME_LINE_X, RESUME_LINE_Y + RESUME_LINE_PIXELS, second_line, line_color);
}
