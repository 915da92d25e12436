// The view's side of the presentation hooks (view/presentation_view.cpp),
// called directly as the rules call them, with the real view installed
// (BattleTest installs it) on the kit's test double: what each hook draws,
// plays and waits on the virtual clock, and when it says the window is
// closing. The rules' tests record the same hooks instead
// (tests/recording_presentation.h) and check only what is asked of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/presentation.h"
#include "battle/rules.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/battle_fixture.h"
#include "view/audio.h"
#include "view/layout.h"

namespace battle_test {
namespace {

constexpr int TURN = 7;
constexpr int STEP_MS = 600;
constexpr int QUICK_STEP_MS = 100;
constexpr int SCENE_MS = 3000;
constexpr int SCENE_FRAMES = 30;

// The picture sheet's layout: row 0 standing, rows 1 and 2 the two walking
// phases; two columns a type, the player's first.
int sprite(bool cpu, int type, int row) { return unit_sprites[6 * row + 2 * type + (cpu ? 1 : 0)]; }
int walking(bool cpu, int type, int phase) { return sprite(cpu, type, 1 + phase); }

// Draws of either walking picture of one side's type, wherever they are.
int walking_pictures(const std::vector<FakeDraw>& frame, bool cpu, int type) {
    return count_image(frame, walking(cpu, type, 0)) + count_image(frame, walking(cpu, type, 1));
}

// A player militiaman at (3, 3), who sees five cells around, and nothing
// else on open ground. The window stays open unless a test closes it.
class ViewHooksTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        put_player(0, 3, 3);
        fake_close_at(-1);
        fake_clear_draws();
    }
};

// ---- walk steps ----------------------------------------------------------------

struct StepCase {
    const char* name;
    bool cpu;
    int x, y;  // where the walker (slot 1, type 0) stands
    bool quick;
    bool seen;
    int step_ms;
};

class WalkStepTest : public ViewHooksTest, public testing::WithParamInterface<StepCase> {};

TEST_P(WalkStepTest, OneFrameOfTheBoardWithTheWalkerWalkingThenTheStepsTime) {
    const StepCase c = GetParam();
    const Side& side = c.cpu ? CPU_SIDE : PLAYER_SIDE;
    Unit& u = put_unit(side.units, 1, c.x, c.y);
    // The opposite of what the step must find, so that only the step's own
    // sight can leave the right flag.
    u.visible = c.seen ? 0 : 1;
    fake_set_now(1000);

    EXPECT_EQ(presentation.walk_step(side, 1, TURN, c.quick), 0);

    const std::vector<std::vector<FakeDraw>> frames = fake_frames();
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<FakeDraw>& f = frames[0];
    EXPECT_EQ(f.front().at_ms, 1000);
    EXPECT_EQ(kit_now_ms(), 1000 + c.step_ms);
    // The board and the status panel of the turn around the walker.
    EXPECT_EQ(tile_at(f, c.x, c.y), terrain_tiles[TERRAIN_OPEN]);
    EXPECT_TRUE(has_text(f, "第  7ターン"));
    EXPECT_TRUE(has_image(f, sprite(false, 0, 0), 3 * CELL, 3 * CELL)) << "the other unit, standing";
    // The walker in its walking picture at its cell, never standing; a CPU
    // walker only while the player sees it.
    EXPECT_EQ(walking_pictures(f, c.cpu, 0), c.seen ? 1 : 0);
    EXPECT_EQ(has_image(f, walking(c.cpu, 0, 0), c.x * CELL, c.y * CELL) ||
                  has_image(f, walking(c.cpu, 0, 1), c.x * CELL, c.y * CELL),
              c.seen);
    EXPECT_FALSE(has_image(f, sprite(c.cpu, 0, 0), c.x * CELL, c.y * CELL));
    if (c.cpu) {
        EXPECT_EQ(u.visible, c.seen ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WalkStepTest,
    testing::Values(StepCase{"player", false, 5, 3, false, true, STEP_MS},
                    StepCase{"cpu_in_sight", true, 4, 3, false, true, STEP_MS},
                    StepCase{"cpu_quick_in_sight", true, 4, 3, true, true, QUICK_STEP_MS},
                    StepCase{"cpu_out_of_sight", true, 20, 20, false, false, STEP_MS}),
    CaseName());

// A CPU walk east from (4, 3) out of the player's sight, each step placed as
// the rules place it: frames 600 ms apart, the walker at each cell in turn,
// its picture changing phase at every step after the first, gone once it is
// six cells away.
TEST_F(ViewHooksTest, AWalkShowsAFrameAStepFromTheFirstPhaseAndLosesTheWalkerOutOfSight) {
    Unit& u = put_cpu(0, 4, 3);
    u.blink = 0;
    u.stamp_ms = 0;
    fake_set_now(5000);

    presentation.walk_begins(CPU_SIDE, 0);
    EXPECT_EQ(u.stamp_ms, 5000) << "the walk's picture starts its phase now";
    EXPECT_EQ(fake_present_count(), 0);
    EXPECT_EQ(kit_now_ms(), 5000);

    const int cells[5] = {5, 6, 7, 8, 9};
    for (int x : cells) {
        place_unit(CPU_SIDE, u, x, 3);
        ASSERT_EQ(presentation.walk_step(CPU_SIDE, 0, TURN, false), 0);
    }

    const std::vector<std::vector<FakeDraw>> frames = fake_frames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(kit_now_ms(), 5000 + 5 * STEP_MS);
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(frames[f].front().at_ms, 5000 + STEP_MS * f);
        if (f < 4) {
            EXPECT_EQ(walking_pictures(frames[f], true, 0), 1);
            EXPECT_TRUE(has_image(frames[f], walking(true, 0, f % 2), cells[f] * CELL, 3 * CELL));
        } else {
            EXPECT_EQ(walking_pictures(frames[f], true, 0), 0);
            EXPECT_EQ(u.visible, 0);
        }
    }
}

// ---- a closing window ------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool walk_step;  // else cpu_unit_done
    int close_at;    // -1: never
    int result;
    int frames;
    int elapsed_ms;
};

