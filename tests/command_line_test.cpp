/*
 * Checks the way from the command line to a started game, first in separate steps and then as a
 * whole. Plain calls cover parsing arguments into options, listing the folders that may hold the
 * content, and picking the first one that does. The launch tests then run these steps together
 * against a temporary folder and look at what they leave behind: the exit status, the two output
 * streams, the working folder and global settings such as start_windowed. Those globals, the
 * environment and the working folder belong to the whole process, so tests that change them put
 * values back for the next one. The last test carries the window mode on through the main routine
 * to the kit's test double.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "game/state.h"
#include "app/screens.h"
#include "kit/fake_kit.h"
#include "tests/temp_dir.h"

namespace {

// Takes the arguments by value, so putting the program's name in front changes only this copy and
// a case's own list can still be printed and reused. The array has no null entry after the last
// argument; the count alone marks its end.
LaunchOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zorvane2");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

// One command line and what must come of it. For a usage error only the error fragment is
// compared, for any other action only the folder and the mode.
struct ParseCase {
    std::vector<const char*> args;
    LaunchAction action;
    std::string data_dir;
    int windowed;
    std::string error_fragment;  // for usage errors
};

// The rows fix the order of precedence: of --window and --fullscreen the later one wins, help wins
// over version in spite of coming second, and a wrong option wins over help. A value is split off
// at the first equals sign, so --data=a=b names the folder a=b. Shortened names such as --dat are
// refused.
TEST(CommandLine, ParsesTheGnuForms) {
    const std::vector<ParseCase> cases = {
        {{}, LaunchAction::play, "", 1, ""},
        {{"--data", "/srv/maps"}, LaunchAction::play, "/srv/maps", 1, ""},
        {{"--data=/srv/maps"}, LaunchAction::play, "/srv/maps", 1, ""},
        {{"--data=a=b"}, LaunchAction::play, "a=b", 1, ""},
        {{"--data", "--window"}, LaunchAction::play, "--window", 1, ""},  // the value is taken as it is
        {{"--fullscreen"}, LaunchAction::play, "", 0, ""},
        {{"--fullscreen", "--window"}, LaunchAction::play, "", 1, ""},
        {{"--window", "--fullscreen"}, LaunchAction::play, "", 0, ""},
        {{"--fullscreen", "--data", "x", "--"}, LaunchAction::play, "x", 0, ""},
        {{"--help"}, LaunchAction::show_help, "", 1, ""},
        {{"--version"}, LaunchAction::show_version, "", 1, ""},
        {{"--version", "--help"}, LaunchAction::show_help, "", 1, ""},
        {{"--data", "x", "--version"}, LaunchAction::show_version, "x", 1, ""},
        {{"--bogus"}, LaunchAction::usage_error, "", 1, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, LaunchAction::usage_error, "", 1, "'--bogus'"},
        {{"-h"}, LaunchAction::usage_error, "", 1, "unknown option '-h'"},
        {{"--dat", "x"}, LaunchAction::usage_error, "", 1, "'--dat'"},
        {{"--data"}, LaunchAction::usage_error, "", 1, "'--data' needs a folder"},
        {{"--data="}, LaunchAction::usage_error, "", 1, "'--data' needs a folder"},
        {{"--help=yes"}, LaunchAction::usage_error, "", 1, "'--help' takes no value"},
        {{"--fullscreen=1"}, LaunchAction::usage_error, "", 1, "'--fullscreen' takes no value"},
        {{"maps"}, LaunchAction::usage_error, "", 1, "unexpected argument 'maps'"},
        {{"-"}, LaunchAction::usage_error, "", 1, "unexpected argument '-'"},
        {{"--", "--help"}, LaunchAction::usage_error, "", 1, "unexpected argument '--help'"},
    };
    for (const ParseCase& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(" ") + a;
        SCOPED_TRACE("zorvane2" + shown);
        const LaunchOptions o = parse(c.args);
        EXPECT_EQ(o.action, c.action);
        if (c.action == LaunchAction::usage_error) {
            // A fragment may stand anywhere in the message, so the wording around it can change
            // without breaking the row.
            EXPECT_NE(o.error.find(c.error_fragment), std::string::npos) << o.error;
        } else {
            EXPECT_EQ(o.data_dir, c.data_dir);
            EXPECT_EQ(o.windowed, c.windowed);
            EXPECT_TRUE(o.error.empty());
        }
    }
}

// --edit takes an optional scenario: a shipped number or a player's name.
TEST(CommandLine, EditTakesAnOptionalScenario) {
    // The scenario and the mode are compared only for rows that are ok. Unlike --data, --edit does
    // not swallow a following option: "--edit --fullscreen" gives an empty scenario and full
    // screen. "3" is a valid name but "03" is not, and in "--edit x y" the y is left over, which
    // makes the line wrong.
    struct EditCase {
        std::vector<const char*> args;
        bool ok;
        const char* scenario;
        int windowed;
    } cases[] = {
        {{"--edit"}, true, "", 1},
        {{"--edit", "3"}, true, "3", 1},
        {{"--edit=my-battle_2"}, true, "my-battle_2", 1},
        {{"--edit", "--fullscreen"}, true, "", 0},
        {{"--fullscreen", "--edit", "castle"}, true, "castle", 0},
        {{"--edit", "a/b"}, false, "", 1},
        {{"--edit", "03"}, false, "", 1},
        {{"--edit=../x"}, false, "", 1},
        {{"--edit", "x", "y"}, false, "", 1},
    };
    for (const EditCase& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(" ") + a;
        SCOPED_TRACE("zorvane2" + shown);
        const LaunchOptions o = parse(c.args);
        EXPECT_EQ(o.action, c.ok ? LaunchAction::play : LaunchAction::usage_error);
        // A refused line has no scenario or mode worth checking.
        if (!c.ok) continue;
        EXPECT_TRUE(o.edit);
        EXPECT_EQ(o.edit_scenario, c.scenario);
        EXPECT_EQ(o.windowed, c.windowed);
    }
    EXPECT_FALSE(parse({"--window"}).edit);
}

// The search's fields are filled by position: the option's folder, the environment's folder, the
// executable's folder, whether it runs from the build folder, then the relative or absolute paths
// to the source content and the installed content.
struct SearchCase {
    const char* what;
    DataSearch search;
    std::vector<DataCandidate> expected;
};

// The expected paths are worked out from text alone; none of these folders is created here. From
// /tmp/b the path ../../src/zv/content climbs to the root and gives /src/zv/content, while
// ../share/zorvane2 gives /tmp/share/zorvane2. Paths compare by their spelling, so the dots must
// already be folded away in the result. An absolute data folder replaces the executable's folder
// instead of being appended to it.
TEST(CommandLine, ContentCandidatesInTheirOrder) {
    // A build folder inside the source tree, and the same executable
    // installed under /opt/zv (games/ beside share/).
    const std::filesystem::path build = "/src/zv/build";
    const std::filesystem::path games = "/opt/zv/games";
    const std::vector<SearchCase> cases = {
        {"built, run in place", {"", "", build, true, "../content", "../share/zorvane2"},
         {{DataSource::build_tree, "/src/zv/content"}, {DataSource::installed, "/src/zv/share/zorvane2"}}},
        {"build folder outside the source tree", {"", "", "/tmp/b", true, "../../src/zv/content", "../share/zorvane2"},
         {{DataSource::build_tree, "/src/zv/content"}, {DataSource::installed, "/tmp/share/zorvane2"}}},
        {"installed: the build's relative path is not tried", {"", "", games, false, "../content", "../share/zorvane2"},
         {{DataSource::installed, "/opt/zv/share/zorvane2"}}},
        {"installed in bin with an absolute data folder", {"", "", "/usr/bin", false, "../content", "/usr/share/zorvane2"},
         {{DataSource::installed, "/usr/share/zorvane2"}}},
        {"the option is the only candidate", {"maps", "/env/maps", games, false, "../content", "../share/zorvane2"},
         {{DataSource::option, "maps"}}},
        {"the environment is the only candidate", {"", "/env/maps", build, true, "../content", "../share/zorvane2"},
         {{DataSource::environment, "/env/maps"}}},
        {"the option is taken even without the executable's folder", {"/m", "", "", false, "", ""},
         {{DataSource::option, "/m"}}},
        {"executable's folder unknown: nowhere to look", {"", "", "", true, "../content", "../share/zorvane2"}, {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DataCandidate> got = data_candidates(c.search);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // size of the result.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].source, c.expected[i].source) << i;
            EXPECT_EQ(got[i].dir, c.expected[i].dir) << i;
        }
    }
}

// A content folder needs both the scenario count file and data/; the first
// candidate that has them is taken.
TEST(CommandLine, PicksTheFirstFolderThatHoldsContent) {
    TempDir dir;
    namespace fs = std::filesystem;
    const fs::path root = dir.path();
    fs::create_directories(root / "full/data");
    dir.write("full/mapnum.txt", "1\r\n");
    fs::create_directories(root / "second/data");
    dir.write("second/mapnum.txt", "1\r\n");
    // From here on each folder misses the rule in one way: no data folder, no count file, or an
    // entry with the right name but of the wrong kind. A check for mere existence would accept the
    // last two.
    fs::create_directories(root / "no_data");
    dir.write("no_data/mapnum.txt", "1\r\n");
    fs::create_directories(root / "no_count/data");
    fs::create_directories(root / "count_is_a_folder/mapnum.txt");
    fs::create_directories(root / "count_is_a_folder/data");
    fs::create_directories(root / "data_is_a_file");
    dir.write("data_is_a_file/mapnum.txt", "1\r\n");
    dir.write("data_is_a_file/data", "");

    for (const char* bad : {"no_data", "no_count", "count_is_a_folder", "data_is_a_file", "missing"}) {
        EXPECT_FALSE(holds_content(root / bad)) << bad;
    }
    EXPECT_TRUE(holds_content(root / "full"));
    EXPECT_TRUE(holds_content("full"));  // relative to the working folder

    // The source is the same for each candidate because picking is judged here by the folder's
    // content alone.
    const auto c = [&](const char* name) { return DataCandidate{DataSource::installed, root / name}; };
    // The result is an index into the list: no_data at 0 is passed over, full at 1 is taken, and
    // second is not reached although it would do as well. With the order turned round, second wins
    // at 0.
    EXPECT_EQ(pick_data_dir({c("no_data"), c("full"), c("second")}), 1);
    EXPECT_EQ(pick_data_dir({c("second"), c("full")}), 0);
    // With no usable candidate, or no candidate at all, the answer is -1, which cannot be mistaken
    // for an index.
    EXPECT_EQ(pick_data_dir({c("no_data"), c("missing")}), -1);
    EXPECT_EQ(pick_data_dir({}), -1);
}

}  // namespace

namespace {

// The version is fixed here so that the --version cases can compare exact text.
const BuildInfo TEST_BUILD = {"9.8.7", "../content", "../share/zorvane2", "../share/locale"};

// Returns LAUNCH_PLAY or the status to exit with. A launch that succeeds also moves this process
// into the content folder and sets the start globals, so a second launch with a relative folder
// has to go back first.
int launch(std::vector<const char*> args) {
    args.insert(args.begin(), "zorvane2");
    return prepare_launch(static_cast<int>(args.size()), args.data(), TEST_BUILD);
}

// Gives each test a fresh temporary folder with usable content in "mine", and an environment that
// names no folder.
class PrepareLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the shell would otherwise be used as the content folder by
        // launches without --data.
        unsetenv("ZORVANE2_DATA");
        std::filesystem::create_directories(dir.path() / "mine/data");
        dir.write("mine/mapnum.txt", "1\r\n");
    }
    void TearDown() override {
        unsetenv("ZORVANE2_DATA");
        start_windowed = 1;
    }
    TempDir dir;
};

TEST_F(PrepareLaunchTest, NamedFolderBecomesTheWorkingFolder) {
    EXPECT_EQ(launch({"--data", "mine", "--fullscreen"}), LAUNCH_PLAY);
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "mine");
    EXPECT_EQ(start_windowed, 0);
}

TEST_F(PrepareLaunchTest, EnvironmentNamesTheFolderWhenTheOptionDoesNot) {
    setenv("ZORVANE2_DATA", (dir.path() / "mine").c_str(), 1);
    EXPECT_EQ(launch({}), LAUNCH_PLAY);
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "mine");
    EXPECT_EQ(start_windowed, 1);
}

// The settings file gives the window's mode, the language, the music and
// quick moves; the command line overrides the mode and the language for its
// run, and the file stays as it was.
TEST_F(PrepareLaunchTest, SettingsGiveTheStartAndTheCommandLineOverridesThem) {
    // The pointer leads into the environment itself and may not outlive the setenv below, so the
    // text is copied first.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept_home = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    std::filesystem::create_directories(dir.path() / "config/zorvane2");
    // Each value is the opposite of what the globals hold before the launch, so a setting that was
    // not read shows up as a failure.
    const std::string text = "window = fullscreen\nmusic = off\nquick_cpu_moves = on\nlanguage = en\n";
    dir.write("config/zorvane2/settings.txt", text);
    struct Case {
        std::vector<const char*> args;
        int windowed;
        const char* language;
    };
    const Case cases[] = {
        {{"--data", "mine"}, 0, "en"},
        {{"--data", "mine", "--window", "--lang=ja"}, 1, "ja"},
        {{"--data", "mine", "--window", "--fullscreen"}, 0, "en"},
    };
    for (const Case& c : cases) {
        // The round before ended inside "mine"; without this step the relative folder would be
        // looked up as mine/mine.
        std::filesystem::current_path(dir.path());
        // Set again for each round, or the values left by the first launch would let the later
        // rounds pass without reading the file.
        music_on = 1;
        quick_cpu_moves = 0;
        EXPECT_EQ(launch(c.args), LAUNCH_PLAY);
        EXPECT_EQ(start_windowed, c.windowed);
        EXPECT_EQ(start_language, c.language);
        EXPECT_EQ(music_on, 0);
        EXPECT_EQ(quick_cpu_moves, 1);
    }
    std::filesystem::current_path(dir.path());
    // Read in binary and compared whole, so even a rewrite with the same meaning but other spacing
    // would be noticed.
    std::ifstream in(dir.path() / "config/zorvane2/settings.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    // The fixture restores only the window mode; these globals would otherwise leak into later
    // tests.
    music_on = 1;
    quick_cpu_moves = 0;
    start_language.clear();
    setenv("XDG_CONFIG_HOME", kept_home.c_str(), 1);
}

// Every way the command line ends the program, with its status: 0 after an
// answer on standard output, 1 when the game cannot start (no content), 2
// for a wrong command line; 1 and 2 say why on standard error and print
// nothing on standard output. None of them leaves the working folder.
TEST_F(PrepareLaunchTest, EachWayOutEndsWithItsStatusAndSaysWhy) {
    // An existing folder without content and a folder that does not exist must both end with
    // status 1.
    std::filesystem::create_directories(dir.path() / "empty");
    struct Case {
        std::vector<const char*> args;
        int status;
        const char* said;  // on standard output for 0, standard error otherwise
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: zorvane2 [OPTION]...\n"},
        {{"--version"}, 0, "zorvane2 9.8.7\n"},
        {{"--data", "mine", "--version"}, 0, "zorvane2 9.8.7\n"},
        {{"--data=empty"}, 1, "zorvane2: no content folder"},
        {{"--data", "missing", "--fullscreen"}, 1, "zorvane2: no content folder"},
        {{"--bogus"}, 2, "zorvane2: unknown option '--bogus'\n"},
        {{"--help", "--bogus"}, 2, "zorvane2: unknown option '--bogus'\n"},
        {{"--data"}, 2, "zorvane2: option '--data' needs a folder\n"},
        {{"--data="}, 2, "zorvane2: option '--data' needs a folder\n"},
        {{"--window=yes"}, 2, "zorvane2: option '--window' takes no value\n"},
        {{"mine"}, 2, "zorvane2: unexpected argument 'mine'\n"},
        {{"--", "--help"}, 2, "zorvane2: unexpected argument '--help'\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(" ") + a;
        SCOPED_TRACE("zorvane2" + shown);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = launch(c.args);
        // Both captures end before the first check, so that the message of a failing check is
        // printed and not swallowed.
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status);
        if (c.status == 0) {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the output begins with the text.
            EXPECT_EQ(out.rfind(c.said, 0), 0u) << out;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
        }
        // Also keeps the relative folders of the following rows valid.
        EXPECT_EQ(std::filesystem::current_path(), dir.path());
    }
}

TEST_F(PrepareLaunchTest, FolderWithoutContentSaysWhereItLooked) {
    // The environment names good content, but the option wins and is the
    // only folder tried.
    setenv("ZORVANE2_DATA", (dir.path() / "mine").c_str(), 1);
    std::filesystem::create_directories(dir.path() / "empty");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--data=empty"}), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message gives the full path although the option was relative, followed by where the name
    // came from.
    EXPECT_NE(err.find((dir.path() / "empty").string() + " (--data)"), std::string::npos) << err;
    EXPECT_EQ(err.find("mine"), std::string::npos) << err;
}

TEST_F(PrepareLaunchTest, HelpListsTheOptionsAndTheThreeExitStatuses) {
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(launch({"--help"}), 0);
    const std::string help = ::testing::internal::GetCapturedStdout();
    for (const char* option : {"--data", "--fullscreen", "--window", "--help", "--version", "ZORVANE2_DATA"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    const std::size_t statuses = help.find("\nExit status:\n");
    // The search below starts at this position, so it makes no sense without the heading.
    ASSERT_NE(statuses, std::string::npos) << help;
    std::size_t at = statuses;
    // Each search goes on from the last match, so the statuses must appear in rising order and
    // below the heading.
    for (const char* status : {"\n 0  ", "\n 1  ", "\n 2  "}) {
        at = help.find(status, at);
        EXPECT_NE(at, std::string::npos) << status;
    }
}

TEST_F(PrepareLaunchTest, UsageErrorShowsTheUsageOnStandardError) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--data", "mine", "--bogus"}), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The two line breaks demand an empty line between the error and the usage text.
    EXPECT_NE(err.find("\n\nUsage: zorvane2 [OPTION]...\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Exit status:"), std::string::npos) << err;
}

// Standard output on a full disk for one call: every write to it fails with
// ENOSPC. The text left in stdout's buffer is dropped with the error.
class FullStandardOutput {
public:
    FullStandardOutput() {
        // Sends text that is already buffered to the real output before the switch; it would be
        // lost on the full device.
        std::fflush(stdout);
        kept_ = dup(STDOUT_FILENO);
        const int full = open("/dev/full", O_WRONLY);
        // If the device cannot be opened, standard output stays where it was and ok() tells the
        // caller to skip.
        if (full >= 0) {
            dup2(full, STDOUT_FILENO);
            close(full);
        }
        ok_ = full >= 0 && kept_ >= 0;
    }
    ~FullStandardOutput() {
        // The order matters: flushing while the full device is still in place gets rid of the
        // leftover text, which would otherwise appear on the real output. The error mark stays on
        // the stream until cleared and would make later checks of stdout fail.
        std::fflush(stdout);
        std::clearerr(stdout);
        dup2(kept_, STDOUT_FILENO);
        close(kept_);
    }
    // A copy would restore and close the same kept descriptor a second time.
    FullStandardOutput(const FullStandardOutput&) = delete;
    FullStandardOutput& operator=(const FullStandardOutput&) = delete;
    bool ok() const { return ok_; }

private:
    int kept_ = -1;
    bool ok_ = false;
};

// An answer that never reached its reader is no normal end: status 1.
TEST_F(PrepareLaunchTest, HelpOrVersionThatCannotBeWrittenEndsWithStatusOne) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        int status = -1;
        ::testing::internal::CaptureStderr();
        {
            // Lives in its own block so that standard output is back before the checks below
            // report anything.
            FullStandardOutput full;
            // Skipping returns from the test at once, so the capture of standard error has to be
            // ended here first.
            if (!full.ok()) {
                ::testing::internal::GetCapturedStderr();
                GTEST_SKIP() << "no /dev/full";
            }
            status = launch({option});
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.rfind("zorvane2: cannot write the ", 0), 0u) << err;
        // The system's own reason must be part of the message, not just the fact that writing
        // failed.
        EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
    }
}

}  // namespace

namespace {

// The mode chosen on the command line reaches the kit before it starts.
TEST(CommandLine, MainRoutineAsksTheKitForTheChosenWindowMode) {
    TempDir dir;
    dir.write("mapnum.txt", "1\r\n");
    for (int windowed : {0, 1}) {
        SCOPED_TRACE(windowed);
        // Clears what the round before left in the test double. The key is queued afterwards,
        // since run_game would otherwise have nothing to end it.
        fake_reset();
        fake_key_at(0, KEY_ESC, true);  // quits on the title
        // Set before run_game, which hands it to the kit. Trying both 0 and 1 rules out a fixed
        // mode that happens to match.
        start_windowed = windowed;
        EXPECT_EQ(run_game(), 0);
        EXPECT_EQ(fake_windowed(), windowed);
    }
    // This test has no fixture to restore the global for it.
    start_windowed = 1;
}

}  // namespace
