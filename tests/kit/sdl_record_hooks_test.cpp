// The hooks the demo recorder drives the real kit with: a clock that moves
// only when the game waits, and a look at every frame as it is presented.
#include "tests/kit/sdl_kit_fixture.h"

#include <chrono>
#include <thread>

namespace {

class SdlRecordHooksTest : public SdlKitTest {
protected:
    void TearDown() override {
        // Both outlive kit_end; a later test must meet the real clock and no hook.
        kit_sdl_use_virtual_clock(false);
        kit_sdl_on_present(nullptr, nullptr);
        SdlKitTest::TearDown();
    }
};

struct PresentSeen {
    int calls = 0;
    std::uint32_t centre = 0;
    int at_ms = -1;
};

void remember_frame(void* user) {
    auto* seen = static_cast<PresentSeen*>(user);
    ++seen->calls;
    std::uint32_t px = 0;
    if (kit_sdl_read_pixels(512, 384, 1, 1, &px) == 0) seen->centre = px & 0xFFFFFF;
    seen->at_ms = kit_now_ms();
}

void fill_centre(KitColor color) {
    kit_clear_screen();
    kit_draw_box(500, 370, 530, 400, color, 1);
}

TEST_F(SdlRecordHooksTest, VirtualClockMovesOnlyByWaitsAndWaitsDoNotSleep) {
    const int before = kit_now_ms();
    kit_sdl_use_virtual_clock(true);
    const int start = kit_now_ms();
    EXPECT_GE(start, before);

    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kit_process_messages();
    kit_present();
    EXPECT_EQ(kit_now_ms(), start) << "real time passed, but nothing waited";

    const auto real_start = std::chrono::steady_clock::now();
    EXPECT_EQ(kit_wait_ms(600), 0);
    EXPECT_EQ(kit_now_ms(), start + 600);
    EXPECT_EQ(kit_wait_ms(17), 0);
    EXPECT_EQ(kit_wait_ms(0), 0);
    EXPECT_EQ(kit_wait_ms(-5), -1);
    EXPECT_EQ(kit_now_ms(), start + 617);
    // A minute of the game's time; a sleeping wait would take that minute.
    kit_wait_ms(60000);
    EXPECT_EQ(kit_now_ms(), start + 60617);
    EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(20));

    // Switching on again keeps the virtual reading; off gives the real clock back.
    kit_sdl_use_virtual_clock(true);
    EXPECT_EQ(kit_now_ms(), start + 60617);
    kit_sdl_use_virtual_clock(false);
    const int real = kit_now_ms();
    EXPECT_LT(real, start + 60617);
    kit_wait_ms(20);
    EXPECT_GE(kit_now_ms(), real + 20);
}

TEST_F(SdlRecordHooksTest, VirtualWaitStillSeesTheWindowClose) {
    kit_sdl_use_virtual_clock(true);
    ASSERT_EQ(kit_sdl_push_quit(), 0);
    kit_wait_ms(100);
    EXPECT_EQ(kit_process_messages(), -1);
}

TEST_F(SdlRecordHooksTest, PresentHookRunsOncePerPresentBeforeTheFrameIsShown) {
    PresentSeen seen;
    kit_sdl_use_virtual_clock(true);
    kit_sdl_on_present(remember_frame, &seen);

    fill_centre(kit_rgb(255, 0, 0));
    kit_present();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.centre, 0xFF0000u);
    const int first_at = seen.at_ms;

    kit_wait_ms(100);
    fill_centre(kit_rgb(0, 0, 255));
    kit_present();
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.centre, 0x0000FFu);
    EXPECT_EQ(seen.at_ms, first_at + 100);

    // Drawing without presenting calls nothing.
    fill_centre(kit_rgb(0, 255, 0));
    EXPECT_EQ(seen.calls, 2);

    kit_sdl_on_present(nullptr, nullptr);
    kit_present();
    EXPECT_EQ(seen.calls, 2);
}

}  // namespace
