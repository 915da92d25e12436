// Text through the SDL kit: the fixed pitch the panels' columns rely on, the
// top-left anchor, plain against anti-aliased ink, and the glyph cache.
#include "tests/kit/sdl_kit_fixture.h"

#include <algorithm>

namespace {

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive bounds
    int pixels = 0;
};

Ink ink_of(const std::vector<std::uint32_t>& px, int w) {
    Ink ink;
    for (std::size_t i = 0; i < px.size(); ++i) {
        if (px[i] == 0) continue;
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.pixels;
    }
    return ink;
}

// A line of text, and where each of its characters must start, written out
// by hand: half-width characters advance half the size, full-width ones
// (kanji, kana, U+3000) the full size.
struct PitchCase {
    int size;
    const char* text;
    std::vector<const char*> chars;
    std::vector<int> starts;
};

class SdlTextTest : public SdlKitTest {};

TEST_F(SdlTextTest, MixedHalfAndFullWidthTextLiesOnTheFixedPitch) {
    const PitchCase cases[] = {
        {16, "体　力  12/30", {"体", "力", "1", "2", "/", "3", "0"}, {0, 32, 64, 72, 80, 88, 96}},
        {16, "攻撃力  7", {"攻", "撃", "力", "7"}, {0, 16, 32, 64}},
        {16, "第 3ターン", {"第", "3", "タ", "ー", "ン"}, {0, 24, 32, 48, 64}},
        {14, "A漢b字9", {"A", "漢", "b", "字", "9"}, {0, 7, 21, 28, 42}},
        {14, "ユニット 12", {"ユ", "ニ", "ッ", "ト", "1", "2"}, {0, 14, 28, 42, 63, 70}},
    };
    kit_set_text_style(0);
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.text);
        kit_clear_screen();
        kit_set_text_size(c.size);
        const KitColor white = kit_rgb(255, 255, 255);
        // The line at y 100; each character alone at its expected start at y 300.
        ASSERT_EQ(kit_draw_text(40, 100, c.text, white), 0);
        for (std::size_t i = 0; i < c.chars.size(); ++i) kit_draw_text(40 + c.starts[i], 300, c.chars[i], white);
        const int w = 400, h = c.size * 2;
        const auto line = rgb(40, 100, w, h);
        const auto placed = rgb(40, 300, w, h);
        EXPECT_GT(ink_of(line, w).pixels, 0);
        EXPECT_EQ(line, placed);
    }
}

TEST_F(SdlTextTest, TextHangsFromItsTopLeftCorner) {
    for (int size : {14, 16, 36}) {
        SCOPED_TRACE(size);
        kit_clear_screen();
        kit_set_text_size(size);
        kit_draw_text(100, 100, "漢", kit_rgb(255, 255, 255));
        const Ink ink = ink_of(rgb(80, 80, 120, 120), 120);
        // Inside the cell below and right of the point, starting near its top
        // (a baseline at the point would put the ink above it).
        EXPECT_GE(ink.left, 20);
        EXPECT_LT(ink.right, 20 + size);
        EXPECT_GE(ink.top, 20);
        EXPECT_LT(ink.top, 20 + size / 4);
        EXPECT_LE(ink.bottom, 20 + size + 1);
    }
}

TEST_F(SdlTextTest, PlainStyleHasNoGreyEdgesAndAntiAliasedHas) {
    kit_set_text_size(16);
    kit_set_text_style(0);
    kit_draw_text(10, 10, "漢字ABC", kit_rgb(255, 0, 0));
    const auto plain = rgb(10, 10, 80, 20);
    EXPECT_GT(ink_of(plain, 80).pixels, 0);
    for (std::uint32_t p : plain) ASSERT_TRUE(p == 0 || p == 0xFF0000) << std::hex << p;

    kit_set_text_style(2);
    kit_draw_text(10, 40, "漢字ABC", kit_rgb(255, 0, 0));
    const auto smooth = rgb(10, 40, 80, 20);
    const auto partial = std::count_if(smooth.begin(), smooth.end(), [](std::uint32_t p) {
        return p != 0 && p != 0xFF0000;
    });
    EXPECT_GT(partial, 0);
    for (std::uint32_t p : smooth) ASSERT_EQ(p & 0x00FFFF, 0u) << "only shades of the text's red";
}

TEST_F(SdlTextTest, RedrawingTextDoesNotRasteriseItAgain) {
    kit_set_text_size(16);
    kit_draw_text(832, 16, "第 12ターン", kit_rgb(255, 255, 0));
    kit_draw_text_f(832, 40, kit_rgb(0, 0, 255), "街       %2d", 7);
    const long long after_first = kit_sdl_glyph_rasterisations();
    // Another frame: the same texts in other places and colours.
    kit_clear_screen();
    kit_draw_text(100, 100, "第 12ターン", kit_rgb(255, 255, 255));
    kit_draw_text_f(100, 140, kit_rgb(255, 0, 0), "街       %2d", 7);
    kit_draw_text(100, 180, "12", kit_rgb(0, 255, 0));
    EXPECT_EQ(kit_sdl_glyph_rasterisations(), after_first);
    // The colour of the cached ink still follows each call.
    const auto px = rgb(100, 180, 16, 16);
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](std::uint32_t p) { return p == 0 || p == 0x00FF00; }));
    EXPECT_GT(ink_of(px, 16).pixels, 0);
}

