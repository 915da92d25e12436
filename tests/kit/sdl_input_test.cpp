// Input read as state, fed through SDL's real event queue; the close request;
// the question and random numbers.
#include "tests/kit/sdl_kit_fixture.h"

#include <array>

namespace {

class SdlInputTest : public SdlKitTest {};

TEST_F(SdlInputTest, ButtonTapBetweenReadsCountsOnceAndHoldCountsEveryRead) {
    for (int button : {MOUSE_LEFT, MOUSE_RIGHT}) {
        SCOPED_TRACE(button);
        // A click that began and ended since the previous read.
        kit_sdl_push_mouse_button(button, true, 5, 5);
        kit_sdl_push_mouse_button(button, false, 5, 5);
        ASSERT_EQ(kit_process_messages(), 0);
        EXPECT_EQ(kit_mouse_buttons(), button);
        EXPECT_EQ(kit_mouse_buttons(), 0);
        // Held across reads: counts at each, and not after its release.
        kit_sdl_push_mouse_button(button, true, 5, 5);
        kit_process_messages();
        EXPECT_EQ(kit_mouse_buttons(), button);
        kit_process_messages();
        EXPECT_EQ(kit_mouse_buttons(), button);
        kit_sdl_push_mouse_button(button, false, 5, 5);
        kit_process_messages();
        EXPECT_EQ(kit_mouse_buttons(), 0);
    }
}

TEST_F(SdlInputTest, BothButtonsAtOnce) {
    kit_sdl_push_mouse_button(MOUSE_LEFT, true, 0, 0);
    kit_sdl_push_mouse_button(MOUSE_RIGHT, true, 0, 0);
    kit_sdl_push_mouse_button(MOUSE_RIGHT, false, 0, 0);
    kit_process_messages();
    EXPECT_EQ(kit_mouse_buttons(), MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_EQ(kit_mouse_buttons(), MOUSE_LEFT);
}

TEST_F(SdlInputTest, KeyTapCountsOnceAtItsOwnKeysRead) {
    const int keys[] = {KEY_ESC, KEY_ENTER, KEY_SPACE, KEY_F1, KEY_F2, 30 /* A */, 2 /* 1 */};
    for (int key : keys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(kit_sdl_push_key(key, true), 0);
        ASSERT_EQ(kit_sdl_push_key(key, false), 0);
        kit_process_messages();
        // Reading another key leaves this key's tap alone.
        EXPECT_EQ(kit_key_down(key == KEY_ESC ? KEY_ENTER : KEY_ESC), 0);
        EXPECT_EQ(kit_key_down(key), 1);
        EXPECT_EQ(kit_key_down(key), 0);
        kit_sdl_push_key(key, true);
        kit_process_messages();
        EXPECT_EQ(kit_key_down(key), 1);
        EXPECT_EQ(kit_key_down(key), 1);
        kit_sdl_push_key(key, false);
        kit_process_messages();
        EXPECT_EQ(kit_key_down(key), 0);
    }
    EXPECT_EQ(kit_key_down(-1), 0);
    EXPECT_EQ(kit_key_down(100000), 0);
}

TEST_F(SdlInputTest, InputArrivesWhileWaiting) {
    kit_sdl_push_key(KEY_SPACE, true);
    kit_sdl_push_key(KEY_SPACE, false);
    kit_sdl_push_mouse_motion(321, 123);
    kit_wait_ms(10);
    EXPECT_EQ(kit_key_down(KEY_SPACE), 1);
    int x = 0, y = 0;
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
}

TEST_F(SdlInputTest, PointerFollowsMotionAndClicks) {
    kit_sdl_push_mouse_motion(700, 20);
    kit_process_messages();
    int x = 0, y = 0;
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(x, 700);
    EXPECT_EQ(y, 20);
    kit_sdl_push_mouse_button(MOUSE_LEFT, true, 816, 290);
    kit_process_messages();
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(x, 816);
    EXPECT_EQ(y, 290);
}

TEST_F(SdlInputTest, WheelAccumulatesUntilAClearingRead) {
    kit_sdl_push_wheel(2);
    kit_sdl_push_wheel(1);
    kit_sdl_push_wheel(-1);
    kit_process_messages();
    EXPECT_EQ(kit_mouse_wheel(0), 2);
    EXPECT_EQ(kit_mouse_wheel(0), 2);
    EXPECT_EQ(kit_mouse_wheel(1), 2);
    EXPECT_EQ(kit_mouse_wheel(1), 0);
    kit_sdl_push_wheel(-3);
    kit_process_messages();
    EXPECT_EQ(kit_mouse_wheel(1), -3);
}

TEST_F(SdlInputTest, CloseRequestSticksOnEveryLaterCall) {
    EXPECT_EQ(kit_process_messages(), 0);
    ASSERT_EQ(kit_sdl_push_quit(), 0);
    EXPECT_EQ(kit_process_messages(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kit_process_messages(), -1);
    // A wait notices the close and gives up rather than sleeping on.
    const int t0 = kit_now_ms();
    kit_wait_ms(5000);
    EXPECT_LT(kit_now_ms() - t0, 2000);
    EXPECT_EQ(kit_process_messages(), -1);
}

TEST_F(SdlInputTest, CloseSeenDuringAWaitIsReportedAfterIt) {
    kit_sdl_push_quit();
    kit_wait_ms(20);
    EXPECT_EQ(kit_process_messages(), -1);
}

TEST_F(SdlInputTest, ClockIsMonotonicAndWaitsLastTheirTime) {
    const int t0 = kit_now_ms();
    EXPECT_EQ(kit_wait_ms(30), 0);
    const int t1 = kit_now_ms();
    EXPECT_GE(t1 - t0, 30);
    EXPECT_GE(kit_now_ms(), t1);
}

TEST_F(SdlInputTest, QuestionWithoutAMessageBoxAnswersNo) {
    // The dummy driver can show no box: No, at once, and the game goes on.
    EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), 0);
    EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), 0);
    EXPECT_EQ(kit_process_messages(), 0);
}

TEST_F(SdlInputTest, RandomCoversZeroToNInclusiveEvenly) {
    std::array<int, 8> counts{};
    const int draws = 16000;
    for (int i = 0; i < draws; ++i) {
        const int r = kit_random(7);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 7);
        ++counts[static_cast<std::size_t>(r)];
    }
    for (int c : counts) {
        EXPECT_GT(c, draws / 8 * 8 / 10);
        EXPECT_LT(c, draws / 8 * 12 / 10);
    }
    EXPECT_EQ(kit_random(0), 0);
}

}  // namespace
