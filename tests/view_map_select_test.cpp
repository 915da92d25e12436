// The map selection screen driven through the kit's test double: real
// scenario files in a scratch directory, scripted mouse, wheel and keys.
//
// Timing: the screen reads its input at the start of each frame and waits
// 100 ms per frame, so with entry at 0 ms, frame k reads at 100 k ms; an
// event at 50 ms is seen by frame 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/screens.h"
#include "game/scenario_files.h"
#include "game/scenario_names.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/scripted_taps.h"
#include "app/board_cursor.h"
#include "tests/english_layout.h"
#include "tests/temp_dir.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/layout.h"

namespace {

const KitColor WHITE = 0xFFFFFF;
const KitColor BLUE = 0x0000FF;
const char* const WHISTLE = "data/se/tm2_whistle000.dat";

// Scenario n: open ground with a player town at (n, 0), a CPU town in the far
// corner, a player unit at (n, 1), a CPU unit next to it at (n, 2) and a CPU
// unit far away at (20, 20), beyond sight. Where the player unit stands tells
// which scenario is loaded. Without either town the battle is decided at its
// first check, which map selection warns of.
void write_scenario(const TempDir& dir, int n, bool player_town = true, bool cpu_town = true) {
    std::vector<std::string> terrain(BOARD_SIZE, std::string(BOARD_SIZE, '1'));
    std::vector<std::string> placing(BOARD_SIZE, std::string(BOARD_SIZE, '0'));
    if (player_town) terrain[0][n] = '7';
    if (cpu_town) terrain[23][23] = '8';
    placing[1][n] = '1';
    placing[2][n] = '2';
    placing[20][20] = '4';
    dir.write_lines("map" + std::to_string(n) + ".txt", terrain);
    dir.write_lines("unit" + std::to_string(n) + ".txt", placing);
}

class MapSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's scratch folder is the working directory by now: the
        // loaders open the scenario files by their bare names.
        dir_.write_lines("mapnum.txt", {"3"});
        // Scenarios 0 and 4 lie outside the three on offer: a step that fails
        // to wrap loads one of them and shows as the wrong scenario, instead
        // of ending the whole test run at a missing file.
        for (int n = 0; n <= 4; ++n) write_scenario(dir_, n);

        fake_reset();
        init_directions();
        kit_load_image_grid("data/graphics/geography.dat", TERRAIN_TILE_COUNT, 9, 2, 32, 32, terrain_tiles);
        kit_load_image_grid("data/graphics/unit.dat", UNIT_SPRITE_COUNT, 6, 3, 32, 32, unit_sprites);
        money_icon = kit_load_image("data/graphics/money.dat");
        for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) {
            sound_effects[i] = kit_load_sound(("data/se/se" + std::to_string(i) + ".dat").c_str(), 3, -1);
        }
        fake_clear_sounds();
        reset_units();
        map_count = 3;
        map_index = 0;
        // Whatever a test scripts, the screen ends by then at the latest.
        fake_close_at(5000);
    }

    static int clicks() {
        int n = 0;
        for (const FakeSound& s : fake_sounds()) {
            if (s.op == FakeSoundOp::play && s.handle == sound_effects[SE_CLICK]) ++n;
        }
        return n;
    }
    static int whistles() {
        int n = 0;
        for (const FakeSound& s : fake_sounds()) {
            if (s.op == FakeSoundOp::play_file && s.path == WHISTLE && s.value == 1) ++n;
        }
        return n;
    }
    // The scenario (1-based) whose units are on the board now, 0 if unclear.
    static int loaded_scenario() {
        if (!player_units[0].alive || player_units[0].y != 1) return 0;
        const int n = player_units[0].x;
        return board[n][0].terrain == TOWN_PLAYER && board[n][2].cpu_unit == 0 ? n : 0;
    }

    // One click, held for 10 ms from at_ms.
    static void click(int at_ms, int x, int y, int buttons) {
        fake_mouse_at(at_ms, x, y);
        fake_buttons_at(at_ms, buttons);
        fake_buttons_at(at_ms + 10, 0);
    }

    TempDir dir_;
};

// ---- the buttons -----------------------------------------------------------

enum class Outcome { none, next, previous, start };

struct BandCase {
    int x, y, buttons;
    Outcome outcome;
    friend void PrintTo(const BandCase& c, std::ostream* os) {
        *os << "button " << c.buttons << " at (" << c.x << "," << c.y << ")";
    }
};

class MapSelectBandTest : public MapSelectTest, public testing::WithParamInterface<BandCase> {};

