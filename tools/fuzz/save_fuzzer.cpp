// The save loader under libFuzzer: whatever bytes a save file holds, the
// loader must neither crash nor hand over a value the tables have no place
// for, and what it accepts must put a battle on the board that agrees with
// itself and writes back to the same text.
//
// One input is one save file's bytes, tried twice: as it is, and with its
// checksum line made right for the bytes before it. Mutations almost never
// keep a CRC-32 right, so without the second try the checks behind the
// checksum would go untested. The scenario count is taken as 6, the shipped
// one.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#include <string>

#include "app/battle.h"
#include "game/save.h"
#include "game/state.h"
#include "tools/fuzz/board_checks.h"
#include "view/audio.h"

namespace {

constexpr int SCENARIO_LIMIT = 6;

using board_checks::check;

// A saved unit may be hurt, and may have acted this turn.
void check_saved_unit(const Unit& u, int, int) {
    check(u.hp >= 1 && u.hp <= u.max_hp, "hp outside 1..max_hp", u.x, u.y);
    check(u.acted == 0 || u.acted == 1, "acted neither 0 nor 1", u.x, u.y);
}

void check_battle(const BattleSave& s) {
    check(s.scenario >= 1 && s.scenario <= SCENARIO_LIMIT, "scenario outside 1..6");
    check(s.turn >= 1 && s.turn <= SAVE_MAX_TURN, "turn outside its range");
    check(map_index == s.scenario - 1, "map_index not the scenario's");
    board_checks::check_terrain_and_towns();
    check(player_funds >= 0 && cpu_funds >= 0, "negative funds");
    check(music_on == 0 || music_on == 1, "music_on neither 0 nor 1");
    bool seen[SAVE_TRACK_COUNT] = {};
    check(track_cursor >= 0 && track_cursor < SAVE_TRACK_COUNT, "track cursor outside 0..7");
    for (int t = 0; t < SAVE_TRACK_COUNT; ++t) {
        check(track_order[t] >= 0 && track_order[t] < SAVE_TRACK_COUNT && !seen[track_order[t]], "track order broken");
        seen[track_order[t]] = true;
    }
    board_checks::check_side(player_units, &BoardCell::player_unit, player_unit_count, check_saved_unit);
    board_checks::check_side(cpu_units, &BoardCell::cpu_unit, cpu_unit_count, check_saved_unit);
}

void try_save(const std::uint8_t* data, std::size_t size) {
    BattleSave save;
    std::memset(&save, 0x5A, sizeof save);
    BattleSave untouched = save;
    SaveProblem why{};
    const bool ok = parse_save(reinterpret_cast<const char*>(data), static_cast<int>(size), SCENARIO_LIMIT, save, why);
    check(std::memchr(why.headline, '\0', sizeof why.headline) != nullptr, "headline not terminated");
    check(std::memchr(why.detail, '\0', sizeof why.detail) != nullptr, "detail not terminated");
    if (!ok) {
        check(std::memcmp(&save, &untouched, sizeof save) == 0, "a refused save wrote its record");
        return;
    }
    // Accepted: it goes on the board whole, and the board writes back the
    // very bytes that were read.
    apply_battle(save);
    check_battle(save);
    BattleSave again;
    capture_battle(save.turn, again);
    static char text[SAVE_MAX_BYTES];
    const int n = format_save(again, text, sizeof text);
    check(n == static_cast<int>(size) && std::memcmp(text, data, size) == 0, "the battle writes back other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    save_report_to_stderr = false;
    init_directions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(SAVE_MAX_BYTES) * 2) return 0;
    try_save(data, size);
    std::string body(reinterpret_cast<const char*>(data), size);
    const std::size_t crc_line = body.rfind("crc32 ");
    if (crc_line != std::string::npos) body.resize(crc_line);
    char crc[32];
    std::snprintf(crc, sizeof crc, "crc32 %08lx\n",
                  crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    body += crc;
    try_save(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    return 0;
}
