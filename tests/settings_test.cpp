// The settings file: whatever it holds (nothing, garbage, half a line, a
// setting the game does not know) the game starts, with the defaults for
// what it cannot use and one line on standard error; it is rewritten only
// when the player changes a setting, and every setting comes back after a
// restart. Each test points XDG_CONFIG_HOME at a scratch folder of its own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "kit/kit.h"
#include "tests/temp_dir.h"

namespace {

bool same(const Settings& a, const Settings& b) {
    return a.windowed == b.windowed && a.window_w == b.window_w && a.window_h == b.window_h &&
           a.music_on == b.music_on && a.quick_cpu_moves == b.quick_cpu_moves &&
           std::strcmp(a.language, b.language) == 0;
}

std::string describe(const Settings& s) {
    std::ostringstream out;
    out << "{windowed " << s.windowed << ", " << s.window_w << "x" << s.window_h << ", music " << s.music_on
        << ", quick " << s.quick_cpu_moves << ", '" << s.language << "'}";
    return out.str();
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
        fake_reset();
        music_on = 1;
        quick_cpu_moves = 0;
    }
    void TearDown() override {
        if (old_.empty()) {
            unsetenv("XDG_CONFIG_HOME");
        } else {
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        }
        music_on = 1;
        quick_cpu_moves = 0;
    }

    std::filesystem::path file() const { return dir_.path() / "zorvane2" / "settings.txt"; }
    void write(const std::string& bytes) const {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir_;
    std::string old_;
};

Settings with(void (*change)(Settings&)) {
    Settings s = DEFAULT_SETTINGS;
    change(s);
    return s;
}

TEST_F(SettingsTest, AnyFileStartsTheGameWithWhatItCanUseAndTheDefaultsForTheRest) {
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no file at all
        int size;           // -1: up to the NUL
        Settings expected;
        bool said;  // one line on standard error
    };
    const Case cases[] = {
        {"missing (a first run)", nullptr, -1, DEFAULT_SETTINGS, false},
        {"empty", "", -1, DEFAULT_SETTINGS, false},
        {"every setting", "window = fullscreen\nwindow_size = 1600x1200\nmusic = off\nquick_cpu_moves = on\nlanguage = en\n",
         -1, with([](Settings& s) {
             s = {0, 1600, 1200, 0, 1, "en"};
         }),
         false},
        {"comments, blank lines, spaces, CR LF, no last line end",
         "# mine\r\n\r\n  music=off  \r\n\tlanguage =ja", -1, with([](Settings& s) {
             s.music_on = 0;
             std::strcpy(s.language, "ja");
         }),
         false},
        {"an unknown setting among known ones", "music = off\nvolume = 11\nquick_cpu_moves = on\n", -1,
         with([](Settings& s) {
             s.music_on = 0;
             s.quick_cpu_moves = 1;
         }),
         true},
        {"truncated in a value", "quick_cpu_moves = on\nwindow = fulls", -1,
         with([](Settings& s) { s.quick_cpu_moves = 1; }), true},
        {"truncated in a name", "music = off\nwindo", -1, with([](Settings& s) { s.music_on = 0; }), true},
        {"values out of range", "window_size = 0x0\nwindow_size = 800x\nmusic = maybe\nlanguage = fr\n", -1,
         DEFAULT_SETTINGS, true},
        {"garbage with NUL bytes", "\x7f" "ELF\x02\x01\x01\x00\x00\x00music = off", 20, DEFAULT_SETTINGS, true},
        {"a line far too long after a good one", nullptr, -2, with([](Settings& s) { s.music_on = 0; }), true},
        {"far too long to be settings", nullptr, -3, DEFAULT_SETTINGS, true},
        {"a folder in its place", nullptr, -4, DEFAULT_SETTINGS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_.path() / "zorvane2");
        if (c.bytes != nullptr) {
            write(std::string(c.bytes, c.size >= 0 ? static_cast<std::size_t>(c.size) : std::strlen(c.bytes)));
        } else if (c.size == -2) {
            write("music = off\nlanguage = " + std::string(1000, 'e') + "\n");
        } else if (c.size == -3) {
            write(std::string(100000, '#'));
        } else if (c.size == -4) {
            std::filesystem::create_directories(file());
        }
        const std::string before = c.bytes != nullptr ? read() : "";
        testing::internal::CaptureStderr();
        const Settings s = load_settings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(same(s, c.expected)) << describe(s) << " instead of " << describe(c.expected);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.said ? 1 : 0) << said;
        if (c.said) {
            EXPECT_NE(said.find("settings"), std::string::npos) << said;
        }
        // Looked at, not touched: the game runs on a while and the file is
        // as it was.
        apply_settings(s);
        for (int frame = 0; frame < 5; ++frame) {
            keep_settings();
            fake_advance(1500);
        }
        flush_settings();
        if (c.bytes != nullptr) {
            EXPECT_EQ(read(), before);
        }
        EXPECT_EQ(std::filesystem::exists(file()), c.bytes != nullptr || c.size < -1);
    }
}

