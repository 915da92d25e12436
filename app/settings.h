// The player's settings, kept from one run to the next in a plain text file
// a person can edit (settings.txt in kit_config_folder): full screen or a
// window and the window's size, the music on or off (F1, F2), quick CPU
// moves (F3), the language. The command line overrides them for its run
// without changing the file; the file is written, whole and atomically,
// only when the player changes a setting.
#pragma once

constexpr int SETTINGS_LANGUAGE_BYTES = 8;

struct Settings {
    int windowed;  // 1 a window, 0 full screen
    // The window's size in screen points; 0 x 0 lets the kit choose.
    int window_w;
    int window_h;
    int music_on;
    int quick_cpu_moves;
    // One of the game's languages; "" follows the locale.
    char language[SETTINGS_LANGUAGE_BYTES];
};

constexpr Settings DEFAULT_SETTINGS{1, 0, 0, 1, 0, ""};

// The settings a file's text holds: every line it understands is taken,
// every other setting keeps its default. False when some line was not
// understood (an unknown setting, a value out of range, a line that is no
// "name = value"), with the first such line described in problem.
bool parse_settings(const char* text, int size, Settings& out, char* problem, int problem_size);
// The file's text for these settings; its length, or -1 when it does not fit.
int format_settings(const Settings& s, char* out, int size);

// Reads the file: the defaults when it is missing, and when it cannot be
// read or is garbled also one line on standard error (what it took from a
// garbled one stays). Remembers it as the file's content.
Settings load_settings();
// The settings in play now: the game's music and quick moves, the window's
// mode and size, and the language of the file.
Settings current_settings();
// Puts loaded settings into play for this run (music, quick moves); the
// window and the language are the launch's to apply.
void apply_settings(const Settings& s);
// Once a frame: what the player changed since the last look is written to
// the file, the rest stays as the file had it (an override from the command
// line is not a change). Writes at most once a second; a change waits for
// the next call after that, or for flush_settings.
void keep_settings();
// Writes a change still waiting (the game is ending).
void flush_settings();
