// The battle scene on the virtual clock: one frame every 100 ms from 0 ms,
// so frame k is drawn at 100 k ms and a whole scene has 30 frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle_fixture.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/battle_anim.h"
#include "view/layout.h"

namespace battle_test {
namespace {

using Frames = std::vector<std::vector<FakeDraw>>;

// The scene texts share one x, so the leading spaces are what push this label over to the
// defender's side.
const std::string DEFENDER_LABEL = "       　　　　   防御側";

// The x of the image drawn with this handle at y 384, -1 when none.
int sprite_x(const std::vector<FakeDraw>& frame, int handle) {
    // The board underneath draws the same unit picture at the unit's cell, so the handle alone is
    // ambiguous; the fixed row y 384 picks out the scene's sprite.
    for (const FakeDraw& d : frame) {
        if (d.op == FakeOp::image && d.handle == handle && d.y == 384) return d.x;
    }
    return -1;
}

// Draws are recorded in painting order, so a smaller index lies underneath a larger one. Check for
// -1 before comparing, because a missing image would otherwise pass as drawn first.
int index_of(const std::vector<FakeDraw>& frame, int handle, int x, int y) {
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const FakeDraw& d = frame[i];
        if (d.op == FakeOp::image && d.handle == handle && d.x == x && d.y == y) return static_cast<int>(i);
    }
    return -1;
}

int index_of_text(const std::vector<FakeDraw>& frame, const std::string& text) {
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].op == FakeOp::text && frame[i].text == text) return static_cast<int>(i);
    }
    return -1;
}

class BattleAnimTest : public BattleTest {
protected:
    // A player swordsman (type 1) on cover strikes a CPU militiaman (type 0)
    // on exposed ground next to it.
    void SetUp() override {
        // GoogleTest runs only the most derived SetUp, so the base one is called here, and first,
        // so that it cannot undo the pieces placed below.
        BattleTest::SetUp();
        put_terrain(5, 5, TERRAIN_COVER_A);
        put_terrain(6, 5, TERRAIN_EXPOSED);
        put_terrain(5, 4, TOWN_PLAYER);
        put_player(0, 5, 5, 1);
        put_cpu(0, 6, 5, 0);
    }
};

