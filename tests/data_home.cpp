// Every battle now keeps a save at the start of each player turn, in the
// player's data folder, and a changed setting in the player's settings
// folder. Tests must never write into the real ones: before any test runs,
// XDG_DATA_HOME and XDG_CONFIG_HOME point into a scratch folder of this
// run's own, removed when the run ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string scratch_home;

void remove_scratch_home() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_home, ignored);
}

const bool data_home_set = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv_data_home_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("zv_tests: cannot make a scratch data folder");
        std::abort();
    }
    scratch_home = pattern;
    setenv("XDG_DATA_HOME", scratch_home.c_str(), 1);
    // The settings too: a test that switches the music off keeps it off in
    // the scratch folder, never in the player's own.
    setenv("XDG_CONFIG_HOME", (scratch_home + "/config").c_str(), 1);
    std::atexit(remove_scratch_home);
    return true;
}();

// Every test starts with no kept battle: a battle an earlier test played
// keeps its automatic save, and a new battle would then ask first whether
// to replace it. A test that needs a save writes its own.
class NoKeptBattleFirst : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        std::error_code ignored;
        for (const char* name : {"quicksave.txt", "autosave.txt"}) {
            std::filesystem::remove(std::filesystem::path(scratch_home) / "zorvane2" / name, ignored);
        }
    }
};

const bool no_kept_battle_first = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoKeptBattleFirst);
    return true;
}();

}  // namespace