TEST_P(MapSelectBandTest, ClickActsOnlyInsideItsBand) {
    const BandCase c = GetParam();
    map_index = 1;
    click(50, c.x, c.y, c.buttons);
    fake_close_at(150);

    const bool started = map_select_screen();

    EXPECT_EQ(started, c.outcome == Outcome::start);
    EXPECT_EQ(whistles(), c.outcome == Outcome::start ? 1 : 0);
    const int want_index = c.outcome == Outcome::next ? 2 : c.outcome == Outcome::previous ? 0 : 1;
    EXPECT_EQ(map_index, want_index);
    EXPECT_EQ(clicks(), c.outcome == Outcome::next || c.outcome == Outcome::previous ? 1 : 0);
    EXPECT_EQ(loaded_scenario(), want_index + 1);
}

constexpr int L = MOUSE_LEFT;
constexpr int R = MOUSE_RIGHT;

INSTANTIATE_TEST_SUITE_P(
    Edges, MapSelectBandTest,
    testing::Values(
        // The step band: everything right of the board above STEP_BAND_BOTTOM.
        BandCase{PANEL_LEFT + 1, STEP_BAND_BOTTOM - 1, L, Outcome::next}, BandCase{1023, 0, L, Outcome::next},
        BandCase{PANEL_LEFT, STEP_BAND_BOTTOM - 1, L, Outcome::none},
        BandCase{PANEL_LEFT + 1, STEP_BAND_BOTTOM, L, Outcome::none},
        BandCase{PANEL_LEFT + 1, STEP_BAND_BOTTOM - 1, R, Outcome::previous},
        BandCase{PANEL_LEFT, 100, R, Outcome::none},
        BandCase{PANEL_LEFT + 1, STEP_BAND_BOTTOM, R, Outcome::none},
        // The start band: START_BAND_TOP < y < START_BAND_BOTTOM, any x right of
        // the board, either button.
        BandCase{PANEL_LEFT + 1, START_BAND_TOP + 1, L, Outcome::start},
        BandCase{1023, START_BAND_BOTTOM - 1, L, Outcome::start},
        BandCase{PANEL_LEFT + 1, START_BAND_TOP + 1, R, Outcome::start},
        BandCase{900, START_BAND_BOTTOM - 1, R, Outcome::start},
        BandCase{PANEL_LEFT + 1, START_BAND_TOP, L, Outcome::none},
        BandCase{PANEL_LEFT + 1, START_BAND_BOTTOM, L, Outcome::none},
        BandCase{PANEL_LEFT, 296, L, Outcome::none}, BandCase{PANEL_LEFT, 296, R, Outcome::none},
        BandCase{900, START_BAND_BOTTOM, R, Outcome::none},
        // Between the bands, and on the board.
        BandCase{900, 200, L, Outcome::none}, BandCase{400, 100, L, Outcome::none}));

TEST_F(MapSelectTest, StartPlaysTheWhistleInTheBackgroundAndReturnsTrue) {
    click(50, 850, 296, L);
    EXPECT_TRUE(map_select_screen());
    ASSERT_FALSE(fake_sounds().empty());
    const FakeSound& last = fake_sounds().back();
    EXPECT_EQ(last.op, FakeSoundOp::play_file);
    EXPECT_EQ(last.path, WHISTLE);
    EXPECT_EQ(last.value, 1);
    EXPECT_EQ(loaded_scenario(), 1);
}

