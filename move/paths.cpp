#include "move/paths.h"

CellPos path_buffer[PATH_BUFFER_SIZE];

namespace {

constexpr int MAX_LINKS = PATH_BUFFER_SIZE - 1;

float factor_under(const CellPos& pos) {
    return terrain_factor[board[pos.x][pos.y].terrain];
}

bool list_adjacent_units(Unit& unit, const Side& enemy) {
    unit.target_count = 0;
    for (const Direction& dir : directions) {
        const int nx = unit.x + dir.dx;
        const int ny = unit.y + dir.dy;
        if (!on_board(nx, ny)) continue;
        const std::int32_t other = board[nx][ny].*enemy.field;
        if (other == NO_UNIT) continue;
        unit.targets[unit.target_count] = {other, nx, ny};
        ++unit.target_count;
    }
    return unit.target_count > 0;
}

}  // namespace

int trace_path(int start_x, int start_y, int target_x, int target_y) {
    // Links are gathered aside first: a failed trace must leave the last
    // good route in the buffer.
    CellPos links[MAX_LINKS];
    int cx = target_x;
    int cy = target_y;
    for (int followed = 0; followed < MAX_LINKS;) {
        // Links always name board cells; only a target off the board is not one.
        if (!on_board(cx, cy)) return -1;
        const BoardCell& cell = board[cx][cy];
        links[followed] = {cell.from_x, cell.from_y};
        ++followed;
        // Compared on the link just read: a route never ends on the target
        // itself, even when the target is the start.
        if (cell.from_x == start_x && cell.from_y == start_y) {
            for (int i = 0; i < followed; ++i) path_buffer[i] = links[followed - 1 - i];
            path_buffer[followed] = {target_x, target_y};
            return followed + 1;
        }
        cx = cell.from_x;
        cy = cell.from_y;
    }
    return -1;
}

int clip_path_player(int points, int x, int y, int n, std::int32_t& out_x, std::int32_t& out_y) {
    flood_player(x, y, points);
    int last = -1;
    for (int i = 1; i < n && i < PATH_BUFFER_SIZE; ++i) {
        const CellPos& pos = path_buffer[i];
        if (board[pos.x][pos.y].reach < 0) break;
        out_x = pos.x;
        out_y = pos.y;
        last = i;
    }
    return last;
}

int clip_path_cpu(int points, int x, int y, int n, std::int32_t& out_x, std::int32_t& out_y) {
    flood_cpu(x, y, points);
    int last = -1;
    for (int i = 1; i < n && i < PATH_BUFFER_SIZE; ++i) {
        const CellPos& pos = path_buffer[i];
        if (board[pos.x][pos.y].reach >= 0) {
            out_x = pos.x;
            out_y = pos.y;
            last = i;
            continue;
        }
        // Cut short at i. Never step back onto the start: with i < 3 the
        // cell before the last reachable one is the start itself.
        if (i < 3) return last;
        if (factor_under(path_buffer[i - 1]) > factor_under(path_buffer[i - 2])) {
            out_x = path_buffer[i - 2].x;
            out_y = path_buffer[i - 2].y;
            return i - 2;
        }
        return i - 1;
    }
    return last;
}

bool list_adjacent_cpu_units(Unit& unit) {
    return list_adjacent_units(unit, CPU_SIDE);
}

bool list_adjacent_player_units(Unit& unit) {
    return list_adjacent_units(unit, PLAYER_SIDE);
}

bool is_attackable_cell(int cx, int cy, int sx, int sy) {
    // A click beside the board's right edge is a neighbour on paper only.
    if (!on_board(cx, cy)) return false;
    bool is_neighbour = false;
    for (const Direction& dir : directions) {
        if (cx == sx + dir.dx && cy == sy + dir.dy) is_neighbour = true;
    }
    return is_neighbour && board[cx][cy].cpu_unit != NO_UNIT;
}
