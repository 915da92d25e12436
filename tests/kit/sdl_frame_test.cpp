// Frames at rest through the SDL kit: a frame drawn as the one on screen is
// neither rasterised nor shown, and everything that changes the picture, or
// takes it from the window, has the next frame drawn and shown again.
#include "tests/kit/movie_clips.h"
#include "tests/kit/sdl_kit_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t GREEN = 0x00C000;
constexpr std::uint32_t ORANGE = 0xFF8000;
constexpr int IMAGE_X = 100;
constexpr int IMAGE_Y = 40;

class SdlFrameTest : public SdlKitTest {
protected:
    // A 32 x 32 image of one colour.
    int solid_image(const char* name, std::uint32_t rgb) {
        const std::vector<std::uint32_t> px(32 * 32, 0xFF000000u | rgb);
        const std::string p = path(name);
        EXPECT_EQ(kit_sdl_write_png(p.c_str(), 32, 32, px.data()), 0);
        return kit_load_image(p.c_str());
    }

    // The frame a screen at rest draws over and over: an image, a number and
    // the bar.
    void draw_frame(int image, const char* number = "12") {
        kit_clear_screen();
        kit_draw_image(IMAGE_X, IMAGE_Y, image, 0);
        kit_set_text_size(16);
        kit_draw_text(200, 200, number, kit_rgb(255, 255, 255));
        kit_draw_box(0, 752, 768, 768, kit_rgb(0, 0, 255), 1);
    }

    static std::uint32_t window_pixel(int x, int y) {
        std::uint32_t p = 0;
        EXPECT_EQ(kit_sdl_read_window_pixels(x, y, 1, 1, &p), 0);
        return p & 0xFFFFFF;
    }
};

struct Counts {
    long long rasterised;
    long long presented;
};

Counts counts() { return {kit_sdl_frames_rasterised(), kit_sdl_frames_presented()}; }

TEST_F(SdlFrameTest, AFrameAtRestIsNeitherDrawnNorShownUntilSomethingChangesThePicture) {
    const int green = solid_image("green.dat", GREEN);
    ASSERT_GT(green, 0);
    int image = green;
    // What happens before the frame, the frame drawn, and whether the frame
    // was rasterised and shown; then the window must show the image.
    struct Step {
        const char* what;
        std::function<void()> before;
        std::function<void()> draw;
        bool rasterised;
        bool presented;
    };
    const auto nothing = [] {};
    const auto same = [&] { draw_frame(image); };
    const Step steps[] = {
        {"the first frame", nothing, same, true, true},
        {"the same frame", nothing, same, false, false},
        {"the same frame again", nothing, same, false, false},
        {"its back buffer read before the present", nothing,
         [&] {
             draw_frame(image);
             EXPECT_EQ(pixel(IMAGE_X + 1, IMAGE_Y + 1), GREEN);
         },
         false, false},
        {"a number changed", nothing, [&] { draw_frame(image, "13"); }, true, true},
        {"the number back", nothing, same, true, true},
        {"the window uncovered", [] { kit_sdl_push_window_exposed(); }, same, false, true},
        {"at rest after it", nothing, same, false, false},
        {"the renderer's targets lost", [] { kit_sdl_push_render_targets_reset(); }, same, true, true},
        {"at rest after the loss", nothing, same, false, false},
        {"drawn over the last frame without a clear", nothing,
         [] { kit_draw_box(0, 0, 10, 10, kit_rgb(255, 0, 0), 1); }, true, true},
        {"the same drawing over it once more", nothing,
         [] { kit_draw_box(0, 0, 10, 10, kit_rgb(255, 0, 0), 1); }, true, true},
        {"a whole frame after those", nothing, same, true, true},
        {"nothing drawn at all", nothing, nothing, false, false},
        // A deleted texture's address may be given to the next one: the
        // same list then names other pixels.
        {"the image deleted and another drawn in its place",
         [&] {
             kit_delete_image(image);
             image = solid_image("orange.dat", ORANGE);
         },
         same, true, true},
        {"at rest with the new image", nothing, same, false, false},
        {"the question asked and answered",
         [] {
             kit_sdl_push_key(KEY_ESC, true);
             EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), 0);
         },
         same, true, true},
        {"at rest after the question", nothing, same, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.before();
        ASSERT_EQ(kit_process_messages(), 0);
        const Counts before = counts();
        s.draw();
        ASSERT_EQ(kit_present(), 0);
        const Counts after = counts();
        EXPECT_EQ(after.rasterised - before.rasterised, s.rasterised ? 1 : 0);
        EXPECT_EQ(after.presented - before.presented, s.presented ? 1 : 0);
        EXPECT_EQ(window_pixel(IMAGE_X + 1, IMAGE_Y + 1), image == green ? GREEN : ORANGE);
    }
}

