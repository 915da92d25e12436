// Images and boxes through the SDL kit, read back from the back buffer.
#include "tests/kit/sdl_kit_fixture.h"

namespace {

// Equals kit_rgb(128, 128, 128), the backdrop box the tests draw first, so an untouched pixel can
// be told from black.
constexpr std::uint32_t GREY = 0x808080;
constexpr std::uint32_t SEE_THROUGH = 0xFF00FF;  // the colour under alpha 0

// Tile i of a 3 x 2 sheet of 4 x 4 tiles: opaque colour 0x10 * (i + 1) in
// red, i in green, except its top-left pixel, which is fully transparent.
std::uint32_t tile_colour(int i) { return static_cast<std::uint32_t>((0x10 * (i + 1)) << 16 | i << 8 | 0x40); }

// Pixels are 0xAARRGGBB, row by row. Adding 0xFF000000 makes a tile's colour opaque, while a
// corner keeps alpha 0 over a visible magenta, so a draw that ignores alpha gives itself away.
std::vector<std::uint32_t> tile_sheet() {
    const int w = 12, h = 8;
    std::vector<std::uint32_t> px(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division numbers the tiles row by row: x = 5, y = 6 gives 1 * 3 + 1 = tile
            // 4.
            const int tile = (y / 4) * 3 + x / 4;
            const bool corner = x % 4 == 0 && y % 4 == 0;
            px[y * w + x] = corner ? SEE_THROUGH : 0xFF000000u | tile_colour(tile);
        }
    }
    return px;
}

class SdlDrawTest : public SdlKitTest {
protected:
    // Writes the sheet anew on each call and returns its path. The check is an EXPECT because
    // gtest's ASSERT macros can't be used in a function that returns a value.
    std::string sheet_path() {
        // ".dat", as the game's files are named: the kit must go by content.
        const std::string p = path("sheet.dat");
        EXPECT_EQ(kit_sdl_write_png(p.c_str(), 12, 8, tile_sheet().data()), 0);
        return p;
    }
};

TEST_F(SdlDrawTest, GridIsCutInRowOrderAndDrawnWithAndWithoutTransparency) {
    int tiles[6] = {};
    ASSERT_EQ(kit_load_image_grid(sheet_path().c_str(), 6, 3, 2, 4, 4, tiles), 0);
    kit_draw_box(0, 0, 200, 40, kit_rgb(128, 128, 128), 1);
    for (int i = 0; i < 6; ++i) {
        // Each tile is drawn twice, at y = 10 with transparency and at y = 20 without. Steps of 10
        // leave 6 pixels of box between the 4-pixel tiles, which the edge checks below rely on.
        kit_draw_image(10 + 10 * i, 10, tiles[i], 1);
        kit_draw_image(10 + 10 * i, 20, tiles[i], 0);
    }
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int x = 10 + 10 * i;
        // The body of tile i is its own colour: row order, not column order.
        EXPECT_EQ(pixel(x + 1, 11), tile_colour(i));
        EXPECT_EQ(pixel(x + 3, 13), tile_colour(i));
        EXPECT_EQ(pixel(x + 1, 21), tile_colour(i));
        // The transparent corner shows the box under it, or its own colour
        // when drawn opaque.
        EXPECT_EQ(pixel(x, 10), GREY);
        EXPECT_EQ(pixel(x, 20), SEE_THROUGH);
        // Exactly 4 x 4: nothing beyond.
        EXPECT_EQ(pixel(x + 4, 11), GREY);
        EXPECT_EQ(pixel(x + 1, 14), GREY);
    }
}

TEST_F(SdlDrawTest, WholeImageKeepsItsSizeAndAlpha) {
    const int image = kit_load_image(sheet_path().c_str());
    ASSERT_GT(image, 0);
    kit_draw_box(0, 0, 100, 100, kit_rgb(128, 128, 128), 1);
    kit_draw_image(50, 50, image, 1);
    EXPECT_EQ(pixel(50, 50), GREY);
    EXPECT_EQ(pixel(51, 50), tile_colour(0));
    // The picture's last pixel, (11, 7), lies in tile (7 / 4) * 3 + 11 / 4 = 5. Columns from 50 +
    // 12 = 62 and rows from 50 + 8 = 58 are outside it.
    EXPECT_EQ(pixel(61, 57), tile_colour(5));
    EXPECT_EQ(pixel(62, 57), GREY);
    EXPECT_EQ(pixel(61, 58), GREY);
}

TEST_F(SdlDrawTest, DeletingOneTileLeavesTheOthersOfItsSheet) {
    int tiles[6] = {};
    ASSERT_EQ(kit_load_image_grid(sheet_path().c_str(), 6, 3, 2, 4, 4, tiles), 0);
    EXPECT_EQ(kit_delete_image(tiles[0]), 0);
    EXPECT_EQ(kit_delete_image(tiles[0]), -1);
    EXPECT_EQ(kit_draw_image(10, 10, tiles[0], 0), -1);
    EXPECT_EQ(kit_draw_image(20, 10, tiles[1], 0), 0);
    // This would be pixel (0, 1) of tile 0, which is opaque and not the transparent corner, so
    // black here means that the refused draw left no mark.
    EXPECT_EQ(pixel(10, 11), 0x000000u);
    EXPECT_EQ(pixel(21, 11), tile_colour(1));
}

