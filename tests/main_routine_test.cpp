#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/screens.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/english_layout.h"
#include "tests/temp_dir.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/layout.h"

namespace {

class MainRoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_reset();
        dir.write("mapnum.txt", "2\r\n");
        std::vector<std::string> map(24, std::string(24, '1'));
        map[0].front() = '7';
        map[0].back() = '8';
        for (const char* name : {"map1.txt", "map2.txt"}) dir.write_lines(name, map);
        for (const char* name : {"unit1.txt", "unit2.txt"}) dir.write_lines(name, std::vector<std::string>(24, std::string(24, '0')));
    }

    static bool drew_text(const std::string& text) {
        const auto& d = fake_draws();
        return std::any_of(d.begin(), d.end(), [&](const FakeDraw& f) { return f.op == FakeOp::text && f.text == text; });
    }

    TempDir dir;
};

// What keeps the game from starting ends it with status 1 and a line on
// standard error naming what failed; the kit has said why on the line before
// (the SDL kit does, for SDL and for each image it cannot read).
TEST_F(MainRoutineTest, StartUpThatCannotGoOnEndsWithStatusOneSayingWhat) {
    struct Case {
        const char* what;
        void (*fail)();
        std::vector<std::string> said;
        int presents;  // the loading text comes before the terrain is loaded
    };
    const std::string folder = dir.path().string();
    const std::vector<Case> cases = {
        {"the kit cannot start", [] { fake_fail_init(true); },
         {"zorvane2: the window and the platform layer could not be started\n"}, 0},
        {"the terrain tiles cannot be loaded", [] { fake_fail_image("geography.dat"); },
         {"zorvane2: the terrain tiles data/graphics/geography.dat in " + folder + " cannot be loaded",
          "288 x 64 pixels"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        c.fail();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_game(), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
        EXPECT_EQ(fake_present_count(), c.presents);
        EXPECT_FALSE(drew_text("ZORVANE 2"));
    }
}

TEST_F(MainRoutineTest, MissingTerrainTilesFailAfterTheLoadingText) {
    fake_fail_image("geography.dat");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_game(), 1);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(fake_frames().size(), 1u);
    const auto frame = fake_frames()[0];
    ASSERT_EQ(frame.size(), 2u);  // clear, then the text
    EXPECT_EQ(frame[1].text, "読み込み中...");
    EXPECT_EQ(frame[1].x, LOADING_TEXT_X);
    EXPECT_EQ(frame[1].y, LOADING_TEXT_Y);
    EXPECT_EQ(frame[1].color, kit_rgb(255, 255, 255));
}

// In English the loading line reads so, inside the screen from where the
// Japanese one starts.
TEST_F(MainRoutineTest, TheLoadingLineInEnglishFitsItsPlace) {
    const english_layout::EnglishTexts english;
    ASSERT_TRUE(english.ok);
    fake_fail_image("geography.dat");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_game(), 1);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(fake_frames().size(), 1u);
    const auto frame = fake_frames()[0];
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[1].text, "Loading...");
    english_layout::check_frame(frame, "the loading line");
}

TEST_F(MainRoutineTest, QuittingOnTheTitleEndsWithStatusZeroWithoutMapSelection) {
    fake_key_at(0, KEY_ESC, true);
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(map_count, 2);
    EXPECT_TRUE(drew_text("ZORVANE 2"));
    EXPECT_FALSE(drew_text("ゲーム開始"));
    // Every image table is filled, and the towns share the sixth panel.
    EXPECT_NE(unit_sprites[17], 0);
    EXPECT_NE(cursor_frames[2], 0);
    EXPECT_NE(money_icon, -1);
    for (int code : {TOWN_NEUTRAL, TOWN_PLAYER, TOWN_CPU}) EXPECT_EQ(terrain_panels[code], terrain_panels[5]);
    EXPECT_NE(terrain_panels[4], terrain_panels[5]);
    EXPECT_EQ(directions[7].dx, 1);
}

// Start is held from the first instant, so the title is left in its first
// pass before it shows a frame: the sounds it would have loaded after that
// frame are loaded before map selection all the same.
TEST_F(MainRoutineTest, ClosingTheWindowOnMapSelectionEndsWithStatusZero) {
    fake_mouse_at(0, 400, 470);
    fake_buttons_at(0, MOUSE_LEFT);
    fake_buttons_at(50, 0);
    fake_close_at(1000);
    EXPECT_EQ(run_game(), 0);
    EXPECT_FALSE(drew_text("ZORVANE 2"));
    EXPECT_TRUE(drew_text("ゲーム開始"));
    for (int handle : sound_effects) EXPECT_NE(fake_sound_path(handle).find("data/se/se"), std::string::npos);
    EXPECT_NE(fake_sound_path(defeat_tune).find("ending.dat"), std::string::npos);
    EXPECT_NE(fake_sound_path(victory_tune).find("endingvic.dat"), std::string::npos);
}

// The count file unusable: the main routine says which file, in which folder
// and why, and ends with status 1 without showing the title.
TEST_F(MainRoutineTest, UnusableScenarioCountEndsWithStatusOneNamingFileFolderAndReason) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "does not exist"},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "is a folder"},
        {"a named pipe", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "named pipe"},
        {"no count", [](const std::filesystem::path& p) { std::ofstream(p) << "none\r\n"; }, "number of scenarios"},
    };
    const std::string folder = dir.path().filename().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        std::filesystem::remove(dir.path() / "mapnum.txt");
        c.make(dir.path() / "mapnum.txt");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_game(), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("mapnum.txt"), std::string::npos) << said;
        EXPECT_NE(said.find(folder), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_FALSE(drew_text("ZORVANE 2"));
        std::filesystem::remove(dir.path() / "mapnum.txt");
    }
}

// A close that arrives while the game loads ends start-up at the next check,
// with status 0: whichever load it arrives during, no further load starts.
// The pictures load behind the loading text; the title's own tune and movie
// come next, and its first frame is shown before the six sound effects and
// the two ending tunes, which nothing on the title plays.
TEST_F(MainRoutineTest, CloseDuringLoadingEndsStartUpAfterTheLoadUnderWay) {
    constexpr int PICTURES = 5;
    constexpr int TITLE_LOADS = 2;
    constexpr int LOADS = PICTURES + TITLE_LOADS + SOUND_EFFECT_COUNT + 2;
    for (int n = 1; n <= LOADS; ++n) {
        SCOPED_TRACE("close during load " + std::to_string(n));
        fake_reset();
        map_count = 0;
        fake_close_after_loads(n);
        EXPECT_EQ(run_game(), 0);
        EXPECT_EQ(fake_load_count(), n);
        // The loading text, then the title's first frame once its movie is open.
        EXPECT_EQ(fake_present_count(), n < PICTURES + TITLE_LOADS ? 1 : 2);
        EXPECT_EQ(drew_text("ZORVANE 2"), n >= PICTURES + TITLE_LOADS);
        // The count is read right after the pictures.
        EXPECT_EQ(map_count, n <= PICTURES ? 0 : 2);
    }
    // Unclosed, the same start-up goes on to the title and reads the count;
    // Esc on the title's first frame quits before the sounds are loaded.
    fake_reset();
    fake_key_at(0, KEY_ESC, true);
    EXPECT_EQ(run_game(), 0);
    EXPECT_TRUE(drew_text("ZORVANE 2"));
    EXPECT_EQ(map_count, 2);
    EXPECT_EQ(fake_load_count(), PICTURES + TITLE_LOADS);
}

}  // namespace
