// The scenario editor driven through the kit's test double: scripted frames
// of pointer, buttons and keys, a save, and the saved files loaded back by
// the game's own loaders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/screens.h"
#include "game/scenario.h"
#include "game/scenario_files.h"
#include "game/scenario_names.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "view/assets.h"
#include "view/layout.h"
#include "tests/english_layout.h"
#include "tests/temp_dir.h"

namespace {

constexpr int CTRL = 29;
constexpr int SHIFT = 42;
constexpr int KEY_Z = 44;
constexpr int KEY_Y = 21;
constexpr int KEY_S = 31;
constexpr int KEY_F = 33;
constexpr int KEY_P = 25;
constexpr int KEY_Q = 16;
constexpr int KEY_D = 32;
int digit_key(int d) { return d == 0 ? 11 : 1 + d; }

// One frame's input: where the pointer is, the buttons and keys held.
struct Frame {
    int x = 900;
    int y = 700;
    int buttons = 0;
    std::vector<int> keys;
    std::string typed;  // text typed in this frame
    std::vector<int> pads = {};  // the gamepad's buttons held
    bool close = false;  // the window's close button clicked in this frame
    // Where the pointer goes a moment after this frame's press, before the
    // frame reads it (-1: it stays).
    int then_x = -1;
    int then_y = -1;
};

int at(int cell) { return cell * CELL_PIXELS + CELL_PIXELS / 2; }

// A script is built a step at a time; each step is one or more frames.
struct Script {
    std::vector<Frame> frames;
    Script& key(int k) {
        frames.push_back({900, 700, 0, {k}, ""});
        frames.push_back({});
        return *this;
    }
    Script& ctrl(int k, bool shift = false) {
        Frame f{900, 700, 0, {CTRL, k}, ""};
        if (shift) f.keys.push_back(SHIFT);
        frames.push_back(f);
        frames.push_back({});
        return *this;
    }
    // Keys held together for one frame, then let go.
    Script& keys(std::vector<int> held) {
        Frame f;
        f.keys = std::move(held);
        frames.push_back(f);
        frames.push_back({});
        return *this;
    }
    // Keys and pad buttons held for one frame, and none after it unless
    // the next step holds them again.
    Script& hold(std::vector<int> held_keys, std::vector<int> held_pads = {}) {
        Frame f;
        f.keys = std::move(held_keys);
        f.pads = std::move(held_pads);
        frames.push_back(f);
        return *this;
    }
    Script& pad(int button) {
        hold({}, {button});
        frames.push_back({});
        return *this;
    }
    // The window's close button, then a frame of nothing.
    Script& close() {
        Frame f;
        f.close = true;
        frames.push_back(f);
        frames.push_back({});
        return *this;
    }
    Script& type(const std::string& text) {
        Frame f;
        f.typed = text;
        frames.push_back(f);
        return *this;
    }
    Script& click(int cx, int cy, int button = MOUSE_LEFT) {
        frames.push_back({at(cx), at(cy), button, {}, ""});
        frames.push_back({at(cx), at(cy), 0, {}, ""});
        return *this;
    }
    Script& click_pixel(int px, int py) {
        frames.push_back({px, py, MOUSE_LEFT, {}, ""});
        frames.push_back({px, py, 0, {}, ""});
        return *this;
    }
    // Pressed on one cell (or pixel) and moved on to another before the
    // frame reads it, held through the cells given after, then let go.
    Script& press_moving(int px, int py, std::vector<std::pair<int, int>> cells, int button = MOUSE_LEFT) {
        Frame f{px, py, button, {}, ""};
        f.then_x = at(cells.front().first);
        f.then_y = at(cells.front().second);
        frames.push_back(f);
        for (std::size_t i = 1; i < cells.size(); ++i) frames.push_back({at(cells[i].first), at(cells[i].second), button, {}, ""});
        frames.push_back({at(cells.back().first), at(cells.back().second), 0, {}, ""});
        return *this;
    }
    // Held from the first cell through each cell given, one frame per cell:
    // the pointer jumps between frames as a quick hand moves it.
    Script& drag(std::vector<std::pair<int, int>> cells, int button = MOUSE_LEFT) {
        for (const auto& c : cells) frames.push_back({at(c.first), at(c.second), button, {}, ""});
        frames.push_back({at(cells.back().first), at(cells.back().second), 0, {}, ""});
        return *this;
    }
};

ScenarioGrid meadow() {
    ScenarioGrid g{};
    std::memset(g.terrain, TERRAIN_OPEN, sizeof g.terrain);
    return g;
}

// Shipped scenarios 1..count in the working folder: open ground with a town
// of each side in opposite corners, and no units.
void write_shipped(const TempDir& dir, int count) {
    dir.write_lines("mapnum.txt", {std::to_string(count)});
    for (int n = 1; n <= count; ++n) {
        std::vector<std::string> terrain(BOARD_SIZE, std::string(BOARD_SIZE, '1'));
        terrain[0][0] = '7';
        terrain[23][23] = '8';
        dir.write_lines("map" + std::to_string(n) + ".txt", terrain);
        dir.write_lines("unit" + std::to_string(n) + ".txt", std::vector<std::string>(BOARD_SIZE, std::string(BOARD_SIZE, '0')));
    }
    map_count = count;
}

// A meadow a battle can be tried on: a town and a unit for each side.
ScenarioGrid battle_ready() {
    ScenarioGrid g = meadow();
    g.terrain[0][0] = TOWN_PLAYER;
    g.terrain[23][23] = TOWN_CPU;
    g.units[1][1] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0));
    g.units[22][22] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 0));
    return g;
}

struct EditCase {
    const char* name;
    std::function<void(Script&)> script;
    std::function<void(ScenarioGrid&)> expect;  // applied to the meadow
};