TEST_F(MapSelectTest, HeldLeftButtonStepsOncePerFrame) {
    fake_mouse_at(0, 900, 50);
    fake_buttons_at(50, L);
    fake_buttons_at(250, 0);  // seen by the frames at 100 and 200
    fake_close_at(350);
    EXPECT_FALSE(map_select_screen());
    EXPECT_EQ(map_index, 2);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(MapSelectTest, ATwentyMillisecondClickStepsOnceAtAnyPhaseOfTheFrame) {
    for (int at = 0; at < 100; at += 15) {
        SCOPED_TRACE(at);
        SetUp();
        fake_mouse_at(0, 900, 50);
        fake_buttons_at(100 + at, L);
        fake_buttons_at(120 + at, 0);
        fake_close_at(450);
        EXPECT_FALSE(map_select_screen());
        EXPECT_EQ(map_index, 1);
        EXPECT_EQ(clicks(), 1);
    }
}

TEST_F(MapSelectTest, TheClickThatClosedThePreviousScreenDoesNotStep) {
    // Taken into the last frame of the screen before, as the game-over
    // screen's closing click is.
    fake_mouse_at(0, 900, 50);
    fake_buttons_at(0, L);
    fake_buttons_at(5, 0);
    kit_present();
    fake_advance(10);
    kit_process_messages();
    ASSERT_EQ(kit_mouse_buttons(), L);
    fake_close_at(350);
    EXPECT_FALSE(map_select_screen());
    EXPECT_EQ(map_index, 0);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(MapSelectTest, AWindowClosedDuringTheQuestionEndsTheScreen) {
    fake_key_at(50, KEY_ESC, true);
    fake_answers({FAKE_ANSWER_CLOSE});
    EXPECT_FALSE(map_select_screen());
    EXPECT_EQ(fake_questions().size(), 1u);
    EXPECT_EQ(fake_present_count(), 2);
    EXPECT_EQ(whistles(), 0);
}

TEST_F(MapSelectTest, LeftClickAndForwardWheelInOneFrameAdvanceTwice) {
    click(50, 900, 50, L);
    fake_wheel_at(70, 1);
    fake_close_at(150);
    map_select_screen();
    EXPECT_EQ(map_index, 2);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(loaded_scenario(), 3);
}

TEST_F(MapSelectTest, LeftAndRightInOneFrameKeepTheIndexButReloadTwice) {
    map_index = 1;
    click(50, 900, 50, L | R);
    fake_close_at(150);
    map_select_screen();
    EXPECT_EQ(map_index, 1);
    EXPECT_EQ(clicks(), 2);
    // Had the step back not reloaded, scenario 3 would still be on the board.
    EXPECT_EQ(loaded_scenario(), 2);
}

// ---- the wheel and the wrap-around -----------------------------------------

struct WrapCase {
    int count;
    int index;
    int wheel;
    int index_after;
    friend void PrintTo(const WrapCase& c, std::ostream* os) {
        *os << "index " << c.index << " of " << c.count << ", wheel " << c.wheel;
    }
};

class MapSelectWrapTest : public MapSelectTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(MapSelectWrapTest, WheelStepWrapsAroundAndReloads) {
    const WrapCase c = GetParam();
    map_count = c.count;
    map_index = c.index;
    fake_wheel_at(50, c.wheel);
    fake_close_at(150);
    map_select_screen();
    EXPECT_EQ(map_index, c.index_after);
    EXPECT_EQ(clicks(), 1) << "even a step onto the same scenario clicks";
    EXPECT_EQ(loaded_scenario(), c.index_after + 1);
}

INSTANTIATE_TEST_SUITE_P(OneAndThreeScenarios, MapSelectWrapTest,
                         testing::Values(WrapCase{3, 2, +1, 0}, WrapCase{3, 0, -1, 2},
                                         WrapCase{3, 0, +1, 1}, WrapCase{3, 2, -3, 1},
                                         WrapCase{1, 0, +1, 0}, WrapCase{1, 0, -1, 0}));

TEST_F(MapSelectTest, RightClickAtTheFirstScenarioWrapsToTheLast) {
    click(50, 800, 10, R);
    fake_close_at(150);
    map_select_screen();
    EXPECT_EQ(map_index, 2);
    EXPECT_EQ(loaded_scenario(), 3);
}

TEST_F(MapSelectTest, WheelTurnedBeforeTheScreenOpensIsIgnored) {
    fake_wheel_at(300, 2);
    fake_wheel_at(1000, -1);
    fake_set_now(1000);
    fake_close_at(1150);
    map_select_screen();
    EXPECT_EQ(map_index, 0);
    EXPECT_EQ(clicks(), 0);
}

// ---- quitting --------------------------------------------------------------

TEST_F(MapSelectTest, EscAnsweredNoGoesOnAndAskedAgainThenYesQuits) {
    // Esc is still down when No is given: the question took it, and it counts
    // again only once pressed anew, in the next frame.
    fake_key_at(50, KEY_ESC, true);
    fake_key_at(150, KEY_ESC, false);
    fake_key_at(160, KEY_ESC, true);
    fake_answers({0, 1});
    EXPECT_FALSE(map_select_screen());
    const std::vector<FakeQuestion>& q = fake_questions();
    ASSERT_EQ(q.size(), 2u);
    for (const FakeQuestion& question : q) {
        EXPECT_EQ(question.text, "終了しますか？");
        EXPECT_EQ(question.caption, "システム");
    }
    // The No did not end the screen: a second frame was shown before the Yes.
    EXPECT_EQ(fake_present_count(), 2);
    EXPECT_EQ(whistles(), 0);
}

TEST_F(MapSelectTest, ClosingWindowReturnsFalseAtTheMessageCheckOfThatFrame) {
    fake_close_at(250);
    EXPECT_FALSE(map_select_screen());
    EXPECT_EQ(fake_present_count(), 3);  // frames at 0, 100 and 200
    EXPECT_TRUE(fake_questions().empty());
}

// ---- the picture -----------------------------------------------------------

TEST_F(MapSelectTest, FrameShowsThePreviewTheFileNamesAndTheStartBox) {
    kit_set_text_style(2);
    kit_set_text_size(30);
    map_index = 1;
    fake_wheel_at(150, 1);  // frame 2 shows scenario 3
    fake_close_at(250);
    map_select_screen();

    const std::vector<std::vector<FakeDraw>> frames = fake_frames();
    ASSERT_EQ(frames.size(), 3u);
    for (int f : {0, 2}) {
        SCOPED_TRACE(f);
        const int n = f == 0 ? 2 : 3;
        const std::vector<FakeDraw>& frame = frames[f];
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame.front().op, FakeOp::clear);

        int tiles = 0;
        bool player_unit = false, near_cpu = false, far_cpu = false;
        for (const FakeDraw& d : frame) {
            if (d.op != FakeOp::image) continue;
            const std::string p = fake_image_path(d.handle);
            if (p.rfind("data/graphics/geography.dat#", 0) == 0) ++tiles;
            if (p == "data/graphics/unit.dat#0" && d.x == 32 * n && d.y == 32) player_unit = true;
            if (p == "data/graphics/unit.dat#1" && d.x == 32 * n && d.y == 64) near_cpu = true;
            if (d.x == 640 && d.y == 640 && p.find("unit.dat") != std::string::npos) far_cpu = true;
        }
        EXPECT_EQ(tiles, BOARD_SIZE * BOARD_SIZE);
        EXPECT_TRUE(player_unit);
        EXPECT_TRUE(near_cpu);
        EXPECT_FALSE(far_cpu) << "the CPU unit out of sight shows in the preview";

        struct Want {
            int x, y;
            std::string text;
        };
        const Want wants[] = {
            {816, 144, "map" + std::to_string(n) + ".txt"},
            {816, 160, "unit" + std::to_string(n) + ".txt"},
            {816, 288, "ゲーム開始"},
        };
        for (const Want& w : wants) {
            bool found = false;
            for (const FakeDraw& d : frame) {
                if (d.op == FakeOp::text && d.text == w.text && d.x == w.x && d.y == w.y) {
                    found = true;
                    EXPECT_EQ(d.color, WHITE);
                    EXPECT_EQ(d.text_size, 16);
                    EXPECT_EQ(d.text_style, 0);
                }
            }
            EXPECT_TRUE(found) << w.text;
        }
        int boxes = 0;
        for (const FakeDraw& d : frame) {
            if (d.op != FakeOp::box) continue;
            ++boxes;
            EXPECT_EQ(d.x, 816);
            EXPECT_EQ(d.y, 288);
            EXPECT_EQ(d.x2, 902);
            EXPECT_EQ(d.y2, 304);
            EXPECT_EQ(d.color, BLUE);
            EXPECT_EQ(d.filled, 1);
        }
        EXPECT_EQ(boxes, 1);
        // The start label is written over the box, not under it.
        std::size_t box_at = 0, label_at = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (frame[i].op == FakeOp::box) box_at = i;
            if (frame[i].op == FakeOp::text && frame[i].text == "ゲーム開始") label_at = i;
        }
        EXPECT_LT(box_at, label_at);
    }
}

