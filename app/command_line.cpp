/*
 * Takes the program from its arguments to a content folder it has changed into and a set of launch
 * globals, or else to an exit status. prepare_launch drives it: parse_command_line turns the
 * arguments into LaunchOptions without printing, and help, version and usage errors end there. To
 * play, it collects what is known about the folders, has data_candidates list them in order and
 * pick_data_dir take the first with content, and changes into that one. The settings are loaded
 * after the change, and the options given on the command line go before them.
 */
#include "app/command_line.h"

#include "app/settings.h"
#include "kit/kit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "game/scenario_files.h"

// prepare_launch writes these five just before it returns LAUNCH_PLAY; on its other paths they
// keep the values given here.
int start_windowed = 1;
std::string start_language;
std::string start_locale_dir;
bool start_editor = false;
std::string start_editor_scenario;

namespace {

constexpr const char* PROGRAM = "zorvane2";

// Goes to stdout for --help and to stderr after a usage error's message. The options, languages
// and exit statuses are spelled out by hand, so a change in parse_command_line or prepare_launch
// needs one here too.
const char USAGE[] =
    "Usage: zorvane2 [OPTION]...\n"
    "ZORVANE 2, a turn-based tactics game for one player against the computer.\n"
    "\n"
    "      --data=DIR     play the scenarios and pictures of DIR, a folder that\n"
    "                     holds mapnum.txt and data/\n"
    "      --lang=LANG    show the game's texts in LANG: ja (Japanese) or en\n"
    "                     (English)\n"
    "      --fullscreen   fill the whole screen\n"
    "      --window       play in a window (the default), opened at the largest\n"
    "                     whole multiple of 1024 x 768 that fits the screen's\n"
    "                     usable area with its frame, or at the largest 4:3 size\n"
    "                     that fits (on an 800 x 600 screen, about 766 x 575)\n"
    "      --edit [SCENARIO]  open the scenario editor on an empty meadow, on a\n"
    "                     copy of shipped scenario N (1 for map1.txt, ...), or on\n"
    "                     the player's own scenario of that name (a new one when\n"
    "                     there is none); leaving it goes on to map selection\n"
    "      --help         show this help and end\n"
    "      --version      show the version and end\n"
    "\n"
    "Controls (H in the game lists them all):\n"
    "  mouse     left click selects a unit, right click moves or attacks\n"
    "  keyboard  arrows or the keypad move the board cursor, Z clicks at it, X\n"
    "            right-clicks, Tab goes to the next unit that can act; Space\n"
    "            ends the turn, Enter cancels, H help, F1/F2 music off/on, F3\n"
    "            quick CPU moves, F5/F9 save/load, F11 or Alt+Enter full screen,\n"
    "            Esc quits\n"
    "  gamepad   d-pad or left stick, A clicks, B right-clicks, LB/RB next\n"
    "            unit, Start ends the turn, Y help, Back quits\n"
    "  while the computer plays: a click, a key with no meaning of its own or\n"
    "            A, B, X finishes the walk or attack scene on screen; F3 quickens\n"
    "            it; Esc (Back) asks whether to quit before its next unit acts\n"
    "  scenario editor: E (X) edits the scenario shown on the scenario screen,\n"
    "            N (B) starts a new one; every tool's key stands beside it in\n"
    "            the palette, and H (Y) lists them all\n"
    "\n"
    "The game writes its saves (quicksave.txt with F5, autosave.txt at the start\n"
    "of every turn) and the editor's scenarios in $XDG_DATA_HOME/zorvane2/\n"
    "(~/.local/share/zorvane2/ when unset).\n"
    "\n"
    "Without --data the game plays the folder named by ZORVANE2_DATA; when that\n"
    "is not set either, the content/ folder of the source tree when it runs from\n"
    "its build folder, else its installed data (share/zorvane2 of the prefix it\n"
    "is installed under).\n"
    "\n"
    "Without --lang the language is the settings' (see below), else the one the\n"
    "locale names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them)\n"
    "when the game has it, else Japanese, also in the C and POSIX locales.\n"
    "\n"
    "The settings (window or full screen, the window's size, music, quick CPU\n"
    "moves, language) are kept in $XDG_CONFIG_HOME/zorvane2/settings.txt\n"
    "(~/.config/zorvane2/ when unset) whenever one changes; --fullscreen,\n"
    "--window and --lang override them for one run.\n"
    "\n"
    "Exit status:\n"
    " 0  the game was closed: from its title, by closing or destroying its\n"
    "    window, by SIGTERM or SIGINT; or --help or --version was answered\n"
    " 1  it could not start or go on (no content folder, no window, a terrain\n"
    "    sheet or scenario count it cannot read, its X server gone); standard\n"
    "    error says what and why\n"
    " 2  the command line is wrong\n";

const char* source_name(DataSource s) {
    switch (s) {
    case DataSource::option: return "--data";
    case DataSource::environment: return "ZORVANE2_DATA";
    case DataSource::build_tree: return "the source tree beside the build folder";
    case DataSource::installed: return "the installed data";
    }
    // Reached just for a value outside the enumerators. The switch has no default, so a compiler's
    // switch warning can point out a DataSource added without a name.
    return "";
}

// The game's own spelling of a language it has texts for; null otherwise.
const char* known_language(std::string_view code) {
    // The match is exact, case included: "en" is found, "EN" is not. The result is the table's own
    // string, so it stays usable after the text behind code is gone, as language_from_locale
    // needs.
    for (const char* known : GAME_LANGUAGES) {
        if (code == known) return known;
    }
    return nullptr;
}

// "en_US.UTF-8@euro" is English: the language is the code before any
// territory, codeset or modifier.
std::string_view language_code(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

// A shipped scenario's number, or a name a player's scenario can have.
bool editor_scenario_named(const std::string& what) {
    // All digits means a shipped number, at most five long and without a leading zero: "12"
    // passes, while "012" and "123456" are refused and not tried as names. Whether the scenario
    // exists is not checked here. An empty text would pass, so the caller tests for that first.
    if (what.find_first_not_of("0123456789") == std::string::npos) return what.size() <= 5 && what[0] != '0';
    return scenario_name_valid(what.c_str());
}

LaunchOptions usage_error(std::string message) {
    LaunchOptions bad;
    bad.action = LaunchAction::usage_error;
    bad.error = std::move(message);
    return bad;
}

// The running executable's folder: /proc/self/exe, which names the file
// even when the game was started through a symbolic link or from PATH; the
// program's own name when there is no /proc.
std::filesystem::path find_exe_dir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A name without a slash was found through PATH, and resolving it against the current folder
    // would give a wrong place, so the error is left standing and the folder stays unknown. When
    // absolute does run, it resets ec, and the test below then judges its result and not
    // read_symlink's.
    if (ec && argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        exe = std::filesystem::absolute(argv0, ec);
    }
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

// The status after --help or --version. Printed text sits in stdout's buffer
// until the exit flushes it, too late to change the status: a help sent to a
// full disk would end with 0 and say nothing. Flushed here, a failed write
// ends with 1 and says so.
int answered(LaunchAction action) {
    // Both tests are needed: a write that failed while the text was being printed leaves stdout's
    // error flag set, even if the flush then finds nothing more to write.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    const char* what = action == LaunchAction::show_help ? "the help" : "the version";
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, what, std::strerror(errno));
    return 1;
}

}  // namespace

