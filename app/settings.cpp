/*
 * Keeps the player's settings in a small text file, and keeps the player's own changes apart from
 * what the launch put in play. load_settings reads the file into in_file and resets the tracking
 * state, and apply_settings puts the two switches in play. keep_settings, called from a screen's
 * frames, compares the live values with those of its previous call and copies the ones that differ
 * into in_file. It spaces its writes out, so flush_settings has to run once more at the end for a
 * change still waiting.
 */
#include "app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include "app/command_line.h"
#include "game/state.h"
#include "kit/kit.h"

namespace {

constexpr char FILE_NAME[] = "settings.txt";
// A settings file is a few hundred bytes; anything near this is not one.
constexpr int MAX_FILE_BYTES = 4096;
// Counts the terminator, so a line may hold 255 characters.
constexpr int MAX_LINE_BYTES = 256;
constexpr int PATH_BYTES = 4096;
constexpr int WRITE_EVERY_MS = 1000;
// A window narrower or wider than this is no size the game would have left.
constexpr int MIN_SIDE = 64;
constexpr int MAX_SIDE = 16384;

// What the file holds, as read or last written.
Settings in_file = DEFAULT_SETTINGS;
// The settings in play at the last look: a setting is changed when it
// differs from this, not from the file.
Settings seen = DEFAULT_SETTINGS;
bool looked = false;
// in_file holds a change that has not been handed to write_file yet.
bool waiting = false;
// Tells "no write yet" from a last_write_ms that happens to be 0, so the first change need not
// wait out the interval.
bool wrote_before = false;
int last_write_ms = 0;
bool failure_said = false;

bool path_of_file(char* out, int size) {
    char folder[PATH_BYTES];
    if (kit_config_folder(folder, sizeof folder) != 0) return false;
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", folder, FILE_NAME);
    // snprintf returns the length it needed, so n >= size means the path was cut short; a cut path
    // would name some other file.
    return n > 0 && n < size;
}

// Strips spaces and tabs at both ends, in place.
char* trimmed(char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    // Measured after the leading blanks are skipped: for a string of blanks end equals s at once,
    // and the result is empty.
    char* end = s + std::strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    *end = '\0';
    return s;
}

bool on_off(const char* value, int& out) {
    if (std::strcmp(value, "on") == 0) {
        out = 1;
        return true;
    }
    if (std::strcmp(value, "off") == 0) {
        out = 0;
        return true;
    }
    return false;
}

// Takes "1280x720": the first strtol stops at the x, the second must reach the end of the string.
// w and h are set together or not at all.
bool window_size(const char* value, int& w, int& h) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good size.
    errno = 0;
    const long width = std::strtol(value, &end, 10);
    if (end == value || *end != 'x' || errno != 0) return false;
    const char* rest = end + 1;
    const long height = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || errno != 0) return false;
    // Checked while still long, so the casts to int below lose nothing.
    if (width < MIN_SIDE || height < MIN_SIDE || width > MAX_SIDE || height > MAX_SIDE) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

// "auto" is held as an empty string, which format_settings turns back into "auto". An unknown
// language leaves out as it was.
bool language(const char* value, char* out) {
    if (std::strcmp(value, "auto") == 0) {
        out[0] = '\0';
        return true;
    }
    for (const char* known : GAME_LANGUAGES) {
        if (std::strcmp(value, known) == 0) {
            std::snprintf(out, SETTINGS_LANGUAGE_BYTES, "%s", known);
            return true;
        }
    }
    return false;
}

// One "name = value" line into s; false when it is none the game knows.
bool take_line(char* line, Settings& s) {
    // Splits at the first equals sign and cuts the line in place. A name given twice takes its
    // last valid value, as each line assigns into the same s.
    char* equals = std::strchr(line, '=');
    if (equals == nullptr) return false;
    *equals = '\0';
    const char* name = trimmed(line);
    const char* value = trimmed(equals + 1);
    if (std::strcmp(name, "window") == 0) {
        if (std::strcmp(value, "windowed") == 0) {
            s.windowed = 1;
            return true;
        }
        if (std::strcmp(value, "fullscreen") == 0) {
            s.windowed = 0;
            return true;
        }
        return false;
    }
    if (std::strcmp(name, "window_size") == 0) return window_size(value, s.window_w, s.window_h);
    if (std::strcmp(name, "music") == 0) return on_off(value, s.music_on);
    if (std::strcmp(name, "quick_cpu_moves") == 0) return on_off(value, s.quick_cpu_moves);
    if (std::strcmp(name, "language") == 0) return language(value, s.language);
    return false;
}

bool write_file(const Settings& s) {
    char path[PATH_BYTES] = "";
    char text[MAX_FILE_BYTES];
    const int n = format_settings(s, text, sizeof text);
    if (n < 0 || !path_of_file(path, sizeof path) || kit_write_file(path, text, n) != 0) {
        // Said once a run: the game goes on with the settings in play.
        if (!failure_said) {
            std::fprintf(stderr, "zorvane2: the settings cannot be kept in %s: %s\n", path, std::strerror(errno));
        }
        failure_said = true;
        return false;
    }
    return true;
}

}  // namespace

