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
constexpr int LINES = 3;

char lines[LINES][96];
KitColor line_colors[LINES];

void clear_lines() {
    for (auto& l : lines) l[0] = '\0';
}

// The headline, then the reason wrapped under it.
void say_problem(const SaveProblem& why) {
    clear_lines();
    std::snprintf(lines[0], sizeof lines[0], "%s", kit_tr(why.headline));
    char reason[96];
    save_reason_text(why, reason, sizeof reason);
    wrap_text(reason, LINE_CHARS, lines + 1, LINES - 1);
    for (KitColor& c : line_colors) c = kit_rgb(255, 128, 128);
}

}  // namespace

void look_for_saved_battle() {
    clear_lines();
    KeptBattles kept;
    look_at_kept_battles(map_count, kept);
    if (kept.offered < 0) {
        const int refused = newest_refused(kept);
        if (refused >= 0) say_problem(kept.why[refused]);
        return;
    }
    char name[NAME_BYTES];
    scenario_map_name(kept.save.scenario - 1, name, sizeof name);
    std::snprintf(lines[0], sizeof lines[0], "%s",
                  kept.offered == SAVE_SLOT_QUICK ? kit_tr("F9 で再開 (クイック)") : kit_tr("F9 で再開 (自動)"));
    std::snprintf(lines[1], sizeof lines[1], kit_tr("%s 第%2dターン"), name, kept.save.turn);
    line_colors[0] = line_colors[1] = kit_rgb(255, 255, 0);
    // The other one is there but cannot be read: named, so that the player
    // knows why it is not the one offered.
    const int other = 1 - kept.offered;
    if (kept.refused[other]) {
        std::snprintf(lines[2], sizeof lines[2], "%s",
                      other == SAVE_SLOT_QUICK ? kit_tr("クイックセーブは壊れています") : kit_tr("自動セーブは壊れています"));
        line_colors[2] = kit_rgb(255, 128, 128);
    }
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

bool may_start_new_battle() {
    // A battle on a player's own scenario is not kept, so it replaces nothing.
    if (on_own_scenario()) return true;
    KeptBattles kept;
    look_at_kept_battles(map_count, kept);
    if (kept.offered < 0) return true;
    char question[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(question, sizeof question, kit_tr("途中の戦闘 (第%dターン) を\n新しい戦闘で置き換えますか？"),
                  kept.save.turn);
#pragma GCC diagnostic pop
    return kit_ask_yes_no(question, kit_tr("システム")) == 1;
}

void draw_resume_line() {
    for (int i = 0; i < LINES; ++i) {
        if (lines[i][0] == '\0') continue;
        kit_draw_text(RESUME_LINE_X, RESUME_LINE_Y + i * RESUME_LINE_PIXELS, lines[i], line_colors[i]);
    }
}