TEST_F(SdlDrawTest, GridFailuresGiveMinusOneAndInvalidHandles) {
    const std::string sheet = sheet_path();
    const std::string junk = write_file("junk.dat", "this is not a picture\r\n");
    struct Case {
        const char* what;
        std::string file;
        int count, cols, rows, w, h;
    };
    // Each row breaks one thing. Three tiles 5 wide need 15 of the sheet's 12 pixels, and 7 tiles
    // exceed the 3 * 2 = 6 cells.
    const Case cases[] = {
        {"missing file", path("none.dat"), 6, 3, 2, 4, 4},
        {"not an image", junk, 6, 3, 2, 4, 4},
        {"tiles beyond the picture", sheet, 6, 3, 2, 5, 4},
        {"more tiles than the grid", sheet, 7, 3, 2, 4, 4},
        {"empty grid", sheet, 6, 0, 2, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Prefilled with 7 so that a -1 found afterwards must have been stored by the failed call.
        // Eight entries leave room for the largest count, 7.
        int tiles[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(kit_load_image_grid(c.file.c_str(), c.count, c.cols, c.rows, c.w, c.h, tiles), -1);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(tiles[i], -1);
    }
    EXPECT_EQ(kit_load_image(path("none.dat").c_str()), -1);
    EXPECT_EQ(kit_load_image(junk.c_str()), -1);
    EXPECT_EQ(kit_load_image(nullptr), -1);
}

TEST_F(SdlDrawTest, BoxCoversFromTheFirstCornerUpToButNotTheSecond) {
    // The second corner is exclusive: x runs from 10 to 29 and y from 20 to 24. The last argument
    // selects a filled box (1) or a one-pixel outline (0).
    kit_draw_box(10, 20, 30, 25, kit_rgb(255, 0, 0), 1);
    kit_draw_box(50, 20, 70, 25, kit_rgb(0, 255, 0), 0);
    struct Case {
        int x, y;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {10, 20, 0xFF0000}, {29, 24, 0xFF0000}, {20, 22, 0xFF0000},  // filled corners and inside
        {30, 24, 0}, {29, 25, 0}, {9, 20, 0}, {10, 19, 0},          // outside each edge
        {50, 20, 0x00FF00}, {69, 20, 0x00FF00}, {50, 24, 0x00FF00},  // outline corners
        {69, 24, 0x00FF00}, {60, 20, 0x00FF00}, {60, 24, 0x00FF00},  // and edges
        {60, 22, 0}, {70, 22, 0}, {60, 25, 0},                      // hollow inside, nothing beyond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(pixel(c.x, c.y), c.expected);
    }
}

TEST_F(SdlDrawTest, ClearScreenBlacksOutTheBackBuffer) {
    // Painting everything white first proves that the clear did the work, not a buffer that was
    // black already.
    kit_draw_box(0, 0, 1024, 768, kit_rgb(255, 255, 255), 1);
    kit_clear_screen();
    // ASSERT stops at the first wrong pixel; EXPECT could report up to 786432 failures.
    for (std::uint32_t p : rgb(0, 0, 1024, 768)) ASSERT_EQ(p, 0u);
}

TEST_F(SdlDrawTest, OperationsOnInvalidHandlesDoNothing) {
    int tiles[1] = {};
    // A 1 x 1 grid of the larger sheet is accepted, so a grid need not cover the whole picture.
    ASSERT_EQ(kit_load_image_grid(sheet_path().c_str(), 1, 1, 1, 4, 4, tiles), 0);
    const int deleted = tiles[0];
    ASSERT_EQ(kit_delete_image(deleted), 0);
    kit_draw_box(0, 0, 64, 64, kit_rgb(128, 128, 128), 1);
    // The last handle was valid once, so this covers stale numbers as well as ones that were not
    // handed out here.
    for (int handle : {0, -1, 99999, deleted}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(kit_draw_image(8, 8, handle, 0), -1);
        EXPECT_EQ(kit_draw_image(8, 8, handle, 1), -1);
        EXPECT_EQ(kit_delete_image(handle), -1);
        EXPECT_EQ(kit_play_movie(handle, 1, 0), -1);
        EXPECT_EQ(kit_pause_movie(handle), -1);
        EXPECT_EQ(kit_movie_state(handle), -1);
    }
    for (std::uint32_t p : rgb(0, 0, 64, 64)) ASSERT_EQ(p, GREY);
}

TEST_F(SdlDrawTest, HandlesOfAnEndedKitStayInvalid) {
    const int before = kit_load_image(sheet_path().c_str());
    ASSERT_GT(before, 0);
    kit_end();
    ASSERT_EQ(kit_init(), 0);
    const int after = kit_load_image(sheet_path().c_str());
    // The same file loaded after a restart must get a different number; otherwise the old handle
    // would silently draw the new image.
    EXPECT_NE(after, before);
    EXPECT_EQ(kit_draw_image(0, 0, before, 0), -1);
    EXPECT_EQ(kit_draw_image(0, 0, after, 0), 0);
}

}  // namespace
