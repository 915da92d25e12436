// Keeping the battle: the state handed to and taken from a save, the
// battle's F5 and F9, the save kept at the start of every player turn, and
// the panel's note about them.
#include <cstdio>
#include <cstring>

#include "app/battle.h"
#include "game/save.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/layout.h"
#include "view/text_fit.h"

static_assert(SAVE_TRACK_COUNT == TRACK_COUNT, "a save keeps the whole music order");

namespace {

// 31 half-width characters of 8 pixels fit between SAVE_NOTE_X and the
// window's right edge.
constexpr int NOTE_DETAIL_CHARS = 31;
constexpr int DONE_NOTE_MS = 2000;
// A refusal carries a reason worth reading to the end.
constexpr int PROBLEM_NOTE_MS = 5000;

void set_note(const char* headline, const char* detail, bool problem) {
    SaveNote& note = battle_screen.note;
    std::snprintf(note.headline, sizeof note.headline, "%s", headline);
    note.detail[0][0] = '\0';
    note.detail[1][0] = '\0';
    wrap_text(detail, NOTE_DETAIL_CHARS, note.detail, 2);
    note.color = problem ? kit_rgb(255, 128, 128) : kit_rgb(255, 255, 255);
    note.until_ms = kit_now_ms() + (problem ? PROBLEM_NOTE_MS : DONE_NOTE_MS);
    note.shown = true;
}

// A refusal in the screen's language: the headline and the short reason;
// the whole of it went to standard error where it happened.
void set_problem_note(const SaveProblem& why) {
    char reason[96];
    save_reason_text(why, reason, sizeof reason);
    set_note(kit_tr(why.headline), reason, true);
}

void save_now(int turn) {
    BattleSave save;
    capture_battle(turn, save);
    SaveProblem why{};
    if (write_save(SAVE_SLOT_QUICK, save, why)) {
        battle_screen.quick_is_ours = true;
        set_note(kit_tr("セーブしました"), "", false);
    } else {
        set_problem_note(why);
    }
}

// The slot the latest load_saved_battle took its battle from.
int loaded_slot = -1;

// The question before F9 replaces the battle: which save, its turn, and a
// damaged other one named.
void resume_question(const KeptBattles& kept, char* out, int size) {
    const char* which = kept.offered == SAVE_SLOT_QUICK ? kit_tr("クイックセーブ (第%dターン)\nに戻りますか？")
                                                       : kit_tr("自動セーブ (第%dターン)\nに戻りますか？");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::snprintf(out, static_cast<std::size_t>(size), which, kept.save.turn);
#pragma GCC diagnostic pop
    const int other = 1 - kept.offered;
    if (n > 0 && n < size && kept.refused[other]) {
        std::snprintf(out + n, static_cast<std::size_t>(size - n), "\n%s",
                      other == SAVE_SLOT_QUICK ? kit_tr("(クイックセーブは壊れています)") : kit_tr("(自動セーブは壊れています)"));
    }
}

}  // namespace

void capture_battle(int turn, BattleSave& out) {
    out = BattleSave{};
    out.scenario = map_index + 1;
    out.turn = turn;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) out.terrain[x][y] = board[x][y].terrain;
    }
    out.player_towns = player_towns;
    out.cpu_towns = cpu_towns;
    out.player_funds = player_funds;
    out.cpu_funds = cpu_funds;
    out.music_on = music_on;
    out.track_cursor = track_cursor;
    for (int t = 0; t < TRACK_COUNT; ++t) out.track_order[t] = track_order[t];
    const Unit* sides[SAVE_SIDE_COUNT] = {player_units, cpu_units};
    for (int side = 0; side < SAVE_SIDE_COUNT; ++side) {
        int n = 0;
        for (int s = 0; s < MAX_UNITS; ++s) {
            const Unit& u = sides[side][s];
            if (u.alive == 0) continue;
            out.units[side][n++] = {s, u.type, u.hp, u.acted, u.x, u.y};
        }
        out.unit_count[side] = n;
    }
}

void apply_battle(const BattleSave& save) {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            board[x][y].terrain = save.terrain[x][y];
            board[x][y].player_unit = NO_UNIT;
            board[x][y].cpu_unit = NO_UNIT;
        }
    }
    Unit* sides[SAVE_SIDE_COUNT] = {player_units, cpu_units};
    std::int32_t BoardCell::*fields[SAVE_SIDE_COUNT] = {&BoardCell::player_unit, &BoardCell::cpu_unit};
    std::int32_t* counts[SAVE_SIDE_COUNT] = {&player_unit_count, &cpu_unit_count};
    for (int side = 0; side < SAVE_SIDE_COUNT; ++side) {
        // Every slot starts over, so nothing of the battle that was on the
        // board lingers in a slot the save leaves free.
        for (int s = 0; s < MAX_UNITS; ++s) {
            sides[side][s] = Unit{};
            sides[side][s].index = s;
        }
        for (int i = 0; i < save.unit_count[side]; ++i) {
            const SavedUnit& k = save.units[side][i];
            Unit& u = sides[side][k.slot];
            enlist_unit(u, k.type, k.x, k.y);
            u.hp = k.hp;
            u.acted = static_cast<std::uint8_t>(k.acted);
            board[k.x][k.y].*fields[side] = k.slot;
        }
        *counts[side] = save.unit_count[side];
    }
    player_towns = save.player_towns;
    cpu_towns = save.cpu_towns;
    player_funds = save.player_funds;
    cpu_funds = save.cpu_funds;
    map_index = save.scenario - 1;
    music_on = static_cast<std::uint8_t>(save.music_on);
    track_cursor = save.track_cursor;
    for (int t = 0; t < TRACK_COUNT; ++t) track_order[t] = save.track_order[t];
    selection_active = 0;
}

