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
    std::snprintf(note.detail, sizeof note.detail, "%.*s", NOTE_DETAIL_CHARS, detail);
    note.color = problem ? kit_rgb(255, 128, 128) : kit_rgb(255, 255, 255);
    note.until_ms = kit_now_ms() + (problem ? PROBLEM_NOTE_MS : DONE_NOTE_MS);
    note.shown = true;
}

void save_now(int turn) {
    BattleSave save;
    capture_battle(turn, save);
    SaveProblem why{};
    if (write_save(SAVE_SLOT_QUICK, save, why)) {
        set_note(kit_tr("セーブしました"), "", false);
    } else {
        set_note(kit_tr(why.headline), why.detail, true);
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
    // The player's own save comes first; the turn's automatic one stands in
    // when there is none.
    const int slot = save_exists(SAVE_SLOT_QUICK) ? SAVE_SLOT_QUICK : SAVE_SLOT_AUTO;
    BattleSave save;
    if (!read_save(slot, map_count, save, why)) return false;
    apply_battle(save);
    turn = save.turn;
    return true;
}

void resume_battle_at(int turn) { battle_screen.resume_turn = turn; }

bool battle_trial = false;

void autosave_battle(int turn) {
    if (battle_trial || turn == battle_screen.autosaved_turn) return;
    battle_screen.autosaved_turn = turn;
    // A battle already decided is not worth coming back to.
    if (player_towns == 0 || cpu_towns == 0) return;
    BattleSave save;
    capture_battle(turn, save);
    SaveProblem why{};
    if (!write_save(SAVE_SLOT_AUTO, save, why)) set_note(kit_tr(why.headline), why.detail, true);
}

bool battle_save_keys() {
    if (battle_trial) return false;
    BattleScreen& screen = battle_screen;
    // Once per press: a held key would otherwise save (and sync the disk) in
    // every frame, or ask again as soon as the question is answered.
    if (kit_key_pressed(KEY_F5) == 1) {
        // Only between orders: a save in the middle of a move or an attack
        // would keep half of it.
        if (screen.pick_state == PICK_UNIT && selection_active == 0) {
            save_now(screen.turn);
        } else {
            set_note(kit_tr("セーブできません"), "a unit is selected", true);
        }
    }
    if (kit_key_pressed(KEY_F9) != 1) return false;
    if (kit_ask_yes_no(kit_tr("セーブした戦闘に戻りますか？"), kit_tr("システム")) != 1) return false;
    int turn = screen.turn;
    SaveProblem why{};
    if (!load_saved_battle(turn, why)) {
        set_note(kit_tr(why.headline), why.detail, true);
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
    if (note.detail[0] != '\0') {
        kit_draw_text(SAVE_NOTE_X, SAVE_NOTE_Y + SAVE_NOTE_LINE_PIXELS, note.detail, note.color);
    }
}
