#include "game/scenario.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/scenario_checks.h"
#include "game/state.h"
#include "kit/kit.h"

ScenarioFailure scenario_failure;
ScenarioProblem scenario_problems[MAX_SCENARIO_PROBLEMS];
std::int32_t scenario_problem_count;
std::int32_t scenario_problem_total;
bool scenario_report_to_stderr = true;

namespace {

// The lines of one file as read, with what the reader noticed about them.
struct ScenarioLines {
    char text[BOARD_SIZE][SCENARIO_LINE_BYTES];
    int length[BOARD_SIZE];
    bool overlong[BOARD_SIZE];
    int count;
    // The first line (1-based) holding a lone LF, 0 when none: from there on
    // the file was saved with Unix line ends and its rows run together.
    int lf_line;
};

constexpr int PRINTED_PROBLEMS = 12;
// The format leaves room for a few characters after the 24th (comments,
// stray blanks); longer lines are a mistake, although they read the same.
constexpr int MAX_LINE_CHARACTERS = 29;

void clear_problems() {
    scenario_problem_count = 0;
    scenario_problem_total = 0;
    scenario_failure = ScenarioFailure{};
}

int fail(const char* file, const char* reason) {
    std::snprintf(scenario_failure.file, sizeof scenario_failure.file, "%s", file);
    std::snprintf(scenario_failure.reason, sizeof scenario_failure.reason, "%s", reason);
    return -1;
}

// Where a line really ends in the buffer kit_read_line filled: the buffer is
// filled with a non-NUL byte first, so the last NUL in it is the terminator
// the kit wrote, and a NUL before that one came from the file.
constexpr char FILL = 0x7F;

int stored_length(const char* buffer) {
    for (int i = SCENARIO_LINE_BYTES - 1; i > 0; --i) {
        if (buffer[i] == '\0') return i;
    }
    return 0;
}

void finish_report(const char* file) {
    if (scenario_report_to_stderr && scenario_problem_total > PRINTED_PROBLEMS) {
        std::fprintf(stderr, "%s: %d more problems\n", file, scenario_problem_total - PRINTED_PROBLEMS);
    }
}

// A character as a message shows it: itself when printable, else its byte.
const char* shown(char c) {
    static char text[8];
    if (c >= 32 && c < 127) {
        std::snprintf(text, sizeof text, "'%c'", c);
    } else {
        std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(c));
    }
    return text;
}

void report(const char* file, int line, int column, const char* format, ...) __attribute__((format(printf, 4, 5)));

void report(const char* file, int line, int column, const char* format, ...) {
    ScenarioProblem p{};
    std::snprintf(p.file, sizeof p.file, "%s", file);
    p.line = line;
    p.column = column;
    va_list args;
    va_start(args, format);
    std::vsnprintf(p.message, sizeof p.message, format, args);
    va_end(args);
    if (scenario_problem_count < MAX_SCENARIO_PROBLEMS) scenario_problems[scenario_problem_count++] = p;
    ++scenario_problem_total;
    // A badly broken file would otherwise bury the terminal: the first few
    // problems say enough, the rest are counted by finish_report.
    if (scenario_report_to_stderr && scenario_problem_total <= PRINTED_PROBLEMS) {
        if (line == 0) {
            std::fprintf(stderr, "%s: %s\n", p.file, p.message);
        } else if (column == 0) {
            std::fprintf(stderr, "%s:%d: %s\n", p.file, line, p.message);
        } else {
            std::fprintf(stderr, "%s:%d:%d: %s\n", p.file, line, column, p.message);
        }
    }
}

void build_name(const char* stem, int number, char* out, int size) {
    std::snprintf(out, static_cast<std::size_t>(size), "%s%d%s", stem, number, ".txt");
}

// A file as its problems name it: a bare name as it stands; a path by its
// last folder and name ("my_battle/map.txt"), which is what tells one
// player's scenario from another and fits the problems' room.
void shown_name(const char* path, char* out, std::size_t size) {
    const char* last = std::strrchr(path, '/');
    const char* from = path;
    if (last != nullptr) {
        from = last;
        while (from > path && from[-1] != '/') --from;
        if (from == last) from = last + 1;  // "/map.txt": no folder to name
    }
    std::snprintf(out, size, "%s", from);
}

