#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/screens.h"
#include "kit/fake_kit.h"
#include "tests/scripted_taps.h"
#include "view/layout.h"

namespace {

class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override { fake_reset(); }

    // The y of the red box in the last presented frame.
    static int box_y() {
        // Needs a run that presented at least one frame, for back() on an empty list is undefined;
        // -1 means the last frame had no box.
        auto frames = fake_frames();
        for (const FakeDraw& d : frames.back())
            if (d.op == FakeOp::box) return d.y;
        return -1;
    }


    static bool stopped(const std::string& path) {
        const auto& s = fake_sounds();
        return std::any_of(s.begin(), s.end(),
                           [&](const FakeSound& f) { return f.op == FakeSoundOp::stop && f.path == path; });
    }
};

// A click at (x, y) at 200 ms; Esc at 2000 ms ends a screen the click did not.
TEST_F(TitleScreenTest, ButtonsCountByHeightOnly) {
    // The bands are open at both ends: the rows at top and at top + height do not count, those at
    // top + 1 and top + height - 1 do. The x values 5 and 1020 count just like 400.
    struct Case {
        int x, y;
        bool result;
        bool ended_by_click;
    } cases[] = {
        {400, TITLE_START_TOP + 10, true, true}, {5, TITLE_START_TOP + 10, true, true},
        {1020, TITLE_START_TOP + 1, true, true}, {400, TITLE_START_TOP + TITLE_BUTTON_HEIGHT - 1, true, true},
        {400, TITLE_START_TOP, false, false}, {400, TITLE_START_TOP + TITLE_BUTTON_HEIGHT, false, false},
        {400, TITLE_QUIT_TOP + 10, false, true}, {900, TITLE_QUIT_TOP + 1, false, true},
        {400, TITLE_QUIT_TOP, false, false}, {400, TITLE_QUIT_TOP + TITLE_BUTTON_HEIGHT, false, false},
        {400, TITLE_START_TOP + 70, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << "," << c.y);
        fake_reset();
        fake_mouse_at(0, c.x, c.y);
        fake_buttons_at(200, MOUSE_LEFT);
        fake_buttons_at(260, 0);
        fake_key_at(2000, KEY_ESC, true);
        EXPECT_EQ(title_screen(), c.result);
        // Quit and Esc both return false, so the clock tells them apart: a click that worked ends
        // the run before the Esc at 2000 ms.
        EXPECT_EQ(kit_now_ms() < 2000, c.ended_by_click);
    }
}

// The title checks its messages twice a frame; a 20 ms click during the
// frame's wait still reaches the button read, whatever its phase.
TEST_F(TitleScreenTest, ATwentyMillisecondClickStartsAtAnyPhaseOfTheFrame) {
    // Six press times, 60 to 110 ms, step through one 60 ms frame. The button is up again 20 ms
    // later, so a single read of its state per frame would miss some of them.
    for (int at = 60; at < 120; at += 10) {
        SCOPED_TRACE(at);
        fake_reset();
        fake_mouse_at(0, 400, 460);
        fake_buttons_at(at, MOUSE_LEFT);
        fake_buttons_at(at + 20, 0);
        fake_close_at(1000);
        EXPECT_TRUE(title_screen());
        EXPECT_LE(kit_now_ms(), at + 60);
    }
}

// The start-up work handed to the title runs once, after the first frame
// is shown, and reads the window's messages as the loads do. A tap on Esc
// during the first frame's wait still quits from that frame; unpressed,
// the screen goes on with the work done once.
int startup_work_runs = 0;
void startup_work() {
    ++startup_work_runs;
    kit_process_messages();
}

TEST_F(TitleScreenTest, StartUpWorkRunsOnceAfterTheFirstFrameAndLosesNoTap) {
    for (const bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "Esc tapped during the first wait" : "no tap");
        fake_reset();
        startup_work_runs = 0;
        // Down at 10 ms and up at 30 ms: both fall inside the first frame's wait, so the key is no
        // longer held when the wait ends.
        if (tap) {
            fake_key_at(10, KEY_ESC, true);
            fake_key_at(30, KEY_ESC, false);
        }
        fake_close_at(1000);
        EXPECT_FALSE(title_screen(startup_work));
        EXPECT_EQ(startup_work_runs, tap ? 0 : 1);
        if (tap) {
            EXPECT_EQ(fake_present_count(), 1);
        } else {
            EXPECT_GT(fake_present_count(), 2);
        }
    }
}

TEST_F(TitleScreenTest, StartStopsTheOpeningTuneQuitLeavesItPlaying) {
    fake_mouse_at(0, 300, 470);
    fake_buttons_at(100, MOUSE_LEFT);
    EXPECT_TRUE(title_screen());
    EXPECT_TRUE(stopped("data/music/opening.dat"));

    fake_reset();
    fake_mouse_at(0, 300, 570);
    fake_buttons_at(100, MOUSE_LEFT);
    EXPECT_FALSE(title_screen());
    EXPECT_FALSE(stopped("data/music/opening.dat"));
}

