#include <cstdint>

#include "battle/presentation.h"
#include "battle/rules.h"
#include "game/state.h"

int strike_damage(int attack, int terrain) {
    return static_cast<int>(terrain_factor[terrain] * static_cast<float>(attack));
}

namespace {

int damage_to(const Unit& struck, const Unit& striker) {
    return strike_damage(striker.attack, board[struck.x][struck.y].terrain);
}

void take_damage(Unit& u, int damage) {
    u.hp -= damage;
    if (u.hp < 0) u.hp = 0;
}

// A unit at 0 hit points leaves the board at once; its record keeps its last
// cell and hp 0, and the slot is free for reinforcements.
bool remove_if_destroyed(Unit& u, const Side& side) {
    if (u.hp != 0) return false;
    --*side.unit_count;
    u.alive = 0;
    board[u.x][u.y].*side.field = NO_UNIT;
    return true;
}

void resolve_attack(int target, const Side& target_side, int attacker, const Side& attacker_side, int turn) {
    Unit& t = target_side.units[target];
    Unit& a = attacker_side.units[attacker];
    // Both blows land at the same moment: the counter-strike is at full
    // strength even when the attack destroys the target.
    const int to_target = damage_to(t, a);
    const int to_attacker = damage_to(a, t);
    // The scene changes nothing, and a closing window must not leave the
    // exchange half applied, so its result does not matter here.
    presentation.attack_scene(attacker_side, a, t, to_target, to_attacker, turn);
    take_damage(a, to_attacker);
    take_damage(t, to_target);
    const bool attacker_fell = remove_if_destroyed(a, attacker_side);
    const bool target_fell = remove_if_destroyed(t, target_side);
    if (attacker_fell || target_fell) presentation.play_effect(SE_DESTROY, PLAY_BACKGROUND);
}

}  // namespace

void resolve_player_attack(int target, int attacker, int turn) {
    resolve_attack(target, CPU_SIDE, attacker, PLAYER_SIDE, turn);
}

void resolve_cpu_attack(int target, int attacker, int turn) {
    resolve_attack(target, PLAYER_SIDE, attacker, CPU_SIDE, turn);
}