// Reads up to 24 lines through the kit. Whatever lies beyond the buffer on an
// overlong line is skipped, so rows stay aligned whatever the line length.
// false when the file cannot be opened (scenario_failure says why).
bool read_lines(const char* path, const char* name, ScenarioLines& lines) {
    std::memset(&lines, 0, sizeof lines);
    int handle = kit_open_file(path);
    if (handle == 0) {
        fail(name, kit_file_failure());
        return false;
    }
    for (int y = 0; y < BOARD_SIZE; ++y) {
        std::memset(lines.text[y], FILL, SCENARIO_LINE_BYTES);
        int result = kit_read_line(lines.text[y], SCENARIO_LINE_BYTES, handle);
        if (result == -1) {
            lines.text[y][0] = '\0';
            break;
        }
        lines.count = y + 1;
        lines.length[y] = stored_length(lines.text[y]);
        lines.overlong[y] = result == 1 || lines.length[y] > MAX_LINE_CHARACTERS;
        bool lf = std::memchr(lines.text[y], '\n', static_cast<std::size_t>(lines.length[y])) != nullptr;
        char rest[SCENARIO_LINE_BYTES];
        while (result == 1) {
            std::memset(rest, FILL, sizeof rest);
            result = kit_read_line(rest, SCENARIO_LINE_BYTES, handle);
            if (result != -1 && std::memchr(rest, '\n', static_cast<std::size_t>(stored_length(rest))) != nullptr) {
                lf = true;
            }
        }
        if (lf && lines.lf_line == 0) lines.lf_line = y + 1;
    }
    kit_close_file(handle);

    if (lines.lf_line != 0) {
        report(name, 0, 0, "lines end with LF alone from line %d on; scenario lines must end with CR LF",
               lines.lf_line);
    } else if (lines.count < BOARD_SIZE) {
        report(name, 0, 0, "has %d lines, %d needed; the missing rows read as '0'", lines.count, BOARD_SIZE);
    }
    // From the first LF-only line on, the rows run together: their lengths
    // say nothing more than the LF report already does.
    const int checked = lines.lf_line != 0 ? lines.lf_line - 1 : lines.count;
    for (int y = 0; y < lines.count; ++y) {
        const std::size_t length = static_cast<std::size_t>(lines.length[y]);
        const char* nul = static_cast<const char*>(std::memchr(lines.text[y], '\0', length));
        if (nul != nullptr) {
            // An editor that saved UTF-16, or a file cut short by a crash,
            // shows as NUL bytes: say so rather than "too short".
            report(name, y + 1, static_cast<int>(nul - lines.text[y]) + 1, "a NUL byte; NUL cells read as '0'");
        }
        if (y >= checked) continue;
        if (lines.overlong[y]) {
            report(name, y + 1, 0, "is longer than %d characters; only the first %d count", MAX_LINE_CHARACTERS,
                   BOARD_SIZE);
        }
        if (lines.length[y] < BOARD_SIZE) {
            report(name, y + 1, 0, "has %d characters, %d needed; the missing cells read as '0'", lines.length[y],
                   BOARD_SIZE);
        }
    }
    return true;
}

// The character of cell (x, y), '0' where the line or the file ends early.
char cell_char(const ScenarioLines& lines, int x, int y) {
    if (y >= lines.count || x >= lines.length[y] || lines.text[y][x] == '\0') return '0';
    return lines.text[y][x];
}

}  // namespace

void scenario_map_name(int index, char* out, int size) { build_name("map", index + 1, out, size); }
void scenario_unit_name(int index, char* out, int size) { build_name("unit", index + 1, out, size); }

FirstTurnEnd first_turn_end() {
    FirstTurnEnd end{};
    end.player_town = player_towns > 0;
    end.cpu_town = cpu_towns > 0;
    // The battle ends at the first check, which is seldom what an author
    // meant: the loader reports these words and map selection shows them,
    // but the scenario still starts and plays as written.
    // The words are the scenario checks' own, static for these two.
    char unused[1];
    if (!end.player_town) {
        end.reasons[end.reason_count++] = scenario_warning_text({WARN_NO_PLAYER_TOWN, SIDE_PLAYER, -1, -1, 0}, unused, 1);
    }
    if (!end.cpu_town) {
        end.reasons[end.reason_count++] = scenario_warning_text({WARN_NO_CPU_TOWN, SIDE_CPU, -1, -1, 0}, unused, 1);
    }
    return end;
}

int load_map() {
    char name[SCENARIO_LINE_BYTES];
    scenario_map_name(map_index, name, sizeof name);
    return load_map_file(name);
}

int load_units() {
    char name[SCENARIO_LINE_BYTES];
    scenario_unit_name(map_index, name, sizeof name);
    return load_units_file(name);
}

int load_map_file(const char* path) {
    clear_problems();
    char name[sizeof ScenarioProblem::file];
    shown_name(path, name, sizeof name);
    static ScenarioLines lines;
    const bool opened = read_lines(path, name, lines);

    // A file that cannot be opened reads as a void board without towns: the
    // screens show that it is broken, and nothing stale is left to start.
    player_towns = 0;
    cpu_towns = 0;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            char c = cell_char(lines, x, y);
            if (c < '0' || c > '8') {
                report(name, y + 1, x + 1, "%s is not a terrain code 0..8; read as '0'", shown(c));
                c = '0';
            }
            board[x][y].terrain = c - '0';
            if (c == '7') ++player_towns;
            if (c == '8') ++cpu_towns;
        }
    }
    if (!opened) return -1;
    const FirstTurnEnd end = first_turn_end();
    for (int i = 0; i < end.reason_count; ++i) report(name, 0, 0, "%s", end.reasons[i]);
    finish_report(name);
    return 0;
}

