// The window of any size: where the game's 1024 x 768 picture lands, the
// pointer mapped back to it, the real window resized and made full screen.
#include "tests/kit/sdl_kit_fixture.h"

namespace {

class SdlWindowTest : public SdlKitTest {};

struct RectCase {
    int out_w;
    int out_h;
    KitSdlPictureRect want;
};

TEST_F(SdlWindowTest, PictureKeepsItsShapeSharpAtWholeMultiplesSmoothOtherwise) {
    const RectCase cases[] = {
        {1024, 768, {0, 0, 1024, 768, 1}},
        {2048, 1536, {0, 0, 2048, 1536, 1}},
        {1600, 1200, {0, 0, 1600, 1200, 0}},
        {800, 600, {0, 0, 800, 600, 0}},
        {640, 480, {0, 0, 640, 480, 0}},
        // Wide: bands left and right.
        {1920, 1080, {240, 0, 1440, 1080, 0}},
        {3840, 2160, {480, 0, 2880, 2160, 0}},
        // Tall: bands above and below.
        {1024, 1000, {0, 116, 1024, 768, 1}},
        {800, 1000, {0, 200, 800, 600, 0}},
        // Just over a whole multiple: the multiple, sharp, in thin bands.
        {1100, 800, {38, 16, 1024, 768, 1}},
        {2200, 1536, {76, 0, 2048, 1536, 1}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.out_w << " x " << c.out_h);
        const KitSdlPictureRect r = kit_sdl_picture_rect(c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
        EXPECT_EQ(r.sharp, c.want.sharp);
    }
}

struct PointCase {
    int win_w;
    int win_h;
    int out_w;  // output pixels: twice the points on a high-density display
    int out_h;
    int x;
    int y;
    int game_x;
    int game_y;
};

TEST_F(SdlWindowTest, TheWindowAndItsFrameOpenWithinTheScreensUsableArea) {
    struct Case {
        const char* what;
        KitSdlScreenRoom room;
        int asked_w;
        int asked_h;
        int want_w;
        int want_h;
    };
    // A title bar of 24 pixels and borders of 1, as a plain window manager
    // frames a window.
    const Case cases[] = {
        {"800 x 600 with a title bar: the largest 4:3 under it", {true, 800, 600, 24, 1, 1, 1}, 0, 0, 766, 575},
        {"800 x 600 without a frame", {true, 800, 600, 0, 0, 0, 0}, 0, 0, 800, 600},
        {"1024 x 768 with a frame: 1x no longer fits", {true, 1024, 768, 24, 1, 1, 1}, 0, 0, 990, 743},
        {"1024 x 768 less a panel of 32, no frame", {true, 1024, 736, 0, 0, 0, 0}, 0, 0, 981, 736},
        {"1920 x 1080 with a frame: 1x", {true, 1920, 1050, 24, 1, 1, 1}, 0, 0, 1024, 768},
        {"4K with a frame: 2x", {true, 3840, 2160, 30, 2, 2, 2}, 0, 0, 2048, 1536},
        {"2048 x 1536 exactly, with a frame: 1x", {true, 2048, 1536, 24, 1, 1, 1}, 0, 0, 1024, 768},
        {"a tiny screen: never under 640 x 480", {true, 640, 480, 24, 1, 1, 1}, 0, 0, 640, 480},
        {"the screen unknown: the picture's size", {}, 0, 0, 1024, 768},
        {"asked for, and it fits", {true, 1920, 1080, 24, 1, 1, 1}, 1200, 900, 1200, 900},
        {"asked for, cut to the room", {true, 800, 600, 24, 1, 1, 1}, 1200, 900, 798, 575},
        {"asked for, the screen unknown", {}, 1200, 900, 1200, 900},
    };
    for (const Case& c : cases) {
        int w = 0;
        int h = 0;
        kit_sdl_opening_size(1024, 768, c.room, c.asked_w, c.asked_h, 640, 480, &w, &h);
        EXPECT_EQ(w, c.want_w) << c.what;
        EXPECT_EQ(h, c.want_h) << c.what;
        // With its frame, the window stays inside the usable area (above the
        // smallest size it may take).
        if (c.room.known && c.want_w > 640) {
            EXPECT_LE(w + c.room.left + c.room.right, c.room.usable_w) << c.what;
            EXPECT_LE(h + c.room.top + c.room.bottom, c.room.usable_h) << c.what;
        }
    }
}

TEST_F(SdlWindowTest, PointerMapsBackToThePictureAndTheBandsGiveNoCell) {
    const PointCase cases[] = {
        // The picture's own size: every point is itself.
        {1024, 768, 1024, 768, 0, 0, 0, 0},
        {1024, 768, 1024, 768, 1023, 767, 1023, 767},
        {1024, 768, 1024, 768, 1024, 0, -1, -1},
        // 2x: two window pixels a game pixel.
        {2048, 1536, 2048, 1536, 0, 0, 0, 0},
        {2048, 1536, 2048, 1536, 2047, 1535, 1023, 767},
        {2048, 1536, 2048, 1536, 64, 33, 32, 16},
        // 1600 x 1200 (x 1.5625) and 800 x 600 (x 0.78125): corners and the
        // first pixel of board cell (10, 5).
        {1600, 1200, 1600, 1200, 0, 0, 0, 0},
        {1600, 1200, 1600, 1200, 1599, 1199, 1023, 767},
        {1600, 1200, 1600, 1200, 500, 250, 320, 160},
        {1600, 1200, 1600, 1200, 499, 249, 319, 159},
        {800, 600, 800, 600, 0, 0, 0, 0},
        {800, 600, 800, 600, 799, 599, 1022, 766},
        {800, 600, 800, 600, 250, 125, 320, 160},
        // Full screen on a 1920 x 1080 desktop: bands of 240 either side.
        {1920, 1080, 1920, 1080, 239, 540, -1, -1},
        {1920, 1080, 1920, 1080, 240, 0, 0, 0},
        {1920, 1080, 1920, 1080, 1679, 1079, 1023, 767},
        {1920, 1080, 1920, 1080, 1680, 540, -1, -1},
        // A tall window: the bands above and below, their edge pixels too.
        {1024, 1000, 1024, 1000, 0, 115, -1, -1},
        {1024, 1000, 1024, 1000, 0, 116, 0, 0},
        {1024, 1000, 1024, 1000, 1023, 883, 1023, 767},
        {1024, 1000, 1024, 1000, 0, 884, -1, -1},
        // A high-density display: 1024 x 768 points, 2048 x 1536 pixels.
        {1024, 768, 2048, 1536, 1023, 767, 1023, 767},
        {1024, 768, 2048, 1536, 320, 160, 320, 160},
        // Outside the window (a drag reports these): no cell either.
        {1024, 768, 1024, 768, -1, 10, -1, -1},
        {1024, 768, 1024, 768, 10, -1, -1, -1},
        {1024, 768, 1024, 768, 10, 768, -1, -1},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.win_w << " x " << c.win_h << " (" << c.out_w << " x " << c.out_h
                                        << ") at " << c.x << ", " << c.y);
        int gx = 99;
        int gy = 99;
        kit_sdl_window_to_game(c.win_w, c.win_h, c.out_w, c.out_h, c.x, c.y, &gx, &gy);
        EXPECT_EQ(gx, c.game_x);
        EXPECT_EQ(gy, c.game_y);
    }
}

TEST_F(SdlWindowTest, OpensResizableWithAMinimumAtTheGamesSizeOnAScreenOfThatSize) {
    KitSdlWindowState s;
    ASSERT_EQ(kit_sdl_window_state(&s), 0);
    // The dummy display is 1024 x 768: one whole multiple fits.
    EXPECT_EQ(s.window_w, 1024);
    EXPECT_EQ(s.window_h, 768);
    EXPECT_EQ(s.resizable, 1);
    EXPECT_EQ(s.min_w, 640);
    EXPECT_EQ(s.min_h, 480);
    EXPECT_EQ(s.full_screen, 0);
}

// The real window resized: a frame drawn at the game's size shows scaled,
// and a pointer event in window points reaches the game in picture pixels.
TEST_F(SdlWindowTest, ResizedWindowShowsThePictureScaledAndMapsThePointer) {
    struct SizeCase {
        int w;
        int h;
    };
    for (const SizeCase size : {SizeCase{1600, 1200}, SizeCase{800, 600}, SizeCase{2048, 1536}, SizeCase{1600, 900}}) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        ASSERT_EQ(kit_sdl_resize_window(size.w, size.h), 0);
        kit_process_messages();
        KitSdlWindowState s;
        ASSERT_EQ(kit_sdl_window_state(&s), 0);
        ASSERT_EQ(s.output_w, size.w);
        ASSERT_EQ(s.output_h, size.h);
        const KitSdlPictureRect r = kit_sdl_picture_rect(s.output_w, s.output_h);

        // Board cell (10, 5) red, everything else black; drawn in the
        // game's coordinates, read back at the game's size.
        kit_clear_screen();
        kit_draw_box(320, 160, 352, 192, kit_rgb(255, 0, 0), 1);
        EXPECT_EQ(pixel(330, 170), 0xFF0000u);
        kit_present();

        // In the window: the middle of the scaled cell is red, the middle
        // of its neighbour and the bands black.
        auto window_pixel = [](int x, int y) {
            std::uint32_t p = 0;
            EXPECT_EQ(kit_sdl_read_window_pixels(x, y, 1, 1, &p), 0);
            return p & 0xFFFFFF;
        };
        auto scaled = [&](int game, int origin, int extent, int picture) {
            return origin + game * extent / picture;
        };
        EXPECT_EQ(window_pixel(scaled(336, r.x, r.w, 1024), scaled(176, r.y, r.h, 768)), 0xFF0000u);
        EXPECT_EQ(window_pixel(scaled(368, r.x, r.w, 1024), scaled(176, r.y, r.h, 768)), 0u);
        if (r.x > 0) {
            EXPECT_EQ(window_pixel(r.x / 2, size.h / 2), 0u);
        }

        // The pointer: the scaled cell's middle is in cell (10, 5).
        kit_sdl_push_mouse_motion(scaled(336, r.x, r.w, 1024), scaled(176, r.y, r.h, 768));
        kit_process_messages();
        int gx = 0;
        int gy = 0;
        kit_mouse_pos(&gx, &gy);
        EXPECT_EQ(gx / 32, 10);
        EXPECT_EQ(gy / 32, 5);
        // The picture's far corner, and a band where there is one. A click
        // counts for the frame on screen when it was given.
        kit_present();
        kit_sdl_push_mouse_button(MOUSE_LEFT, true, r.x + r.w - 1, r.y + r.h - 1);
        kit_sdl_push_mouse_button(MOUSE_LEFT, false, r.x + r.w - 1, r.y + r.h - 1);
        kit_process_messages();
        kit_mouse_pos(&gx, &gy);
        EXPECT_EQ(kit_mouse_buttons(), MOUSE_LEFT);
        EXPECT_GE(gx, 1022);
        EXPECT_GE(gy, 766);
        if (r.x > 0) {
            kit_sdl_push_mouse_motion(r.x - 1, size.h / 2);
            kit_process_messages();
            kit_mouse_pos(&gx, &gy);
            EXPECT_EQ(gx, -1);
            EXPECT_EQ(gy, -1);
        }
    }
}

