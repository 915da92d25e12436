/*
 * Checks that player scenarios survive the trip through disk: grids are saved by name, their two
 * files are read as raw bytes and loaded back for comparison. The tests share the scenarios folder
 * under XDG_DATA_HOME, the reporting flag and the kit's write-stop hook, so the fixture sets up
 * and restores these around each test. Further cases cover refused names, saves stopped partway
 * and the file names given in problem reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/scenario.h"
#include "game/scenario_files.h"
#include "game/state.h"
#include "kit/file_hooks.h"

namespace {

// Binary mode keeps each CR LF as two bytes for the format checks. A file that cannot be opened
// gives an empty string, not an error.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares terrain and units only; other members of the grid, such as the unreadable marks, do not
// count.
bool same_grid(const ScenarioGrid& a, const ScenarioGrid& b) {
    return std::memcmp(a.terrain, b.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.units, b.units, sizeof a.units) == 0;
}

// A board with every terrain code and every unit code somewhere, and a
// full side of 36.
ScenarioGrid busy_grid() {
    ScenarioGrid g{};
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) g.terrain[x][y] = static_cast<std::int8_t>((x + 3 * y) % TERRAIN_COUNT);
    // Odd codes 1, 3, 5 in turn: units 0 to 23 fill row 10, and 24 to 35 take the first 12 cells
    // of row 11.
    for (int i = 0; i < MAX_UNITS; ++i) g.units[i % 24][10 + i / 24] = static_cast<std::int8_t>(1 + 2 * (i % 3));
    // The even codes 2, 4 and 6 stand on row 20, clear of the rows filled above.
    for (int code = 2; code <= 6; code += 2) g.units[code][20] = static_cast<std::int8_t>(code);
    return g;
}

class ScenarioFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenario_report_to_stderr = false;
        init_directions();
    }
    // The scratch data folder is the whole run's: what a test saved must not
    // show in another's map selection.
    void TearDown() override {
        scenario_report_to_stderr = true;
        // Repeated here because a failed ASSERT leaves a test early, and a stop still set would
        // break the next test's saves.
        kit_files_stop_at(KIT_WRITE_GOES_ON);
        std::filesystem::remove_all(std::filesystem::path(folder_of("x")).parent_path());
    }
    // XDG_DATA_HOME must be set before the tests run: a std::string cannot be built from a null
    // getenv result.
    static std::string folder_of(const char* name) {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/zorvane2/scenarios/" + name;
    }
};

TEST_F(ScenarioFilesTest, SavedFilesAreTheFormatAndLoadBackAsTheyWere) {
    const ScenarioGrid empty{};
    ScenarioGrid meadow{};
    std::memset(meadow.terrain, TERRAIN_OPEN, sizeof meadow.terrain);
    const ScenarioGrid grids[] = {empty, meadow, busy_grid()};
    // All three grids go under one name, so the second and third saves also replace existing
    // files.
    for (const ScenarioGrid& g : grids) {
        ASSERT_TRUE(save_player_scenario("round_trip-1", g));
        const std::string map = file_bytes(folder_of("round_trip-1") + "/map.txt");
        const std::string units = file_bytes(folder_of("round_trip-1") + "/unit.txt");
        for (const std::string* bytes : {&map, &units}) {
            ASSERT_EQ(bytes->size(), static_cast<std::size_t>(SCENARIO_FILE_BYTES));
            for (int y = 0; y < BOARD_SIZE; ++y) {
                // A row is 24 digits plus CR LF, 26 bytes: row 2 starts at byte 52.
                const std::string line = bytes->substr(static_cast<std::size_t>(y) * 26, 26);
                EXPECT_EQ(line.substr(24), "\r\n") << y;
                // The first byte that is not a digit 0 to 8 must be the CR at 24, so no cell is
                // blank or out of range.
                EXPECT_EQ(line.find_first_not_of("012345678"), 24u) << y;
            }
        }
        ScenarioGrid back;
        ASSERT_TRUE(load_scenario_grid((folder_of("round_trip-1") + "/map.txt").c_str(),
                                       (folder_of("round_trip-1") + "/unit.txt").c_str(), back));
        EXPECT_TRUE(same_grid(g, back));
    }
}

TEST_F(ScenarioFilesTest, NamesThatCannotBeAFolderAreRefusedAndWriteNothing) {
    const ScenarioGrid g{};
    for (const char* name : {"", "a/b", "..", "with space", "マップ", "abcdefghijklmnopqrstuvwxy"}) {
        EXPECT_FALSE(save_player_scenario(name, g)) << name;
    }
    EXPECT_TRUE(scenario_name_valid("abcdefghijklmnopqrstuvwx"));  // 24 characters
    // "a/b" taken as a path would have left a folder "a" behind.
    EXPECT_FALSE(std::filesystem::exists(folder_of("a")));
}

// A crash at any step of a save leaves the old files whole; the save after
// it writes the new ones whole.
TEST_F(ScenarioFilesTest, InterruptedSaveLeavesTheOldFileWholeAtEachStep) {
    const ScenarioGrid old_grid = busy_grid();
    ScenarioGrid new_grid{};
    std::memset(new_grid.terrain, TERRAIN_COVER_A, sizeof new_grid.terrain);
    // One unit where the old grid has none, so unit.txt would differ as well as map.txt.
    new_grid.units[5][5] = 3;
    const std::string map = folder_of("kept") + "/map.txt";
    const std::string units = folder_of("kept") + "/unit.txt";
    for (int step : {KIT_WRITE_STOPS_IN_WRITE, KIT_WRITE_STOPS_BEFORE_SYNC, KIT_WRITE_STOPS_BEFORE_RENAME}) {
        // Each pass ends with the new grid on disk, so the old one is put back before the next
        // stop is tried.
        ASSERT_TRUE(save_player_scenario("kept", old_grid));
        const std::string old_map = file_bytes(map);
        const std::string old_units = file_bytes(units);
        kit_files_stop_at(step);
        EXPECT_FALSE(save_player_scenario("kept", new_grid)) << step;
        kit_files_stop_at(KIT_WRITE_GOES_ON);
        EXPECT_EQ(file_bytes(map), old_map) << step;
        EXPECT_EQ(file_bytes(units), old_units) << step;
        ScenarioGrid back;
        ASSERT_TRUE(load_scenario_grid(map.c_str(), units.c_str(), back));
        EXPECT_TRUE(same_grid(old_grid, back)) << step;

        // Whatever the stopped save left behind must not hinder this one.
        ASSERT_TRUE(save_player_scenario("kept", new_grid));
        ASSERT_TRUE(load_scenario_grid(map.c_str(), units.c_str(), back));
        EXPECT_TRUE(same_grid(new_grid, back)) << step;
    }
}

TEST_F(ScenarioFilesTest, ProblemsOfAPlayersScenarioNameItsFolder) {
    ScenarioGrid g{};
    std::memset(g.terrain, TERRAIN_OPEN, sizeof g.terrain);
    g.terrain[0][0] = TOWN_PLAYER;  // no CPU town
    ASSERT_TRUE(save_player_scenario("named", g));
    ScenarioGrid back;
    // A missing town is a reported problem, not a failed load.
    ASSERT_TRUE(load_scenario_grid((folder_of("named") + "/map.txt").c_str(),
                                   (folder_of("named") + "/unit.txt").c_str(), back));
    // The unit file loads after the map: its problems are the latest.
    load_map_file((folder_of("named") + "/map.txt").c_str());
    ASSERT_EQ(scenario_problem_count, 1);
    EXPECT_STREQ(scenario_problems[0].file, "named/map.txt");
    EXPECT_NE(std::strstr(scenario_problems[0].message, "no CPU town"), nullptr);
    // A missing file is a failure naming it the same way.
    EXPECT_EQ(load_units_file((folder_of("named") + "/nothing.txt").c_str()), -1);
    // Only the last folder and the file name are kept, not the full path.
    EXPECT_STREQ(scenario_failure.file, "named/nothing.txt");
}

}  // namespace