TEST_F(SdlTextTest, PlainTextInAnyColourIsItsWhiteInkInExactlyThatColourOverWhateverLiesUnder) {
    // Ground of many colours under the text, as tiles and panels are.
    const auto ground = [] {
        kit_clear_screen();
        for (int i = 0; i < 12; ++i) kit_draw_box(10 + 20 * i, 10, 30 + 20 * i, 30, kit_rgb(i * 20, 200 - i * 15, 90), 1);
    };
    const char* line = "地形: 森 (12, 3)";
    kit_set_text_size(16);
    kit_set_text_style(0);
    ground();
    kit_draw_text(12, 12, line, kit_rgb(255, 255, 255));
    const auto white = rgb(0, 0, 260, 40);
    ground();
    const auto bare = rgb(0, 0, 260, 40);
    // More colours than a glyph keeps inked copies of, some twice.
    const KitColor colours[] = {kit_rgb(255, 160, 0), kit_rgb(255, 128, 128), kit_rgb(0, 0, 255),   kit_rgb(255, 0, 0),
                                kit_rgb(255, 255, 0), kit_rgb(128, 128, 128), kit_rgb(1, 2, 3),     kit_rgb(255, 255, 254),
                                kit_rgb(0, 255, 0),   kit_rgb(40, 80, 120),   kit_rgb(255, 160, 0), kit_rgb(0, 0, 0),
                                kit_rgb(200, 10, 99), kit_rgb(0, 0, 255)};
    for (const KitColor c : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << c);
        ground();
        kit_draw_text(12, 12, line, c);
        const auto coloured = rgb(0, 0, 260, 40);
        std::size_t ink = 0;
        for (std::size_t i = 0; i < coloured.size(); ++i) {
            const bool inked = white[i] != bare[i];
            ink += inked ? 1 : 0;
            ASSERT_EQ(coloured[i], inked ? c : bare[i]) << "pixel " << i;
        }
        EXPECT_GT(ink, 100u);
    }
}

TEST_F(SdlTextTest, FormattedTextEqualsThePrintedText) {
    kit_set_text_size(16);
    kit_draw_text_f(10, 10, kit_rgb(255, 255, 255), "体　力  %2d/%2d", 5, 30);
    kit_draw_text(10, 50, "体　力   5/30", kit_rgb(255, 255, 255));
    EXPECT_EQ(rgb(10, 10, 200, 20), rgb(10, 50, 200, 20));
}

TEST_F(SdlTextTest, OutlineSurroundsTheInkAndZeroDrawsNone) {
    kit_set_text_size(16);
    kit_draw_text(10, 10, "I", kit_rgb(255, 255, 255), kit_rgb(0, 0, 255));
    kit_draw_text(10, 50, "I", kit_rgb(255, 255, 255), 0);
    const auto outlined = rgb(0, 0, 40, 40);
    const auto bare = rgb(0, 40, 40, 40);
    EXPECT_GT(std::count(outlined.begin(), outlined.end(), 0x0000FFu), 0);
    EXPECT_EQ(std::count(bare.begin(), bare.end(), 0x0000FFu), 0);
    EXPECT_EQ(ink_of(outlined, 40).pixels, ink_of(bare, 40).pixels + std::count(outlined.begin(), outlined.end(), 0x0000FFu));
}

TEST_F(SdlTextTest, LinesFollowTheFontsLineSkip) {
    kit_set_text_size(16);
    kit_draw_text(10, 10, "A\nA", kit_rgb(255, 255, 255));
    kit_draw_text(40, 10, "A", kit_rgb(255, 255, 255));
    const Ink two = ink_of(rgb(10, 0, 20, 60), 20);
    const Ink one = ink_of(rgb(40, 0, 20, 60), 20);
    EXPECT_EQ(two.top, one.top);
    EXPECT_EQ(two.bottom, one.bottom + 16);  // IPA Gothic's line skip at 16 is 16
}

TEST_F(SdlTextTest, BadTextAndSizesAreRefused) {
    EXPECT_EQ(kit_draw_text(0, 0, nullptr, kit_rgb(255, 255, 255)), -1);
    EXPECT_EQ(kit_set_text_size(0), -1);
    EXPECT_EQ(kit_set_text_style(-1), -1);
    // Broken UTF-8 still draws (a replacement mark) and ends.
    EXPECT_EQ(kit_draw_text(0, 0, "\xE6\xBC", kit_rgb(255, 255, 255)), 0);
    EXPECT_EQ(kit_draw_text(0, 0, "\xFF\xFE" "A", kit_rgb(255, 255, 255)), 0);
}

}  // namespace

namespace {

TEST_F(SdlTextTest, MissingFontIsReportedOnceAndDrawsNoText) {
    kit_end();
    kit_sdl_set_font_family("No Such Family Here");
    testing::internal::CaptureStderr();
    const int started = kit_init();
    kit_set_text_size(16);
    const int drawn = kit_draw_text(10, 10, "体　力  12/30", kit_rgb(255, 255, 255));
    kit_draw_text_f(10, 40, kit_rgb(255, 255, 255), "%d", 12);
    kit_end();
    kit_init();  // a restarted kit does not report it again
    kit_draw_text(10, 10, "A", kit_rgb(255, 255, 255));
    const std::string err = testing::internal::GetCapturedStderr();
    const auto pixels = rgb(0, 0, 200, 60);
    kit_end();
    kit_sdl_set_font_family(nullptr);
    ASSERT_EQ(kit_init(), 0);

    EXPECT_EQ(started, 0);
    EXPECT_EQ(drawn, -1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("No Such Family Here"), std::string::npos) << err;
    EXPECT_EQ(ink_of(pixels, 200).pixels, 0);
    // The game's own font is found again.
    EXPECT_EQ(kit_draw_text(10, 10, "A", kit_rgb(255, 255, 255)), 0);
    EXPECT_GT(ink_of(rgb(0, 0, 40, 40), 40).pixels, 0);
}

}  // namespace
