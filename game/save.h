// A kept battle: everything the battle loop and the computer need to go on
// exactly as if the battle had never stopped, and its file.
//
// What is kept is the state the rules read from one turn to the next: the
// terrain (towns included), every live unit of both sides, the counters, the
// turn, the funds, the scenario and the music's order and place. What a frame
// or an order recomputes is not kept: reach and the flood's links, the
// target lists, the fog of war, the walking picture's phase, the selection.
// Free slots are kept as free; what a fallen unit left in its slot is never
// read again (a reinforcement fills every field it uses).
//
// The file is text, one record a line, each line ended by LF, fields parted
// by one space, numbers in decimal without sign or leading zeros:
//
//   ZORVANE2 SAVE                 the magic line
//   version 1                     SAVE_VERSION; a later one is refused
//   scenario 3                    the scenario played, 1-based (map3.txt)
//   turn 12                       the turn number, 1..SAVE_MAX_TURN
//   towns 7 6                     player_towns, cpu_towns (must match terrain)
//   funds 5 4                     player_funds, cpu_funds
//   music 1 2 3 5 1 7 2 6 0 4     music_on, track_cursor, then the 8 tracks
//                                 of the shuffled order
//   terrain 0111...               24 lines, row y = 0 first, 24 digits 0..8
//                                 for x = 0..23
//   units player 4                the live units of a side, then as many
//   unit 0 1 8 0 3 4              unit lines: slot type hp acted x y, slots
//                                 rising; the CPU's side follows as
//   units cpu 5                   "units cpu N" and its unit lines
//   crc32 1a2b3c4d                CRC-32 (zlib) of every byte before this
//                                 line, 8 lower-case hex digits; the last line
//
// A unit's attack, max_hp, move and name are its type's and are not written.
// The board's unit fields are not written either: they are the units' cells,
// and a side with two units on one cell is refused. Nothing outside the
// tables is ever let in: a file is read whole into a scratch record, checked,
// and only then handed over.
#pragma once

#include <cstdint>

#include "game/state.h"

constexpr int SAVE_VERSION = 1;
// Far above any real save (about 2.5 KB with 72 units): a longer file is
// not one of ours.
constexpr int SAVE_MAX_BYTES = 8192;
constexpr int SAVE_MAX_TURN = 9999;
// The music's order has as many places as there are background tracks.
constexpr int SAVE_TRACK_COUNT = 8;
constexpr int SAVE_SIDE_COUNT = 2;  // indexed by SIDE_PLAYER, SIDE_CPU

// The two slots: the player's own (F5) and the one kept at the start of
// every player turn.
constexpr int SAVE_SLOT_QUICK = 0;
constexpr int SAVE_SLOT_AUTO = 1;
constexpr int SAVE_SLOT_COUNT = 2;

struct SavedUnit {
    std::int32_t slot;
    std::int32_t type;
    std::int32_t hp;
    std::int32_t acted;
    std::int32_t x;
    std::int32_t y;
};

struct BattleSave {
    std::int32_t scenario;  // 1-based, map_index + 1
    std::int32_t turn;
    std::int32_t terrain[BOARD_SIZE][BOARD_SIZE];  // [x][y], as the Board
    std::int32_t player_towns;
    std::int32_t cpu_towns;
    std::int32_t player_funds;
    std::int32_t cpu_funds;
    std::int32_t music_on;
    std::int32_t track_cursor;
    std::int32_t track_order[SAVE_TRACK_COUNT];
    std::int32_t unit_count[SAVE_SIDE_COUNT];
    SavedUnit units[SAVE_SIDE_COUNT][MAX_UNITS];  // the first unit_count entries, slots rising
};

// Why a save could not be written or read: a short headline for the panel
// and a detail for standard error (and the panel's second line).
struct SaveProblem {
    char headline[64];
    char detail[128];
    // The reason, short, for the screens: a text marked for translation
    // with at most one %d, reason_number (save_reason_text makes it). Empty
    // or null when the headline says it all.
    const char* reason;
    int reason_number;
};

// The reason of a refusal in the player's language, as the screens show it.
void save_reason_text(const SaveProblem& why, char* out, int size);

// What there is to resume: both slots looked at, and the newest of those
// that load offered (F9). A slot whose file is there but refused is named by
// the screens, with why.
struct KeptBattles {
    int offered;  // the slot F9 resumes, -1 when none loads
    BattleSave save;  // the offered battle
    bool present[SAVE_SLOT_COUNT];
    bool refused[SAVE_SLOT_COUNT];
    SaveProblem why[SAVE_SLOT_COUNT];  // of each refused slot
    long long written_ns[SAVE_SLOT_COUNT];  // when each was written, -1 unknown
};
void look_at_kept_battles(int scenario_limit, KeptBattles& out);
// The refused slot written last, -1 when none is refused.
int newest_refused(const KeptBattles& kept);
// A battle that has ended is not there to resume any more. A missing file
// is no failure.
void remove_save(int slot);

// Refusals and failures also go to standard error while this is set (the
// default).
extern bool save_report_to_stderr;

// The text of a save; the bytes written (no NUL counted), or -1 when out is
// too small.
int format_save(const BattleSave& save, char* out, int size);
// Reads a save's text. True with out filled when the text is a whole, intact
// save of this version whose every value fits the tables and whose scenario
// is 1..scenario_limit; false with why filled, and out untouched, otherwise.
bool parse_save(const char* bytes, int size, int scenario_limit, BattleSave& out, SaveProblem& why);

// The slot's file: <data folder>/quicksave.txt or autosave.txt. False when
// the folder cannot be made.
bool save_path(int slot, char* out, int size);
// Writes the slot's file whole or not at all (the previous file stays as it
// was on any failure).
bool write_save(int slot, const BattleSave& save, SaveProblem& why);
// Reads and checks the slot's file. A refused file is left where it is.
bool read_save(int slot, int scenario_limit, BattleSave& out, SaveProblem& why);
// True when the slot's file exists, whatever it holds.
bool save_exists(int slot);
