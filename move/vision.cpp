#include "move/vision.h"

#include <algorithm>

VisionBoard vision_board;

// Every source sees as far as the lightest unit walks, whatever it is.
int sight_budget() {
    return unit_types[0].move;
}

namespace {

// The cells within Chebyshev distance of a source, clipped to the board.
// Every step of sight costs at least one point, so a flood writes no reach
// outside the window of its budget: its buckets need scan only the window,
// and refreshing the window undoes the whole flood.
struct Window {
    int x0, x1, y0, y1;  // inclusive
};

Window window_around(int sx, int sy, int budget) {
    const int radius = budget > 0 ? budget : 0;
    return {std::max(sx - radius, 0), std::min(sx + radius, BOARD_SIZE - 1), std::max(sy - radius, 0),
            std::min(sy + radius, BOARD_SIZE - 1)};
}

void refresh_window(const Window& w) {
    for (int x = w.x0; x <= w.x1; ++x) {
        for (int y = w.y0; y <= w.y1; ++y) vision_board[x][y].reach = terrain_cost[vision_board[x][y].terrain];
    }
}

// Expands every passable cell of the window whose reach equals p, in
// y-then-x order.
void expand_bucket_in(const Window& w, int p) {
    for (int y = w.y0; y <= w.y1; ++y) {
        for (int x = w.x0; x <= w.x1; ++x) {
            const VisionCell& cell = vision_board[x][y];
            if (terrain_cost[cell.terrain] == terrain_cost[0]) continue;
            if (cell.reach == p) vision_expand_cell(x, y, p);
        }
    }
}

// One flood from (sx, sy). The grid's reach must be fresh (the terrain's
// entry cost) everywhere; the flood leaves its values in the returned window.
// The source's own cell starts at the budget, so its own flood never marks it.
Window vision_flood(int sx, int sy) {
    const int budget = sight_budget();
    const Window w = window_around(sx, sy, budget);
    vision_board[sx][sy].reach = budget;
    vision_expand_cell(sx, sy, budget);
    for (int p = budget - 1; p >= 0; --p) expand_bucket_in(w, p);
    return w;
}

}  // namespace

void refresh_vision_board() {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            VisionCell& cell = vision_board[x][y];
            cell.terrain = board[x][y].terrain;
            // Units never block sight, so occupied cells keep their terrain cost.
            cell.reach = terrain_cost[cell.terrain];
        }
    }
}

void vision_expand_cell(int x, int y, int points) {
    for (const Direction& dir : directions) {
        const int nx = x + dir.dx;
        const int ny = y + dir.dy;
        if (!on_board(nx, ny)) continue;
        VisionCell& cell = vision_board[nx][ny];
        const int r = cell.reach;
        if (r >= 0 || r + points < 0) continue;
        cell.reach = r + points;
        cell.seen = 1;
    }
}

void vision_expand_bucket(int p) {
    expand_bucket_in({0, BOARD_SIZE - 1, 0, BOARD_SIZE - 1}, p);
}

// Gives the same grid, seen flags and visible flags as refreshing the whole
// grid before every flood and scanning the whole grid for every bucket, at a
// fraction of the cost: the board does not change during an update, so one
// full refresh copies the terrain, and each flood after that only has to
// undo the window of the one before.
void update_vision() {
    for (auto& column : vision_board) {
        for (VisionCell& cell : column) cell.seen = 0;
    }
    refresh_vision_board();
    bool dirty = false;
    Window last{};
    for (const Unit& unit : player_units) {
        if (!unit.alive) continue;
        if (dirty) refresh_window(last);
        last = vision_flood(unit.x, unit.y);
        dirty = true;
    }
    // The units' floods leave nothing behind; only the last town's does.
    if (dirty) refresh_window(last);
    dirty = false;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (board[x][y].terrain != TOWN_PLAYER) continue;
            if (dirty) refresh_window(last);
            last = vision_flood(x, y);
            dirty = true;
        }
    }
    for (Unit& unit : cpu_units) {
        // A dead unit's flag is stale and left alone: it is never drawn.
        if (unit.alive) unit.visible = vision_board[unit.x][unit.y].seen == 1 ? 1 : 0;
    }
}
