#include "move/reach.h"

#include <system_error>
#include <thread>

CellPos reach_list[REACH_LIST_SIZE];
std::int32_t reach_count;

namespace {

bool is_impassable_terrain(const BoardCell& cell) {
    return terrain_cost[cell.terrain] == terrain_cost[0];
}

bool is_occupied(const BoardCell& cell) {
    return cell.player_unit != NO_UNIT || cell.cpu_unit != NO_UNIT;
}

}  // namespace

void reset_reach() {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            BoardCell& cell = board[x][y];
            cell.reach = terrain_cost[cell.terrain];
            if (is_occupied(cell)) cell.reach = terrain_cost[0];
        }
    }
}

int reach_worker(const ExpandTask* task, int d) {
    const int nx = task->x + directions[d].dx;
    const int ny = task->y + directions[d].dy;
    if (!on_board(nx, ny)) return 0;

    // The eight workers of one expansion write eight distinct cells and no
    // one reads the board until they are joined, so these writes need no lock.
    BoardCell& cell = board[nx][ny];
    const int r = cell.reach;
    if (r >= 0) return 0;  // buckets run high to low: the first arrival is the best
    if (r + task->points < 0) return 0;
    cell.reach = r + task->points;
    cell.from_x = task->x;
    cell.from_y = task->y;

    std::lock_guard<std::mutex> hold(*task->reach_list_lock);
    // A flood lists at most 584 cells; the check only keeps a misuse of the
    // operations (expansions without a fresh flood) from writing past the list.
    if (reach_count < REACH_LIST_SIZE) {
        reach_list[reach_count] = {nx, ny};
        ++reach_count;
    }
    return 0;
}

void expand_cell(int x, int y, int points) {
    std::mutex reach_list_lock;
    const ExpandTask task{x, y, points, &reach_list_lock};
    std::thread workers[DIRECTION_COUNT];
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        try {
            workers[d] = std::thread(reach_worker, &task, d);
        } catch (const std::system_error&) {
            // Out of threads: a direction left unrelaxed would silently cut
            // routes, so this thread does the work itself.
            reach_worker(&task, d);
        }
    }
    // The joins are what make the workers' board writes visible here, and the
    // task and the lock on this stack must outlive every worker.
    for (std::thread& worker : workers) {
        if (worker.joinable()) worker.join();
    }
}

void expand_bucket(int p) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const BoardCell& cell = board[x][y];
            if (is_impassable_terrain(cell)) continue;
            if (cell.reach != p) continue;
            expand_cell(x, y, p);
        }
    }
}

void block_unit_cells() {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            if (is_occupied(board[x][y])) board[x][y].reach = terrain_cost[0];
        }
    }
}

void flood_player(int x, int y, int points) {
    reset_reach();
    board[x][y].reach = points;
    reach_count = 0;
    expand_cell(x, y, points);
    for (int p = points - 1; p >= 0; --p) expand_bucket(p);
    // The unit stands here: the start is no destination.
    board[x][y].reach = terrain_cost[0];
}

void flood_cpu(int x, int y, int points) {
    reset_reach();
    board[x][y].reach = points;
    reach_count = 0;
    expand_cell(x, y, points);
    // Re-blocks the start and undoes any step from it straight into an
    // occupied neighbour; with 100 points or more both can be entered again
    // later, at full price, from their best neighbour.
    block_unit_cells();
    for (int p = points - 1; p >= 0; --p) expand_bucket(p);
}
