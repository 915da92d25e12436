// The screens drawn in English through the test double: no Japanese left
// in what the game itself writes, and every text inside the box or panel
// its Japanese fills, none over another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdio>
#include <cstring>

#include "app/battle.h"
#include "app/editor.h"
#include "game/save.h"
#include "app/screens.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"
#include "tests/english_layout.h"
#include "view/battle_anim.h"
#include "view/board_view.h"

namespace battle_test {
namespace {

// The short reasons of a refused save, as game/save.cpp gives them.
const char* const SAVE_REASONS[] = {
    "%d 行目が正しくありません", "ファイルが空です", "セーブのファイルではありません", "ファイルが途中で切れています",
    "書き換えられたか壊れています", "この版では読めません", "セーブのフォルダを作れません", "戦闘がセーブに収まりません",
    "ファイルを書けません", "ファイルを読めません", "ユニットを選択中です",
};

class EnglishScreensTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so without the catalogue
        // nothing is drawn and measured in the wrong language.
        ASSERT_TRUE(english_.ok);
    }
    void TearDown() override {
        // The cases set these globals directly; they are put back so that a later test in the same
        // process does not draw their notes.
        panel_note = PANEL_NOTE_NONE;
        quick_cpu_moves = 0;
        battle_screen.note.shown = false;
        BattleTest::TearDown();
    }

    english_layout::EnglishTexts english_;

    // A screen drawn in English: what it is, an English text it must
    // draw, and how it is drawn.
    struct Case {
        const char* what;
        const char* shown;
        void (*draw)();
    };
    // Every frame each case draws stays within the layout's boxes.
    static void check_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            fake_clear_draws();
            c.draw();
            const auto frames = fake_frames();
            ASSERT_FALSE(frames.empty()) << c.what;
            bool shown = false;
            for (const auto& frame : frames) {
                english_layout::check_frame(frame, c.what);
                for (const FakeDraw& d : frame) shown = shown || (d.op == FakeOp::text && d.text == c.shown);
            }
            EXPECT_TRUE(shown) << c.what << " does not show '" << c.shown << "'";
        }
    }

    // A player's unit at (3, 5) next to a CPU unit, a cell of every
    // terrain in row 10.
    static void board_with_every_terrain() {
        fill_board(TERRAIN_OPEN);
        // Terrain t lands in column 2 + t, so terrain 0 is at (2, 10) and terrain 3 at (5, 10);
        // the pointer case below computes the same cells.
        for (int t = 0; t < TERRAIN_COUNT; ++t) put_terrain(2 + t, 10, t);
        put_player(0, 3, 5, 2);
        put_cpu(0, 4, 5, 0);
    }
};

TEST_F(EnglishScreensTest, EveryScreenFitsItsBoxes) {
    board_with_every_terrain();
    check_cases({
        {"the title", "Start", [] {
             fake_key_at(100, KEY_ESC, true);
             title_screen();
         }},
        {"a unit selected, the pointer on each terrain", "Forest Mv2 Dmg x0.5", [] {
             selection_active = 1;
             selected_x = 3;
             selected_y = 5;
             for (int terrain = 0; terrain < TERRAIN_COUNT; ++terrain) {
                 fake_mouse_at(0, mid(2 + terrain), mid(10));
                 kit_process_messages();
                 panel_note = PANEL_NOTE_TERRAIN;
                 draw_battle_frame(12, PICK_DESTINATION, 0);
                 kit_present();
             }
         }},
        {"the attack choice, quick moves on", "Enter: no attack", [] {
             panel_note = PANEL_NOTE_ATTACK;
             quick_cpu_moves = 1;
             draw_attack_choice_frame(12, 0);
             kit_present();
         }},
        {"the computer's turn", "CPU's turn", [] {
             panel_note = PANEL_NOTE_CPU_TURN;
             quick_cpu_moves = 1;
             selection_active = 0;
             draw_battle_frame(99, PICK_UNIT, 0);
             kit_present();
         }},
        {"the computer's turn, quick moves off", "F3: faster", [] {
             panel_note = PANEL_NOTE_CPU_TURN;
             quick_cpu_moves = 0;
             selection_active = 0;
             draw_battle_frame(99, PICK_UNIT, 0);
             kit_present();
         }},
        {"every save note", "Save of a newer version", [] {
             for (const char* headline : {"セーブしました", "再開しました", "セーブできません", "セーブが壊れています",
                                          "新しい版のセーブです", "セーブを読めません", "セーブがありません"}) {
                 battle_screen.note = SaveNote{};
                 std::snprintf(battle_screen.note.headline, sizeof battle_screen.note.headline, "%s", kit_tr(headline));
                 wrap_text("1234567890123456789012345678901", 31, battle_screen.note.detail, 2);
                 battle_screen.note.shown = true;
                 battle_screen.note.until_ms = kit_now_ms() + 1000;
                 draw_battle_frame(1, PICK_UNIT, 0);
                 kit_present();
             }
             // Every reason a refusal gives, as the note wraps it.
             for (const char* reason : SAVE_REASONS) {
                 battle_screen.note = SaveNote{};
                 SaveProblem why{};
                 why.reason = reason;
                 why.reason_number = 123;
                 char text[96];
                 save_reason_text(why, text, sizeof text);
                 wrap_text(text, 31, battle_screen.note.detail, 2);
                 battle_screen.note.shown = true;
                 battle_screen.note.until_ms = kit_now_ms() + 1000;
                 draw_battle_frame(1, PICK_UNIT, 0);
                 kit_present();
             }
         }},
        {"the attack scene", "                  Defender", [] { animate_player_attack(player_units[0], cpu_units[0], 10, 10, 12); }},
        // Its opaque box hides the battle's frame under it, whose texts it
        // would otherwise be checked against.
        {"the help screen", "Controls and rules", [] {
             kit_clear_screen();
             draw_help();
             kit_present();
         }},
        {"a unit selected, what a click does", "Right click: move/attack", [] {
             selection_active = 1;
             panel_note = PANEL_NOTE_TERRAIN;
             quick_cpu_moves = 1;
             fake_mouse_at(0, mid(5), mid(10));
             kit_process_messages();
             draw_battle_frame(12, PICK_DESTINATION, 0);
             kit_present();
         }},
        {"defeat", "Defeat", [] {
             // As the battle hands over to it: no panel note of its own.
             panel_note = PANEL_NOTE_NONE;
             game_lost = 1;
             fake_close_at(kit_now_ms() + 200);
             game_over_screen(12);
         }},
        {"victory, and how to leave", "Click, Esc, A: back", [] {
             game_lost = 0;
             fake_close_at(kit_now_ms() + 200);
             game_over_screen(12);
         }},
    });
}