LaunchOptions parse_command_line(int argc, const char* const* argv) {
    LaunchOptions options;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            // No plain arguments are accepted, so whatever follows "--" is an error; a "--" at the
            // very end is harmless.
            if (i + 1 < argc) return usage_error("unexpected argument '" + std::string(argv[i + 1]) + "'");
            break;
        }
        // The first '=' splits, so "--data=a=b" is the option --data with the value "a=b".
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool has_value = equals != std::string_view::npos;
        // --name=VALUE, or else the next argument taken as it is.
        const auto take_value = [&]() -> std::string {
            // Taking the next argument moves the loop's own i past it, so this must be called once
            // per option. A missing value and "--data=" both come back empty, which the callers
            // refuse.
            if (has_value) return std::string(arg.substr(equals + 1));
            if (i + 1 < argc) return argv[++i];
            return {};
        };
        if (name == "--data") {
            const std::string value = take_value();
            if (value.empty()) return usage_error("option '--data' needs a folder");
            options.data_dir = value;
        } else if (name == "--lang") {
            const std::string value = take_value();
            if (value.empty()) return usage_error("option '--lang' needs a language (ja or en)");
            if (known_language(value) == nullptr) {
                return usage_error("unknown language '" + value + "' for '--lang' (the game has ja and en)");
            }
            options.language = value;
        } else if (name == "--edit") {
            options.edit = true;
            // The scenario is optional: --edit=SCENARIO, or the next argument
            // unless it is an option.
            if (has_value) {
                options.edit_scenario = std::string(arg.substr(equals + 1));
            } else if (i + 1 < argc && argv[i + 1][0] != '-') {
                // The next word is taken as the scenario whatever it is, and the check below
                // judges it. A name that begins with '-' can be given just in the form
                // --edit=NAME.
                options.edit_scenario = argv[++i];
            }
            // An empty scenario is valid and skips the check: it stands for --edit alone, which
            // opens a new one.
            if (!options.edit_scenario.empty() && !editor_scenario_named(options.edit_scenario)) {
                return usage_error("'" + options.edit_scenario +
                                   "' for '--edit' is neither a scenario number nor a name of up to 24 "
                                   "letters, digits, '-' and '_'");
            }
        } else if (name == "--help" || name == "--version" || name == "--fullscreen" || name == "--window") {
            if (has_value) return usage_error("option '" + std::string(name) + "' takes no value");
            if (name == "--help") help = true;
            if (name == "--version") version = true;
            if (name == "--fullscreen") options.windowed = 0;
            if (name == "--window") options.windowed = 1;
            // windowed is 1 by default, so its value cannot show whether --window was typed. This
            // flag does, and lets --window win over a full-screen setting in prepare_launch.
            options.window_given = options.window_given || name == "--fullscreen" || name == "--window";
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option '" + std::string(arg) + "'");
        } else {
            // A lone "-" ends up here too: the size test above keeps it from being called an
            // unknown option.
            return usage_error("unexpected argument '" + std::string(arg) + "'");
        }
    }
    // With both given, help comes before version, whatever their order.
    if (help) {
        options.action = LaunchAction::show_help;
    } else if (version) {
        options.action = LaunchAction::show_version;
    }
    return options;
}