TEST_F(SdlWindowTest, F11AndAltEnterToggleFullScreenWithoutReachingTheGame) {
    KitSdlWindowState s;
    constexpr int KEY_F11 = 87;
    constexpr int KEY_LEFT_ALT = 56;

    kit_present();
    ASSERT_EQ(kit_sdl_push_key(KEY_F11, true), 0);
    kit_sdl_push_key(KEY_F11, false);
    kit_process_messages();
    ASSERT_EQ(kit_sdl_window_state(&s), 0);
    EXPECT_EQ(s.full_screen, 1);
    EXPECT_EQ(kit_key_down(KEY_F11), 0);
    // The desktop's size (the dummy display's), and the picture in it.
    EXPECT_EQ(s.output_w, 1024);
    EXPECT_EQ(s.output_h, 768);

    // Keys count for the frame on screen when they were given: each step
    // shows one, so that what the game reads is the step's own input.
    kit_present();
    kit_sdl_push_key(KEY_LEFT_ALT, true);
    kit_sdl_push_key(KEY_ENTER, true);
    kit_sdl_push_key(KEY_ENTER, false);
    kit_sdl_push_key(KEY_LEFT_ALT, false);
    kit_process_messages();
    ASSERT_EQ(kit_sdl_window_state(&s), 0);
    EXPECT_EQ(s.full_screen, 0);
    // Enter with Alt is the window's: it must not give up an attack.
    EXPECT_EQ(kit_key_down(KEY_ENTER), 0);

    // Enter alone after Alt's release is the game's again.
    kit_present();
    kit_sdl_push_key(KEY_ENTER, true);
    kit_sdl_push_key(KEY_ENTER, false);
    kit_process_messages();
    ASSERT_EQ(kit_sdl_window_state(&s), 0);
    EXPECT_EQ(s.full_screen, 0);
    EXPECT_EQ(kit_key_down(KEY_ENTER), 1);

    kit_sdl_push_key(KEY_F11, true);
    kit_process_messages();
    ASSERT_EQ(kit_sdl_window_state(&s), 0);
    EXPECT_EQ(s.full_screen, 1);
    // Full screen: the pointer still maps, corner to corner.
    kit_sdl_push_mouse_motion(s.output_w - 1, s.output_h - 1);
    kit_process_messages();
    int gx = 0;
    int gy = 0;
    kit_mouse_pos(&gx, &gy);
    EXPECT_EQ(gx, 1023);
    EXPECT_EQ(gy, 767);
}

}  // namespace