TEST_F(MapSelectTest, FramesArePacedAtOneHundredMilliseconds) {
    fake_close_at(450);
    map_select_screen();
    std::vector<int> presented_at;
    for (const FakeDraw& d : fake_draws()) {
        if (d.op == FakeOp::present) presented_at.push_back(d.at_ms);
    }
    EXPECT_EQ(presented_at, (std::vector<int>{0, 100, 200, 300, 400}));
}

}  // namespace

// ---- scenarios that cannot be loaded ---------------------------------------

namespace {

bool frame_has_text(const std::vector<FakeDraw>& frame, const std::string& text) {
    for (const FakeDraw& d : frame) {
        if (d.op == FakeOp::text && d.text == text) return true;
    }
    return false;
}

const char* const CANNOT_LOAD = "このシナリオは読み込めません";
const char* const DECIDED_AT_ONCE = "このシナリオは最初のターンで勝敗が決まります";

// Browsing onto a scenario whose file went missing or was replaced: the
// preview says which files and why, the screen stays usable, and starting
// that scenario is refused.
TEST_F(MapSelectTest, BrowsingOntoABrokenScenarioShowsWhyAndRefusesToStartIt) {
    std::filesystem::remove(dir_.path() / "map2.txt");
    std::filesystem::create_directory(dir_.path() / "map2.txt");
    click(50, 850, 10, L);    // on to scenario 2
    click(150, 850, 296, L);  // start: refused
    click(250, 850, 10, L);   // on to scenario 3
    fake_close_at(350);
    EXPECT_FALSE(map_select_screen());
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frame_has_text(frames[0], CANNOT_LOAD));
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(frame_has_text(frames[k], CANNOT_LOAD));
        EXPECT_TRUE(frame_has_text(frames[k], "map2.txt is a folder, not a file"));
        EXPECT_TRUE(frame_has_text(frames[k], "map2.txt"));
        EXPECT_TRUE(frame_has_text(frames[k], "unit2.txt"));
        // The void board left behind has no towns, but that is not the news.
        EXPECT_FALSE(frame_has_text(frames[k], DECIDED_AT_ONCE));
    }
    EXPECT_FALSE(frame_has_text(frames[3], CANNOT_LOAD));
    EXPECT_EQ(whistles(), 0);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(map_index, 2);
    EXPECT_EQ(loaded_scenario(), 3);
}

