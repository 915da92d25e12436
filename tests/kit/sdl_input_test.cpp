// Input fed through SDL's real event queue (the snapshot rule itself, the
// same for both kits, is checked by the kit contract in tests/contract/);
// the close request; the question, answered through the same queue; random
// numbers.
#include "tests/kit/sdl_kit_fixture.h"

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class SdlInputTest : public SdlKitTest {};

// One frame of a screen: shown, then its messages processed (the snapshot).
int next_frame() {
    kit_present();
    return kit_process_messages();
}

TEST_F(SdlInputTest, BothButtonsAtOnce) {
    kit_present();
    kit_sdl_push_mouse_button(MOUSE_LEFT, true, 0, 0);
    kit_sdl_push_mouse_button(MOUSE_RIGHT, true, 0, 0);
    kit_sdl_push_mouse_button(MOUSE_RIGHT, false, 0, 0);
    kit_process_messages();
    EXPECT_EQ(kit_mouse_buttons(), MOUSE_LEFT | MOUSE_RIGHT);
    next_frame();
    EXPECT_EQ(kit_mouse_buttons(), MOUSE_LEFT);
    EXPECT_EQ(kit_key_down(-1), 0);
    EXPECT_EQ(kit_key_down(100000), 0);
    EXPECT_EQ(kit_key_pressed(-1), 0);
    EXPECT_EQ(kit_key_pressed(100000), 0);
}

TEST_F(SdlInputTest, InputArrivesWhileWaiting) {
    kit_present();
    kit_sdl_push_key(KEY_SPACE, true);
    kit_sdl_push_key(KEY_SPACE, false);
    kit_sdl_push_mouse_motion(321, 123);
    kit_wait_ms(10);
    int x = 0, y = 0;
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
    kit_process_messages();
    EXPECT_EQ(kit_key_down(KEY_SPACE), 1);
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

// ---- the question ------------------------------------------------------------

enum class Step { key, pad, click_yes, click_no, quit };

struct QuestionCase {
    const char* name;
    std::vector<std::pair<Step, int>> steps;  // keys by scan code
    int answer;
    bool closing;
    friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
};

class SdlQuestionTest : public SdlKitTest, public testing::WithParamInterface<QuestionCase> {};

void click_button(int answer) {
    int x = 0, y = 0;
    kit_sdl_question_button(answer, &x, &y);
    kit_sdl_push_mouse_button(MOUSE_LEFT, true, x, y);
    kit_sdl_push_mouse_button(MOUSE_LEFT, false, x, y);
}

TEST_P(SdlQuestionTest, NoIsTheDefaultAndOnlyAChosenYesQuits) {
    const QuestionCase& c = GetParam();
    // Esc down from the frame that asks, as in the game.
    kit_sdl_push_key(KEY_ESC, true);
    next_frame();
    ASSERT_EQ(kit_key_down(KEY_ESC), 1);
    // The answer is waiting in the queue when the question opens: it is
    // read by the question's own loop, never by a system box.
    for (const auto& [step, code] : c.steps) {
        switch (step) {
            case Step::key:
                kit_sdl_push_key(code, true);
                kit_sdl_push_key(code, false);
                break;
            case Step::pad:
                ASSERT_EQ(kit_sdl_plug_virtual_pad(), 0);
                kit_sdl_push_pad_button(code, true);
                kit_sdl_push_pad_button(code, false);
                break;
            case Step::click_yes: click_button(1); break;
            case Step::click_no: click_button(0); break;
            case Step::quit: kit_sdl_push_quit(); break;
        }
    }
    EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), c.answer);
    // What was given to the question stays with it: the frame that asked
    // reads nothing more, and the Esc still down counts only once pressed
    // anew.
    EXPECT_EQ(kit_key_down(KEY_ESC), 0);
    EXPECT_EQ(kit_key_down(KEY_ENTER), 0);
    EXPECT_EQ(kit_mouse_buttons(), 0);
    EXPECT_EQ(next_frame(), c.closing ? -1 : 0);
    EXPECT_EQ(kit_key_down(KEY_ESC), 0);
    EXPECT_EQ(kit_key_down(KEY_ENTER), 0);
    EXPECT_EQ(kit_mouse_buttons(), 0);
    if (!c.closing) {
        kit_sdl_push_key(KEY_ESC, false);
        kit_sdl_push_key(KEY_ESC, true);
        EXPECT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_key_down(KEY_ESC), 1);
    }
}

constexpr int KEY_TAB = 15;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;