TEST_F(SdlFrameTest, AResizedWindowIsShownThePictureAgainAtItsNewSize) {
    const int image = solid_image("green.dat", GREEN);
    ASSERT_GT(image, 0);
    draw_frame(image);
    kit_present();
    ASSERT_EQ(kit_sdl_resize_window(2048, 1536), 0);
    ASSERT_EQ(kit_process_messages(), 0);
    KitSdlWindowState window;
    ASSERT_EQ(kit_sdl_window_state(&window), 0);
    if (window.output_w != 2048 || window.output_h != 1536) GTEST_SKIP() << "the window kept its size here";
    const Counts before = counts();
    draw_frame(image);
    kit_present();
    EXPECT_EQ(kit_sdl_frames_rasterised(), before.rasterised) << "the picture itself had not changed";
    EXPECT_EQ(kit_sdl_frames_presented(), before.presented + 1);
    // Twice the size, sharp: the image's pixel lands at twice its place.
    EXPECT_EQ(window_pixel(2 * IMAGE_X + 3, 2 * IMAGE_Y + 3), GREEN);
}

TEST_F(SdlFrameTest, AMovieIsDrawnAgainForEachNewPictureOnly) {
    const std::string clip = movie_clip_path("m420.ogv");
    if (clip.empty()) GTEST_SKIP() << "no movie clips here";
    const int movie = kit_load_image(clip.c_str());
    ASSERT_GT(movie, 0);
    ASSERT_EQ(kit_play_movie(movie, 1, 0), 0);
    // The title screen's frames: the movie, the title over it, 60 ms apart,
    // for the movie's two seconds and four pictures a second.
    const Counts before = counts();
    int frames = 0;
    while (kit_movie_state(movie) == 1 && frames < 200) {
        kit_clear_screen();
        kit_draw_image(0, 0, movie, 0);
        kit_set_text_size(72);
        kit_draw_text(200, 100, "ZORVANE 2", kit_rgb(255, 255, 0));
        kit_present();
        kit_wait_ms(60);
        kit_process_messages();
        ++frames;
    }
    KitSdlMovieCounts movie_counts;
    ASSERT_EQ(kit_sdl_movie_counts(movie, &movie_counts), 0);
    const long long drawn = kit_sdl_frames_rasterised() - before.rasterised;
    ASSERT_GT(movie_counts.shown, 2);
    // The first frame, black before the first picture, and one for each
    // picture put on screen; none of the frames between pictures.
    EXPECT_LE(drawn, movie_counts.shown + 1);
    EXPECT_GE(drawn, movie_counts.shown);
    EXPECT_LT(drawn, frames);
    EXPECT_EQ(kit_sdl_frames_presented() - before.presented, drawn);
}

// A scene like a screen's: a board of tiles, figures with soft edges over
// them, some off their cell, numbers, framed cells and a panel of lines.
struct Scene {
    int painted = -1;  // a cell with the other tile
    int figure_x = 40;  // the figure that walks, off the grid
    int framed = 3;    // framed cells
    std::string line = "ターン 1";
    KitColor line_color = kit_rgb(255, 160, 0);
    bool note = false;  // a line more at the panel's foot
};