std::vector<EditCase> edit_cases() {
    return {
        {"paint_one_cell", [](Script& s) { s.key(digit_key(5)).click(3, 4); },
         [](ScenarioGrid& g) { g.terrain[3][4] = TERRAIN_BLOCKED; }},
        {"quick_drag_leaves_no_gap",
         [](Script& s) { s.key(digit_key(2)).drag({{0, 0}, {10, 0}, {10, 9}}); },
         [](ScenarioGrid& g) {
             for (int x = 0; x <= 10; ++x) g.terrain[x][0] = TERRAIN_COVER_A;
             for (int y = 0; y <= 9; ++y) g.terrain[10][y] = TERRAIN_COVER_A;
         }},
        {"diagonal_drag",
         [](Script& s) { s.key(digit_key(4)).drag({{2, 2}, {8, 8}}); },
         [](ScenarioGrid& g) {
             for (int i = 2; i <= 8; ++i) g.terrain[i][i] = TERRAIN_EXPOSED;
         }},
        {"fill_stops_at_a_wall",
         [](Script& s) {
             s.key(digit_key(5)).drag({{5, 0}, {5, 23}});
             s.key(digit_key(3)).key(KEY_F).click(0, 12).key(KEY_P).click(20, 20);
         },
         [](ScenarioGrid& g) {
             for (int y = 0; y < BOARD_SIZE; ++y) {
                 for (int x = 0; x < 5; ++x) g.terrain[x][y] = TERRAIN_COVER_B;
                 g.terrain[5][y] = TERRAIN_BLOCKED;
             }
             g.terrain[20][20] = TERRAIN_COVER_B;
         }},
        {"void_and_towns",
         [](Script& s) { s.key(digit_key(0)).click(9, 9).key(digit_key(7)).click(0, 0).key(digit_key(8)).click(23, 23); },
         [](ScenarioGrid& g) {
             g.terrain[9][9] = TERRAIN_VOID;
             g.terrain[0][0] = TOWN_PLAYER;
             g.terrain[23][23] = TOWN_CPU;
         }},
        {"place_and_remove_units",
         [](Script& s) {
             s.key(KEY_Q).click(2, 2).click(3, 2).key(KEY_D).click(20, 20).drag({{10, 15}, {13, 15}});
             s.click(3, 2, MOUSE_RIGHT).drag({{11, 15}, {12, 15}}, MOUSE_RIGHT);
         },
         [](ScenarioGrid& g) {
             g.units[2][2] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0));
             g.units[20][20] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 2));
             g.units[10][15] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 2));
             g.units[13][15] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 2));
         }},
        {"palette_clicks_choose",
         [](Script& s) {
             // The second row's second swatch is code 6; the CPU row's first is type 0.
             s.click_pixel(EDITOR_SWATCH_LEFT + EDITOR_SWATCH_STEP + 4, EDITOR_TERRAIN_ROW_Y + EDITOR_ROW_STEP + 4)
                 .click(4, 4)
                 .click_pixel(EDITOR_SWATCH_LEFT + 4, EDITOR_CPU_ROW_Y + 4)
                 .click(4, 5);
         },
         [](ScenarioGrid& g) {
             g.terrain[4][4] = TOWN_NEUTRAL;
             g.units[4][5] = static_cast<std::int8_t>(unit_code(SIDE_CPU, 0));
         }},
        {"right_picks_terrain",
         [](Script& s) { s.key(digit_key(4)).click(1, 1).key(digit_key(1)).click(1, 1, MOUSE_RIGHT).click(2, 2); },
         [](ScenarioGrid& g) {
             g.terrain[1][1] = TERRAIN_EXPOSED;
             g.terrain[2][2] = TERRAIN_EXPOSED;
         }},
        {"undo_drag_whole_redo",
         [](Script& s) {
             s.key(digit_key(2)).click(0, 0).drag({{0, 5}, {6, 5}}).click(0, 10);
             s.ctrl(KEY_Z).ctrl(KEY_Z).ctrl(KEY_Y).ctrl(KEY_Z).ctrl(KEY_Z, true);
             s.ctrl(KEY_Z).ctrl(KEY_Z).ctrl(KEY_Z).ctrl(KEY_Z);  // more undos than steps do nothing
             s.ctrl(KEY_Y).ctrl(KEY_Y);
         },
         [](ScenarioGrid& g) {
             g.terrain[0][0] = TERRAIN_COVER_A;
             for (int x = 0; x <= 6; ++x) g.terrain[x][5] = TERRAIN_COVER_A;
         }},
        {"press_drag",
         [](Script& s) { s.key(digit_key(2)).press_moving(at(3), at(3), {{8, 3}, {8, 6}}); },
         [](ScenarioGrid& g) {
             for (int x = 3; x <= 8; ++x) g.terrain[x][3] = TERRAIN_COVER_A;
             for (int y = 3; y <= 6; ++y) g.terrain[8][y] = TERRAIN_COVER_A;
         }},
        {"press_right_drag",
         [](Script& s) {
             s.key(KEY_Q).drag({{2, 9}, {6, 9}});
             s.press_moving(at(2), at(9), {{5, 9}}, MOUSE_RIGHT);
         },
         [](ScenarioGrid& g) { g.units[6][9] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0)); }},
        {"press_off_board",
         [](Script& s) {
             s.key(digit_key(6)).frames.push_back({at(23), at(0), MOUSE_LEFT, {}, "", {}, false, 900, 400});
             s.frames.push_back({});
         },
         [](ScenarioGrid& g) { g.terrain[23][0] = TOWN_NEUTRAL; }},
        {"press_fill",
         [](Script& s) {
             s.key(digit_key(5)).drag({{12, 0}, {12, 23}});
             s.key(digit_key(4)).key(KEY_F).press_moving(at(2), at(2), {{20, 2}});
         },
         [](ScenarioGrid& g) {
             for (int y = 0; y < BOARD_SIZE; ++y) {
                 for (int x = 0; x < 12; ++x) g.terrain[x][y] = TERRAIN_EXPOSED;
                 g.terrain[12][y] = TERRAIN_BLOCKED;
             }
         }},
        {"press_palette",
         [](Script& s) {
             // Code 4's swatch (the first row's fifth), then on over the board.
             s.press_moving(EDITOR_SWATCH_LEFT + 4 * EDITOR_SWATCH_STEP + 4, EDITOR_TERRAIN_ROW_Y + 4, {{5, 5}, {6, 5}});
             s.click(9, 9);
         },
         [](ScenarioGrid& g) { g.terrain[9][9] = TERRAIN_EXPOSED; }},
        {"new_step_drops_redo",
         [](Script& s) { s.key(digit_key(2)).click(0, 0).ctrl(KEY_Z).click(1, 1).ctrl(KEY_Y); },
         [](ScenarioGrid& g) { g.terrain[1][1] = TERRAIN_COVER_A; }},
    };
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_reset();
        init_directions();
        scenario_report_to_stderr = false;
        kit_load_image_grid("data/graphics/geography.dat", TERRAIN_TILE_COUNT, 9, 2, 32, 32, terrain_tiles);
        kit_load_image_grid("data/graphics/unit.dat", UNIT_SPRITE_COUNT, 6, 3, 32, 32, unit_sprites);
    }
    // The scratch data folder is the whole run's: what a test saved must not
    // show in another's map selection.
    void TearDown() override {
        scenario_report_to_stderr = true;
        std::filesystem::remove_all(std::filesystem::path(folder_of("x")).parent_path());
        for (const char* part : {"map", "unit", "name", "names"}) std::filesystem::remove(draft(part));
    }

    // Plays the frames, one a presented frame, then Ctrl+S and Esc.
    bool run(const char* name, Script script, const ScenarioGrid* start = nullptr) {
        script.ctrl(KEY_S);
        script.key(1);
        play(script);
        fake_quit_at(kit_now_ms() + 1000000);
        const bool left = editor_screen(name, start);
        fake_on_present({});
        return left;
    }

    // From the next present on, one frame of the script a presented frame.
    // Keys still held from an earlier run are let go first.
    void play(const Script& script) {
        for (int k : held_keys_) fake_key_at(kit_now_ms() + 1, k, false);
        fake_buttons_at(kit_now_ms() + 1, 0);
        frames_ = script.frames;
        next_ = 0;
        held_keys_.clear();
        fake_on_present([this] {
            if (next_ >= frames_.size()) return;
            const Frame& f = frames_[next_++];
            const int t = kit_now_ms() + 1;
            fake_mouse_at(t, f.x, f.y);
            fake_buttons_at(t, f.buttons);
            for (int k : held_keys_) fake_key_at(t, k, false);
            for (int k : f.keys) fake_key_at(t, k, true);
            for (int b : held_pads_) fake_pad_at(t, b, false);
            for (int b : f.pads) fake_pad_at(t, b, true);
            if (!f.typed.empty()) fake_type_at(t, f.typed);
            if (f.close) fake_close_at(t);
            if (f.then_x >= 0) fake_mouse_at(t + 2, f.then_x, f.then_y);
            held_keys_ = f.keys;
            held_pads_ = f.pads;
        });
    }

    static std::string folder_of(const char* name) {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/zorvane2/scenarios/" + name;
    }

    static std::string draft(const char* part) {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/zorvane2/editor-draft-" + part + ".txt";
    }

    static ScenarioGrid load_back(const char* name) {
        ScenarioGrid g;
        EXPECT_TRUE(load_scenario_grid((folder_of(name) + "/map.txt").c_str(), (folder_of(name) + "/unit.txt").c_str(), g));
        return g;
    }

    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    std::vector<int> held_keys_;
    std::vector<int> held_pads_;
};

