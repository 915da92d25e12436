// The game-over screen: the result over the final board, the tune played once,
// and the three ways out. Frames are 100 ms apart from 0 ms; the way out is
// tested after each frame's wait.
#include <gtest/gtest.h>

#include <string>

#include "app/battle.h"
#include "tests/battle_fixture.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/layout.h"

namespace battle_test {
namespace {

// Calls game_over_screen directly on a small board with battle music already playing, then checks
// what the kit's test double recorded. Each test sets game_lost and scripts its input or window
// close before the call, because the screen runs its own loop and returns only once a way out is
// seen. The result tests inspect a single frame and the exact sound sequence; the exit tests count
// frames to tell when the screen ended.
class GameOverTest : public BattleTest {
protected:
    // The base set-up must come first: it resets the double and the board and zeroes
    // current_track. Clearing the sounds last drops the music's own start from the record, so a
    // test sees just what the screen does.
    void SetUp() override {
        BattleTest::SetUp();
        put_terrain(1, 1, TOWN_PLAYER);
        put_player(0, 2, 2);
        current_track = kit_load_sound("data/music/bgm3.dat", 3, -1);
        kit_play_sound(current_track, PLAY_BACKGROUND, 1);
        fake_clear_sounds();
    }
};

// lost is the value put in game_lost: 1 for defeat, 0 for victory.
struct ResultCase {
    const char* name;
    int lost;
    const char* text;
    KitColor color;
};

class GameOverResultTest : public GameOverTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(GameOverResultTest, ShowsTheResultOverTheFinalBoardWithItsTune) {
    const ResultCase c = GetParam();
    game_lost = c.lost;
    // Falls within the first frame's wait, so exactly one frame is presented.
    fake_close_at(50);

    game_over_screen(9);

    ASSERT_EQ(fake_present_count(), 1);
    // Kept in a local because f and the pointer from find_text both refer into it.
    const auto frames = fake_frames();
    const auto& f = frames[0];
    EXPECT_EQ(tile_at(f, 1, 1), terrain_tiles[TOWN_PLAYER]);
    EXPECT_TRUE(has_image(f, unit_sprites[0], 2 * CELL, 2 * CELL));
    EXPECT_TRUE(has_text(f, "第  9ターン"));
    bool box = false;
    for (const FakeDraw& d : f) {
        // Accumulated over the draws, so another box in the frame cannot undo a match.
        box |= d.op == FakeOp::box && d.x == RESULT_BOX_LEFT && d.y == RESULT_BOX_TOP && d.x2 == RESULT_BOX_RIGHT &&
               d.y2 == RESULT_BOX_BOTTOM && d.color == WHITE &&
               d.filled == 1;
    }
    EXPECT_TRUE(box);
    const FakeDraw* result = find_text(f, c.text);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->x, RESULT_TEXT_X);
    EXPECT_EQ(result->y, RESULT_TEXT_Y);
    EXPECT_EQ(result->color, c.color);
    EXPECT_EQ(result->text_size, 36);
    EXPECT_EQ(f.back().op, FakeOp::text);  // the result is drawn last, over the box

    // The battle music stops, the tune plays once in the background and is
    // stopped when the screen ends.
    const int tune = c.lost == 1 ? defeat_tune : victory_tune;
    const auto& sounds = fake_sounds();
    // The exact count rules out extra sounds and guards the indexing below.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].op, FakeSoundOp::stop);
    EXPECT_EQ(sounds[0].handle, current_track);
    EXPECT_EQ(sounds[1].op, FakeSoundOp::play);
    EXPECT_EQ(sounds[1].handle, tune);
    EXPECT_EQ(sounds[1].value, PLAY_BACKGROUND);
    EXPECT_EQ(sounds[2].op, FakeSoundOp::stop);
    EXPECT_EQ(sounds[2].handle, tune);
    // The next screen lays its text out at the usual size.
    EXPECT_EQ(fake_text_size(), 16);
}

INSTANTIATE_TEST_SUITE_P(Results, GameOverResultTest,
                         testing::Values(ResultCase{"defeat", 1, "敗　北", RED},
                                         ResultCase{"victory", 0, "勝　利", BLUE}),
                         CaseName());

enum class Exit { left_already_down, left_click, esc, close, right_and_other_keys };

struct ExitCase {
    const char* name;
    Exit exit;
    // Frames presented before the screen ends: input at 250 ms follows those at 0, 100 and 200 ms,
    // giving 3.
    int frames;
};

class GameOverExitTest : public GameOverTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(GameOverExitTest, OnlyEscTheLeftButtonOrClosingEndTheScreen) {
    const ExitCase c = GetParam();
    game_lost = 0;
    switch (c.exit) {
        // Held from the start and never released: no fresh press is needed, so one frame is
        // enough.
        case Exit::left_already_down: fake_buttons_at(0, MOUSE_LEFT); break;
        // Released at 260 ms, before the test at 300 ms, yet the short click must still count.
        case Exit::left_click: click_cell(250, 5, 5, MOUSE_LEFT, 10); break;
        case Exit::esc: press_key(250, KEY_ESC, 10); break;
        case Exit::close: fake_close_at(250); break;
        // These stay held from 0 ms without effect; Esc at 2050 ms then ends the screen after the
        // frames at 0 to 2000 ms, 21 in all.
        case Exit::right_and_other_keys:
            fake_buttons_at(0, MOUSE_RIGHT);
            fake_key_at(0, KEY_ENTER, true);
            fake_key_at(0, KEY_SPACE, true);
            fake_key_at(0, KEY_F1, true);
            press_key(2050, KEY_ESC, 10);
            break;
    }

    game_over_screen(1);

    EXPECT_EQ(fake_present_count(), c.frames);
    // However long the screen stays, the tune was started once.
    EXPECT_EQ(plays(victory_tune), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, GameOverExitTest,
                         testing::Values(ExitCase{"left_already_down", Exit::left_already_down, 1},
                                         ExitCase{"left_click", Exit::left_click, 3},
                                         ExitCase{"esc", Exit::esc, 3}, ExitCase{"close", Exit::close, 3},
                                         ExitCase{"right_and_other_keys", Exit::right_and_other_keys, 21}),
                         CaseName());

TEST_F(GameOverTest, KeepsTheSelectionCursorBlinking) {
    game_lost = 1;
    selection_active = 1;
    selected_x = 2;
    selected_y = 2;
    cursor_stamp = 0;
    fake_close_at(1000);

    game_over_screen(1);

    const auto frames = fake_frames();
    // Frames at 0 to 900 ms; the close at 1000 ms is seen after the tenth one's wait.
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_TRUE(has_image(frames[0], cursor_frames[0], 2 * CELL, 2 * CELL));
    // Frame 6 is at 600 ms, in the hidden part of the blink.
    EXPECT_FALSE(has_image(frames[6], cursor_frames[0], 2 * CELL, 2 * CELL));
}

}  // namespace
}  // namespace battle_test