// A count beyond the files present: browsing back from scenario 1 wraps onto
// a scenario with no files at all, which is shown as such and does not end
// the game; browsing on comes back to scenario 1.
TEST_F(MapSelectTest, BrowsingBackFromTheFirstOntoMissingFilesGoesOn) {
    map_count = 7;
    click(50, 850, 10, R);
    click(150, 850, 10, L);
    fake_close_at(250);
    EXPECT_FALSE(map_select_screen());
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frame_has_text(frames[1], "map7.txt does not exist"));
    EXPECT_TRUE(frame_has_text(frames[1], "unit7.txt does not exist"));
    EXPECT_FALSE(frame_has_text(frames[2], CANNOT_LOAD));
    EXPECT_EQ(map_index, 0);
    EXPECT_EQ(loaded_scenario(), 1);
}

// ---- scenarios decided at the first check ---------------------------------

const KitColor BLACK = 0x000000;
const KitColor ORANGE = 0xFFA000;
const char* const NO_PLAYER_TOWN = "no player town ('7'): the battle is lost on the first turn";
const char* const NO_CPU_TOWN = "no CPU town ('8'): the battle is won on the first turn";

// Half-width cells a text takes on the kit's fixed pitch: every character of
// our texts outside ASCII takes a full one.
int half_widths(const std::string& text) {
    int n = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) n += 1;
        else if ((b & 0xC0) != 0x80) n += 2;
    }
    return n;
}

struct FirstTurnCase {
    const char* what;
    bool player_town, cpu_town;
    bool empty_map;  // an empty map file reads as all void
    std::vector<std::string> reasons;
    friend void PrintTo(const FirstTurnCase& c, std::ostream* os) { *os << c.what; }
};

class MapSelectFirstTurnTest : public MapSelectTest, public testing::WithParamInterface<FirstTurnCase> {};

