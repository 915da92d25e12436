/*
 * Looks over a scenario, held as a grid of terrain and unit codes, for things that load but were
 * probably not meant, and gathers them as warnings. check_scenario runs its passes in a fixed
 * order (missing towns, unit placement, towns out of reach, void patches), and they all record
 * through add. scenario_warning_text later puts a warning into words, and grid_from_state makes
 * the same kind of grid from the live board. The floods work in static buffers, so two checks must
 * not run at the same time.
 */
#include "game/scenario_checks.h"

#include <cstdio>
#include <cstring>

namespace {

// The code indexes terrain_cost unchecked, so a grid must hold only valid terrain codes before it
// is checked.
bool passable_code(int terrain) { return terrain_cost[terrain] != IMPASSABLE_COST; }

bool is_town(int terrain) { return terrain == TOWN_NEUTRAL || terrain == TOWN_PLAYER || terrain == TOWN_CPU; }

// A negative x stands for a warning about the whole board and marks no cell. The total and the
// cell's mark are set before the test for a full table, so a warning that no longer fits is still
// counted and its cell still marked.
void add(ScenarioCheck& out, ScenarioWarningKind kind, int side, int x, int y, int cells = 0) {
    ++out.total;
    if (x >= 0) out.named[x][y] = true;
    if (out.count == MAX_SCENARIO_WARNINGS) return;
    out.warnings[out.count++] = ScenarioWarning{kind, static_cast<std::int8_t>(side), static_cast<std::int8_t>(x),
                                                static_cast<std::int8_t>(y), static_cast<std::int16_t>(cells)};
}

// The floods mark a cell before pushing it, so no cell enters twice and one place per board cell
// is enough without wrapping round. Popping only moves head: after a flood, entries 0 to tail - 1
// still list the cells visited.
struct CellQueue {
    std::int8_t x[BOARD_SIZE * BOARD_SIZE];
    std::int8_t y[BOARD_SIZE * BOARD_SIZE];
    int head;
    int tail;
    void push(int cx, int cy) {
        x[tail] = static_cast<std::int8_t>(cx);
        y[tail++] = static_cast<std::int8_t>(cy);
    }
};

// Cells a side's units could ever walk to over passable terrain: other units
// only slow the way, they never close it for good. Only the units the loader
// takes in (the first MAX_UNITS of the side in reading order) walk.
void reach_of_side(const ScenarioGrid& grid, int side, bool out[BOARD_SIZE][BOARD_SIZE], bool& has_units) {
    static CellQueue queue;
    queue.head = 0;
    queue.tail = 0;
    std::memset(out, 0, sizeof(bool) * BOARD_SIZE * BOARD_SIZE);
    has_units = false;
    int taken = 0;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const int code = grid.units[x][y];
            if (code == 0 || unit_code_side(code) != side || taken == MAX_UNITS) continue;
            ++taken;
            has_units = true;
            if (out[x][y]) continue;
            // The starting cell is taken whatever its terrain, because a unit placed on impassable
            // ground can still step off it.
            out[x][y] = true;
            queue.push(x, y);
        }
    }
    while (queue.head < queue.tail) {
        const int x = queue.x[queue.head];
        const int y = queue.y[queue.head++];
        for (const Direction& d : directions) {
            const int nx = x + d.dx;
            const int ny = y + d.dy;
            // on_board has to come first, since the other tests index the arrays with nx and ny.
            if (!on_board(nx, ny) || out[nx][ny] || !passable_code(grid.terrain[nx][ny])) continue;
            out[nx][ny] = true;
            queue.push(nx, ny);
        }
    }
}

// Void cells draw no tile, so the cleared black background shows through:
// a small patch among other terrain reads as a tile gone missing (impassable
// ground is code 5). Patches are joined over the eight neighbours; one
// warning per patch, at its first cell in reading order, naming all its cells.
void check_holes(const ScenarioGrid& grid, ScenarioCheck& out) {
    static bool seen[BOARD_SIZE][BOARD_SIZE];
    static CellQueue queue;
    std::memset(seen, 0, sizeof seen);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (seen[x][y] || grid.terrain[x][y] != TERRAIN_VOID) continue;
            // Restarting the queue for each patch makes tail the size of this patch alone. Void
            // cells at (3, 5) and (4, 6) touch at a corner, so they form one patch with tail 2,
            // found at (3, 5).
            queue.head = 0;
            queue.tail = 0;
            bool unreadable = false;
            seen[x][y] = true;
            queue.push(x, y);
            while (queue.head < queue.tail) {
                const int cx = queue.x[queue.head];
                const int cy = queue.y[queue.head++];
                unreadable = unreadable || grid.unreadable[cx][cy];
                for (const Direction& d : directions) {
                    const int nx = cx + d.dx;
                    const int ny = cy + d.dy;
                    if (!on_board(nx, ny) || seen[nx][ny] || grid.terrain[nx][ny] != TERRAIN_VOID) continue;
                    seen[nx][ny] = true;
                    queue.push(nx, ny);
                }
            }
            // Tested only after the whole patch is flooded: stopping early would leave cells
            // unseen, and the scan would take them up again as a smaller patch. One unreadable
            // cell silences its whole patch.
            if (queue.tail >= SMALL_VOID_PATCH_CELLS || unreadable) continue;
            add(out, WARN_VOID_HOLE, SIDE_PLAYER, x, y, queue.tail);
            // add marked the first cell only; the rest of the patch is marked here.
            for (int i = 0; i < queue.tail; ++i) out.named[queue.x[i]][queue.y[i]] = true;
        }
    }
}

}  // namespace