// The scenario editor in English: its palette, its panel's every line, the
// name being typed and the question on leaving.
TEST_F(EnglishScreensTest, TheEditorFitsItsBoxes) {
    check_cases({
        // The editor at work, as a player meets it: a terrain painted, Esc,
        // its question, Discard.
        {"the editor and its question on leaving", "There are unsaved changes.", [] {
             const int t = kit_now_ms();
             fake_key_at(t + 30, 6, true);  // 5: mountains
             fake_key_at(t + 40, 6, false);
             fake_mouse_at(t + 60, mid(3), mid(3));
             fake_buttons_at(t + 60, MOUSE_LEFT);
             fake_buttons_at(t + 90, 0);
             fake_key_at(t + 120, KEY_ESC, true);
             fake_key_at(t + 130, KEY_ESC, false);
             fake_key_at(t + 200, 32, true);  // D: discard
             fake_key_at(t + 210, 32, false);
             // The fixture's close would be a request here, which the
             // editor, with nothing unsaved yet, would take at once.
             fake_close_at(-1);
             fake_quit_at(t + 2000);
             EXPECT_TRUE(editor_screen("english", nullptr));
         }},
        // Every line the editor's panel can show, at its longest: each
        // terrain and unit chosen and pointed at, every warning at the
        // farthest cell, the longest name while named and typed, the notes.
        {"the editor's palette and panel", "Checks: 120 found", [] {
             static ScenarioGrid grid{};
             std::memset(grid.terrain, TERRAIN_OPEN, sizeof grid.terrain);
             for (int t = 0; t < TERRAIN_COUNT; ++t) grid.terrain[2 + t][10] = static_cast<std::int8_t>(t);
             for (int code = 1; code <= 2 * UNIT_TYPE_COUNT; ++code) grid.units[code][12] = static_cast<std::int8_t>(code);
             editor_begin("WWWWWWWWWWWWWWWWWWWWWWWW", &grid);
             editor.check.count = 0;
             for (int kind = 0; kind < WARN_KIND_COUNT; ++kind) {
                 editor.check.warnings[editor.check.count++] =
                     ScenarioWarning{static_cast<ScenarioWarningKind>(kind), SIDE_CPU, 23, 23, 0};
             }
             editor.check.total = 120;
             editor.changed = true;
             auto frame = [](int cx, int cy) {
                 fake_mouse_at(0, mid(cx), mid(cy));
                 kit_process_messages();
                 draw_editor_picture();
                 kit_present();
             };
             for (int t = 0; t < TERRAIN_COUNT; ++t) {
                 editor.pick = EditorPick::terrain;
                 editor.terrain = static_cast<std::int8_t>(t);
                 editor.tool = t % 2 == 0 ? EditorTool::pen : EditorTool::fill;
                 frame(2 + t, 10);
             }
             for (int code = 1; code <= 2 * UNIT_TYPE_COUNT; ++code) {
                 editor.pick = EditorPick::unit;
                 editor.unit = static_cast<std::int8_t>(code);
                 frame(code, 12);
             }
             for (int note : {1, -1}) {
                 editor.saved_note = note;
                 frame(23, 23);
             }
             editor.saved_note = 0;
             editor.naming = true;
             std::snprintf(editor.typing, sizeof editor.typing, "%s", editor.name);
             for (bool taken : {false, true}) {
                 editor.name_taken = taken;
                 frame(23, 23);
             }
             editor.naming = false;
         }},
    });
}

}  // namespace
}  // namespace battle_test
