#include "battle/presentation.h"
#include "battle/rules.h"
#include "game/state.h"
#include "move/paths.h"
#include "move/vision.h"

// Every step of a walk comes through here as well as the final cell, so a
// town passed over is captured just like the one stopped on.
void place_unit(const Side& side, Unit& u, int x, int y) {
    // The old registration is cleared before the new one is written: the two
    // are always different cells on a route, but if they were ever the same
    // the unit would otherwise vanish from the board.
    board[u.prev_x][u.prev_y].*side.field = NO_UNIT;
    u.x = x;
    u.y = y;
    board[x][y].*side.field = u.index;
    u.prev_x = x;
    u.prev_y = y;
    // The CPU's units are done once they move; the player's are marked by
    // the battle loop after the optional attack.
    if (&side == &CPU_SIDE) u.acted = 1;

    BoardCell& cell = board[x][y];
    if (cell.terrain == TOWN_NEUTRAL) {
        ++*side.towns;
        cell.terrain = side.town;
    }
    // Checked after the neutral case on purpose: a town just taken from
    // nobody is the side's own now and must not be counted again.
    if (cell.terrain == side.other->town) {
        --*side.other->towns;
        ++*side.towns;
        cell.terrain = side.town;
    }
}

// The final cell is left to the caller's placement, so a one-cell move shows
// no step at all.
void walk_unit(const Side& side, int slot, int last, int turn) {
    Unit& u = side.units[slot];
    presentation.walk_begins(side, slot);
    // Quick moves are the CPU's only: the player always sees its own walk.
    const bool quick = &side == &CPU_SIDE && quick_cpu_moves != 0;
    for (int s = 1; s < last; ++s) {
        place_unit(side, u, path_buffer[s].x, path_buffer[s].y);
        if (quick) {
            // The sight is worked out as the frame would work it out, so the
            // fog's flags end the same whether the frame is drawn or not; a
            // step the player cannot see shows nothing of the walker and
            // goes without its frame and its wait.
            update_vision();
            if (u.visible == 0) continue;
        }
        // A closing window cuts the walk short; the caller still places the
        // unit on its final cell, so the board never keeps a unit half-way
        // along its route.
        if (presentation.walk_step(side, slot, turn, quick) == -1) break;
    }
}

bool march_unit(const Side& side, int slot, std::int32_t& tx, std::int32_t& ty, int turn) {
    Unit& u = side.units[slot];
    // The sound announces the attempt: it plays even when no step follows.
    presentation.play_effect(SE_MOVE, PLAY_BACKGROUND);
    const int n = trace_path(u.x, u.y, tx, ty);
    const int last = &side == &CPU_SIDE ? clip_path_cpu(u.move, u.x, u.y, n, tx, ty)
                                        : clip_path_player(u.move, u.x, u.y, n, tx, ty);
    if (last < 1) return false;
    walk_unit(side, slot, last, turn);
    place_unit(side, u, tx, ty);
    return true;
}