namespace {

// The window as the game reads it for its settings: the mode F11 switches
// and the size a drag leaves; and the size it asks for at the next start,
// kept within the screen (the dummy display is 1024 x 768).
TEST_F(SdlWindowTest, TheWindowSaysItsModeAndSizeAndOpensAtTheSizeAskedFor) {
    int windowed = -1;
    int w = 0;
    int h = 0;
    ASSERT_EQ(kit_sdl_resize_window(800, 600), 0);
    kit_process_messages();
    kit_window_state(&windowed, &w, &h);
    EXPECT_EQ(windowed, 1);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    constexpr int KEY_F11 = 87;
    kit_present();
    kit_sdl_push_key(KEY_F11, true);
    kit_sdl_push_key(KEY_F11, false);
    kit_process_messages();
    kit_window_state(&windowed, &w, &h);
    EXPECT_EQ(windowed, 0);
    EXPECT_EQ(w, 0);

    struct Asked {
        int w, h;
        int want_w, want_h;
    };
    for (const Asked& a : {Asked{700, 500, 700, 500}, Asked{5000, 4000, 1024, 768}, Asked{100, 100, 640, 480}}) {
        SCOPED_TRACE(std::to_string(a.w) + " x " + std::to_string(a.h));
        kit_end();
        kit_set_windowed(1);
        ASSERT_EQ(kit_set_window_size(a.w, a.h), 0);
        ASSERT_EQ(kit_init(), 0);
        kit_set_screen_mode(1024, 768, 32, 60);
        kit_window_state(&windowed, &w, &h);
        EXPECT_EQ(windowed, 1);
        EXPECT_EQ(w, a.want_w);
        EXPECT_EQ(h, a.want_h);
    }
    kit_set_window_size(0, 0);
}

}  // namespace