void expect_same(const ScenarioGrid& want, const ScenarioGrid& got) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            EXPECT_EQ(got.terrain[x][y], want.terrain[x][y]) << "terrain at " << x << "," << y;
            EXPECT_EQ(got.units[x][y], want.units[x][y]) << "unit at " << x << "," << y;
        }
    }
}

TEST_F(EditorTest, EditScriptsSaveExactlyTheBoardAndUnitsTheyMade) {
    for (const EditCase& c : edit_cases()) {
        SCOPED_TRACE(c.name);
        Script s;
        c.script(s);
        ASSERT_TRUE(run(c.name, s));
        EXPECT_FALSE(editor.changed);
        ScenarioGrid want = meadow();
        c.expect(want);
        expect_same(want, load_back(c.name));
        std::ifstream in(folder_of(c.name) + "/map.txt", std::ios::binary | std::ios::ate);
        EXPECT_EQ(static_cast<int>(in.tellg()), SCENARIO_FILE_BYTES);
    }
}

// The keyboard and the gamepad stand in for the mouse on the board: the
// arrows move the board cursor from the pointer's cell, Space held paints on
// the way, X takes a unit off; the pad's shoulders step through the palette,
// A paints, Start saves, Back leaves.
TEST_F(EditorTest, KeyboardAndGamepadPaintWithoutTheMouse) {
    const int SPACE = 57;
    const int RIGHT = 0xCD;
    const int DOWN = 0xD0;
    const int KEY_X = 45;
    Script s;
    // The pointer passes over (2, 2) and on to the panel, where it rests.
    s.frames.push_back({at(2), at(2), 0, {}, ""});
    s.key(digit_key(2)).key(DOWN);                  // the cursor shows on (2, 2)
    s.key(DOWN);                                    // (2, 3)
    s.hold({SPACE}).hold({SPACE, RIGHT}).hold({SPACE}).hold({SPACE, RIGHT}).hold({SPACE});
    s.frames.push_back({});
    s.key(KEY_Q).key(DOWN).key(SPACE);              // a player unit on (4, 4)
    s.key(KEY_X);                                   // and off again
    s.key(KEY_Q).key(SPACE);
    // The pad: from the player's first type, two steps on is its third,
    // then back one: the second. A places it one cell right.
    s.pad(PAD_RIGHT_SHOULDER).pad(PAD_RIGHT_SHOULDER).pad(PAD_LEFT_SHOULDER);
    s.pad(PAD_RIGHT).pad(PAD_A);
    s.pad(PAD_START).pad(PAD_BACK);
    play(s);
    fake_quit_at(kit_now_ms() + 100000);
    ASSERT_TRUE(editor_screen("keys_only", nullptr));
    fake_on_present({});
    ScenarioGrid want = meadow();
    for (int x = 2; x <= 4; ++x) want.terrain[x][3] = TERRAIN_COVER_A;
    want.units[4][4] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0));
    want.units[5][4] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 1));
    expect_same(want, load_back("keys_only"));
}

// Undo reaches back over more than 200 steps.
TEST_F(EditorTest, UndoGoesBackTwoHundredAndFiveSteps) {
    Script s;
    s.key(digit_key(2));
    for (int i = 0; i < 210; ++i) s.click(i % 24, i / 24);
    for (int i = 0; i < 205; ++i) s.ctrl(KEY_Z);
    ASSERT_TRUE(run("long_undo", s));
    ScenarioGrid want = meadow();
    for (int i = 0; i < 5; ++i) want.terrain[i][0] = TERRAIN_COVER_A;
    expect_same(want, load_back("long_undo"));
}

// A copy of a scenario opens as it is; the checks see it from the first
// frame and mark the cells they name.
TEST_F(EditorTest, OpensOnACopyWithItsChecksShownAndMarked) {
    ScenarioGrid start = meadow();
    start.terrain[0][0] = TOWN_PLAYER;
    start.terrain[23][23] = TOWN_CPU;
    start.terrain[4][4] = TERRAIN_BLOCKED;
    start.units[4][4] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 1));
    Script s;
    s.frames.push_back({});
    bool saw_mark = false;
    bool saw_line = false;
    fake_clear_draws();
    ASSERT_TRUE(run("copy", s, &start));
    for (const auto& frame : fake_frames()) {
        for (const FakeDraw& d : frame) {
            if (d.op == FakeOp::box && d.x == 4 * CELL_PIXELS && d.y == 4 * CELL_PIXELS && d.filled == 0) saw_mark = true;
            if (d.op == FakeOp::text && d.text.find("(5, 5)") != std::string::npos) saw_line = true;
        }
    }
    EXPECT_TRUE(saw_mark);
    EXPECT_TRUE(saw_line);
    expect_same(start, load_back("copy"));
}