TEST_F(SdlFrameTest, AFrameChangedInAFewPlacesIsDrawnThereAloneAndComesOutAsIfDrawnWhole) {
    // Tiles of a pattern, and a figure whose edge is half transparent.
    std::vector<std::uint32_t> tile_px(32 * 32);
    std::vector<std::uint32_t> figure_px(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            tile_px[static_cast<std::size_t>(y * 32 + x)] = 0xFF000000u | static_cast<std::uint32_t>(x * 8 << 16 | y * 8);
            const bool edge = x < 6 || x >= 26 || y < 6 || y >= 26;
            figure_px[static_cast<std::size_t>(y * 32 + x)] = (edge ? 0x80000000u : 0xFF000000u) | 0x30C050u;
        }
    }
    ASSERT_EQ(kit_sdl_write_png(path("tile.dat").c_str(), 32, 32, tile_px.data()), 0);
    ASSERT_EQ(kit_sdl_write_png(path("figure.dat").c_str(), 32, 32, figure_px.data()), 0);
    const int tile = kit_load_image(path("tile.dat").c_str());
    const int other = solid_image("other.dat", ORANGE);
    const int figure = kit_load_image(path("figure.dat").c_str());
    ASSERT_GT(tile, 0);
    ASSERT_GT(other, 0);
    ASSERT_GT(figure, 0);
    const auto draw_scene = [&](const Scene& s) {
        kit_clear_screen();
        for (int cell = 0; cell < 24 * 24; ++cell) {
            kit_draw_image(32 * (cell % 24), 32 * (cell / 24), cell == s.painted ? other : tile, 0);
        }
        kit_set_text_size(14);
        for (int u = 0; u < 30; ++u) {
            kit_draw_image(32 * ((u * 5) % 24), 32 * ((u * 7) % 24), figure, 1);
            kit_draw_text_f(32 * ((u * 5) % 24), 32 * ((u * 7) % 24), kit_rgb(255, 255, 255), "%d", u);
        }
        kit_draw_image(s.figure_x, 50, figure, 1);
        for (int f = 0; f < s.framed; ++f) {
            kit_draw_box(32 * f, 64, 32 * f + 32, 96, kit_rgb(255, 160, 0), 0);
        }
        kit_set_text_size(16);
        kit_draw_text(776, 16, s.line.c_str(), s.line_color);
        kit_draw_text(776, 40, "右: ユニット削除", kit_rgb(255, 255, 255));
        kit_draw_box(768, 700, 1024, 720, kit_rgb(0, 0, 255), 1);
        if (s.note) kit_draw_text(1000, 740, "保存しました", kit_rgb(255, 0, 0));  // runs off the edge
    };
    // Each scene after the one before; whether it may be drawn in part.
    struct Step {
        const char* what;
        Scene scene;
        bool in_part;
    };
    const Step steps[] = {
        {"the first frame", {}, false},
        {"a cell painted", {.painted = 100}, true},
        {"another cell painted", {.painted = 101}, true},
        {"a painted cell under a figure", {.painted = 7 * 24 + 5}, true},
        {"the walking figure a step on, across two cells", {.painted = 7 * 24 + 5, .figure_x = 52}, true},
        {"a cell framed more", {.painted = 7 * 24 + 5, .figure_x = 52, .framed = 4}, true},
        {"a frame fewer", {.painted = 7 * 24 + 5, .figure_x = 52, .framed = 2}, true},
        {"the line longer", {.figure_x = 52, .line = "ターン 12 (CPU)"}, true},
        {"the line in another colour", {.figure_x = 52, .line = "ターン 12 (CPU)", .line_color = kit_rgb(0, 0, 255)}, true},
        {"a note off the edge", {.figure_x = 52, .note = true}, true},
        {"the note gone", {.figure_x = 52}, true},
        {"everything changed at once", {.painted = 300, .figure_x = 700, .framed = 20, .line = "終わり", .note = true},
         true},
    };
    long long in_part = kit_sdl_frames_rasterised_in_part();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        draw_scene(s.scene);
        ASSERT_EQ(kit_present(), 0);
        const long long now_in_part = kit_sdl_frames_rasterised_in_part();
        EXPECT_EQ(now_in_part - in_part, s.in_part ? 1 : 0);
        in_part = now_in_part;
        const std::vector<std::uint32_t> drawn = rgb(0, 0, 1024, 768);
        // The same scene drawn whole, on a picture that lost its pixels.
        ASSERT_EQ(kit_sdl_push_render_targets_reset(), 0);
        ASSERT_EQ(kit_process_messages(), 0);
        draw_scene(s.scene);
        ASSERT_EQ(kit_present(), 0);
        EXPECT_EQ(kit_sdl_frames_rasterised_in_part(), in_part);
        const std::vector<std::uint32_t> whole = rgb(0, 0, 1024, 768);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differing += drawn[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}