TEST_F(SettingsTest, EverySettingComesBackAfterARestart) {
    write("language = en\n");
    apply_settings(load_settings());
    keep_settings();
    // The player switches the music off, quick moves on, goes full screen
    // from a window dragged to 900 x 700.
    fake_set_window_state(1, 900, 700);
    keep_settings();
    music_on = 0;
    fake_advance(100);
    keep_settings();
    quick_cpu_moves = 1;
    fake_set_window_state(0, 0, 0);
    fake_advance(100);
    keep_settings();
    // Within a second of the last write: waiting, then written at the end.
    flush_settings();

    fake_reset();
    music_on = 1;
    quick_cpu_moves = 0;
    const Settings s = load_settings();
    const Settings expected{0, 900, 700, 0, 1, "en"};
    EXPECT_TRUE(same(s, expected)) << describe(s) << "\n" << read();
    apply_settings(s);
    EXPECT_EQ(music_on, 0);
    EXPECT_EQ(quick_cpu_moves, 1);
}

TEST_F(SettingsTest, AnOverrideOfTheRunIsNotAChangeButSwitchingItIs) {
    write("window = windowed\nmusic = off\n");
    apply_settings(load_settings());
    // --fullscreen: the run starts full screen.
    fake_set_window_state(0, 0, 0);
    keep_settings();
    keep_settings();
    EXPECT_EQ(read(), "window = windowed\nmusic = off\n");
    // F2: the music is a change; the window stays as the file had it.
    music_on = 1;
    keep_settings();
    Settings s = load_settings();
    EXPECT_EQ(s.windowed, 1);
    EXPECT_EQ(s.music_on, 1);
    // F11 back into a window: now the mode is the player's.
    apply_settings(s);
    keep_settings();
    fake_set_window_state(0, 0, 0);
    keep_settings();
    fake_set_window_state(1, 1024, 768);
    fake_advance(2000);
    keep_settings();
    s = load_settings();
    EXPECT_EQ(s.windowed, 1);
    EXPECT_EQ(s.window_w, 1024);
    EXPECT_EQ(s.window_h, 768);
    EXPECT_EQ(s.music_on, 1);
}

TEST_F(SettingsTest, WhatTheGameWritesItReadsBackWhole) {
    for (const Settings& s : {DEFAULT_SETTINGS, Settings{0, 2048, 1536, 0, 1, "ja"}, Settings{1, 0, 0, 0, 0, "en"}}) {
        char text[1024];
        const int n = format_settings(s, text, sizeof text);
        ASSERT_GT(n, 0);
        Settings back{};
        char problem[64];
        EXPECT_TRUE(parse_settings(text, n, back, problem, sizeof problem)) << problem;
        EXPECT_TRUE(same(back, s)) << describe(back);
    }
    char tiny[16];
    EXPECT_EQ(format_settings(DEFAULT_SETTINGS, tiny, sizeof tiny), -1);
}

}  // namespace
