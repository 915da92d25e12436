// Where each text of a screen may reach, from view/layout.h, and a check of
// one recorded frame against it: used to draw the screens in English.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/fake_kit.h"
#include "kit/kit.h"
#include "view/image_files.h"
#include "view/layout.h"

namespace english_layout {

// The right edge of each place a text starts at, from view/layout.h.
// The first place whose x (and y, unless ANY_Y) a text starts at is its box.
constexpr int ANY_Y = -1;
struct Place {
    int x;
    int y;
    int right;
};
// The editor's palette: a key beside each swatch, up to the next one; the
// void swatch's word inside it.
constexpr int editor_key_x(int column) { return EDITOR_SWATCH_LEFT + column * EDITOR_SWATCH_STEP + EDITOR_SWATCH_PIXELS + 2; }
constexpr int editor_swatch_right(int column) {
    return column + 1 < EDITOR_SWATCHES_PER_ROW ? EDITOR_SWATCH_LEFT + (column + 1) * EDITOR_SWATCH_STEP : SCREEN_WIDTH;
}
constexpr int editor_answer_left(int answer) { return EDITOR_ASK_BUTTON_LEFT + answer * EDITOR_ASK_BUTTON_STEP; }

inline constexpr Place PLACES[] = {
    {EDITOR_SWATCH_LEFT, EDITOR_TERRAIN_ROW_Y + 8, EDITOR_SWATCH_LEFT + EDITOR_SWATCH_PIXELS},
    {editor_key_x(0), ANY_Y, editor_swatch_right(0)},
    {editor_key_x(1), ANY_Y, editor_swatch_right(1)},
    {editor_key_x(2), ANY_Y, editor_swatch_right(2)},
    {editor_key_x(3), ANY_Y, editor_swatch_right(3)},
    {editor_key_x(4), ANY_Y, editor_swatch_right(4)},
    {EDITOR_SWATCH_LEFT + 3 * EDITOR_SWATCH_STEP, ANY_Y, SCREEN_WIDTH},  // the side beside its units
    {EDITOR_PEN_LEFT + 4, EDITOR_TOOL_Y + 2, EDITOR_PEN_RIGHT},
    {EDITOR_FILL_LEFT + 4, EDITOR_TOOL_Y + 2, EDITOR_FILL_RIGHT},
    {EDITOR_TEXT_X, ANY_Y, SCREEN_WIDTH},  // the editor's panel lines
    // Its question over the board: the line, and each button's word.
    {EDITOR_ASK_LEFT + 16, EDITOR_ASK_TEXT_Y, EDITOR_ASK_RIGHT},
    {editor_answer_left(0) + 8, EDITOR_ASK_BUTTON_TOP + 4, editor_answer_left(0) + EDITOR_ASK_BUTTON_WIDTH},
    {editor_answer_left(1) + 8, EDITOR_ASK_BUTTON_TOP + 4, editor_answer_left(1) + EDITOR_ASK_BUTTON_WIDTH},
    {editor_answer_left(2) + 8, EDITOR_ASK_BUTTON_TOP + 4, editor_answer_left(2) + EDITOR_ASK_BUTTON_WIDTH},
    {STATUS_X, ANY_Y, SCREEN_WIDTH},  // the status panel, its notes, the unit's lines
    {UNIT_NAME_X, ANY_Y, SCREEN_WIDTH},
    {FUNDS_TEXT_X, ANY_Y, SCREEN_WIDTH},
    {SAVE_NOTE_X, ANY_Y, SCREEN_WIDTH},
    {BAR_TEXT_X, ANY_Y, PANEL_LEFT},  // the turn bar ends where the panel starts
    {TITLE_TEXT_X, ANY_Y, SCREEN_WIDTH},
    {TITLE_BUTTON_LEFT, ANY_Y, TITLE_BUTTON_RIGHT},
    {RESULT_TEXT_X, ANY_Y, RESULT_BOX_RIGHT},
    {SCENE_LABEL_X, ANY_Y, SCENE_DEFENDER_PANEL_X + PANEL_SHEET.tile_w},
    {LOADING_TEXT_X, ANY_Y, SCREEN_WIDTH},
    {START_BOX_LEFT, START_BAND_TOP, START_BOX_RIGHT},
    {SCENARIO_TEXT_X, ANY_Y, SCREEN_WIDTH},  // the scenario's files, the resume line
    {BROKEN_LEFT + BROKEN_LINE_PIXELS, ANY_Y, BROKEN_RIGHT},
    // The help screen: its title and rules across the box, the controls'
    // columns, each ending a gap before the next starts, the closing line
    // right of the editor's last row, the rule tables' name column and
    // number columns (the first may say "impassable" over the second, which
    // is empty then).
    {HELP_TITLE_X, ANY_Y, HELP_RIGHT - HELP_LEFT},
    {HELP_ACTION_X, ANY_Y, HELP_MOUSE_X - HELP_COLUMN_GAP},
    {HELP_MOUSE_X, ANY_Y, HELP_KEYS_X - HELP_COLUMN_GAP},
    {HELP_KEYS_X, ANY_Y, HELP_PAD_X - HELP_COLUMN_GAP},
    {HELP_PAD_X, ANY_Y, HELP_CONTROLS_RIGHT},
    {HELP_CLOSE_X, HELP_CLOSE_Y, HELP_RIGHT},
    {HELP_TABLE_X, ANY_Y, HELP_TABLE_NUMBER_X},
    {HELP_TABLE_NUMBER_X, ANY_Y, HELP_TABLE_NUMBER_X + 2 * HELP_TABLE_COLUMN_PIXELS},
    {HELP_TABLE_NUMBER_X + HELP_TABLE_COLUMN_PIXELS, ANY_Y, HELP_TABLE_NUMBER_X + 2 * HELP_TABLE_COLUMN_PIXELS},
    {HELP_TABLE_NUMBER_X + 3 * HELP_TABLE_COLUMN_PIXELS, ANY_Y, HELP_TABLE_NUMBER_X + 4 * HELP_TABLE_COLUMN_PIXELS},
    {HELP_TABLE_NUMBER_X + 4 * HELP_TABLE_COLUMN_PIXELS, ANY_Y, HELP_TABLE_NUMBER_X + 5 * HELP_TABLE_COLUMN_PIXELS},
};
static_assert(HELP_TABLE_NUMBER_X + 2 * HELP_TABLE_COLUMN_PIXELS == UNIT_NAME_X,
              "the third number column is checked as the unit's name, up to the picture's edge");

inline bool is_ascii(const std::string& s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The drawn columns of a line without its leading and trailing spaces: the
// scene's labels are placed by leading spaces.
struct Ink {
    int left;
    int right;
    int top;
    int bottom;
};
inline Ink ink_of(const FakeDraw& d) {
    const std::size_t first = d.text.find_first_not_of(' ');
    const std::size_t last = d.text.find_last_not_of(' ');
    const int half = d.text_size / 2;
    if (first == std::string::npos) return {d.x, d.x, d.y, d.y};
    const int lead = kit_text_columns(d.text.substr(0, first).c_str());
    const int cols = kit_text_columns(d.text.substr(0, last + 1).c_str());
    return {d.x + lead * half, d.x + cols * half, d.y, d.y + d.text_size};
}

// Every text of the frame inside its place, none over another, in whatever
// language it is drawn; in English (english) none Japanese either.
inline void check_places(const std::vector<FakeDraw>& frame, const std::string& what, bool english) {
    std::vector<std::pair<Ink, std::string>> placed;
    for (const FakeDraw& d : frame) {
        if (d.op != FakeOp::text) continue;
        SCOPED_TRACE(what + ": '" + d.text + "' at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ")");
        if (english) {
            EXPECT_TRUE(is_ascii(d.text)) << "Japanese left in English";
        }
        const bool digits_only = d.text.find_first_not_of("0123456789 /") == std::string::npos;
        const Place* place = nullptr;
        for (const Place& p : PLACES) {
            if (place == nullptr && p.x == d.x && (p.y == ANY_Y || p.y == d.y)) place = &p;
        }
        if (place == nullptr) {
            // The board's hit points sit in their cells.
            EXPECT_TRUE(digits_only) << "a text at a place the layout does not name";
            continue;
        }
        const Ink ink = ink_of(d);
        EXPECT_LE(ink.right, place->right) << "leaves its box";
        for (const auto& [other, text] : placed) {
            const bool overlap = ink.left < other.right && other.left < ink.right && ink.top < other.bottom &&
                                 other.top < ink.bottom;
            EXPECT_FALSE(overlap) << "over '" << text << "'";
        }
        placed.push_back({ink, d.text});
    }
}

inline void check_frame(const std::vector<FakeDraw>& frame, const std::string& what) { check_places(frame, what, true); }

// The texts in English while it lives (ok: the build's catalogue was read),
// back as written after it, whatever the test asserted in between.
struct EnglishTexts {
    EnglishTexts() : ok(kit_text_start("en", (std::string(ZV_BINARY_DIR) + "/locale").c_str()) == 1) {}
    ~EnglishTexts() { kit_text_start("", ""); }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
    bool ok;
};

}  // namespace english_layout