TEST_F(BattleAnimTest, LaysOutBackgroundsLabelsNumbersAndSprites) {
    // The three numbers are the attacker's blow, the blow struck back and the turn. They differ so
    // that each can be recognised in the texts of the frame.
    const int result = animate_player_attack(player_units[0], cpu_units[0], 7, 0, 4);

    EXPECT_EQ(result, 0);
    const Frames frames = fake_frames();
    ASSERT_EQ(frames.size(), 30u);
    const auto& f = frames[0];

    const int left_panel = index_of(f, terrain_panels[TERRAIN_COVER_A], SCENE_ATTACKER_PANEL_X, SCENE_PANEL_Y);
    const int right_panel = index_of(f, terrain_panels[TERRAIN_EXPOSED], SCENE_DEFENDER_PANEL_X, SCENE_PANEL_Y);
    ASSERT_GE(left_panel, 0);
    ASSERT_GE(right_panel, 0);
    EXPECT_EQ(f[static_cast<std::size_t>(left_panel)].transparent, 0);
    EXPECT_EQ(f[static_cast<std::size_t>(right_panel)].transparent, 0);

    struct Text {
        std::string text;
        int y;
        KitColor color;
    };
    const Text texts[] = {
        {" 攻撃側", 330, BLUE},
        {DEFENDER_LABEL, 330, RED},
        {"     7", 354, BLUE},
        {std::string(21, ' ') + " 0", 354, RED},
    };
    // Starting from the right panel and moving up with each text found, this makes the loop demand
    // one strict order: panel, both labels, then both numbers. It ends on the last text, which the
    // sprites must then cover.
    int previous = right_panel;
    for (const Text& t : texts) {
        const int i = index_of_text(f, t.text);
        // This has to stop the test before the cast below, which would turn -1 into a huge index.
        ASSERT_GE(i, 0) << t.text;
        const FakeDraw& d = f[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.x, 272) << t.text;
        EXPECT_EQ(d.y, t.y) << t.text;
        EXPECT_EQ(d.color, t.color) << t.text;
        EXPECT_EQ(d.text_size, 16) << t.text;
        EXPECT_GT(i, previous) << t.text << " drawn out of order";
        previous = i;
    }

    // The attacker in its side's standing picture at the left, the defender
    // at the right, over everything else.
    const int attacker = index_of(f, unit_sprites[2], SCENE_ATTACKER_START_X, SCENE_SPRITE_Y);
    // The position is given in plain numbers, so it also pins the start that the movement test
    // takes from SCENE_DEFENDER_START_X.
    const int defender = index_of(f, unit_sprites[1], 440, 384);
    ASSERT_GE(attacker, 0);
    ASSERT_GE(defender, 0);
    EXPECT_GT(attacker, previous);
    EXPECT_GT(defender, attacker);
    EXPECT_EQ(f[static_cast<std::size_t>(attacker)].transparent, 1);

    // The combatants' cells are marked under the unit layer.
    const int mark_a = index_of(f, cursor_frames[2], 5 * CELL, 5 * CELL);
    const int mark_d = index_of(f, cursor_frames[2], 6 * CELL, 5 * CELL);
    ASSERT_GE(mark_a, 0);
    ASSERT_GE(mark_d, 0);
    EXPECT_EQ(f[static_cast<std::size_t>(mark_a)].transparent, 0);
    EXPECT_LT(mark_a, index_of(f, unit_sprites[2], 5 * CELL, 5 * CELL));
    EXPECT_LT(mark_d, index_of(f, unit_sprites[1], 6 * CELL, 5 * CELL));
    // The board's units come before the panel, so the scene is painted over the board. A missing
    // unit would give -1 and pass here, but the two checks above have already ruled that out.
    EXPECT_LT(index_of(f, unit_sprites[2], 5 * CELL, 5 * CELL), left_panel);
    EXPECT_TRUE(has_text(f, "第  4ターン"));
}

TEST_F(BattleAnimTest, SpritesCloseInFor1500MsThenPartAndTheHitSoundsOnce) {
    animate_player_attack(player_units[0], cpu_units[0], 2, 4, 1);

    const Frames frames = fake_frames();
    ASSERT_EQ(frames.size(), 30u);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(frame_time(frames[k]), 100 * static_cast<int>(k));
        const int ax = sprite_x(frames[k], unit_sprites[2]);
        const int dx = sprite_x(frames[k], unit_sprites[1]);
        // Approach through frame 14 (drawn at 1400 ms), then retreat.
        const int step = k <= 14 ? static_cast<int>(k) : 28 - static_cast<int>(k);
        // The sprites mirror each other, 8 pixels a frame. Frame 14 is the closest at 112 pixels
        // from the start, frame 15 is already back to 104, frame 28 is at the start again and
        // frame 29 is 8 pixels beyond it.
        EXPECT_EQ(ax, SCENE_ATTACKER_START_X + 8 * step) << "frame " << k;
        EXPECT_EQ(dx, SCENE_DEFENDER_START_X - 8 * step) << "frame " << k;
    }
    EXPECT_EQ(plays(sound_effects[SE_HIT], PLAY_BACKGROUND), 1);
    // The first test that sees more than 1500 ms follows frame 15.
    EXPECT_EQ(first_play_ms(sound_effects[SE_HIT]), 1600);
}

// The closing time is in virtual milliseconds; frames counts those presented, including the one
// under way when the window closes.
struct CloseCase {
    int close_at;
    int frames;
    int hits;
};

class BattleAnimCloseTest : public BattleAnimTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(BattleAnimCloseTest, AClosingWindowEndsTheSceneAfterTheCurrentFrame) {
    const CloseCase c = GetParam();
    fake_close_at(c.close_at);

    const int result = animate_cpu_attack(cpu_units[0], player_units[0], 1, 2, 1);