const char* language_from_locale(const LocaleVariables& vars) {
    const char* locale = nullptr;
    // The first variable that is set decides, even if the game lacks its language: with
    // LC_ALL=de_DE and LANG=en_US, LANG is not looked at, and unless LANGUAGE names a known
    // language the result is GAME_LANGUAGES[0].
    for (const char* v : {vars.lc_all, vars.lc_messages, vars.lang}) {
        if (v != nullptr && v[0] != '\0') {
            locale = v;
            break;
        }
    }
    // gettext itself ignores LANGUAGE in the C locale.
    if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
        return GAME_LANGUAGES[0];
    }
    std::string_view list = vars.language != nullptr ? vars.language : "";
    // Tries the entries from left to right, cut down to their language code: with "de:en_GB:ja",
    // "de" is unknown and dropped, then "en_GB" gives "en" and ends the search.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const char* known = known_language(language_code(list.substr(0, colon)));
        if (known != nullptr) return known;
        // The last entry has no colon. Without this break, npos + 1 would wrap round to 0, nothing
        // would be removed and the loop would not end.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    const char* known = known_language(language_code(locale));
    return known != nullptr ? known : GAME_LANGUAGES[0];
}

std::vector<DataCandidate> data_candidates(const DataSearch& search) {
    // The folder is not checked here. If it holds no content, pick_data_dir returns -1 and the
    // launch ends with a message that names it, with no fallback to the stock data.
    if (!search.option_dir.empty()) return {{DataSource::option, search.option_dir}};
    if (!search.env_dir.empty()) return {{DataSource::environment, search.env_dir}};
    std::vector<DataCandidate> out;
    // Without the executable's folder neither of the folders relative to it
    // can be named; the message then lists nothing, and says so.
    if (search.exe_dir.empty()) return out;
    if (search.exe_in_build_tree && !search.build_content.empty()) {
        // Normalising works on the text alone: "/p/build" joined with "../content" becomes
        // "/p/content", which is also what the error message shows.
        out.push_back({DataSource::build_tree, (search.exe_dir / search.build_content).lexically_normal()});
    }
    if (!search.installed_data.empty()) {
        out.push_back({DataSource::installed, (search.exe_dir / search.installed_data).lexically_normal()});
    }
    return out;
}

bool holds_content(const std::filesystem::path& dir) {
    std::error_code ec;
    // The overloads that take ec report a missing or unreadable path as false instead of throwing,
    // so a bad candidate is passed over and the next one is tried.
    return std::filesystem::is_regular_file(dir / "mapnum.txt", ec) && std::filesystem::is_directory(dir / "data", ec);
}

int pick_data_dir(const std::vector<DataCandidate>& candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (holds_content(candidates[i].dir)) return static_cast<int>(i);
    }
    return -1;
}