// R names the scenario: only what a folder's name may hold is taken,
// Backspace takes back, Enter keeps the name, Esc drops it; a name another
// scenario has is refused.
TEST_F(EditorTest, NamingTakesTheTypedNameAndSavesUnderIt) {
    ASSERT_TRUE(save_player_scenario("taken", meadow()));
    const int KEY_R = 19;
    const int BACKSPACE = 14;
    Script s;
    s.key(digit_key(6)).click(7, 7);
    // The typing starts from the name as it is.
    s.key(KEY_R);
    for (int i = 0; i < 5; ++i) s.key(BACKSPACE);
    s.type("castle 2/").key(BACKSPACE).type("-3\xC3\xA9").key(28);  // Enter
    s.key(KEY_R).type("x").key(1);                                   // Esc: the name stays
    s.key(KEY_R);
    for (int i = 0; i < 8; ++i) s.key(BACKSPACE);
    s.type("taken").key(28).key(1);  // refused, then dropped
    ASSERT_TRUE(run("first", s));
    EXPECT_STREQ(editor.name, "castle-3");
    ScenarioGrid want = meadow();
    want.terrain[7][7] = TOWN_NEUTRAL;
    expect_same(want, load_back("castle-3"));
    expect_same(meadow(), load_back("taken"));
    EXPECT_FALSE(std::filesystem::exists(folder_of("first")));
}