INSTANTIATE_TEST_SUITE_P(
    Answers, SdlQuestionTest,
    testing::Values(QuestionCase{"esc", {{Step::key, KEY_ESC}}, 0, false},
                    QuestionCase{"return", {{Step::key, KEY_ENTER}}, 0, false},
                    QuestionCase{"space", {{Step::key, KEY_SPACE}}, 0, false},
                    QuestionCase{"tab_return", {{Step::key, KEY_TAB}, {Step::key, KEY_ENTER}}, 1, false},
                    QuestionCase{"left_space", {{Step::key, KEY_LEFT}, {Step::key, KEY_SPACE}}, 1, false},
                    QuestionCase{"left_right_return",
                                 {{Step::key, KEY_LEFT}, {Step::key, KEY_RIGHT}, {Step::key, KEY_ENTER}},
                                 0,
                                 false},
                    QuestionCase{"tab_esc", {{Step::key, KEY_TAB}, {Step::key, KEY_ESC}}, 0, false},
                    QuestionCase{"click_yes", {{Step::click_yes, 0}}, 1, false},
                    QuestionCase{"click_no", {{Step::click_no, 0}}, 0, false},
                    QuestionCase{"other_keys_wait", {{Step::key, KEY_F1}, {Step::key, 30}, {Step::click_yes, 0}}, 1,
                                 false},
                    QuestionCase{"pad_a", {{Step::pad, PAD_A}}, 0, false},
                    QuestionCase{"pad_right_a", {{Step::pad, PAD_RIGHT}, {Step::pad, PAD_A}}, 1, false},
                    QuestionCase{"pad_left_start", {{Step::pad, PAD_LEFT}, {Step::pad, PAD_START}}, 1, false},
                    QuestionCase{"pad_left_b", {{Step::pad, PAD_LEFT}, {Step::pad, PAD_B}}, 0, false},
                    QuestionCase{"pad_shoulder_back", {{Step::pad, PAD_RIGHT_SHOULDER}, {Step::pad, PAD_BACK}}, 0,
                                 false},
                    QuestionCase{"window_closed", {{Step::quit, 0}}, 0, true},
                    QuestionCase{"closed_after_choosing_yes", {{Step::key, KEY_TAB}, {Step::quit, 0}}, 0, true}),
    [](const testing::TestParamInfo<QuestionCase>& p) { return std::string(p.param.name); });

// A pad through SDL's virtual joystick, as a plugged-in pad reaches the
// kit: its buttons and its stick through SDL's game controller mapping, and
// everything it held let go when it is pulled out.
TEST_F(SdlInputTest, AVirtualPadPluggedInWhilePlayingIsReadLikeKeys) {
    if (kit_sdl_plug_virtual_pad() != 0) GTEST_SKIP() << "SDL cannot make a virtual joystick here";
    ASSERT_EQ(kit_sdl_virtual_pad_button(PAD_A, true), 0);
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_pad_down(PAD_A), 1);
    EXPECT_EQ(kit_pad_pressed(PAD_A), 1);
    EXPECT_EQ(kit_pad_down(PAD_B), 0);
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_pad_down(PAD_A), 1);
    EXPECT_EQ(kit_pad_pressed(PAD_A), 0);

    // The stick: far over is held, a little is nothing, and it lets go only
    // well back towards the middle.
    struct StickStep {
        int x, y;
        bool right, up;
    };
    const StickStep steps[] = {
        {30000, 0, true, false},   {12000, 0, true, false}, {5000, 0, false, false},
        {12000, -30000, false, true}, {0, 0, false, false},
    };
    for (const StickStep& step : steps) {
        SCOPED_TRACE(std::to_string(step.x) + ", " + std::to_string(step.y));
        ASSERT_EQ(kit_sdl_virtual_pad_stick(step.x, step.y), 0);
        ASSERT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_pad_down(PAD_STICK_RIGHT), step.right ? 1 : 0);
        EXPECT_EQ(kit_pad_down(PAD_STICK_UP), step.up ? 1 : 0);
        EXPECT_EQ(kit_pad_down(PAD_STICK_LEFT), 0);
        EXPECT_EQ(kit_pad_down(PAD_STICK_DOWN), 0);
    }

    ASSERT_EQ(kit_sdl_unplug_virtual_pad(), 0);
    ASSERT_EQ(next_frame(), 0);
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_pad_down(PAD_A), 0);
    EXPECT_EQ(kit_pad_down(-1), 0);
    EXPECT_EQ(kit_pad_down(KIT_PAD_BUTTONS), 0);
}

TEST_F(SdlInputTest, AQuestionAskedAfterTheCloseAnswersNoAtOnce) {
    kit_sdl_push_quit();
    ASSERT_EQ(kit_process_messages(), -1);
    EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), 0);
}

TEST_F(SdlInputTest, TheQuestionKeepsTheGamesTextSettings) {
    kit_set_text_size(36);
    kit_set_text_style(0);
    kit_sdl_push_key(KEY_ESC, true);
    kit_ask_yes_no("終了しますか？", "システム");
    // Text drawn at size 36 after the question is as wide as before it.
    kit_clear_screen();
    kit_draw_text(0, 0, "勝", 0xFFFFFF);
    int lit_right_of_20 = 0;
    for (std::uint32_t p : rgb(20, 0, 16, 36)) lit_right_of_20 += p != 0 ? 1 : 0;
    EXPECT_GT(lit_right_of_20, 0);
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
