// The status panel's note and the quick-move switch in the real battle loop,
// driven through the kit's test double: which note each kind of frame
// carries, the hit points over the target markers, F3.
//
// Timing as in the battle loop's tests: a pass lasts 17 ms; a click at 20 ms
// is acted on by the pass at 34 ms, one at 60 ms by the pass at 68 ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/battle.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/battle_fixture.h"
#include "view/board_view.h"

namespace battle_test {
namespace {

using Frames = std::vector<std::vector<FakeDraw>>;

const std::string ATTACK_HINT = "攻撃する敵を左クリック";
const std::string ATTACK_ENTER = "Enter: 攻撃しない";
const std::string CPU_TURN = "CPU のターン";
const std::string QUICK_MARK = "CPU 早送り (F3)";

class BattlePanelNoteTest : public BattleTest {
protected:
    void TearDown() override { quick_cpu_moves = 0; }

    // Row 5 open from column 2 to 12, a forest at (8, 8), the rest blocked.
    static void corridor() {
        fill_board(TERRAIN_BLOCKED);
        for (int x = 2; x <= 12; ++x) put_terrain(x, 5, TERRAIN_OPEN);
        put_terrain(8, 8, TERRAIN_COVER_A);
        put_terrain(20, 20, TOWN_PLAYER);
        put_terrain(22, 22, TOWN_CPU);
    }
};

// Index in the frame of the last draw of this text, -1 when none.
int last_text(const std::vector<FakeDraw>& frame, const std::string& text) {
    int at = -1;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].op == FakeOp::text && frame[i].text == text) at = static_cast<int>(i);
    }
    return at;
}

TEST_F(BattlePanelNoteTest, LoopFramesNameTheTerrainUnderThePointerAndTheAttackChoiceItsKeys) {
    corridor();
    put_player(0, 3, 5, 1);  // move 4
    put_cpu(0, 6, 5, 0);     // hp 6
    // The pointer rests on the forest, then the unit moves next to the enemy.
    fake_mouse_at(0, mid(8), mid(8));
    click_cell(20, 3, 5, MOUSE_LEFT);
    click_cell(60, 5, 5, MOUSE_RIGHT);
    // The choice waits from 668 ms; the pointer goes back to the forest and
    // Enter gives the attack up at 800 ms.
    fake_mouse_at(700, mid(8), mid(8));
    press_key(800, KEY_ENTER);
    fake_close_at(1000);

    battle_loop();

    const Frames frames = fake_frames();
    int loop_before = 0;
    int choice = 0;
    int loop_after = 0;
    for (const auto& f : frames) {
        const int t = frame_time(f);
        if (is_loop_frame(f) && t < 20) {
            ++loop_before;
            EXPECT_TRUE(has_text(f, "森林 移動2 被害×0.5")) << "loop frame at " << t;
        }
        if (!is_loop_frame(f) && t > 668 && t < 800) {
            ++choice;
            EXPECT_TRUE(has_text(f, ATTACK_HINT)) << "choice frame at " << t;
            EXPECT_TRUE(has_text(f, ATTACK_ENTER)) << "choice frame at " << t;
            EXPECT_FALSE(has_text(f, "森林 移動2 被害×0.5")) << "choice frame at " << t;
            // The target's hit points are written after its marker.
            int marker = -1;
            for (std::size_t i = 0; i < f.size(); ++i) {
                if (f[i].op == FakeOp::image && f[i].handle == cursor_frames[1] && f[i].x == 6 * CELL &&
                    f[i].y == 5 * CELL) {
                    marker = static_cast<int>(i);
                }
            }
            ASSERT_GE(marker, 0) << "choice frame at " << t;
            bool hp_on_top = false;
            for (std::size_t i = static_cast<std::size_t>(marker) + 1; i < f.size(); ++i) {
                hp_on_top = hp_on_top || (f[i].op == FakeOp::text && f[i].text == "6" && f[i].x == 6 * CELL &&
                                          f[i].y == 5 * CELL && f[i].text_size == 14);
            }
            EXPECT_TRUE(hp_on_top) << "choice frame at " << t;
        }
        if (is_loop_frame(f) && t > 850) {
            ++loop_after;
            EXPECT_FALSE(has_text(f, ATTACK_HINT)) << "loop frame at " << t;
            EXPECT_TRUE(has_text(f, "森林 移動2 被害×0.5")) << "loop frame at " << t;
        }
    }
    EXPECT_GE(loop_before, 2);
    EXPECT_GE(choice, 5);
    EXPECT_GE(loop_after, 2);
    // Outside the battle the panel shows no note.
    EXPECT_EQ(panel_note, PANEL_NOTE_NONE);
}