// A frame's clear fills only what its opaque drawing leaves uncovered: the
// frame drawn whole over two different pictures must come out the same,
// with no pixel of either left, wherever the drawing stands (on the
// blocks, across them, past the picture's edges, cut from a sheet, drawn
// blended or opaque).
TEST_F(SdlFrameTest, AFrameDrawnWholeKeepsNoPixelOfThePictureBeforeIt) {
    const int green = solid_image("green.dat", GREEN);
    ASSERT_GT(green, 0);
    // Half the image's pixels see-through, for the blended copies.
    std::vector<std::uint32_t> px(32 * 32, 0);
    for (std::size_t i = 0; i < px.size(); i += 2) px[i] = 0xFF0000FFu;
    const std::string holes_path = path("holes.dat");
    ASSERT_EQ(kit_sdl_write_png(holes_path.c_str(), 32, 32, px.data()), 0);
    const int holes = kit_load_image(holes_path.c_str());
    ASSERT_GT(holes, 0);
    // Two cells of 32 x 32 cut from a sheet.
    const std::string sheet_path = path("sheet.dat");
    const std::vector<std::uint32_t> sheet(64 * 32, 0xFF000000u | ORANGE);
    ASSERT_EQ(kit_sdl_write_png(sheet_path.c_str(), 64, 32, sheet.data()), 0);
    int cells[2] = {};
    ASSERT_EQ(kit_load_image_grid(sheet_path.c_str(), 2, 2, 1, 32, 32, cells), 0);
    const auto scene = [&] {
        kit_clear_screen();
        for (int i = 0; i < 8; ++i) kit_draw_image(32 * i, 0, green, 0);  // on the blocks
        kit_draw_image(13, 37, green, 0);                                    // across them
        kit_draw_image(-10, 100, green, 0);                                  // past the edges
        kit_draw_image(1010, 750, green, 0);
        kit_draw_image(300, 300, holes, 1);  // blended: the clear shows through
        kit_draw_image(400, 300, holes, 0);
        kit_draw_image(500, 300, cells[0], 0);
        kit_draw_image(560, 300, cells[1], 0);
        kit_draw_box(600, 400, 733, 551, kit_rgb(0, 0, 255), 1);
        kit_draw_box(650, 420, 700, 500, kit_rgb(255, 255, 0), 0);
        kit_draw_image(640, 430, holes, 1);  // blended over a box that covers
        kit_set_text_size(16);
        kit_draw_text(610, 410, "12", kit_rgb(255, 255, 255));
    };
    std::vector<std::uint32_t> drawn[2];
    const std::uint32_t before[2] = {0xFFFFFF, ORANGE};
    for (int k = 0; k < 2; ++k) {
        kit_clear_screen();
        kit_draw_box(0, 0, 1024, 768, before[k], 1);
        ASSERT_EQ(kit_present(), 0);
        scene();
        drawn[k] = rgb(0, 0, 1024, 768);  // rasterises the whole list
        ASSERT_EQ(kit_present(), 0);
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn[0].size(); ++i) differing += drawn[0][i] != drawn[1][i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    const auto at = [&](int x, int y) { return drawn[0][static_cast<std::size_t>(y * 1024 + x)]; };
    EXPECT_EQ(at(5, 5), GREEN);
    EXPECT_EQ(at(12, 37), 0u);
    EXPECT_EQ(at(13, 37), GREEN);
    EXPECT_EQ(at(301, 300), 0u);  // a see-through pixel over the clear
    EXPECT_EQ(at(401, 300), 0u);  // opaque: its see-through pixels are copied black
    EXPECT_EQ(at(580, 310), ORANGE);
    EXPECT_EQ(at(1023, 767), GREEN);
    EXPECT_EQ(at(1000, 600), 0u);
}

}  // namespace