// Browsing onto a scenario that loads but has a side without towns: the
// preview says so in the broken scenarios' box, in the loader's words, and
// the start button still starts it.
TEST_P(MapSelectFirstTurnTest, WarnsInTheNoteBoxAndStillStarts) {
    const FirstTurnCase c = GetParam();
    write_scenario(dir_, 2, c.player_town, c.cpu_town);
    if (c.empty_map) dir_.write("map2.txt", "");
    click(50, 850, 10, L);    // on to scenario 2
    click(150, 850, 296, L);  // start
    EXPECT_TRUE(map_select_screen());
    EXPECT_EQ(whistles(), 1);
    EXPECT_EQ(map_index, 1);
    EXPECT_TRUE(player_units[0].alive && player_units[0].x == 2 && player_units[0].y == 1)
        << "the units of scenario 2 are not the ones started";

    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 2u);  // the start ends the screen before frame 2 is drawn
    // Scenario 1 holds both towns: only the start box, and no note.
    int boxes = 0;
    for (const FakeDraw& d : frames[0]) boxes += d.op == FakeOp::box ? 1 : 0;
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(frame_has_text(frames[0], DECIDED_AT_ONCE));

    const std::vector<FakeDraw>& frame = frames[1];
    EXPECT_FALSE(frame_has_text(frame, CANNOT_LOAD));
    const int line = BROKEN_LINE_PIXELS;
    const int bottom = BROKEN_TOP + (2 + static_cast<int>(c.reasons.size())) * line;
    int box_at = -1, heading_at = -1;
    std::vector<std::string> reasons;
    for (int i = 0; i < static_cast<int>(frame.size()); ++i) {
        const FakeDraw& d = frame[i];
        if (d.op == FakeOp::box && d.color == BLACK) {
            EXPECT_EQ(box_at, -1) << "a second note box";
            box_at = i;
            EXPECT_EQ(d.x, BROKEN_LEFT);
            EXPECT_EQ(d.y, BROKEN_TOP);
            EXPECT_EQ(d.x2, BROKEN_RIGHT);
            EXPECT_EQ(d.y2, bottom);
            EXPECT_EQ(d.filled, 1);
        }
        if (d.op != FakeOp::text || d.y < BROKEN_TOP || d.y >= bottom || d.x >= BROKEN_RIGHT) continue;
        SCOPED_TRACE(d.text);
        EXPECT_EQ(d.x, BROKEN_LEFT + line);
        EXPECT_EQ(d.text_size, 16);
        EXPECT_LE(d.x + half_widths(d.text) * line / 2, BROKEN_RIGHT - line) << "runs past the box";
        if (d.text == DECIDED_AT_ONCE) {
            EXPECT_EQ(heading_at, -1) << "a second heading";
            heading_at = i;
            EXPECT_EQ(d.y, BROKEN_TOP + line / 2);
            EXPECT_EQ(d.color, ORANGE);
        } else {
            EXPECT_EQ(d.y, BROKEN_TOP + line / 2 + (1 + static_cast<int>(reasons.size())) * line);
            EXPECT_EQ(d.color, WHITE);
            reasons.push_back(d.text);
        }
    }
    EXPECT_GE(box_at, 0);
    EXPECT_GT(heading_at, box_at) << "the heading is hidden under the box";
    EXPECT_EQ(reasons, c.reasons);
}

INSTANTIATE_TEST_SUITE_P(
    SidesWithoutTowns, MapSelectFirstTurnTest,
    testing::Values(FirstTurnCase{"no player town", false, true, false, {NO_PLAYER_TOWN}},
                    FirstTurnCase{"no CPU town", true, false, false, {NO_CPU_TOWN}},
                    FirstTurnCase{"neither town", false, false, false, {NO_PLAYER_TOWN, NO_CPU_TOWN}},
                    FirstTurnCase{"an empty map file", true, true, true, {NO_PLAYER_TOWN, NO_CPU_TOWN}}));

// In English: a scenario that plays, one that cannot be loaded and one
// decided on its first turn, every text inside its box and none Japanese.
TEST_F(MapSelectTest, EnglishTextsFitTheirBoxes) {
    const english_layout::EnglishTexts english;
    ASSERT_TRUE(english.ok);
    std::filesystem::remove(dir_.path() / "map2.txt");
    std::filesystem::create_directory(dir_.path() / "map2.txt");
    write_scenario(dir_, 3, true, false);
    click(50, 850, 10, L);   // on to scenario 2, broken
    click(150, 850, 10, L);  // on to scenario 3, decided at once
    fake_close_at(250);
    map_select_screen();
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<std::string> shown = {"Start game", "This scenario cannot be loaded",
                                            "This scenario is decided on its first turn"};
    for (std::size_t k = 0; k < frames.size(); ++k) {
        english_layout::check_frame(frames[k], "map selection frame " + std::to_string(k));
        EXPECT_TRUE(frame_has_text(frames[k], shown[0])) << k;
        if (k > 0) {
            EXPECT_TRUE(frame_has_text(frames[k], shown[k])) << k;
        }
    }
}

// The quit question asks in English too; Yes still quits.
TEST_F(MapSelectTest, EnglishQuestionAsksToQuit) {
    const english_layout::EnglishTexts english;
    ASSERT_TRUE(english.ok);
    fake_key_at(50, KEY_ESC, true);
    fake_answers({1});
    EXPECT_FALSE(map_select_screen());
    const std::vector<FakeQuestion>& q = fake_questions();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].text, "Quit the game?");
    EXPECT_EQ(q[0].caption, "System");
}

}  // namespace

