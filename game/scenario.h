// Scenario files: the count of scenarios, and per scenario a terrain map and
// a unit placement, 24 lines of 24 digits each, lines ending in CR LF.
#pragma once

#include <cstdint>

constexpr int SCENARIO_LINE_BYTES = 32;
constexpr int COUNT_LINE_BYTES = 6;  // the count is read from its first 5 characters

// A problem found while loading. The loaders never let a value outside the
// tables in: an offending cell reads as '0', and the problem is kept here
// (and said on standard error) so that a scenario author can find it.
struct ScenarioProblem {
    char file[32];
    std::int32_t line;    // 1-based; 0 for the file as a whole
    std::int32_t column;  // 1-based; 0 for the line as a whole
    char message[96];
};

constexpr int MAX_SCENARIO_PROBLEMS = 64;

// The problems of the latest load_map / load_units / read_map_count, in the
// order found; scenario_problem_total also counts those beyond the table.
extern ScenarioProblem scenario_problems[MAX_SCENARIO_PROBLEMS];
extern std::int32_t scenario_problem_count;
extern std::int32_t scenario_problem_total;

// Problems also go to standard error while this is set (the default).
extern bool scenario_report_to_stderr;

// Why the latest load_map / load_units / read_map_count failed: the file it
// could not use and the reason, in words that follow the file's name ("does
// not exist", "is a folder, not a file"). file is "" after a load that worked.
struct ScenarioFailure {
    char file[32];
    char reason[128];
};
extern ScenarioFailure scenario_failure;

// Reads map<N>.txt (N = map_index + 1): every cell's terrain and both town
// counters. Nothing else of the board changes. -1 when the file cannot be
// used (scenario_failure says why): the board is then left empty, every
// cell void and no towns, so nothing of an earlier scenario shows through.
int load_map();
// Reads unit<N>.txt: both unit fields of every cell, the units it names (the
// slots must have been freed by reset_units just before) and both counts.
// -1 when the file cannot be used: the board then holds no units.
int load_units();
// The same loaders for a scenario kept outside the content folder (a
// player's own): the files at these paths. Problems name a path by its last
// folder and file name.
int load_map_file(const char* path);
int load_units_file(const char* path);
// The number of scenarios from mapnum.txt, or -1 when the file cannot be
// used or does not start with a count of 1 or more (scenario_failure says
// why; the caller ends the game). A count with more digits than are read, or
// one naming scenarios whose files are not there, is a problem found, not a
// failure: the missing scenarios show as broken in map selection.
int read_map_count();
// Whether a battle on the board as it stands ends at its first check, and
// why: a side without towns has lost before its first move. Right after a
// load_map that worked this is what the loader found, and its reasons are
// the loader's own reports, word for word. After a failed load_map the void
// board has no towns either, but the failure is what to tell; once a battle
// runs, the town counters it reads have moved on.
struct FirstTurnEnd {
    bool player_town;        // the player holds a town ('7')
    bool cpu_town;           // the CPU holds a town ('8')
    int reason_count;        // 0 when both sides hold one: the battle plays on
    const char* reasons[2];  // the player's first when both apply; static text
};
FirstTurnEnd first_turn_end();
// The file names of scenario map_index (0-based), as the screens show them.
void scenario_map_name(int index, char* out, int size);
void scenario_unit_name(int index, char* out, int size);