bool parse_settings(const char* text, int size, Settings& out, char* problem, int problem_size) {
    out = DEFAULT_SETTINGS;
    bool clean = true;
    if (problem_size > 0) problem[0] = '\0';
    int line_number = 0;
    for (int i = 0; i < size;) {
        int end = i;
        while (end < size && text[end] != '\n') ++end;
        ++line_number;
        char line[MAX_LINE_BYTES];
        const int length = end - i;
        // A zero byte inside the line would end the string early and hide what follows it, so such
        // a line is refused whole.
        bool ok = length < MAX_LINE_BYTES && std::memchr(text + i, '\0', static_cast<std::size_t>(length)) == nullptr;
        if (ok) {
            std::memcpy(line, text + i, static_cast<std::size_t>(length));
            line[length] = '\0';
            char* content = trimmed(line);
            // Blank lines and comments say nothing.
            ok = content[0] == '\0' || content[0] == '#' || take_line(content, out);
        }
        if (!ok && clean) {
            clean = false;
            if (problem_size > 0) {
                std::snprintf(problem, static_cast<std::size_t>(problem_size), "line %d is not understood",
                              line_number);
            }
        }
        // Steps over the newline; when the last line has none, i becomes size + 1 and the loop
        // still ends.
        i = end + 1;
    }
    return clean;
}

// Returns the length without the terminator, or -1 when the text does not fit. The window_size
// line is left out until both sides are known, so reading the file back leaves the default size.
int format_settings(const Settings& s, char* out, int size) {
    char window_size_line[64] = "";
    if (s.window_w > 0 && s.window_h > 0) {
        std::snprintf(window_size_line, sizeof window_size_line, "window_size = %dx%d\n", s.window_w, s.window_h);
    }
    const int n = std::snprintf(out, static_cast<std::size_t>(size),
                                "# ZORVANE 2 settings, written by the game whenever one changes.\n"
                                "# window: windowed or fullscreen; window_size: WIDTHxHEIGHT;\n"
                                "# music, quick_cpu_moves: on or off; language: auto, ja or en.\n"
                                "window = %s\n"
                                "%s"
                                "music = %s\n"
                                "quick_cpu_moves = %s\n"
                                "language = %s\n",
                                s.windowed != 0 ? "windowed" : "fullscreen", window_size_line,
                                s.music_on != 0 ? "on" : "off", s.quick_cpu_moves != 0 ? "on" : "off",
                                s.language[0] != '\0' ? s.language : "auto");
    return n >= 0 && n < size ? n : -1;
}

// Every failure here still returns usable settings: the defaults, or the defaults overlaid with
// the lines that were understood. Clearing looked makes the next keep_settings call a first look
// again.
Settings load_settings() {
    in_file = DEFAULT_SETTINGS;
    looked = false;
    waiting = false;
    wrote_before = false;
    failure_said = false;
    char path[PATH_BYTES];
    if (!path_of_file(path, sizeof path)) {
        std::fprintf(stderr, "zorvane2: no folder for the settings (%s); playing with the defaults\n",
                     std::strerror(errno));
        return in_file;
    }
    static char text[MAX_FILE_BYTES + 1];
    // Asks for one byte more than the limit, so that 4097 bytes read tells a file that is too long
    // from one of exactly 4096.
    const int n = kit_read_file(path, text, MAX_FILE_BYTES + 1);
    if (n < 0) {
        // The first run has none yet: nothing to say.
        if (errno != ENOENT) {
            std::fprintf(stderr, "zorvane2: the settings %s %s; playing with the defaults\n", path,
                         kit_file_failure());
        }
        return in_file;
    }
    if (n > MAX_FILE_BYTES) {
        std::fprintf(stderr, "zorvane2: the settings %s are too long to be settings; playing with the defaults\n",
                     path);
        return in_file;
    }
    char problem[64];
    if (!parse_settings(text, n, in_file, problem, sizeof problem)) {
        std::fprintf(stderr, "zorvane2: the settings %s: %s; playing with the defaults there\n", path, problem);
    }
    return in_file;
}

// Starts from in_file so that what has no live value here, such as the language, carries over
// unchanged.
Settings current_settings() {
    Settings s = in_file;
    s.music_on = music_on != 0 ? 1 : 0;
    s.quick_cpu_moves = quick_cpu_moves != 0 ? 1 : 0;
    int w = 0;
    int h = 0;
    kit_window_state(&s.windowed, &w, &h);
    // Full screen keeps the size the window goes back to.
    if (w > 0 && h > 0) {
        s.window_w = w;
        s.window_h = h;
    }
    return s;
}

void apply_settings(const Settings& s) {
    music_on = static_cast<std::uint8_t>(s.music_on != 0 ? 1 : 0);
    quick_cpu_moves = static_cast<std::uint8_t>(s.quick_cpu_moves != 0 ? 1 : 0);
}

// Say the file holds fullscreen and the launch opened a window: now and seen are both windowed, so
// in_file keeps fullscreen, and switching the music off later changes the music line alone.
void keep_settings() {
    const Settings now = current_settings();
    if (!looked) {
        // The first look only notes what the launch put in play.
        seen = now;
        looked = true;
        return;
    }
    if (now.windowed != seen.windowed) in_file.windowed = now.windowed;
    if (now.window_w != seen.window_w || now.window_h != seen.window_h) {
        in_file.window_w = now.window_w;
        in_file.window_h = now.window_h;
    }
    if (now.music_on != seen.music_on) in_file.music_on = now.music_on;
    if (now.quick_cpu_moves != seen.quick_cpu_moves) in_file.quick_cpu_moves = now.quick_cpu_moves;
    const bool changed = std::memcmp(&now, &seen, sizeof now) != 0;
    // Moved on at each call, so a change is noticed once; waiting remembers it until it is
    // written.
    seen = now;
    waiting = waiting || changed;
    // After a write at 5000 ms, a change at 5300 waits for the first call at 6000 or later, which
    // also takes in whatever changed in between.
    if (waiting && (!wrote_before || kit_now_ms() - last_write_ms >= WRITE_EVERY_MS)) flush_settings();
}

void flush_settings() {
    if (!waiting) return;
    // Cleared before the attempt, so a failed write is not repeated every frame; the next change
    // brings the next attempt.
    waiting = false;
    wrote_before = true;
    last_write_ms = kit_now_ms();
    write_file(in_file);
}