int load_units_file(const char* path) {
    clear_problems();
    char name[sizeof ScenarioProblem::file];
    shown_name(path, name, sizeof name);
    static ScenarioLines lines;
    const bool opened = read_lines(path, name, lines);

    player_unit_count = 0;
    cpu_unit_count = 0;
    int next_slot[2] = {0, 0};
    // The file as the checks read it, against the terrain of the latest
    // load_map: a unit left out or on impassable ground loads as the format
    // says (the rules let it step off), but it was surely misplaced.
    static ScenarioGrid grid;
    std::memset(&grid, 0, sizeof grid);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            board[x][y].player_unit = NO_UNIT;
            board[x][y].cpu_unit = NO_UNIT;
            char c = cell_char(lines, x, y);
            if (c < '0' || c > '6') {
                report(name, y + 1, x + 1, "%s is not a unit code 0..6; read as '0'", shown(c));
                continue;
            }
            if (c == '0') continue;
            int digit = c - '0';
            int side = unit_code_side(digit);
            int type = unit_code_type(digit);
            grid.units[x][y] = static_cast<std::int8_t>(digit);
            if (next_slot[side] == MAX_UNITS) continue;
            int s = next_slot[side]++;
            enlist_unit(side == SIDE_PLAYER ? player_units[s] : cpu_units[s], type, x, y);
            if (side == SIDE_PLAYER) {
                ++player_unit_count;
                board[x][y].player_unit = s;
            } else {
                ++cpu_unit_count;
                board[x][y].cpu_unit = s;
            }
        }
    }
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) grid.terrain[x][y] = static_cast<std::int8_t>(board[x][y].terrain);
    }
    static ScenarioCheck check;
    check_scenario(grid, check);
    for (int i = 0; i < check.count; ++i) {
        const ScenarioWarning& w = check.warnings[i];
        if (w.kind != WARN_TOO_MANY_UNITS && w.kind != WARN_UNIT_IMPASSABLE) continue;
        char text[sizeof scenario_problems[0].message];
        report(name, w.y + 1, w.x + 1, "%s", scenario_warning_text(w, text, sizeof text));
    }
    if (!opened) return -1;
    finish_report(name);
    return 0;
}

namespace {

constexpr int MAX_MISSING_NAMED = 4;

// A count beyond the files present is not fatal (the scenarios that are
// there can be played), but the author should hear which ones are missing.
// The search stops after a few missing scenarios, so a count of 99999 over
// six scenarios costs a handful of failed opens, not two hundred thousand.
void check_scenarios_present(const char* count_file, int count) {
    int missing = 0;
    for (int index = 0; index < count; ++index) {
        char names[2][SCENARIO_LINE_BYTES];
        scenario_map_name(index, names[0], SCENARIO_LINE_BYTES);
        scenario_unit_name(index, names[1], SCENARIO_LINE_BYTES);
        bool whole = true;
        for (const char* name : names) {
            const int handle = kit_open_file(name);
            if (handle != 0) {
                kit_close_file(handle);
                continue;
            }
            report(count_file, 1, 0, "counts %d scenarios, but %s %s", count, name, kit_file_failure());
            whole = false;
        }
        if (!whole && ++missing == MAX_MISSING_NAMED && index + 1 < count) {
            report(count_file, 1, 0, "scenarios %d to %d were not looked for", index + 2, count);
            return;
        }
    }
}

}  // namespace

int read_map_count() {
    clear_problems();
    const char* name = "mapnum.txt";
    int handle = kit_open_file(name);
    if (handle == 0) return fail(name, kit_file_failure());
    char line[COUNT_LINE_BYTES] = {};
    const int result = kit_read_line(line, COUNT_LINE_BYTES, handle);
    // Only the first five characters are read, so "99999999999" would
    // silently become 99999 scenarios: a digit right after them is a count
    // that does not fit. (Words after a short count are allowed.)
    char next[2] = {};
    const bool cut_digits = result == 1 && line[COUNT_LINE_BYTES - 2] >= '0' && line[COUNT_LINE_BYTES - 2] <= '9' &&
                            kit_read_line(next, sizeof next, handle) != -1 && next[0] >= '0' && next[0] <= '9';
    kit_close_file(handle);
    int count = std::atoi(line);
    if (count < 1) {
        char reason[sizeof scenario_failure.reason];
        std::snprintf(reason, sizeof reason, "must start with the number of scenarios (1 or more), found \"%s\"", line);
        return fail(name, reason);
    }
    if (cut_digits) {
        report(name, 1, 0, "the count has more than %d digits; it reads as %d", COUNT_LINE_BYTES - 1, count);
    }
    check_scenarios_present(name, count);
    finish_report(name);
    return count;
}