    // A scene cut short returns -1, where one that runs to its end returns 0.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(fake_present_count(), c.frames);
    EXPECT_EQ(plays(sound_effects[SE_HIT]), c.hits);
}

// A close at 0 still shows frame 0. At 250 the frames of 0, 100 and 200 ms have been shown, making
// 3. At 1500 the 15 frames up to 1400 ms are out, and the hit needs more than 1500 ms. At 1700
// there are 17 frames, and the hit of 1600 ms has sounded.
INSTANTIATE_TEST_SUITE_P(Moments, BattleAnimCloseTest,
                         testing::Values(CloseCase{0, 1, 0}, CloseCase{250, 3, 0}, CloseCase{1500, 15, 0},
                                         CloseCase{1700, 17, 1}));

TEST_F(BattleAnimTest, CpuVariantPutsTheCpuAttackerLeftInTheSameColours) {
    // The same two units swap roles, so their pictures and terrain panels change ends, while blue
    // stays with whoever attacks.
    animate_cpu_attack(cpu_units[0], player_units[0], 3, 5, 1);

    const auto frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    const auto& f = frames[0];
    EXPECT_TRUE(has_image(f, unit_sprites[1], SCENE_ATTACKER_START_X, SCENE_SPRITE_Y));  // CPU type 0 standing
    EXPECT_TRUE(has_image(f, unit_sprites[2], 440, 384));  // player type 1 standing
    EXPECT_TRUE(has_image(f, terrain_panels[TERRAIN_EXPOSED], SCENE_ATTACKER_PANEL_X, SCENE_PANEL_Y));
    EXPECT_TRUE(has_image(f, terrain_panels[TERRAIN_COVER_A], SCENE_DEFENDER_PANEL_X, SCENE_PANEL_Y));
    const FakeDraw* label = find_text(f, " 攻撃側");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->color, BLUE);
    const FakeDraw* dealt = find_text(f, "     3");
    ASSERT_NE(dealt, nullptr);
    EXPECT_EQ(dealt->color, BLUE);
}

struct CursorCase {
    const char* name;
    bool player_attacks;
    bool cursor_shown;
};

class BattleAnimCursorTest : public BattleAnimTest, public testing::WithParamInterface<CursorCase> {};

TEST_P(BattleAnimCursorTest, TheSelectionBlinksOnlyThroughThePlayersAttack) {
    const CursorCase c = GetParam();
    selection_active = 1;
    selected_x = 5;
    selected_y = 5;
    // The blink is timed from this stamp, so 0 lines its first visible phase up with frame 0 of
    // the scene.
    cursor_stamp = 0;

    if (c.player_attacks) {
        animate_player_attack(player_units[0], cpu_units[0], 1, 1, 1);
    } else {
        animate_cpu_attack(cpu_units[0], player_units[0], 1, 1, 1);
    }

    const Frames frames = fake_frames();
    int shown = 0;
    // The sum runs over the whole scene, so a cursor drawn in a single frame would already fail
    // the CPU case.
    for (const auto& f : frames) shown += count_image(f, cursor_frames[0]);
    if (c.cursor_shown) {
        // Frames 0..4 (the first 500 ms), then again after the restamp.
        EXPECT_GE(shown, 5);
        // One draw in every frame would add up to 30, so staying below that means the cursor went
        // dark at some point.
        EXPECT_LT(shown, 30);
        EXPECT_TRUE(has_image(frames[0], cursor_frames[0], 5 * CELL, 5 * CELL));
        // Frame 7 is drawn at 700 ms, inside the dark phase that follows the first 500 ms.
        EXPECT_FALSE(has_image(frames[7], cursor_frames[0], 5 * CELL, 5 * CELL));
    } else {
        EXPECT_EQ(shown, 0);
        // The CPU's scene must leave the blink timing alone as well as not draw the cursor.
        EXPECT_EQ(cursor_stamp, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, BattleAnimCursorTest,
                         testing::Values(CursorCase{"player", true, true}, CursorCase{"cpu", false, false}),
                         CaseName());

}  // namespace
}  // namespace battle_test