namespace {

// Right and left (the keypad's, the pad's and its stick's too) browse,
// held they repeat; Enter, Z, A or Start start the scenario shown; the
// pad's Back asks to quit as Esc does.
TEST_F(MapSelectTest, KeysAndThePadBrowseAndStart) {
    struct Case {
        const char* what;
        std::vector<Tap> taps;
        int held_right_ms;
        bool started;
        int scenario;
    };
    const Case cases[] = {
        {"right, enter", {{0xCD, false}, {KEY_ENTER, false}}, 0, true, 2},
        {"left wraps round, z", {{0xCB, false}, {44, false}}, 0, true, 3},
        {"the pad: right, right, left, a", {{PAD_RIGHT, true}, {PAD_STICK_RIGHT, true}, {PAD_LEFT, true}, {PAD_A, true}},
         0, true, 2},
        {"the pad's start", {{PAD_START, true}}, 0, true, 1},
        {"held right repeats", {}, 700, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        script_taps(c.taps, 150, 300);
        if (c.held_right_ms > 0) {
            // Down for 700 ms: a step at once, then the repeat from 300 ms
            // on, one a frame: 1 + 4 steps round three scenarios, the third.
            fake_key_at(150, 0xCD, true);
            fake_key_at(150 + c.held_right_ms, 0xCD, false);
            fake_close_at(1500);
        }
        EXPECT_EQ(map_select_screen(), c.started);
        EXPECT_EQ(loaded_scenario(), c.scenario);
    }
}

TEST_F(MapSelectTest, ThePadsBackAsksToQuit) {
    fake_answers({1});
    fake_pad_at(150, PAD_BACK, true);
    fake_pad_at(160, PAD_BACK, false);
    EXPECT_FALSE(map_select_screen());
    ASSERT_EQ(fake_questions().size(), 1u);
    EXPECT_LT(kit_now_ms(), 1000);
}

}  // namespace

namespace {

// H opens the help over the preview; the Enter that closes it, held a
// while, does not go on to start the battle.
TEST_F(MapSelectTest, HelpOpensOverThePreviewAndItsClosingKeyStartsNothing) {
    script_taps({{KEY_H, false}}, 150, 0);
    fake_key_at(1000, KEY_ENTER, true);
    fake_key_at(1300, KEY_ENTER, false);
    fake_close_at(2000);
    EXPECT_FALSE(map_select_screen());
    int help_frames = 0;
    for (const auto& f : fake_frames()) {
        for (const FakeDraw& d : f) help_frames += d.op == FakeOp::text && d.text == "操作とルール" ? 1 : 0;
    }
    EXPECT_GE(help_frames, 10);
    EXPECT_EQ(whistles(), 0);
    EXPECT_EQ(loaded_scenario(), 1);
}

}  // namespace

// ---- a scenario's own name and description ---------------------------------

namespace {

const KitColor YELLOW = 0xFFFF00;

std::vector<FakeDraw> texts_of(const std::vector<FakeDraw>& frame) {
    std::vector<FakeDraw> out;
    for (const FakeDraw& d : frame) {
        if (d.op == FakeOp::text) out.push_back(d);
    }
    return out;
}

// Scenario 3 is scenario 2's two files under its own number, without a
// names file: what the names file adds is all that tells the two frames
// apart, and without one the frame is the panel as it always was.
TEST_F(MapSelectTest, ANamesFileAddsTheNameAndDescriptionAndNothingElse) {
    std::filesystem::copy_file(dir_.path() / "map2.txt", dir_.path() / "map3.txt",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(dir_.path() / "unit2.txt", dir_.path() / "unit3.txt",
                               std::filesystem::copy_options::overwrite_existing);
    // Twenty-one full-width characters wrap into lines of twelve and nine;
    // the English line is another language's and not shown.
    dir_.write("names2.txt", "ja.name=川の戦い\r\nja.about=泥の大河が戦場を二つに分ける。浅瀬は三か所\r\n"
                             "en.name=River\r\n");
    map_index = 1;
    click(50, 850, 10, L);  // on to scenario 3
    fake_close_at(150);
    map_select_screen();
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<FakeDraw> named = texts_of(frames[0]);
    const std::vector<FakeDraw> plain = texts_of(frames[1]);

    struct Want {
        int y;
        const char* text;
        KitColor color;
    };
    const Want added[] = {
        {SCENARIO_TITLE_Y, "川の戦い", YELLOW},
        {SCENARIO_ABOUT_Y, "泥の大河が戦場を二つに分", WHITE},
        {SCENARIO_ABOUT_Y + SCENARIO_ABOUT_LINE_PIXELS, "ける。浅瀬は三か所", WHITE},
    };
    // The added lines are the ones above the file names; the rest is the
    // plain frame's, line for line.
    std::vector<FakeDraw> above;
    std::vector<FakeDraw> rest;
    for (const FakeDraw& d : named) (d.x == SCENARIO_TEXT_X && d.y < SCENARIO_MAP_NAME_Y ? above : rest).push_back(d);
    ASSERT_EQ(above.size(), std::size(added));
    for (std::size_t i = 0; i < std::size(added); ++i) {
        SCOPED_TRACE(added[i].text);
        EXPECT_EQ(above[i].text, added[i].text);
        EXPECT_EQ(above[i].y, added[i].y);
        EXPECT_EQ(above[i].color, added[i].color);
        EXPECT_EQ(above[i].text_size, 16);
    }
    ASSERT_EQ(rest.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const FakeDraw& a = rest[i];
        const FakeDraw& b = plain[i];
        std::string text = a.text;
        if (text == "map2.txt") text = "map3.txt";
        if (text == "unit2.txt") text = "unit3.txt";
        EXPECT_EQ(text, b.text);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.color, b.color);
    }
    // And nothing of it is drawn elsewhere: the other draws are alike too.
    EXPECT_EQ(frames[0].size() - std::size(added), frames[1].size());
}

// A description longer than the panel's lines is cut at the last line; a
// broken names file (nothing usable in it) leaves the panel as it was.
TEST_F(MapSelectTest, ALongDescriptionStopsAtThePanelsLinesAndABrokenFileShowsNothing) {
    std::string about;
    for (int i = 0; i < 30; ++i) about += "word ";
    dir_.write("names1.txt", "en.about=" + about + "\r\n");
    dir_.write("names2.txt", std::string("ja.name=\x1b[2J\r\n\xff\xfe\r\n") + std::string(100, '\0'));
    click(50, 850, 10, L);  // on to scenario 2
    fake_close_at(150);
    map_select_screen();
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 2u);
    int lines = 0;
    for (const FakeDraw& d : texts_of(frames[0])) {
        if (d.x != SCENARIO_TEXT_X || d.y < SCENARIO_ABOUT_Y || d.y >= SCENARIO_MAP_NAME_Y) continue;
        ++lines;
        EXPECT_LE(kit_text_columns(d.text.c_str()), SCENARIO_TEXT_COLUMNS) << d.text;
        EXPECT_EQ(d.text.rfind("word", 0), 0u) << d.text;
    }
    EXPECT_EQ(lines, SCENARIO_ABOUT_LINES);
    for (const FakeDraw& d : texts_of(frames[1])) {
        if (d.x >= PANEL_LEFT) {
            EXPECT_GE(d.y, SCENARIO_MAP_NAME_Y) << d.text;
        }
    }
}

// In English the English words show, every text inside its box; a
// scenario with Japanese words only shows those, its author's.
TEST_F(MapSelectTest, EnglishShowsTheEnglishWordsElseTheOnesThereAre) {
    const english_layout::EnglishTexts english;
    ASSERT_TRUE(english.ok);
    ASSERT_STREQ(kit_text_language(), "en");
    dir_.write("names1.txt", "ja.name=平原\r\nen.name=Open Field\r\nen.about=A first battle on a wide meadow: "
                             "your 9 units against 4, with 4 neutral towns to take.\r\n");
    dir_.write("names2.txt", "ja.name=浅瀬の川\r\n");
    click(50, 850, 10, L);
    fake_close_at(150);
    map_select_screen();
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 2u);
    english_layout::check_frame(frames[0], "map selection with English names");
    EXPECT_TRUE(frame_has_text(frames[0], "Open Field"));
    EXPECT_TRUE(frame_has_text(frames[0], "A first battle on a wide"));
    EXPECT_TRUE(frame_has_text(frames[1], "浅瀬の川"));
}

