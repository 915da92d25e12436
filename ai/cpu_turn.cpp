#include "ai/cpu_turn.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "battle/presentation.h"
#include "battle/rules.h"
#include "move/paths.h"
#include "move/reach.h"

TownCandidate town_candidates[BOARD_SIZE * BOARD_SIZE];
std::int32_t town_candidate_count;

namespace {

// Points of the flood that plans the way to a town: far more than any unit
// can walk in a turn, and enough to price other units (100 each) as heavy but
// passable obstacles, so that a town behind a crowd is still chosen.
constexpr int TOWN_SEARCH_POINTS = 600;
constexpr int TOWN_BASE_SCORE = 700;
// A town with a player unit on it is worth less: taking it needs a fight first.
constexpr int FREE_TOWN_BONUS = 20;

int chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

struct StrikeOption {
    std::int32_t unit;
    std::int32_t remaining;
};

// Ascending by remaining hit points; a pass replaces its pick only on a
// strictly smaller value, so entry 0 is the earliest of the lowest.
void sort_strike_options(StrikeOption* list, int count) {
    for (int i = 0; i < count - 1; ++i) {
        int best = i;
        for (int j = i; j < count; ++j) {
            if (list[j].remaining < list[best].remaining) best = j;
        }
        std::swap(list[i], list[best]);
    }
}

void play_cpu_unit(int i, int turn) {
    Unit& unit = cpu_units[i];
    if (list_adjacent_player_units(unit)) {
        resolve_cpu_attack(choose_attack_target(i), i, turn);
        unit.acted = 1;
        return;
    }

    std::int32_t tx = 0;
    std::int32_t ty = 0;
    if (find_retreat_town(i, tx, ty) || find_target_town(i, tx, ty)) {
        if (!march_unit(CPU_SIDE, i, tx, ty, turn)) {
            unit.acted = 1;
            return;
        }
    }

    // After a move the first neighbour in direction order is struck, not the
    // weakest: only a unit that starts its turn in contact picks its target.
    if (list_adjacent_player_units(unit)) resolve_cpu_attack(unit.targets[0].index, i, turn);
    unit.acted = 1;
}

}  // namespace

int run_cpu_turn(int turn) {
    // Slot order, and each unit sees what the earlier ones did: a unit killed
    // by an earlier counter-strike is skipped here.
    for (int i = 0; i < MAX_UNITS; ++i) {
        const Unit& unit = cpu_units[i];
        if (unit.alive == 0 || unit.acted != 0) continue;
        play_cpu_unit(i, turn);
        // Between units, whether or not this one showed a frame: a unit that
        // stays put or steps one cell shows nothing of its own, and a window
        // closed during the floods must not wait for every other unit to
        // think.
        if (presentation.cpu_unit_done() == -1) return -1;
    }
    return 0;
}

int choose_attack_target(int i) {
    const Unit& unit = cpu_units[i];
    StrikeOption options[DIRECTION_COUNT];
    const int count = unit.target_count;
    if (count <= 0) return NO_UNIT;
    for (int j = 0; j < count; ++j) {
        const Unit& target = player_units[unit.targets[j].index];
        // As the exchange itself will count it.
        const int damage = strike_damage(unit.attack, board[target.x][target.y].terrain);
        options[j] = {target.index, target.hp - damage};
    }
    sort_strike_options(options, count);
    return options[0].unit;
}

bool find_retreat_town(int i, std::int32_t& out_x, std::int32_t& out_y) {
    const Unit& unit = cpu_units[i];
    if (unit.type == 0) return false;
    if (unit.hp >= unit.max_hp / 2) return false;

    // Occupied cells, the unit's own included, come out of this flood
    // unreached: a unit on its own town falls back to another free one.
    flood_cpu(unit.x, unit.y, unit.move);
    // The first town in reading order, not the nearest.
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const BoardCell& cell = board[x][y];
            if (cell.reach >= 0 && cell.terrain == TOWN_CPU) {
                out_x = x;
                out_y = y;
                return true;
            }
        }
    }
    return false;
}

bool find_target_town(int i, std::int32_t& out_x, std::int32_t& out_y) {
    const Unit& unit = cpu_units[i];
    const int ux = unit.x;
    const int uy = unit.y;
    // Run for its links, which the route is traced along. Whether a town is
    // reachable plays no part in the choice: an unreachable one is traced
    // along stale links and the unit may then stand still.
    flood_cpu(ux, uy, TOWN_SEARCH_POINTS);

    town_candidate_count = 0;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const BoardCell& cell = board[x][y];
            if (cell.terrain != TOWN_NEUTRAL && cell.terrain != TOWN_PLAYER) continue;
            std::int32_t score = TOWN_BASE_SCORE - chebyshev(ux, uy, x, y);
            if (cell.player_unit == NO_UNIT) score += FREE_TOWN_BONUS;
            town_candidates[town_candidate_count] = {score, x, y};
            ++town_candidate_count;
        }
    }
    if (town_candidate_count == 0) return false;

    sort_town_candidates(town_candidates);
    out_x = town_candidates[0].x;
    out_y = town_candidates[0].y;
    return true;
}

void sort_town_candidates(TownCandidate* list) {
    // Descending; strictly greater replaces the pick, so among equal scores
    // the town met first in the scan stays in front.
    for (int i = 0; i < town_candidate_count - 1; ++i) {
        int best = i;
        for (int j = i; j < town_candidate_count; ++j) {
            if (list[j].score > list[best].score) best = j;
        }
        std::swap(list[i], list[best]);
    }
}