// The name's line stays within the panel: a name too long for it, with or
// without the mark of unsaved work, is cut with "..", as the words lines are.
TEST_F(EditorTest, ANameTooLongForThePanelIsCutWithTwoDots) {
    struct Case {
        const char* name;
        bool changed;
        const char* line;
    };
    const Case cases[] = {
        {"castle", false, "名前: castle  R"},
        {"abcdefghijklmnopqrstuv", false, "名前: abcdefghijklmnopqrstuv  R"},  // 22: just fits
        {"abcdefghijklmnopqrstuvw", false, "名前: abcdefghijklmnopqrst..  R"},
        {"abcdefghijklmnopqrst", true, "名前: abcdefghijklmnopqrst *  R"},  // 20: just fits
        {"abcdefghijklmnopqrstuvwx", true, "名前: abcdefghijklmnopqr.. *  R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioGrid grid = meadow();
        editor_begin(c.name, &grid);
        editor.changed = c.changed;
        fake_clear_draws();
        draw_editor_picture();
        std::string line;
        for (const FakeDraw& d : fake_draws()) {
            if (d.op == FakeOp::text && d.text.rfind("名前: ", 0) == 0) line = d.text;
        }
        EXPECT_EQ(line, c.line);
        EXPECT_LE(kit_text_columns(line.c_str()), EDITOR_TEXT_COLUMNS);
    }
}

// T plays a battle on the scenario as it stands (the battle keeps no
// save); leaving it, the work goes on as it was.
TEST_F(EditorTest, TryingABattleComesBackToTheWorkAsItWas) {
    const std::string autosave = std::string(std::getenv("XDG_DATA_HOME")) + "/zorvane2/autosave.txt";
    std::filesystem::remove(autosave);
    ScenarioGrid start = battle_ready();
    const int KEY_T = 20;
    Script s;
    s.key(digit_key(4)).click(5, 5);
    s.key(KEY_T);
    s.frames.push_back({});
    s.key(1);  // Esc in the battle: asked, and Yes
    s.frames.push_back({});
    s.click(6, 6).ctrl(KEY_Z).ctrl(KEY_Y);  // the history is whole too
    fake_answers({1});
    bool battle_drew_status = false;
    const std::size_t frames_before = fake_frames().size();
    ASSERT_TRUE(run("trial", s, &start));
    const auto frames = fake_frames();
    for (std::size_t i = frames_before; i < frames.size(); ++i) {
        for (const FakeDraw& d : frames[i]) {
            if (d.op == FakeOp::image && d.handle == money_icon && money_icon > 0) battle_drew_status = true;
            if (d.op == FakeOp::text && d.x == STATUS_X && d.y == STATUS_TURN_Y) battle_drew_status = true;
        }
    }
    EXPECT_TRUE(battle_drew_status);
    ASSERT_EQ(fake_questions().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(autosave));
    ScenarioGrid want = start;
    want.terrain[5][5] = TERRAIN_EXPOSED;
    want.terrain[6][6] = TERRAIN_EXPOSED;
    expect_same(want, load_back("trial"));
}

// Esc with unsaved work asks in the window: Esc there stays, D leaves
// without writing; S saves and leaves.
TEST_F(EditorTest, LeavingWithUnsavedWorkAsksSaveDiscardOrCancel) {
    const int KEY_D_ = 32;
    Script s;
    s.key(digit_key(5)).click(1, 1).key(1).key(1);  // asked; Esc stays
    s.click(2, 2).key(1).key(KEY_D_);               // asked; D leaves
    play(s);
    fake_quit_at(kit_now_ms() + 100000);
    fake_clear_draws();
    EXPECT_TRUE(editor_screen("unsaved", nullptr));
    fake_on_present({});
    int asked_frames = 0;
    for (const auto& frame : fake_frames()) {
        for (const FakeDraw& d : frame) {
            if (d.op == FakeOp::text && d.text == "保存していない変更があります。") ++asked_frames;
        }
    }
    EXPECT_GE(asked_frames, 2);
    EXPECT_EQ(editor.grid.terrain[2][2], TERRAIN_BLOCKED);  // the work went on after the cancel
    EXPECT_FALSE(std::filesystem::exists(folder_of("unsaved")));
    EXPECT_TRUE(fake_questions().empty());

    Script t;
    t.key(digit_key(5)).click(3, 3).key(1).key(KEY_S);
    ASSERT_TRUE(run("saved_on_leaving", t));
    ScenarioGrid want = meadow();
    want.terrain[3][3] = TERRAIN_BLOCKED;
    expect_same(want, load_back("saved_on_leaving"));
}

// The window's close button asks as leaving does when there is unsaved
// work: Save writes and lets the window close, Discard lets it close with
// nothing written and no draft, Cancel stays with the work. With nothing
// unsaved the window closes at once; a close while Esc's question is open
// makes its answer close the window.
TEST_F(EditorTest, ClosingTheWindowAsksSaveDiscardOrCancel) {
    struct CloseCase {
        const char* name;
        std::function<void(Script&)> script;
        bool asked;
        bool window_closes;
        bool saved;  // with (1, 1) painted, and (2, 2) too after a cancel
    };
    const CloseCase cases[] = {
        {"close_save", [](Script& s) { s.key(digit_key(5)).click(1, 1).close().key(KEY_S); }, true, true, true},
        {"close_discard", [](Script& s) { s.key(digit_key(5)).click(1, 1).close().key(KEY_D); }, true, true, false},
        {"close_cancel",
         [](Script& s) { s.key(digit_key(5)).click(1, 1).close().key(1).click(2, 2).ctrl(KEY_S).key(1); }, true, false,
         true},
        {"close_unchanged", [](Script& s) { s.frames.push_back({}); s.close(); }, false, true, false},
        {"close_after_saving", [](Script& s) { s.key(digit_key(5)).click(1, 1).ctrl(KEY_S).close(); }, false, true, true},
        {"close_while_esc_asks", [](Script& s) { s.key(digit_key(5)).click(1, 1).key(1).close().key(KEY_D); }, true,
         true, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake_reset();
        SetUp();
        for (const char* part : {"map", "unit", "name"}) std::filesystem::remove(draft(part));
        Script s;
        c.script(s);
        play(s);
        fake_quit_at(kit_now_ms() + 100000);
        fake_clear_draws();
        const bool left = editor_screen(c.name, nullptr);
        fake_on_present({});
        EXPECT_EQ(left, !c.window_closes);
        EXPECT_EQ(kit_process_messages() == -1, c.window_closes);
        EXPECT_LT(kit_now_ms(), 100000) << "ended by the quit, not by the script";
        bool asked = false;
        for (const FakeDraw& d : fake_draws()) asked = asked || (d.op == FakeOp::text && d.text == "保存していない変更があります。");
        EXPECT_EQ(asked, c.asked);
        EXPECT_FALSE(std::filesystem::exists(draft("unit")));
        ASSERT_EQ(std::filesystem::exists(folder_of(c.name) + "/unit.txt"), c.saved);
        if (!c.saved) continue;
        ScenarioGrid want = meadow();
        want.terrain[1][1] = TERRAIN_BLOCKED;
        if (std::strcmp(c.name, "close_cancel") == 0) want.terrain[2][2] = TERRAIN_BLOCKED;
        expect_same(want, load_back(c.name));
    }
}

// A close during a trial battle cannot ask: it is final there, and the
// editor keeps its work as a draft.
TEST_F(EditorTest, ACloseDuringATrialBattleKeepsTheDraft) {
    ScenarioGrid start = battle_ready();
    const int KEY_T = 20;
    Script s;
    s.key(digit_key(4)).click(5, 5).key(KEY_T);
    s.frames.push_back({});
    s.close();
    play(s);
    fake_quit_at(kit_now_ms() + 100000);
    EXPECT_FALSE(editor_screen("trial_closed", &start));
    fake_on_present({});
    EXPECT_LT(kit_now_ms(), 100000);
    EXPECT_TRUE(std::filesystem::exists(draft("unit")));
}

// A quit from outside the window (a signal) while the question is open ends
// the editor at once, and the work is kept as a draft.
TEST_F(EditorTest, AQuitWhileAskedEndsTheEditorAndKeepsTheDraft) {
    Script s;
    s.key(digit_key(5)).click(1, 1).key(1);
    play(s);
    fake_quit_at(kit_now_ms() + 17 * 12);
    EXPECT_FALSE(editor_screen("closed", nullptr));
    fake_on_present({});
    EXPECT_TRUE(std::filesystem::exists(draft("unit")));
}

// A close that cannot ask (a signal) keeps what was not saved as a draft;
// the next entry asks, and Yes takes it back, name and all, still unsaved;
// No drops it. Work left by leaving keeps none.
TEST_F(EditorTest, ADraftKeptByACloseIsOfferedOnTheNextEntry) {
    for (const char* part : {"map", "unit", "name"}) std::filesystem::remove(draft(part));
    Script s;
    s.key(digit_key(4)).click(8, 8);
    play(s);
    fake_quit_at(kit_now_ms() + 17 * 10);
    ASSERT_EQ(open_editor("drafted"), 0);
    fake_on_present({});
    ASSERT_TRUE(std::filesystem::exists(draft("unit")));
    EXPECT_FALSE(std::filesystem::exists(folder_of("drafted")));

    fake_reset();
    fake_answers({1});
    Script t;
    t.key(1).key(KEY_S);  // asked on leaving, since the draft is not saved
    play(t);
    fake_quit_at(kit_now_ms() + 100000);
    ASSERT_EQ(open_editor(""), 1);
    fake_on_present({});
    ASSERT_EQ(fake_questions().size(), 1u);
    ScenarioGrid want = meadow();
    want.terrain[8][8] = TERRAIN_EXPOSED;
    expect_same(want, load_back("drafted"));
    EXPECT_FALSE(std::filesystem::exists(draft("unit")));

    // Another draft, refused: dropped, and the editor opens as asked.
    play(s);
    fake_quit_at(kit_now_ms() + 17 * 10);
    ASSERT_EQ(open_editor("second"), 0);
    fake_on_present({});
    fake_reset();
    fake_answers({0});
    Script u;
    u.key(1);
    play(u);
    fake_quit_at(kit_now_ms() + 100000);
    ASSERT_EQ(open_editor("third"), 1);
    fake_on_present({});
    EXPECT_STREQ(editor.name, "third");
    EXPECT_FALSE(std::filesystem::exists(draft("unit")));
}

// From map selection: E opens a copy of the scenario shown, which once
// saved is listed after the shipped ones and shown by its name; N opens a
// new one, which, left unsaved, lists nothing.
TEST_F(EditorTest, MapSelectionOpensTheEditorAndListsWhatItSaved) {
    // The scratch data folder is the whole run's: what other tests saved goes.
    std::filesystem::remove_all(std::filesystem::path(folder_of("x")).parent_path());
    TempDir dir;
    write_shipped(dir, 2);
    map_index = 0;
    const int KEY_E = 18;
    const int KEY_N = 49;
    Script s;
    s.key(KEY_E);                                    // map selection
    s.key(digit_key(5)).click(3, 3).ctrl(KEY_S).key(1);  // the editor
    s.frames.push_back({});                          // map selection, on the copy
    s.key(KEY_N);
    s.key(1);                                        // a new one, left as it is
    s.frames.push_back({});
    play(s);
    fake_close_at(kit_now_ms() + 20000);
    bool named = false;
    fake_on_present([this, &named] {
        for (const FakeDraw& d : fake_draws()) {
            if (d.op == FakeOp::text && d.text == "map1-copy") named = true;
        }
        if (next_ >= frames_.size()) return;
        const Frame& f = frames_[next_++];
        const int t = kit_now_ms() + 1;
        fake_mouse_at(t, f.x, f.y);
        fake_buttons_at(t, f.buttons);
        for (int k : held_keys_) fake_key_at(t, k, false);
        for (int k : f.keys) fake_key_at(t, k, true);
        if (!f.typed.empty()) fake_type_at(t, f.typed);
        held_keys_ = f.keys;
    });
    EXPECT_FALSE(map_select_screen());  // ends at the close
    fake_on_present({});
    EXPECT_TRUE(named);
    ASSERT_EQ(player_scenario_count, 1);
    EXPECT_STREQ(player_scenario_names[0], "map1-copy");
    EXPECT_EQ(map_index, map_count);
    // The preview is the saved copy, loaded back; the shipped file is as it was.
    EXPECT_EQ(board[3][3].terrain, TERRAIN_BLOCKED);
    EXPECT_EQ(board[0][0].terrain, TOWN_PLAYER);
    std::ifstream shipped(dir.path() / "map1.txt", std::ios::binary);
    std::string first;
    std::getline(shipped, first);
    std::string want(BOARD_SIZE, '1');
    want[0] = '7';
    want.push_back('\r');
    EXPECT_EQ(first, want);
}

// The gamepad reaches both ways in from map selection: X as E, the
// scenario shown; B as N, a new one. Back leaves the editor.
TEST_F(EditorTest, TheGamepadOpensTheEditorFromMapSelectionOnACopyOrANewOne) {
    std::filesystem::remove_all(std::filesystem::path(folder_of("x")).parent_path());
    TempDir dir;
    write_shipped(dir, 1);
    map_index = 0;
    Script s;
    s.pad(PAD_B).pad(PAD_BACK).frames.push_back({});
    s.pad(PAD_X).pad(PAD_BACK).frames.push_back({});
    play(s);
    fake_close_at(kit_now_ms() + 2000);
    fake_clear_draws();
    EXPECT_FALSE(map_select_screen());
    fake_on_present({});
    std::vector<std::string> named;
    for (const FakeDraw& d : fake_draws()) {
        if (d.op != FakeOp::text || d.text.rfind("名前: ", 0) != 0) continue;
        if (named.empty() || named.back() != d.text) named.push_back(d.text);
    }
    EXPECT_EQ(named, (std::vector<std::string>{"名前: scenario1  R", "名前: map1-copy  R"}));
    bool shown = false;
    for (const FakeDraw& d : fake_draws()) shown = shown || (d.op == FakeOp::text && d.text == "N / B: 新規作成");
    EXPECT_TRUE(shown);
}

// A player's scenario that cannot be loaded is listed and shows as a broken
// shipped one does: why, by its folder and file, and it cannot be started.
TEST_F(EditorTest, ABrokenOwnScenarioShowsAsBrokenInMapSelection) {
    TempDir dir;
    write_shipped(dir, 1);
    ASSERT_TRUE(save_player_scenario("half", meadow()));
    std::filesystem::remove(folder_of("half") + "/unit.txt");
    map_index = 1;  // the player's first
    Script s;
    s.frames.push_back({});
    s.click_pixel(850, 296);  // the start box: refused
    s.frames.push_back({});
    play(s);
    fake_close_at(kit_now_ms() + 1000);
    fake_clear_draws();
    EXPECT_FALSE(map_select_screen());
    fake_on_present({});
    bool broken = false;
    bool why = false;
    for (const FakeDraw& d : fake_draws()) {
        if (d.op != FakeOp::text) continue;
        broken = broken || d.text == "このシナリオは読み込めません";
        why = why || d.text == "half/unit.txt does not exist";
    }
    EXPECT_TRUE(broken);
    EXPECT_TRUE(why);
    EXPECT_EQ(map_index, 1);
}

}  // namespace

// ---- the name and description map selection shows ------------------------

namespace {

constexpr int KEY_N = 49;
constexpr int KEY_M = 50;
constexpr int BACKSPACE = 14;
constexpr int ENTER = 28;

ScenarioNames names_of(const std::string& folder) {
    ScenarioNames n;
    EXPECT_TRUE(read_scenario_names((folder + "/names.txt").c_str(), n));
    return n;
}

// The panel line that starts with label, in the latest frame.
std::string panel_line(const char* label) {
    std::string line;
    const auto frames = fake_frames();
    if (frames.empty()) return line;
    for (const FakeDraw& d : frames.back()) {
        if (d.op == FakeOp::text && d.x == EDITOR_TEXT_X && d.text.rfind(label, 0) == 0) line = d.text;
    }
    return line;
}

// N types the name, M the description, in the game's language: any text
// but control characters, Backspace takes off a whole character, Enter
// keeps it (spaces around dropped), Esc drops it; the keys typed meanwhile
// choose nothing. Saved, they are the names file beside the scenario's two.
TEST_F(EditorTest, NameAndDescriptionAreTypedAndSavedBesideTheScenario) {
    Script s;
    s.key(KEY_N).type("平原の戦い").key(BACKSPACE).type("\x1b[2J").key(ENTER);
    s.key(KEY_M).type("  広い草原").keys({digit_key(5)}).type("で  ").key(ENTER);
    s.key(KEY_N).type("x").key(1);  // Esc: the name stays as it was
    ScenarioGrid start = meadow();
    ASSERT_TRUE(run("named", s, &start));
    EXPECT_EQ(editor.terrain, TERRAIN_OPEN) << "a key typed into the text chose a terrain";
    EXPECT_FALSE(editor.changed);
    const ScenarioNames n = names_of(folder_of("named"));
    EXPECT_STREQ(n.name[0], "平原の戦");
    EXPECT_STREQ(n.about[0], "広い草原で");
    EXPECT_STREQ(n.name[1], "");
    EXPECT_STREQ(n.about[1], "");
    EXPECT_EQ(panel_line("表題:"), "表題: 平原の戦  N");
    EXPECT_EQ(panel_line("説明:"), "説明: 広い草原で  M");
    expect_same(meadow(), load_back("named"));
}

// A name is not saved by itself: typing one is a change that leaving asks
// about, and the text stops at its field's bytes.
TEST_F(EditorTest, TypedWordsAreAChangeAndStopAtTheirField) {
    fake_answers({});
    Script s;
    s.key(KEY_N).type(std::string(40, 'a')).type(std::string(40, 'b')).key(ENTER);
    s.key(1).key(KEY_S);  // Esc asks; S saves and leaves
    play(s);
    fake_quit_at(kit_now_ms() + 100000);
    ScenarioGrid start = meadow();
    ASSERT_TRUE(editor_screen("long", &start));
    fake_on_present({});
    const ScenarioNames n = names_of(folder_of("long"));
    std::string want(SCENARIO_TITLE_BYTES, 'b');
    for (int i = 0; i < 40; ++i) want[static_cast<std::size_t>(i)] = 'a';
    EXPECT_EQ(std::string(n.name[0]), want);
    // The panel shows what fits, cut with "..", inside the panel.
    const std::string line = panel_line("表題:");
    EXPECT_LE(EDITOR_TEXT_X + kit_text_columns(line.c_str()) * 8, SCREEN_WIDTH) << line;
    EXPECT_NE(line.find(".."), std::string::npos) << line;
}

// Backspace held in a text being typed goes on taking characters off, as in
// any text field: once at the press, then after a short wait about a dozen
// a second (frames of 17 ms: the 18th frame held, then every 5th). Whole
// characters go, in the folder's name and in the title alike.
TEST_F(EditorTest, BackspaceHeldRepeatsInTheTextTyped) {
    struct Case {
        const char* what;
        int key;
        int frames_held;
        const char* left;
    };
    const Case cases[] = {
        {"the name, a tap", 19, 1, "abcdefghijklmnopqrs"},
        {"the name, held less than the wait", 19, 17, "abcdefghijklmnopqrs"},
        {"the name, held a second", 19, 60, "abcdefghij"},
        {"the title, held a second", KEY_N, 60, "あいうえお"},
        {"the title, held until nothing is left", KEY_N, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_answers({});
        Script s;
        s.key(c.key);
        if (c.key == KEY_N) s.type("あいうえおかきくけこさしすせそ");
        for (int i = 0; i < c.frames_held; ++i) s.hold({BACKSPACE});
        s.frames.push_back({});
        s.key(ENTER).key(1).key(KEY_D);  // Esc asks; D leaves without saving
        play(s);
        fake_quit_at(kit_now_ms() + 100000);
        ScenarioGrid start = meadow();
        ASSERT_TRUE(editor_screen("abcdefghijklmnopqrst", &start));
        fake_on_present({});
        EXPECT_STREQ(c.key == KEY_N ? editor.names.name[0] : editor.name, c.left);
    }
}

// A copy of a shipped scenario takes its names along; in English the
// editor edits the English ones and leaves the Japanese as they were.
TEST_F(EditorTest, ACopyKeepsItsNamesAndEnglishEditsTheEnglishOnes) {
    TempDir dir;
    write_shipped(dir, 1);
    dir.write_lines("names1.txt", {"ja.name=平原", "ja.about=広い草原", "en.name=Field", "en.about=A meadow."});
    map_count = 1;
    const english_layout::EnglishTexts english;
    ASSERT_TRUE(english.ok);
    Script s;
    s.key(KEY_N);
    for (int i = 0; i < 5; ++i) s.key(BACKSPACE);
    s.type("My Field").key(ENTER).ctrl(KEY_S).key(1);
    play(s);
    fake_quit_at(kit_now_ms() + 100000);
    ASSERT_EQ(open_editor("1"), 1);
    fake_on_present({});
    EXPECT_EQ(panel_line("Title:"), "Title: My Field  N");
    EXPECT_EQ(panel_line("About:"), "About: A meadow.  M");
    const ScenarioNames n = names_of(folder_of("map1-copy"));
    EXPECT_STREQ(n.name[0], "平原");
    EXPECT_STREQ(n.about[0], "広い草原");
    EXPECT_STREQ(n.name[1], "My Field");
    EXPECT_STREQ(n.about[1], "A meadow.");
    // The shipped file is as it was.
    ScenarioNames shipped;
    ASSERT_TRUE(read_scenario_names("names1.txt", shipped));
    EXPECT_STREQ(shipped.name[1], "Field");
}

// Own scenarios open with their names, and clearing them all removes the
// file: the scenario shows by its folder's name again. The draft a close
// keeps holds the names too.
TEST_F(EditorTest, OwnNamesComeBackAreClearedAndSurviveAClose) {
    ScenarioNames names{};
    std::snprintf(names.name[0], sizeof names.name[0], "%s", "砦");
    ASSERT_TRUE(save_player_scenario("mine", meadow()));
    ASSERT_TRUE(save_player_scenario_names("mine", names));
    Script s;
    s.key(KEY_N).key(BACKSPACE).key(ENTER).ctrl(KEY_S).key(1);
    play(s);
    fake_quit_at(kit_now_ms() + 100000);
    ASSERT_EQ(open_editor("mine"), 1);
    fake_on_present({});
    EXPECT_FALSE(std::filesystem::exists(folder_of("mine") + "/names.txt"));

    fake_reset();
    Script t;
    t.key(KEY_M).type("下書きの説明").key(ENTER);
    play(t);
    fake_quit_at(kit_now_ms() + 17 * 20);
    ASSERT_EQ(open_editor("mine"), 0);
    fake_on_present({});
    ASSERT_TRUE(std::filesystem::exists(draft("names")));
    fake_reset();
    fake_answers({1});
    Script u;
    u.ctrl(KEY_S).key(1);
    play(u);
    fake_quit_at(kit_now_ms() + 100000);
    ASSERT_EQ(open_editor(""), 1);
    fake_on_present({});
    EXPECT_STREQ(names_of(folder_of("mine")).about[0], "下書きの説明");
    EXPECT_FALSE(std::filesystem::exists(draft("names")));
}

// ---- the help over the editor ------------------------------------------------------

constexpr int KEY_H = 35;
constexpr int SPACE = 57;

const char* const HELP_TITLE = "操作とルール";
const char* const ASKED = "保存していない変更があります。";

// The frames since from that show text; and of them, those that show the
// help over the editor's own picture (its pen tool's word under the box).
struct Shown {
    int frames = 0;
    int help_over_editor = 0;
};
Shown frames_showing(const char* text, std::size_t from) {
    Shown shown;
    const auto frames = fake_frames();
    for (std::size_t i = from; i < frames.size(); ++i) {
        bool has = false;
        bool help = false;
        bool editor_under = false;
        for (const FakeDraw& d : frames[i]) {
            if (d.op != FakeOp::text) continue;
            has = has || d.text == text;
            help = help || d.text == HELP_TITLE;
            editor_under = editor_under || (d.x == EDITOR_PEN_LEFT + 4 && d.y == EDITOR_TOOL_Y + 2);
        }
        if (has) ++shown.frames;
        if (has && help && editor_under) ++shown.help_over_editor;
    }
    return shown;
}

// The help's line in the editor's panel, the last of its commands.
int help_line_y() { return EDITOR_COMMANDS_Y + 5 * EDITOR_LINE_PIXELS + EDITOR_LINE_PIXELS / 2; }

// H, the pad's Y and a click on the panel's help line open the help over
// the editor's picture. What closes it never reaches the editor (a click on
// the board, Space and the pad's A would each paint a cell), and the work
// goes on as it was: its unsaved mark (Esc asks), its history (Ctrl+Z takes
// back the stroke before the help) and its tool (the pad's Y opens the help
// and switches nothing; its X switches pen and fill).
TEST_F(EditorTest, TheHelpOpensOverTheEditorAndTheWorkGoesOnAsItWas) {
    struct Case {
        const char* what;
        std::function<void(Script&)> open;
        std::function<void(Script&)> close;
    };
    const Case cases[] = {
        {"H, closed by a click on the board", [](Script& s) { s.key(KEY_H); }, [](Script& s) { s.click(9, 9); }},
        {"the pad's Y, closed by its A", [](Script& s) { s.pad(PAD_Y); }, [](Script& s) { s.pad(PAD_A); }},
        {"the panel's line, closed by Space", [](Script& s) { s.click_pixel(EDITOR_TEXT_X + 8, help_line_y()); },
         [](Script& s) { s.key(SPACE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        SetUp();
        Script s;
        s.key(digit_key(5)).click(1, 1).click(2, 2);
        c.open(s);
        for (int i = 0; i < 8; ++i) s.frames.push_back({});
        c.close(s);
        s.frames.push_back({});
        s.key(1).key(1);  // Esc asks, Esc stays
        s.ctrl(KEY_Z);
        const std::size_t from = fake_frames().size();
        ASSERT_TRUE(run("helped", s));
        EXPECT_GE(frames_showing(HELP_TITLE, from).help_over_editor, 8);
        EXPECT_GE(frames_showing(ASKED, from).frames, 1) << "the unsaved mark was lost";
        EXPECT_EQ(frames_showing(ASKED, from).help_over_editor, 0);
        EXPECT_EQ(editor.tool, EditorTool::pen);
        ScenarioGrid want = meadow();
        want.terrain[1][1] = TERRAIN_BLOCKED;
        expect_same(want, load_back("helped"));
    }

    // The pad's X switches the tool instead: a press of A then fills.
    fake_reset();
    SetUp();
    Script s;
    s.frames.push_back({at(0), at(0), 0, {}, ""});
    s.key(digit_key(5)).pad(PAD_X).pad(PAD_A);
    ASSERT_TRUE(run("pad_fill", s));
    EXPECT_EQ(editor.tool, EditorTool::fill);
    ScenarioGrid want = meadow();
    std::memset(want.terrain, TERRAIN_BLOCKED, sizeof want.terrain);
    expect_same(want, load_back("pad_fill"));
}

// A drag still held when H opens the help ends there as one step of its
// own: Ctrl+Z after the help takes back all of it.
TEST_F(EditorTest, ADragUnderWayWhenTheHelpOpensIsOneStep) {
    Script s;
    s.key(digit_key(5));
    s.frames.push_back({at(1), at(1), MOUSE_LEFT, {}, ""});
    s.frames.push_back({at(2), at(1), MOUSE_LEFT, {}, ""});
    s.frames.push_back({at(3), at(1), MOUSE_LEFT, {KEY_H}, ""});
    for (int i = 0; i < 3; ++i) s.frames.push_back({at(3), at(1), MOUSE_LEFT, {}, ""});
    for (int i = 0; i < 3; ++i) s.frames.push_back({at(3), at(1), 0, {}, ""});
    s.key(SPACE);
    s.frames.push_back({});
    s.ctrl(KEY_Z);
    const std::size_t from = fake_frames().size();
    ASSERT_TRUE(run("drag_helped", s));
    EXPECT_GE(frames_showing(HELP_TITLE, from).help_over_editor, 6);
    expect_same(meadow(), load_back("drag_helped"));
}

// While a text line is typed (the folder's name, the title, the
// description), H is a letter like any other and the pad's Y opens nothing.
TEST_F(EditorTest, HWhileTypingIsALetter) {
    struct Case {
        const char* what;
        int key;
        const char* saved_as;
    };
    const Case cases[] = {
        {"the folder's name", 19, "typedhi"},  // R
        {"the title", KEY_N, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        SetUp();
        Script s;
        s.key(c.key);
        // As a keyboard gives it: the key's press and its letter, together.
        Frame typed_h;
        typed_h.keys = {KEY_H};
        typed_h.typed = "h";
        s.frames.push_back(typed_h);
        s.frames.push_back({});
        s.pad(PAD_Y).type("i").key(ENTER);
        const std::size_t from = fake_frames().size();
        ASSERT_TRUE(run("typed", s));
        EXPECT_EQ(frames_showing(HELP_TITLE, from).frames, 0);
        EXPECT_STREQ(editor.name, c.saved_as);
        EXPECT_TRUE(std::filesystem::exists(folder_of(c.saved_as) + "/unit.txt"));
        if (c.key == KEY_N) {
            EXPECT_STREQ(names_of(folder_of(c.saved_as)).name[0], "hi");
        }
    }
}

// The window's close while the help shows over unsaved work asks as a
// close over the editor does: S saves and lets the window close, Esc stays
// with the work (saved later by hand); with nothing unsaved the window
// closes at once. None of it waits for the help to be closed first.
TEST_F(EditorTest, ClosingTheWindowDuringTheHelpAsks) {
    struct Case {
        const char* what;
        bool painted;
        std::function<void(Script&)> answer;
        bool window_closes;
    };
    const Case cases[] = {
        {"save", true, [](Script& s) { s.key(KEY_S); }, true},
        {"cancel", true, [](Script& s) { s.key(1).ctrl(KEY_S).key(1); }, false},
        {"nothing unsaved", false, [](Script&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        SetUp();
        std::filesystem::remove_all(folder_of("closed_in_help"));
        Script s;
        if (c.painted) s.key(digit_key(5)).click(1, 1);
        s.key(KEY_H);
        for (int i = 0; i < 4; ++i) s.frames.push_back({});
        s.close();
        c.answer(s);
        play(s);
        fake_quit_at(kit_now_ms() + 100000);
        const std::size_t from = fake_frames().size();
        const bool left = editor_screen("closed_in_help", nullptr);
        fake_on_present({});
        EXPECT_EQ(left, !c.window_closes);
        EXPECT_EQ(kit_process_messages() == -1, c.window_closes);
        EXPECT_LT(kit_now_ms(), 100000) << "ended by the quit, not by the script";
        EXPECT_GE(frames_showing(HELP_TITLE, from).help_over_editor, 4);
        EXPECT_EQ(frames_showing(ASKED, from).frames > 0, c.painted);
        EXPECT_EQ(frames_showing(ASKED, from).help_over_editor, 0) << "asked under the help";
        EXPECT_FALSE(std::filesystem::exists(draft("unit")));
        ASSERT_EQ(std::filesystem::exists(folder_of("closed_in_help") + "/unit.txt"), c.painted);
        if (!c.painted) continue;
        ScenarioGrid want = meadow();
        want.terrain[1][1] = TERRAIN_BLOCKED;
        expect_same(want, load_back("closed_in_help"));
    }
}

// A quit from outside the window (a signal) while the help shows cannot
// ask: the editor ends at once, and the work is kept as a draft.
TEST_F(EditorTest, AQuitDuringTheHelpKeepsTheDraft) {
    Script s;
    s.key(digit_key(5)).click(1, 1).key(KEY_H);
    play(s);
    fake_quit_at(kit_now_ms() + 17 * 12);
    const std::size_t from = fake_frames().size();
    EXPECT_FALSE(editor_screen("quit_in_help", nullptr));
    fake_on_present({});
    EXPECT_GE(frames_showing(HELP_TITLE, from).help_over_editor, 1);
    EXPECT_EQ(frames_showing(ASKED, from).frames, 0);
    EXPECT_TRUE(std::filesystem::exists(draft("unit")));
}

}  // namespace