int prepare_launch(int argc, const char* const* argv, const BuildInfo& build) {
    const LaunchOptions options = parse_command_line(argc, argv);
    // Help, version and errors are answered before any folder is looked for, so they work without
    // content.
    switch (options.action) {
    case LaunchAction::show_help:
        std::fputs(USAGE, stdout);
        return answered(options.action);
    case LaunchAction::show_version:
        std::printf("%s %s\n", PROGRAM, build.version);
        return answered(options.action);
    case LaunchAction::usage_error:
        std::fprintf(stderr, "%s: %s\n\n%s", PROGRAM, options.error.c_str(), USAGE);
        return 2;
    case LaunchAction::play:
        break;
    }

    DataSearch search;
    search.option_dir = options.data_dir;
    const char* env = std::getenv("ZORVANE2_DATA");
    if (env != nullptr) search.env_dir = env;
    // This has to come before the change of folder below: a relative argv[0] is resolved against
    // the folder the game was started in.
    search.exe_dir = find_exe_dir(argc > 0 ? argv[0] : nullptr);
    std::error_code ec;
    // CMake writes CMakeCache.txt at the top of its build folder, so the executable must lie
    // directly there to count as being in a build tree; one in a subfolder does not.
    search.exe_in_build_tree =
        !search.exe_dir.empty() && std::filesystem::is_regular_file(search.exe_dir / "CMakeCache.txt", ec);
    // These two are copied into strings and must not be null; installed_locale may be, and then an
    // installed game gets an empty locale_dir.
    search.build_content = build.build_content;
    search.installed_data = build.installed_data;

    // The catalogues: made beside the executable in a build folder,
    // installed relative to it otherwise.
    std::filesystem::path locale_dir;
    // exe_dir is absolute, so locale_dir stays valid after the change of folder. It follows the
    // executable, not the content, so --data does not alter where the catalogues are looked for.
    if (search.exe_in_build_tree) {
        locale_dir = search.exe_dir / "locale";
    } else if (!search.exe_dir.empty() && build.installed_locale != nullptr) {
        locale_dir = (search.exe_dir / build.installed_locale).lexically_normal();
    }

    const std::vector<DataCandidate> candidates = data_candidates(search);
    const int chosen = pick_data_dir(candidates);
    if (chosen >= 0) {
        // A relative --data or ZORVANE2_DATA is resolved here against the starting folder. The
        // call resets ec, so what earlier checks left in it does not matter.
        std::filesystem::current_path(candidates[chosen].dir, ec);
        if (!ec) {
            // The command line overrides the settings for this run only.
            const Settings settings = load_settings();
            apply_settings(settings);
            kit_set_window_size(settings.window_w, settings.window_h);
            start_windowed = options.window_given ? options.windowed : settings.windowed;
            // The order is --lang, then the settings, then the locale. The option was checked
            // against GAME_LANGUAGES while parsing, and language_from_locale returns one of them
            // in any case; the settings' text is used as load_settings gave it.
            start_language = !options.language.empty()    ? options.language
                             : settings.language[0] != '\0' ? std::string(settings.language)
                                                             : language_from_locale({std::getenv("LANGUAGE"),
                                                                                     std::getenv("LC_ALL"),
                                                                                     std::getenv("LC_MESSAGES"),
                                                                                     std::getenv("LANG")});
            start_locale_dir = locale_dir.string();
            start_editor = options.edit;
            start_editor_scenario = options.edit_scenario;
            return LAUNCH_PLAY;
        }
        // A folder that holds content but cannot be entered ends the launch; later candidates are
        // not tried.
        std::fprintf(stderr, "%s: cannot change into the content folder %s: %s\n", PROGRAM,
                     candidates[chosen].dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::fprintf(stderr, "%s: no content folder (one that holds mapnum.txt and data/) was found.\n", PROGRAM);
    if (candidates.empty()) {
        std::fprintf(stderr, "The folder of the executable is unknown, so there was nowhere to look.\n");
    } else {
        std::fprintf(stderr, "Looked in:\n");
        for (const DataCandidate& c : candidates) {
            // The working folder is still the starting one here, so a relative --data is shown as
            // the full path that was tried. If the path cannot be made absolute, ec keeps this
            // from throwing.
            std::fprintf(stderr, "  %s (%s)\n", std::filesystem::absolute(c.dir, ec).c_str(), source_name(c.source));
        }
    }
    std::fprintf(stderr, "Name the folder with --data DIR or ZORVANE2_DATA.\n");
    return 1;
}