TEST_F(TitleScreenTest, BoxFollowsThePointerBands) {
    fake_mouse_at(0, 400, 300);
    fake_mouse_at(300, 400, 560);
    fake_mouse_at(600, 400, 520);
    fake_key_at(900, KEY_ESC, true);
    EXPECT_FALSE(title_screen());
    auto frames = fake_frames();
    // The box height in force at ms: the last box of the frames whose first draw came by then. The
    // search stops at the first later or empty frame, and -1 means no box was found.
    auto box_at = [&](int ms) {
        int y = -1;
        for (const auto& f : frames) {
            if (f.empty() || f.front().at_ms > ms) break;
            for (const FakeDraw& d : f)
                if (d.op == FakeOp::box) y = d.y;
        }
        return y;
    };
    // The pointer is at 300, outside both bands, so this is the box's place before a button has
    // been pointed at.
    EXPECT_EQ(box_at(200), TITLE_START_TOP);
    EXPECT_EQ(box_at(500), TITLE_QUIT_TOP);
    EXPECT_EQ(box_at(850), TITLE_QUIT_TOP) << "a height outside both bands leaves the box where it was";
    EXPECT_EQ(box_y(), TITLE_QUIT_TOP);
}

// The button goes down outside the bands and is never released, so the start must come from its
// held state and not from a fresh press. The pointer sinks one pixel every 60 ms.
TEST_F(TitleScreenTest, HeldButtonStartsOnReachingTheBand) {
    fake_buttons_at(0, MOUSE_LEFT);
    for (int i = 0; i <= 40; ++i) fake_mouse_at(i * 60, 400, 420 + i);  // 451 at 1860 ms
    fake_key_at(5000, KEY_ESC, true);
    EXPECT_TRUE(title_screen());
    int x = 0, y = 0;
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(y, TITLE_START_TOP + 1);
}

TEST_F(TitleScreenTest, EscAndClosingQuitWithoutAQuestion) {
    fake_key_at(500, KEY_ESC, true);
    EXPECT_FALSE(title_screen());
    fake_reset();
    fake_close_at(500);
    EXPECT_FALSE(title_screen());
    EXPECT_TRUE(fake_questions().empty());
}

TEST_F(TitleScreenTest, LayoutOfAFrame) {
    fake_key_at(100, KEY_ESC, true);
    title_screen();
    auto frame = fake_frames().front();
    auto text = [&](const std::string& s) {
        return *std::find_if(frame.begin(), frame.end(), [&](const FakeDraw& d) { return d.text == s; });
    };
    EXPECT_EQ(frame[1].op, FakeOp::image) << "the demo first, under everything";
    EXPECT_EQ(frame[1].transparent, 0);
    FakeDraw title = text("ZORVANE 2");
    EXPECT_EQ(title.x, TITLE_TEXT_X);
    EXPECT_EQ(title.y, TITLE_TEXT_Y);
    EXPECT_EQ(title.text_size, 72);
    EXPECT_EQ(title.text_style, 2);
    EXPECT_EQ(title.color, kit_rgb(255, 255, 0));
    FakeDraw start = text("開　 始");
    EXPECT_EQ(start.y, TITLE_START_TOP);
    EXPECT_EQ(start.text_size, 36);
    EXPECT_EQ(text("終　 了").y, TITLE_QUIT_TOP);
}

TEST_F(TitleScreenTest, DemoRestartsWithOneHandleAtATime) {
    fake_set_movie_length(1000);
    fake_key_at(3500, KEY_ESC, true);
    EXPECT_FALSE(title_screen());
    EXPECT_EQ(fake_image_loads("data/graphics/demo.dat"), 4);  // at 0, 1000, 2000 and 3000 ms
    int live = 0;
    // Walks the handles from 1 up to the first without a path. Four loads with one live handle
    // mean that the three earlier movies were released.
    for (int h = 1; !fake_image_path(h).empty(); ++h) {
        if (fake_image_path(h) == "data/graphics/demo.dat") live += kit_movie_state(h) != -1;
    }
    EXPECT_EQ(live, 1);
}

TEST_F(TitleScreenTest, MissingDemoStillShowsWorkingButtonsAndRetriesOnceASecond) {
    fake_fail_image("demo.dat");
    fake_mouse_at(0, 400, 470);
    fake_buttons_at(2500, MOUSE_LEFT);
    EXPECT_TRUE(title_screen());
    auto frames = fake_frames();
    ASSERT_GT(frames.size(), 30u);
    bool buttons_drawn = std::any_of(frames[0].begin(), frames[0].end(),
                                     [](const FakeDraw& d) { return d.text == "開　 始"; });
    EXPECT_TRUE(buttons_drawn);
    // 2.5 s of 60 ms frames: about 40 frames, and the movie tried at 0, 1 and 2 s.
    EXPECT_GE(frames.size(), 35u);
    EXPECT_EQ(fake_image_loads("demo.dat"), 3);
}

}  // namespace

namespace {

// The keys and the pad choose a button and press it: down (or the pad's
// down) to quit, up back to start; Enter, Z, A or Start press the chosen
// one. The pointer, never moved, does not take the box back.
TEST_F(TitleScreenTest, KeysAndThePadChooseAndPressAButton) {
    struct Case {
        const char* what;
        std::vector<Tap> taps;
        bool result;
    };
    const Case cases[] = {
        {"enter starts", {{KEY_ENTER, false}}, true},
        {"z starts", {{44, false}}, true},
        {"the pad's start starts", {{PAD_START, true}}, true},
        {"down, enter quits", {{0xD0, false}, {KEY_ENTER, false}}, false},
        {"the pad's down, a quits", {{PAD_DOWN, true}, {PAD_A, true}}, false},
        {"down, up, a starts", {{0xD0, false}, {0xC8, false}, {PAD_A, true}}, true},
        {"the pad's back quits", {{PAD_BACK, true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        fake_mouse_at(0, 400, 300);
        script_taps(c.taps, 100, 200);
        fake_key_at(3000, KEY_ESC, true);
        EXPECT_EQ(title_screen(), c.result);
        EXPECT_LT(kit_now_ms(), 3000) << "ended by the keys";
    }
}

}  // namespace
