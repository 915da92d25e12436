#include <cstdint>

#include "battle/presentation.h"
#include "battle/rules.h"
#include "game/state.h"
#include "kit/kit.h"

namespace {

constexpr int CHEAPEST_TYPE = 0;
constexpr int MIDDLE_TYPE = 1;
constexpr int DEAREST_TYPE = 2;

struct TownCell {
    std::int32_t x;
    std::int32_t y;
};

// Own towns with none of the buyer's units on them, in board scan order.
// Units of the other side do not make a town busy.
int list_free_towns(const Side& side, TownCell* towns) {
    int count = 0;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (board[x][y].terrain == side.town && board[x][y].*side.field == NO_UNIT) towns[count++] = {x, y};
        }
    }
    return count;
}

int first_free_slot(const Unit* units) {
    for (int s = 0; s < MAX_UNITS; ++s) {
        if (units[s].alive == 0) return s;
    }
    return -1;
}

// The dearest type the funds cover.
int type_for(int funds) {
    if (funds >= unit_types[DEAREST_TYPE].cost) return DEAREST_TYPE;
    if (funds >= unit_types[MIDDLE_TYPE].cost) return MIDDLE_TYPE;
    return CHEAPEST_TYPE;
}

bool reinforce(const Side& side) {
    bool bought = false;
    if (*side.unit_count >= MAX_UNITS) return bought;
    TownCell towns[BOARD_SIZE * BOARD_SIZE];
    for (;;) {
        if (*side.funds < unit_types[CHEAPEST_TYPE].cost) break;
        // Listed afresh before every purchase, so two units never land on
        // the same town in one turn.
        const int count = list_free_towns(side, towns);
        if (count == 0) break;
        const TownCell at = towns[kit_random(count - 1)];
        const int slot = first_free_slot(side.units);
        // A count below 36 with no free slot means the count is off; buying
        // nothing is safer than overwriting a live unit.
        if (slot < 0) break;
        const int type = type_for(*side.funds);
        Unit& u = side.units[slot];
        enlist_unit(u, type, at.x, at.y);
        board[at.x][at.y].*side.field = u.index;
        ++*side.unit_count;
        *side.funds -= unit_types[type].cost;
        bought = true;
        if (*side.unit_count >= MAX_UNITS) break;
    }
    return bought;
}

// Healing draws on the player's funds for both sides, one point per unit per
// turn, in slot order player k, then CPU k.
bool heal_one(Unit& u, const Side& side, std::int32_t& budget) {
    if (budget <= 0) return false;
    if (u.alive && u.hp < u.max_hp && board[u.x][u.y].terrain == side.town) {
        ++u.hp;
        --budget;
    }
    return true;
}

}  // namespace

void heal_units() {
    std::int32_t budget = player_funds;
    for (int k = 0; k < MAX_UNITS; ++k) {
        if (!heal_one(player_units[k], PLAYER_SIDE, budget)) break;
        if (!heal_one(cpu_units[k], CPU_SIDE, budget)) break;
    }
    player_funds = budget;
}

bool reinforce_player() { return reinforce(PLAYER_SIDE); }

void reinforce_cpu() { reinforce(CPU_SIDE); }

void end_turn(int& turn) {
    ++turn;
    for (int s = 0; s < MAX_UNITS; ++s) {
        player_units[s].acted = 0;
        cpu_units[s].acted = 0;
    }
    // Funds never carry over: every turn pays exactly one per town.
    player_funds = player_towns;
    cpu_funds = cpu_towns;
    heal_units();
    // The fanfare holds the game up until it ends, and only when the player
    // actually received a unit.
    if (reinforce_player()) presentation.play_effect(SE_REINFORCE, PLAY_WAIT);
    reinforce_cpu();
    presentation.play_effect(SE_TURN_END, PLAY_BACKGROUND);
}
