#include "move/vision.h"

VisionBoard vision_board;

namespace {

// Every source sees as far as the lightest unit walks, whatever it is.
int sight_budget() {
    return unit_types[0].move;
}

// A source's own cell starts at the budget, so its own flood never marks it.
void vision_flood(int sx, int sy) {
    const int budget = sight_budget();
    refresh_vision_board();
    vision_board[sx][sy].reach = budget;
    vision_expand_cell(sx, sy, budget);
    for (int p = budget - 1; p >= 0; --p) vision_expand_bucket(p);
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
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const VisionCell& cell = vision_board[x][y];
            if (terrain_cost[cell.terrain] == terrain_cost[0]) continue;
            if (cell.reach == p) vision_expand_cell(x, y, p);
        }
    }
}

void update_vision() {
    for (auto& column : vision_board) {
        for (VisionCell& cell : column) cell.seen = 0;
    }
    for (const Unit& unit : player_units) {
        if (unit.alive) vision_flood(unit.x, unit.y);
    }
    // Keeps the terrain copy current even when no unit of the player lives.
    refresh_vision_board();
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (board[x][y].terrain == TOWN_PLAYER) vision_flood(x, y);
        }
    }
    for (Unit& unit : cpu_units) {
        // A dead unit's flag is stale and left alone: it is never drawn.
        if (unit.alive) unit.visible = vision_board[unit.x][unit.y].seen == 1 ? 1 : 0;
    }
}