class ClosingHookTest : public ViewHooksTest, public testing::WithParamInterface<CloseCase> {};

// A walk step reads the window after its frame and its wait; the end of a
// CPU unit reads it at once, and shows and waits nothing.
TEST_P(ClosingHookTest, TheWindowsMessagesAreReadAndAClosingOneSaid) {
    const CloseCase c = GetParam();
    put_cpu(0, 4, 3);
    fake_set_now(100);
    fake_close_at(c.close_at);

    const int result = c.walk_step ? presentation.walk_step(CPU_SIDE, 0, TURN, false) : presentation.cpu_unit_done();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fake_present_count(), c.frames);
    EXPECT_EQ(kit_now_ms() - 100, c.elapsed_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ClosingHookTest,
    testing::Values(CloseCase{"step_open", true, -1, 0, 1, STEP_MS},
                    CloseCase{"step_closing_already", true, 0, -1, 1, STEP_MS},
                    CloseCase{"step_closing_during_its_wait", true, 400, -1, 1, STEP_MS},
                    CloseCase{"step_closing_after_it", true, 100 + STEP_MS + 1, 0, 1, STEP_MS},
                    CloseCase{"unit_done_open", false, -1, 0, 0, 0},
                    CloseCase{"unit_done_closing_already", false, 0, -1, 0, 0},
                    CloseCase{"unit_done_closing_later", false, 101, 0, 0, 0}),
    CaseName());

// ---- the attack scene ----------------------------------------------------------------

// A player swordsman (type 1) at (3, 3) and a CPU militiaman (type 0) at
// (4, 3); each side strikes once, with the blows 2 and 4.
class AttackSceneTest : public ViewHooksTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ViewHooksTest::SetUp();
        put_player(0, 3, 3, 1);
        put_cpu(0, 4, 3, 0);
    }
};

TEST_P(AttackSceneTest, RunsTheStrikingSidesSceneToItsEndWithBothBlowsUnderTheirLabels) {
    const bool cpu = GetParam();
    const Side& side = cpu ? CPU_SIDE : PLAYER_SIDE;
    const Unit& attacker = side.units[0];
    const Unit& defender = side.other->units[0];

    EXPECT_EQ(presentation.attack_scene(side, attacker, defender, 2, 4, TURN), 0);

    const std::vector<std::vector<FakeDraw>> frames = fake_frames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(SCENE_FRAMES));
    EXPECT_EQ(kit_now_ms(), SCENE_MS);
    const std::vector<FakeDraw>& f = frames[0];
    // The striker at the left in its side's standing picture, the unit
    // struck at the right.
    EXPECT_TRUE(has_image(f, sprite(cpu, attacker.type, 0), SCENE_ATTACKER_START_X, SCENE_SPRITE_Y));
    EXPECT_TRUE(has_image(f, sprite(!cpu, defender.type, 0), SCENE_DEFENDER_START_X, SCENE_SPRITE_Y));
    const FakeDraw* dealt = find_text(f, "     2");
    const FakeDraw* dealt_back = find_text(f, std::string(21, ' ') + " 4");
    ASSERT_NE(dealt, nullptr);
    ASSERT_NE(dealt_back, nullptr);
    EXPECT_EQ(dealt->x, SCENE_LABEL_X);
    EXPECT_EQ(dealt->y, SCENE_DAMAGE_Y);
    EXPECT_EQ(dealt->color, BLUE);
    EXPECT_EQ(dealt_back->x, SCENE_LABEL_X);
    EXPECT_EQ(dealt_back->y, SCENE_DAMAGE_Y);
    EXPECT_EQ(dealt_back->color, RED);
    EXPECT_TRUE(has_text(f, "第  7ターン"));
    EXPECT_EQ(plays(sound_effects[SE_HIT], PLAY_BACKGROUND), 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, AttackSceneTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "cpu" : "player"; });

TEST_F(ViewHooksTest, AClosingWindowEndsTheSceneAfterItsFirstFrame) {
    put_cpu(0, 4, 3);
    fake_close_at(0);

    EXPECT_EQ(presentation.attack_scene(PLAYER_SIDE, player_units[0], cpu_units[0], 1, 1, TURN), -1);

    EXPECT_EQ(fake_present_count(), 1);
}

// ---- sound effects ------------------------------------------------------------------

// Every effect plays its own sound in the mode asked for; waiting holds the
// clock until the sound has ended (1000 ms on the double), the background
// not at all.
TEST_F(ViewHooksTest, EachEffectPlaysItsSoundAndOnlyAWaitingOneHoldsTheClock) {
    for (int effect = 0; effect < SOUND_EFFECT_COUNT; ++effect) {
        for (int mode : {PLAY_WAIT, PLAY_BACKGROUND}) {
            SCOPED_TRACE("effect " + std::to_string(effect) + " mode " + std::to_string(mode));
            fake_clear_sounds();
            const int start = kit_now_ms();

            presentation.play_effect(effect, mode);

            ASSERT_EQ(fake_sounds().size(), 1u);
            EXPECT_EQ(plays(sound_effects[effect], mode), 1);
            EXPECT_EQ(first_play_ms(sound_effects[effect]), start);
            EXPECT_EQ(kit_now_ms() - start, mode == PLAY_WAIT ? 1000 : 0);
        }
    }
    EXPECT_EQ(fake_present_count(), 0);
}

}  // namespace
}  // namespace battle_test