bool load_saved_battle(int& turn, SaveProblem& why) {
    KeptBattles kept;
    look_at_kept_battles(map_count, kept);
    if (kept.offered < 0) {
        const int refused = newest_refused(kept);
        if (refused >= 0) {
            why = kept.why[refused];
        } else {
            why = SaveProblem{};
            std::snprintf(why.headline, sizeof why.headline, "%s", kit_tr_later("セーブがありません"));
        }
        return false;
    }
    apply_battle(kept.save);
    turn = kept.save.turn;
    loaded_slot = kept.offered;
    return true;
}

bool resumed_from_quick_save() { return loaded_slot == SAVE_SLOT_QUICK; }

void forget_ended_battle() {
    // The automatic save is always this battle's: it was written at the
    // start of this battle's latest turn, or this battle was taken from it.
    remove_save(SAVE_SLOT_AUTO);
    if (battle_screen.quick_is_ours) remove_save(SAVE_SLOT_QUICK);
}

int wrap_text(const char* text, int columns, char (*lines)[96], int max_lines) {
    int count = 0;
    const char* p = text;
    while (*p == ' ') ++p;
    while (*p != '\0' && count < max_lines) {
        int next = 0;
        const int bytes = wrapped_line_bytes(p, columns, &next);
        if (p[next] != '\0' && count == max_lines - 1) {
            // Shortened: room for ".." at its end.
            std::snprintf(lines[count], sizeof lines[count], "%.*s..", fitting_bytes(p, columns - 2), p);
        } else {
            std::snprintf(lines[count], sizeof lines[count], "%.*s", bytes, p);
        }
        ++count;
        p += next;
    }
    return count;
}

void resume_battle_at(int turn) { battle_screen.resume_turn = turn; }

bool battle_trial = false;

// A save names its scenario by the shipped one's number, which a player's
// own scenario does not have: kept, it could never be resumed, and it would
// take the place of a battle that can.
bool on_own_scenario() { return map_index >= map_count; }

void autosave_battle(int turn) {
    if (battle_trial || on_own_scenario() || turn == battle_screen.autosaved_turn) return;
    battle_screen.autosaved_turn = turn;
    // A battle already decided is not worth coming back to.
    if (player_towns == 0 || cpu_towns == 0) return;
    BattleSave save;
    capture_battle(turn, save);
    SaveProblem why{};
    if (!write_save(SAVE_SLOT_AUTO, save, why)) set_problem_note(why);
}

bool battle_save_keys() {
    if (battle_trial) return false;
    BattleScreen& screen = battle_screen;
    // Once per press: a held key would otherwise save (and sync the disk) in
    // every frame, or ask again as soon as the question is answered.
    if (kit_key_pressed(KEY_F5) == 1) {
        // Only between orders: a save in the middle of a move or an attack
        // would keep half of it.
        if (on_own_scenario()) {
            set_note(kit_tr("セーブできません"), kit_tr("自作のシナリオです"), true);
        } else if (screen.pick_state == PICK_UNIT && selection_active == 0) {
            save_now(screen.turn);
        } else {
            set_note(kit_tr("セーブできません"), kit_tr("ユニットを選択中です"), true);
        }
    }
    if (kit_key_pressed(KEY_F9) != 1) return false;
    // Nothing that loads: said at once, with no question to answer first.
    KeptBattles kept;
    look_at_kept_battles(map_count, kept);
    if (kept.offered < 0) {
        int turn = screen.turn;
        SaveProblem why{};
        load_saved_battle(turn, why);
        set_problem_note(why);
        return false;
    }
    char question[256];
    resume_question(kept, question, sizeof question);
    if (kit_ask_yes_no(question, kit_tr("システム")) != 1) return false;
    int turn = screen.turn;
    SaveProblem why{};
    if (!load_saved_battle(turn, why)) {
        set_problem_note(why);
        return false;
    }
    resume_battle_screen(turn);
    set_note(kit_tr("再開しました"), "", false);
    return true;
}

void draw_save_note() {
    SaveNote& note = battle_screen.note;
    if (!note.shown) return;
    if (kit_now_ms() >= note.until_ms) {
        note.shown = false;
        return;
    }
    kit_draw_text(SAVE_NOTE_X, SAVE_NOTE_Y, note.headline, note.color);
    for (int i = 0; i < 2; ++i) {
        if (note.detail[i][0] == '\0') continue;
        kit_draw_text(SAVE_NOTE_X, SAVE_NOTE_Y + (i + 1) * SAVE_NOTE_LINE_PIXELS, note.detail[i], note.color);
    }
}
