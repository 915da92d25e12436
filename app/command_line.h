// The game's command line, and where it finds its content: the folder that
// holds mapnum.txt, the scenarios and data/. Every path the game opens is
// relative to that folder, so start-up changes into it once, before the kit
// starts, and nothing after that needs to know where it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/languages.h"

// What the command line asks for.
enum class LaunchAction { play, show_help, show_version, usage_error };

struct LaunchOptions {
    LaunchAction action = LaunchAction::play;
    std::string data_dir;  // --data DIR; empty when not given
    std::string language;  // --lang LANG, one of GAME_LANGUAGES; empty when not given
    int windowed = 1;      // --window 1, --fullscreen 0; the last one given wins
    bool window_given = false;  // either was given: the settings' mode is overridden
    bool edit = false;           // --edit [SCENARIO]
    std::string edit_scenario;   // its scenario: a shipped number or a player's name; empty for a new one
    std::string error;     // for usage_error: what was wrong, for the message
};

// GNU form: --help, --version, --data DIR, --data=DIR, --lang LANG,
// --lang=LANG, --fullscreen, --window, --edit [SCENARIO] (the scenario is
// taken from the next argument unless that starts with '-');
// "--" ends the options. A plain
// argument, an unknown option or a language the game has no texts for is a
// usage error. --help and --version win over everything else given.
LaunchOptions parse_command_line(int argc, const char* const* argv);

// Where a candidate content folder came from, in the order they are tried.
enum class DataSource { option, environment, build_tree, installed };

struct DataCandidate {
    DataSource source;
    std::filesystem::path dir;
};

// What the search knows. The two relative folders come from the build: the
// source tree's content as seen from the folder the executable was built in,
// and the installed data as seen from the folder the executable is installed
// in (relative, so that an installed tree can be moved as a whole).
struct DataSearch {
    std::string option_dir;         // --data; empty when not given
    std::string env_dir;            // ZORVANE2_DATA; empty when unset
    std::filesystem::path exe_dir;  // the running executable's folder; empty when unknown
    bool exe_in_build_tree = false; // exe_dir is a CMake build folder
    std::string build_content;      // relative to exe_dir
    std::string installed_data;     // relative to exe_dir
};

// The folders to try, first first. A folder the player named (--data, or
// else ZORVANE2_DATA) is the only candidate: a mistyped name must not
// quietly start the stock scenarios in its place. Otherwise the source
// tree's content when running from a build folder, then the installed data.
std::vector<DataCandidate> data_candidates(const DataSearch& search);

// True when dir holds a scenario count file and a data folder.
bool holds_content(const std::filesystem::path& dir);

// The first candidate that holds content; -1 when none does.
int pick_data_dir(const std::vector<DataCandidate>& candidates);

// The language the locale names as gettext reads it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty is the locale; unless it is
// C or POSIX (or none is set), the first language of the colon-separated
// LANGUAGE list that the game has, else the locale's own language if the
// game has it. The game's own language ("ja") when none of them names one.
// A null pointer is an unset variable.
struct LocaleVariables {
    const char* language;     // LANGUAGE
    const char* lc_all;       // LC_ALL
    const char* lc_messages;  // LC_MESSAGES
    const char* lang;         // LANG
};
const char* language_from_locale(const LocaleVariables& vars);

// What the build tells the game about itself.
struct BuildInfo {
    const char* version;
    const char* build_content;     // see DataSearch
    const char* installed_data;    // see DataSearch
    const char* installed_locale;  // the installed catalogues (share/locale), relative to the executable's folder
};

// The window mode the main routine asks the kit for (1 windowed).
extern int start_windowed;
// The language chosen at launch and the folder of its catalogues
// (LANG/LC_MESSAGES/zorvane2.mo under it), absolute, since the launch then
// changes into the content folder. Both empty until a launch to play: the
// texts then stay as written.
extern std::string start_language;
extern std::string start_locale_dir;
// --edit: the game opens in the scenario editor, on this scenario ("" a new
// one, digits a copy of that shipped scenario, else the player's own).
extern bool start_editor;
extern std::string start_editor_scenario;

// Before the kit starts: reads the command line, answers --help and
// --version, finds the content and changes into it, and sets
// start_windowed, start_language and start_locale_dir. LAUNCH_PLAY to go on into the game; otherwise the exit
// status to end with: 0 after help or version, 1 when no content folder was
// found, it cannot be entered or the answer cannot be written, 2 for a
// usage error.
constexpr int LAUNCH_PLAY = -1;
int prepare_launch(int argc, const char* const* argv, const BuildInfo& build);