// A player's own scenario carries its names in its folder.
TEST_F(MapSelectTest, APlayersScenarioShowsTheNamesInItsFolder) {
    ScenarioGrid grid{};
    std::memset(grid.terrain, TERRAIN_OPEN, sizeof grid.terrain);
    grid.terrain[0][0] = TOWN_PLAYER;
    grid.terrain[23][23] = TOWN_CPU;
    ScenarioNames names{};
    std::snprintf(names.name[0], sizeof names.name[0], "%s", "わたしの戦場");
    ASSERT_TRUE(save_player_scenario("names-test", grid));
    ASSERT_TRUE(save_player_scenario_names("names-test", names));
    char folder[SCENARIO_PATH_BYTES];
    ASSERT_TRUE(player_scenario_folder(folder, sizeof folder));
    find_player_scenarios();
    for (int i = 0; i < player_scenario_count; ++i) {
        if (std::strcmp(player_scenario_names[i], "names-test") == 0) map_index = map_count + i;
    }
    ASSERT_GE(map_index, map_count);
    fake_close_at(50);
    map_select_screen();
    std::filesystem::remove_all(std::string(folder) + "/names-test");
    const auto frames = fake_frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frame_has_text(frames[0], "わたしの戦場"));
    EXPECT_TRUE(frame_has_text(frames[0], "names-test"));
}

}  // namespace
