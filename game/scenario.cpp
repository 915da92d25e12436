#include "game/scenario.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "game/state.h"
#include "kit/kit.h"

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
    bool lf_only;  // a lone LF inside the first line: saved with Unix line ends
};

constexpr int PRINTED_PROBLEMS = 12;
// The format leaves room for a few characters after the 24th (comments,
// stray blanks); longer lines are a mistake, although they read the same.
constexpr int MAX_LINE_CHARACTERS = 29;

void clear_problems() {
    scenario_problem_count = 0;
    scenario_problem_total = 0;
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

// A scenario file that cannot be opened leaves nothing sensible to play:
// say which file and where it was looked for, and stop with a failure status.
[[noreturn]] void missing_file(const char* name) {
    char cwd[512];
    if (getcwd(cwd, sizeof cwd) == nullptr) std::snprintf(cwd, sizeof cwd, "(unknown)");
    std::fprintf(stderr, "zorvane2: cannot open the scenario file %s in %s\n", name, cwd);
    std::exit(1);
}

void build_name(const char* stem, int number, char* out, int size) {
    std::snprintf(out, static_cast<std::size_t>(size), "%s%d%s", stem, number, ".txt");
}

// Reads up to 24 lines through the kit. Whatever lies beyond the buffer on an
// overlong line is skipped, so rows stay aligned whatever the line length.
void read_lines(const char* name, ScenarioLines& lines) {
    int handle = kit_open_file(name);
    if (handle == 0) missing_file(name);
    std::memset(&lines, 0, sizeof lines);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        int result = kit_read_line(lines.text[y], SCENARIO_LINE_BYTES, handle);
        if (result == -1) break;
        lines.count = y + 1;
        lines.length[y] = static_cast<int>(std::strlen(lines.text[y]));
        lines.overlong[y] = result == 1 || lines.length[y] > MAX_LINE_CHARACTERS;
        char rest[SCENARIO_LINE_BYTES];
        while (result == 1) result = kit_read_line(rest, SCENARIO_LINE_BYTES, handle);
        if (y == 0 && std::memchr(lines.text[0], '\n', static_cast<std::size_t>(lines.length[0])) != nullptr) {
            lines.lf_only = true;
        }
    }
    kit_close_file(handle);

    if (lines.lf_only) {
        report(name, 0, 0, "lines end with LF alone; scenario lines must end with CR LF");
    } else if (lines.count < BOARD_SIZE) {
        report(name, 0, 0, "has %d lines, %d needed; the missing rows read as '0'", lines.count, BOARD_SIZE);
    }
    for (int y = 0; y < lines.count && !lines.lf_only; ++y) {
        if (lines.overlong[y]) {
            report(name, y + 1, 0, "is longer than %d characters; only the first %d count", MAX_LINE_CHARACTERS,
                   BOARD_SIZE);
        }
        if (lines.length[y] < BOARD_SIZE) {
            report(name, y + 1, 0, "has %d characters, %d needed; the missing cells read as '0'", lines.length[y],
                   BOARD_SIZE);
        }
    }
}

// The character of cell (x, y), '0' where the line or the file ends early.
char cell_char(const ScenarioLines& lines, int x, int y) {
    if (y >= lines.count || x >= lines.length[y]) return '0';
    return lines.text[y][x];
}

}  // namespace

void scenario_map_name(int index, char* out, int size) { build_name("map", index + 1, out, size); }
void scenario_unit_name(int index, char* out, int size) { build_name("unit", index + 1, out, size); }

void load_map() {
    clear_problems();
    char name[SCENARIO_LINE_BYTES];
    scenario_map_name(map_index, name, sizeof name);
    static ScenarioLines lines;
    read_lines(name, lines);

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
    finish_report(name);
}

void load_units() {
    clear_problems();
    char name[SCENARIO_LINE_BYTES];
    scenario_unit_name(map_index, name, sizeof name);
    static ScenarioLines lines;
    read_lines(name, lines);

    player_unit_count = 0;
    cpu_unit_count = 0;
    int next_slot[2] = {0, 0};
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
            int side = (digit % 2 == 1) ? SIDE_PLAYER : SIDE_CPU;
            int type = (side == SIDE_PLAYER) ? (digit - 1) / 2 : (digit - 2) / 2;
            if (next_slot[side] == MAX_UNITS) {
                report(name, y + 1, x + 1, "more than %d units of the %s; this one is left out", MAX_UNITS,
                       side == SIDE_PLAYER ? "player" : "CPU");
                continue;
            }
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
    finish_report(name);
}

int read_map_count() {
    clear_problems();
    const char* name = "mapnum.txt";
    int handle = kit_open_file(name);
    if (handle == 0) missing_file(name);
    char line[COUNT_LINE_BYTES] = {};
    kit_read_line(line, COUNT_LINE_BYTES, handle);
    kit_close_file(handle);
    int count = std::atoi(line);
    if (count < 1) {
        std::fprintf(stderr, "zorvane2: %s must start with the number of scenarios (1 or more), found \"%s\"\n", name,
                     line);
        std::exit(1);
    }
    return count;
}
