// Shared ground of the SDL kit's tests: a headless kit (dummy video and
// audio drivers, software renderer, so that what is read back is the same
// on every machine), started afresh for every test, and a scratch folder.
#pragma once

#include "kit/kit.h"
#include "kit/sdl_test_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class SdlKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest sets these; a direct run of the binary gets the same.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        // No real display may be reached, or the question would wait for a
        // person to answer it.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("zv_kit_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        kit_set_window_title("kit test");
        kit_set_windowed(1);
        ASSERT_EQ(kit_init(), 0);
        ASSERT_EQ(kit_set_screen_mode(1024, 768, 32, 60), 0);
        ASSERT_EQ(kit_draw_to_back_buffer(), 0);
        kit_clear_screen();
    }

    void TearDown() override {
        kit_end();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
        return path(name);
    }

    // The back buffer's pixels of a rectangle, as 0xRRGGBB (alpha dropped).
    static std::vector<std::uint32_t> rgb(int x, int y, int w, int h) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        EXPECT_EQ(kit_sdl_read_pixels(x, y, w, h, px.data()), 0);
        for (auto& p : px) p &= 0xFFFFFF;
        return px;
    }

    static std::uint32_t pixel(int x, int y) { return rgb(x, y, 1, 1)[0]; }

private:
    std::filesystem::path dir_;
};
