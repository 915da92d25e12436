#include <cstdint>

#include "battle/battle.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"

namespace {

constexpr int CHEAPEST_TYPE = 0;
constexpr int MIDDLE_TYPE = 1;
constexpr int DEAREST_TYPE = 2;

// What differs between the two buyers: their units, counters and towns.
struct BuyingSide {
    Unit* units;
    std::int32_t* unit_count;
    std::int32_t* funds;
    std::int32_t town;
    std::int32_t BoardCell::*field;
};

const BuyingSide PLAYER_BUYER{player_units, &player_unit_count, &player_funds, TOWN_PLAYER, &BoardCell::player_unit};
const BuyingSide CPU_BUYER{cpu_units, &cpu_unit_count, &cpu_funds, TOWN_CPU, &BoardCell::cpu_unit};

struct TownCell {
    std::int32_t x;
    std::int32_t y;
};

// Own towns with none of the buyer's units on them, in board scan order.
// Units of the other side do not make a town busy.
int list_free_towns(const BuyingSide& side, TownCell* towns) {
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

bool reinforce(const BuyingSide& side) {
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
bool heal_one(Unit& u, std::int32_t own_town, std::int32_t& budget) {
    if (budget <= 0) return false;
    if (u.alive && u.hp < u.max_hp && board[u.x][u.y].terrain == own_town) {
        ++u.hp;
        --budget;
    }
    return true;
}

}  // namespace

void heal_units() {
    std::int32_t budget = player_funds;
    for (int k = 0; k < MAX_UNITS; ++k) {
        if (!heal_one(player_units[k], TOWN_PLAYER, budget)) break;
        if (!heal_one(cpu_units[k], TOWN_CPU, budget)) break;
    }
    player_funds = budget;
}

bool reinforce_player() { return reinforce(PLAYER_BUYER); }

void reinforce_cpu() { reinforce(CPU_BUYER); }

void end_turn(int& turn, int& pick_state) {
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
    if (reinforce_player()) kit_play_sound(sound_effects[SE_REINFORCE], PLAY_WAIT, 1);
    reinforce_cpu();
    kit_play_sound(sound_effects[SE_TURN_END], PLAY_BACKGROUND, 1);
    pick_state = PICK_UNIT;
    selection_active = 0;
}
