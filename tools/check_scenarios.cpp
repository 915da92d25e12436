// Checks every scenario of a content folder through the game's own loaders,
// and warns about starting positions the rules handle badly. Each problem is
// printed as file:line:column: message. Exit status 0 when all is well, 1
// otherwise.
//
// usage: check_scenarios [content-folder]
#include <cstdio>
#include <unistd.h>

#include "game/scenario.h"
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

bool passable(int x, int y) { return terrain_cost[board[x][y].terrain] != IMPASSABLE_COST; }

bool is_town(int terrain) { return terrain == TOWN_NEUTRAL || terrain == TOWN_PLAYER || terrain == TOWN_CPU; }

// Cells a side's units could ever walk to over passable terrain (other units
// only slow the way, they never close it for good).
void reachable_from_side(const Unit* units, bool out[BOARD_SIZE][BOARD_SIZE]) {
    static int queue_x[BOARD_SIZE * BOARD_SIZE];
    static int queue_y[BOARD_SIZE * BOARD_SIZE];
    int head = 0;
    int tail = 0;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) out[x][y] = false;
    for (int s = 0; s < MAX_UNITS; ++s) {
        const Unit& u = units[s];
        if (u.alive == 0 || out[u.x][u.y]) continue;
        out[u.x][u.y] = true;
        queue_x[tail] = u.x;
        queue_y[tail++] = u.y;
    }
    while (head < tail) {
        int x = queue_x[head];
        int y = queue_y[head++];
        for (const Direction& d : directions) {
            int nx = x + d.dx;
            int ny = y + d.dy;
            if (!on_board(nx, ny) || out[nx][ny] || !passable(nx, ny)) continue;
            out[nx][ny] = true;
            queue_x[tail] = nx;
            queue_y[tail++] = ny;
        }
    }
}

// The file the latest load could not use, and why; false, for the caller.
bool report_failure() {
    std::printf("%s: %s\n", scenario_failure.file, scenario_failure.reason);
    ++problems;
    return false;
}

// Void cells draw no tile, so the cleared black background shows through.
// Along the board's edge a wide band of them can shape the field; a small
// patch among other terrain reads as a tile gone missing. Impassable ground
// is the mountain code. Patches are joined over the eight neighbours the
// game itself uses; one warning per patch, at its first cell in reading
// order. A cell the loader read as void because its digit was bad has been
// reported already; a patch holding one is not reported again. Run right
// after load_map, while the loader's problems are still the map's.
constexpr int SMALL_VOID_PATCH_CELLS = BOARD_SIZE;

bool loader_reported(int x, int y) {
    for (int i = 0; i < scenario_problem_count; ++i) {
        const ScenarioProblem& p = scenario_problems[i];
        if (p.line == 0 || (p.line == y + 1 && (p.column == 0 || p.column == x + 1))) return true;
    }
    return false;
}

void check_void_patches(int index) {
    char map_name[SCENARIO_LINE_BYTES];
    scenario_map_name(index, map_name, sizeof map_name);
    static bool seen[BOARD_SIZE][BOARD_SIZE];
    static int queue_x[BOARD_SIZE * BOARD_SIZE];
    static int queue_y[BOARD_SIZE * BOARD_SIZE];
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) seen[x][y] = false;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (seen[x][y] || board[x][y].terrain != TERRAIN_VOID) continue;
            int head = 0;
            int tail = 0;
            bool reported = false;
            seen[x][y] = true;
            queue_x[tail] = x;
            queue_y[tail++] = y;
            while (head < tail) {
                int cx = queue_x[head];
                int cy = queue_y[head++];
                reported = reported || loader_reported(cx, cy);
                for (const Direction& d : directions) {
                    int nx = cx + d.dx;
                    int ny = cy + d.dy;
                    if (!on_board(nx, ny) || seen[nx][ny] || board[nx][ny].terrain != TERRAIN_VOID) continue;
                    seen[nx][ny] = true;
                    queue_x[tail] = nx;
                    queue_y[tail++] = ny;
                }
            }
            if (tail >= SMALL_VOID_PATCH_CELLS || reported) continue;
            char message[160];
            std::snprintf(message, sizeof message,
                          "%d void cells surrounded by other terrain: they draw no tile and read as a hole "
                          "(impassable ground is code 5)",
                          tail);
            warn(map_name, x, y, message);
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

void check_start(int index) {
    char map_name[SCENARIO_LINE_BYTES];
    char unit_name[SCENARIO_LINE_BYTES];
    scenario_map_name(index, map_name, sizeof map_name);
    scenario_unit_name(index, unit_name, sizeof unit_name);

    // A side without towns and units on impassable cells are the loaders'
    // own warnings, counted with the other loader problems.
    for (int side = SIDE_PLAYER; side <= SIDE_CPU; ++side) {
        const Unit* units = side == SIDE_PLAYER ? player_units : cpu_units;
        int own_town = side == SIDE_PLAYER ? TOWN_PLAYER : TOWN_CPU;
        for (int s = 0; s < MAX_UNITS; ++s) {
            const Unit& u = units[s];
            if (u.alive == 0) continue;
            int t = board[u.x][u.y].terrain;
            // A unit starting on a town it does not own steps off without
            // taking it, and the owner's reinforcements may land on it.
            if (is_town(t) && t != own_town) warn(unit_name, u.x, u.y, "unit on a neutral town or a town of the other side");
        }
    }

    static bool reach[2][BOARD_SIZE][BOARD_SIZE];
    bool has_units[2] = {player_unit_count > 0, cpu_unit_count > 0};
    reachable_from_side(player_units, reach[SIDE_PLAYER]);
    reachable_from_side(cpu_units, reach[SIDE_CPU]);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (!is_town(board[x][y].terrain)) continue;
            // A walled-off town sends the computer's units after stale routes.
            if (has_units[SIDE_PLAYER] && !reach[SIDE_PLAYER][x][y])
                warn(map_name, x, y, "town that no player unit can reach over passable terrain");
            if (has_units[SIDE_CPU] && !reach[SIDE_CPU][x][y])
                warn(map_name, x, y, "town that no CPU unit can reach over passable terrain");
        }
    }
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
        report_loader_problems();
        check_void_patches(i);
        reset_units();
        const bool units_loaded = load_units() == 0 || report_failure();
        report_loader_problems();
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
        check_start(i);
    }
    if (problems == 0) {
        std::printf("%d scenarios, no problems\n", map_count);
        return 0;
    }
    std::printf("%d problems\n", problems);
    return 1;
}
