// Checks every scenario of a content folder through the game's own loaders,
// and warns about starting positions the rules handle badly and about lines
// of a scenario's names file that the game passes over or cuts. Each problem is
// printed as file:line:column: message. Exit status 0 when all is well, 1
// otherwise.
//
// usage: check_scenarios [content-folder]
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "game/scenario.h"
#include "game/scenario_checks.h"
#include "game/scenario_names.h"
#include "game/state.h"

namespace {

int problems = 0;

// x < 0: a problem of the whole file.
void warn(const char* file, int x, int y, const char* message) {
    if (x < 0) {
        std::printf("%s: %s\n", file, message);
    } else {
        std::printf("%s:%d:%d: %s\n", file, y + 1, x + 1, message);
    }
    ++problems;
}

// The file the latest load could not use, and why; false, for the caller.
bool report_failure() {
    std::printf("%s: %s\n", scenario_failure.file, scenario_failure.reason);
    ++problems;
    return false;
}

// Cells the loader read as void because their character was bad have been
// reported already. Run right after load_map, while the loader's problems
// are still the map's.
void note_unreadable_cells(ScenarioGrid& grid) {
    for (int i = 0; i < scenario_problem_count; ++i) {
        const ScenarioProblem& p = scenario_problems[i];
        for (int y = 0; y < BOARD_SIZE; ++y) {
            for (int x = 0; x < BOARD_SIZE; ++x) {
                if (p.line == 0 || (p.line == y + 1 && (p.column == 0 || p.column == x + 1))) {
                    grid.unreadable[x][y] = true;
                }
            }
        }
    }
}

void report_loader_problems() {
    for (int i = 0; i < scenario_problem_count; ++i) {
        const ScenarioProblem& p = scenario_problems[i];
        if (p.line == 0) {
            std::printf("%s: %s\n", p.file, p.message);
        } else if (p.column == 0) {
            std::printf("%s:%d: %s\n", p.file, p.line, p.message);
        } else {
            std::printf("%s:%d:%d: %s\n", p.file, p.line, p.column, p.message);
        }
    }
    if (scenario_problem_total > scenario_problem_count) {
        std::printf("(%d more problems)\n", scenario_problem_total - scenario_problem_count);
    }
    problems += scenario_problem_total;
}

// The checks the loaders do not report themselves (a side without towns,
// units left out or on impassable cells are counted with the other loader
// problems). Terrain warnings name the map file, unit warnings the unit file.
void check_start(int index, const ScenarioGrid& grid) {
    char map_name[SCENARIO_LINE_BYTES];
    char unit_name[SCENARIO_LINE_BYTES];
    scenario_map_name(index, map_name, sizeof map_name);
    scenario_unit_name(index, unit_name, sizeof unit_name);
    static ScenarioCheck check;
    check_scenario(grid, check);
    for (int i = 0; i < check.count; ++i) {
        const ScenarioWarning& w = check.warnings[i];
        if (loader_reports(w.kind)) continue;
        char text[192];
        const char* file = w.kind == WARN_UNIT_ON_FOREIGN_TOWN ? unit_name : map_name;
        warn(file, w.x, w.y, scenario_warning_text(w, text, sizeof text));
    }
}

// A scenario's names file, when it has one: each line the game passes over
// or cuts, by file and line.
void check_names(int index) {
    char file[SCENARIO_LINE_BYTES];
    scenario_names_file_name(index, file, sizeof file);
    static ScenarioNames names;
    static ScenarioNamesProblems found;
    if (!read_scenario_names(file, names, &found)) return;
    for (int i = 0; i < found.count; ++i) {
        char text[160];
        std::printf("%s:%d: %s\n", file, found.list[i].line,
                    scenario_names_problem_text(found.list[i], text, sizeof text));
    }
    if (found.total > found.count) std::printf("(%d more problems)\n", found.total - found.count);
    problems += found.total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: check_scenarios [content-folder]\n");
        return 2;
    }
    if (argc == 2 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "check_scenarios: cannot enter %s\n", argv[1]);
        return 1;
    }
    scenario_report_to_stderr = false;
    init_directions();
    map_count = read_map_count();
    if (map_count == -1) {
        report_failure();
        return 1;
    }
    report_loader_problems();
    constexpr int MAX_UNUSABLE = 4;
    int unusable = 0;
    for (int i = 0; i < map_count; ++i) {
        map_index = i;
        const bool map_loaded = load_map() == 0 || report_failure();
        static ScenarioGrid unreadable;
        unreadable = ScenarioGrid{};
        note_unreadable_cells(unreadable);
        report_loader_problems();
        reset_units();
        const bool units_loaded = load_units() == 0 || report_failure();
        report_loader_problems();
        check_names(i);
        // A scenario with a file that cannot be used has no start to check.
        // A count far beyond the files present would name every missing
        // file up to it: a few say enough.
        if (!map_loaded || !units_loaded) {
            if (++unusable == MAX_UNUSABLE && i + 1 < map_count) {
                std::printf("scenarios %d to %d not checked\n", i + 2, map_count);
                break;
            }
            continue;
        }
        static ScenarioGrid grid;
        grid_from_state(grid);
        std::memcpy(grid.unreadable, unreadable.unreadable, sizeof grid.unreadable);
        check_start(i, grid);
    }
    if (problems == 0) {
        std::printf("%d scenarios, no problems\n", map_count);
        return 0;
    }
    std::printf("%d problems\n", problems);
    return 1;
}
