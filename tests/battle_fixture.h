// A small battle laid out by hand for the battle tests: one terrain
// everywhere, towns and units placed as the scenario loader places them, the
// counters kept true to the board. The rules' tests (BattleRulesTest) see
// what the rules would show in the recorder; the screens' tests (BattleTest)
// run the real view, with every image table and sound effect loaded through
// the kit's test double so that draws and plays are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/cpu_turn.h"
#include "app/battle.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/recording_presentation.h"
#include "tests/test_board.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/image_files.h"
#include "view/layout.h"
#include "view/presentation_view.h"

namespace battle_test {

constexpr KitColor WHITE = 0xFFFFFF;
constexpr KitColor BLUE = 0x0000FF;
constexpr KitColor RED = 0xFF0000;
constexpr int CELL = CELL_PIXELS;

// The pixel at the middle of a cell.
constexpr int mid(int c) { return c * CELL + CELL / 2; }

// Towns, units and counters are laid out with the shared board builder: the
// same board as every other test, placed the way the unit loader places.
using test_board::count_alive;
using test_board::count_terrain;
using test_board::expect_board_consistent;
using test_board::put_cpu;
using test_board::put_player;
using test_board::put_terrain;
using test_board::put_unit;
using test_board::sync_counters;

// Plays of a handle, optionally only those in one mode.
inline int plays(int handle, int mode = -1) {
    int n = 0;
    for (const FakeSound& s : fake_sounds()) {
        if (s.op == FakeSoundOp::play && s.handle == handle && (mode < 0 || s.value == mode)) ++n;
    }
    return n;
}

inline int first_play_ms(int handle) {
    for (const FakeSound& s : fake_sounds()) {
        if (s.op == FakeSoundOp::play && s.handle == handle) return s.at_ms;
    }
    return -1;
}

inline const FakeDraw* find_text(const std::vector<FakeDraw>& frame, const std::string& text) {
    for (const FakeDraw& d : frame) {
        if (d.op == FakeOp::text && d.text == text) return &d;
    }
    return nullptr;
}

inline bool has_text(const std::vector<FakeDraw>& frame, const std::string& text) {
    return find_text(frame, text) != nullptr;
}

inline bool has_image(const std::vector<FakeDraw>& frame, int handle, int x, int y) {
    for (const FakeDraw& d : frame) {
        if (d.op == FakeOp::image && d.handle == handle && d.x == x && d.y == y) return true;
    }
    return false;
}

inline int count_image(const std::vector<FakeDraw>& frame, int handle) {
    int n = 0;
    for (const FakeDraw& d : frame) n += d.op == FakeOp::image && d.handle == handle ? 1 : 0;
    return n;
}

// The tile drawn last at a cell's corner in a frame, 0 when none.
inline int tile_at(const std::vector<FakeDraw>& frame, int cx, int cy) {
    int handle = 0;
    for (const FakeDraw& d : frame) {
        if (d.op != FakeOp::image || d.x != cx * CELL || d.y != cy * CELL) continue;
        for (int t = 0; t < TERRAIN_TILE_COUNT; ++t) {
            if (terrain_tiles[t] == d.handle) handle = d.handle;
        }
    }
    return handle;
}

// The battle loop's own frames carry the turn bar; the walk, the attack
// scene, the attack choice and the game-over screen do not.
inline bool is_loop_frame(const std::vector<FakeDraw>& frame) { return has_text(frame, "ターン進行"); }

// The draws after the last clear of a frame: what the player actually saw.
inline std::vector<FakeDraw> shown_part(const std::vector<FakeDraw>& frame) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].op == FakeOp::clear) from = i + 1;
    }
    return {frame.begin() + static_cast<std::ptrdiff_t>(from), frame.end()};
}

inline int frame_time(const std::vector<FakeDraw>& frame) { return frame.empty() ? -1 : frame.back().at_ms; }

// The walking pictures of one player type, both phases.
inline bool is_player_walking_sprite(int handle, int type) {
    return handle == unit_sprites[6 + 2 * type] || handle == unit_sprites[12 + 2 * type];
}

inline int walking_draws(const std::vector<FakeDraw>& frame, int type) {
    int n = 0;
    for (const FakeDraw& d : frame) n += d.op == FakeOp::image && is_player_walking_sprite(d.handle, type) ? 1 : 0;
    return n;
}

// Names parameterised cases after their `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& p) const {
        return p.param.name;
    }
};

// A button held over a cell for hold_ms from at_ms.
inline void click_cell(int at_ms, int cx, int cy, int buttons, int hold_ms = 30) {
    fake_mouse_at(at_ms, mid(cx), mid(cy));
    fake_buttons_at(at_ms, buttons);
    fake_buttons_at(at_ms + hold_ms, 0);
}

inline void press_key(int at_ms, int scan_code, int hold_ms = 30) {
    fake_key_at(at_ms, scan_code, true);
    fake_key_at(at_ms + hold_ms, scan_code, false);
}

// The board of a fresh battle: every cell of one terrain, no units, no
// funds. What the rules show is left to the fixtures below.
class BattleBoard : public ::testing::Test {
protected:
    void SetUp() override {
        fake_reset();
        init_directions();
        reset_units();
        fill_board(TERRAIN_OPEN);
        player_funds = 0;
        cpu_funds = 0;
    }

    static void fill_board(int terrain) {
        test_board::clear_board(terrain);
    }
};

// The rules alone: what they would show and play is recorded, nothing is
// drawn and no time passes.
class BattleRulesTest : public BattleBoard {
protected:
    void SetUp() override {
        BattleBoard::SetUp();
        recording::install_recording_presentation();
    }
};

// The battle on the screen: the real view behind the rules, as the main
// routine installs it, with its pictures and sounds.
class BattleTest : public BattleBoard {
protected:
    void SetUp() override {
        BattleBoard::SetUp();
        install_presentation();
        selection_active = 0;
        selected_x = 0;
        selected_y = 0;
        cursor_stamp = 0;
        music_on = 1;
        game_lost = -1;

        load_image_sheet(TERRAIN_SHEET, terrain_tiles);
        load_image_sheet(UNIT_SHEET, unit_sprites);
        load_image_sheet(CURSOR_SHEET, cursor_frames);
        // Nine distinct backgrounds, so a test can tell which code was used.
        kit_load_image_grid(PANEL_SHEET.path, TERRAIN_PANEL_COUNT, 1, TERRAIN_PANEL_COUNT, PANEL_SHEET.tile_w,
                            PANEL_SHEET.tile_h, terrain_panels);
        money_icon = kit_load_image(MONEY_IMAGE);
        for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) {
            sound_effects[i] = kit_load_sound(("data/se/se" + std::to_string(i) + ".dat").c_str(), 3, -1);
        }
        defeat_tune = kit_load_sound("data/music/ending.dat", 3, -1);
        victory_tune = kit_load_sound("data/music/endingvic.dat", 3, -1);
        current_track = 0;
        track_cursor = 0;
        for (int i = 0; i < TRACK_COUNT; ++i) track_order[i] = i;
        fake_clear_sounds();
        // Whatever a test scripts, a loop under test ends by then at the
        // latest instead of hanging the run.
        fake_close_at(20000);
    }
};

}  // namespace battle_test