TEST_F(BattlePanelNoteTest, TargetMarkersOfASelectionLeaveTheHitPointsOnTop) {
    corridor();
    put_player(0, 5, 5, 1);
    put_cpu(0, 6, 5, 0).hp = 4;
    click_cell(20, 5, 5, MOUSE_LEFT);
    fake_close_at(150);

    battle_loop();

    int selected = 0;
    for (const auto& f : fake_frames()) {
        if (frame_time(f) < 34 || !is_loop_frame(f)) continue;
        ++selected;
        int marker = -1;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i].op == FakeOp::image && f[i].handle == cursor_frames[1]) marker = static_cast<int>(i);
        }
        ASSERT_GE(marker, 0);
        EXPECT_GT(last_text(f, "4"), marker) << "frame at " << frame_time(f);
    }
    EXPECT_GE(selected, 3);
}

TEST_F(BattlePanelNoteTest, TheSelectionBracketLeavesTheHitPointsOnTop) {
    corridor();
    put_player(0, 5, 5, 1).hp = 8;
    click_cell(20, 5, 5, MOUSE_LEFT);
    fake_close_at(1200);

    battle_loop();

    int bracketed = 0;
    for (const auto& f : fake_frames()) {
        int bracket = -1;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i].op == FakeOp::image && f[i].handle == cursor_frames[0]) bracket = static_cast<int>(i);
        }
        if (bracket < 0) continue;
        ++bracketed;
        const int hp = last_text(f, "8");
        EXPECT_GT(hp, bracket) << "frame at " << frame_time(f);
        if (hp > bracket) {
            EXPECT_EQ(f[static_cast<std::size_t>(hp)].x, 5 * CELL);
            EXPECT_EQ(f[static_cast<std::size_t>(hp)].y, 5 * CELL);
        }
    }
    // Shown for the first half of each second: about 30 frames of the 60.
    EXPECT_GE(bracketed, 20);
}

TEST_F(BattlePanelNoteTest, TheCpusFramesSayItIsItsTurn) {
    // The computer's unit walks in sight of the player's unit towards the
    // player's town: its walk's frames carry the note.
    fill_board(TERRAIN_OPEN);
    put_terrain(2, 2, TOWN_PLAYER);
    put_terrain(22, 22, TOWN_CPU);
    put_player(0, 2, 3);
    put_cpu(0, 9, 2);
    press_key(20, KEY_SPACE);
    fake_close_at(3000);

    battle_loop();

    int cpu_frames = 0;
    for (const auto& f : fake_frames()) {
        if (is_loop_frame(f)) {
            EXPECT_FALSE(has_text(f, CPU_TURN)) << "loop frame at " << frame_time(f);
            continue;
        }
        ++cpu_frames;
        EXPECT_TRUE(has_text(f, CPU_TURN)) << "frame at " << frame_time(f);
    }
    EXPECT_GE(cpu_frames, 2);
}

TEST_F(BattlePanelNoteTest, F3SwitchesQuickMovesOncePerPressAndThePanelShowsIt) {
    fill_board(TERRAIN_OPEN);
    put_terrain(20, 2, TOWN_PLAYER);
    put_terrain(22, 20, TOWN_CPU);
    ASSERT_EQ(quick_cpu_moves, 0);
    bool seen_on = false;
    bool seen_off_again = false;
    fake_on_present([&] {
        const int now = kit_now_ms();
        const Frames frames = fake_frames();
        const bool marked = has_text(frames.back(), QUICK_MARK);
        // Held for six passes from 100 ms: on once, not back and forth.
        if (now > 120 && now < 300) {
            EXPECT_EQ(quick_cpu_moves, 1) << "at " << now;
            EXPECT_TRUE(marked) << "at " << now;
            seen_on = true;
        }
        // A second press at 300 ms: off.
        if (now > 330) {
            EXPECT_EQ(quick_cpu_moves, 0) << "at " << now;
            EXPECT_FALSE(marked) << "at " << now;
            seen_off_again = true;
        }
    });
    press_key(100, KEY_F3, 100);
    press_key(300, KEY_F3, 5);
    fake_close_at(400);

    battle_loop();

    EXPECT_TRUE(seen_on);
    EXPECT_TRUE(seen_off_again);
}

}  // namespace
}  // namespace battle_test