// Entries of out.warnings from count on are left as they were and must not be read. When the table
// fills up, the later passes lose their warnings first.
void check_scenario(const ScenarioGrid& grid, ScenarioCheck& out) {
    out.count = 0;
    out.total = 0;
    std::memset(out.named, 0, sizeof out.named);

    bool has_town[2] = {false, false};
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (grid.terrain[x][y] == TOWN_PLAYER) has_town[SIDE_PLAYER] = true;
            if (grid.terrain[x][y] == TOWN_CPU) has_town[SIDE_CPU] = true;
        }
    }
    if (!has_town[SIDE_PLAYER]) add(out, WARN_NO_PLAYER_TOWN, SIDE_PLAYER, -1, -1);
    if (!has_town[SIDE_CPU]) add(out, WARN_NO_CPU_TOWN, SIDE_CPU, -1, -1);

    // Counted per side in reading order, as load_units_file hands out its slots, so the units
    // reported as left out are the ones the loader skips. Such a unit gets no warning about its
    // ground, as it never stands there.
    int taken[2] = {0, 0};
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const int code = grid.units[x][y];
            if (code == 0) continue;
            const int side = unit_code_side(code);
            if (taken[side] == MAX_UNITS) {
                add(out, WARN_TOO_MANY_UNITS, side, x, y);
                continue;
            }
            ++taken[side];
            const int t = grid.terrain[x][y];
            if (!passable_code(t)) add(out, WARN_UNIT_IMPASSABLE, side, x, y);
            // A unit starting on a town it does not own steps off without
            // taking it, and the owner's reinforcements may land on it.
            const int own_town = side == SIDE_PLAYER ? TOWN_PLAYER : TOWN_CPU;
            if (is_town(t) && t != own_town) add(out, WARN_UNIT_ON_FOREIGN_TOWN, side, x, y);
        }
    }

    // A walled-off town sends the computer's units after stale routes.
    static bool reach[2][BOARD_SIZE][BOARD_SIZE];
    // A side without units reaches nothing; without this flag every town would be reported as
    // unreachable for it.
    bool has_units[2];
    reach_of_side(grid, SIDE_PLAYER, reach[SIDE_PLAYER], has_units[SIDE_PLAYER]);
    reach_of_side(grid, SIDE_CPU, reach[SIDE_CPU], has_units[SIDE_CPU]);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (!is_town(grid.terrain[x][y])) continue;
            // Towns are checked for both sides whoever owns them, so one walled-off town can give
            // two warnings, the player's first.
            for (int side = SIDE_PLAYER; side <= SIDE_CPU; ++side) {
                if (has_units[side] && !reach[side][x][y]) add(out, WARN_TOWN_UNREACHABLE, side, x, y);
            }
        }
    }
    check_holes(grid, out);
}

// The town kinds reach the loader's reports through first_turn_end, the unit kinds through the
// filter in load_units_file. A change to either belongs here too.
bool loader_reports(ScenarioWarningKind kind) {
    return kind == WARN_NO_PLAYER_TOWN || kind == WARN_NO_CPU_TOWN || kind == WARN_TOO_MANY_UNITS ||
           kind == WARN_UNIT_IMPASSABLE;
}

// Use the returned pointer, not out: some kinds return a literal and leave out untouched.
// first_turn_end depends on this for the two missing-town kinds, passing a one-byte buffer and
// keeping the pointers after it is gone, so those texts must stay literals.
const char* scenario_warning_text(const ScenarioWarning& w, char* out, int size) {
    const char* side = w.side == SIDE_PLAYER ? "player" : "CPU";
    const auto n = static_cast<std::size_t>(size);
    switch (w.kind) {
        case WARN_NO_PLAYER_TOWN:
            return "no player town ('7'): the battle is lost on the first turn";
        case WARN_NO_CPU_TOWN:
            return "no CPU town ('8'): the battle is won on the first turn";
        case WARN_TOO_MANY_UNITS:
            std::snprintf(out, n, "more than %d units of the %s; this one is left out", MAX_UNITS, side);
            return out;
        case WARN_UNIT_IMPASSABLE:
            std::snprintf(out, n, "a %s unit on impassable terrain", side);
            return out;
        case WARN_UNIT_ON_FOREIGN_TOWN:
            return "unit on a neutral town or a town of the other side";
        case WARN_TOWN_UNREACHABLE:
            std::snprintf(out, n, "town that no %s unit can reach over passable terrain", side);
            return out;
        case WARN_VOID_HOLE:
            std::snprintf(out, n,
                          "%d void cells surrounded by other terrain: they draw no tile and read as a hole "
                          "(impassable ground is code 5)",
                          w.cells);
            return out;
        case WARN_KIND_COUNT:
            break;
    }
    return "";
}

// Clearing the grid also clears the unreadable flags, so no void patch of a live board is silenced
// by them.
void grid_from_state(ScenarioGrid& grid) {
    std::memset(&grid, 0, sizeof grid);
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const BoardCell& c = board[x][y];
            grid.terrain[x][y] = static_cast<std::int8_t>(c.terrain);
            // A grid cell holds one unit code; if both fields were set, the player's unit would be
            // the one kept.
            if (c.player_unit != NO_UNIT) {
                grid.units[x][y] = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, player_units[c.player_unit].type));
            } else if (c.cpu_unit != NO_UNIT) {
                grid.units[x][y] = static_cast<std::int8_t>(unit_code(SIDE_CPU, cpu_units[c.cpu_unit].type));
            }
        }
    }
}
