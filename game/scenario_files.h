// Writing scenarios, and where a player's own scenarios live.
//
// A scenario is written in exactly the format the loaders read, so that any
// build of the game plays it: a terrain file and a unit file of 24 lines of
// 24 digits, each line ended by CR LF. A player's scenario is a folder of
// its own, named by the player, in the scenario folder under the game's data
// folder ($XDG_DATA_HOME/zorvane2/scenarios/NAME/map.txt and unit.txt); it
// is never written into the installed content.
#pragma once

#include "game/scenario_checks.h"
#include "game/scenario_names.h"

constexpr int SCENARIO_FILE_BYTES = BOARD_SIZE * (BOARD_SIZE + 2);
constexpr char PLAYER_SCENARIO_FOLDER[] = "scenarios";
constexpr char PLAYER_MAP_FILE[] = "map.txt";
constexpr char PLAYER_UNIT_FILE[] = "unit.txt";
// A scenario's name is its folder's: 1 to this many of the characters
// a..z, A..Z, 0..9, '-' and '_', which every system takes in a file name and
// a player can type on any keyboard layout.
constexpr int SCENARIO_NAME_MAX = 24;
constexpr int SCENARIO_PATH_BYTES = 512;

// The two files' bytes: SCENARIO_FILE_BYTES each, no NUL.
void scenario_map_text(const ScenarioGrid& grid, char* out);
void scenario_unit_text(const ScenarioGrid& grid, char* out);
bool scenario_name_valid(const char* name);
// <data folder>/scenarios, made (with its parents) on first use. false when
// it cannot be made (errno says why).
bool player_scenario_folder(char* out, int size);
// The folder of the named scenario inside it, and the paths of its two
// files; false when the name is not valid or the data folder cannot be made.
bool player_scenario_paths(const char* name, char* map_path, char* unit_path, int size);
// The path of the named scenario's names file (PLAYER_NAMES_FILE in its
// folder); false as player_scenario_paths.
bool player_scenario_names_path(const char* name, char* out, int size);
// Writes the scenario's two files, each replaced as a whole (a crash at any
// moment leaves the old file or the new one). The folder is made on first
// use. false with errno set when either cannot be written.
bool save_player_scenario(const char* name, const ScenarioGrid& grid);
// Its names file beside them, replaced as a whole (removed when the names
// are empty); call after save_player_scenario, which makes the folder.
bool save_player_scenario_names(const char* name, const ScenarioNames& names);
// The two files at any paths, each replaced as a whole.
bool write_scenario_files(const char* map_path, const char* unit_path, const ScenarioGrid& grid);
// Loads a grid back from two files through the game's own loaders; the
// game's board and units are overwritten on the way. false when either file
// cannot be used.
bool load_scenario_grid(const char* map_path, const char* unit_path, ScenarioGrid& grid);

// The player's own scenarios, as map selection lists them after the shipped
// ones: written by find_player_scenarios, read by map selection and the
// editor's entry.
constexpr int MAX_PLAYER_SCENARIOS = 64;
extern char player_scenario_names[MAX_PLAYER_SCENARIOS][SCENARIO_NAME_MAX + 1];
extern int player_scenario_count;
// Looks into the scenario folder: every folder in it with a valid name, in
// the C order of their names, the first MAX_PLAYER_SCENARIOS of them. A
// folder without its files is listed too: it shows as broken.
void find_player_scenarios();
// Whether a scenario of that name is in the scenario folder.
bool player_scenario_exists(const char* name);
