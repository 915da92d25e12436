/*
 * Turns a scenario grid into its two text files and back, and manages the folder that holds a
 * player's own scenarios. The path functions build on one another: the name is checked, the
 * scenario folder is found or made, then the file paths are put together, and a failure at one
 * step stops the later ones. Saving renders the grid into a buffer and hands it to the kit's file
 * writer, while loading goes through the game's global board and units. The list of the player's
 * scenarios is global too and holds what the last search found.
 */
#include "game/scenario_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/scenario.h"
#include "kit/kit.h"

namespace {

// Each line of text is one y with x running along it, so the outer loop is y although the cells
// are indexed [x][y]. With a board of 24 that is 24 * (24 + 2) = 624 bytes. No NUL follows, and
// every code must stay within 0..9 to come out as a digit.
void grid_text(const std::int8_t (&cells)[BOARD_SIZE][BOARD_SIZE], char* out) {
    char* p = out;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) *p++ = static_cast<char>('0' + cells[x][y]);
        *p++ = '\r';
        *p++ = '\n';
    }
}

bool make_folder(const char* path) { return kit_make_folders(path) == 0; }

}  // namespace

void scenario_map_text(const ScenarioGrid& grid, char* out) { grid_text(grid.terrain, out); }
void scenario_unit_text(const ScenarioGrid& grid, char* out) { grid_text(grid.units, out); }

// The name becomes one path component, so '/' and '.' must stay out: "../x" is refused. The ranges
// are spelled out so that the answer does not depend on the locale.
bool scenario_name_valid(const char* name) {
    const std::size_t n = std::strlen(name);
    if (n == 0 || n > static_cast<std::size_t>(SCENARIO_NAME_MAX)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

bool player_scenario_folder(char* out, int size) {
    char data[SCENARIO_PATH_BYTES];
    if (kit_data_folder(data, sizeof data) != 0) return false;
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", data, PLAYER_SCENARIO_FOLDER);
    // snprintf returns the length it wanted to write, so n equal to size already means that the
    // last character was lost to the NUL.
    if (n < 0 || n >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return make_folder(out);
}

// Both buffers must hold size bytes. The shared scenario folder is made on the way, but not the
// named one inside it.
bool player_scenario_paths(const char* name, char* map_path, char* unit_path, int size) {
    if (!scenario_name_valid(name)) {
        errno = EINVAL;
        return false;
    }
    char folder[SCENARIO_PATH_BYTES];
    if (!player_scenario_folder(folder, sizeof folder)) return false;
    const auto n = static_cast<std::size_t>(size);
    const int a = std::snprintf(map_path, n, "%s/%s/%s", folder, name, PLAYER_MAP_FILE);
    const int b = std::snprintf(unit_path, n, "%s/%s/%s", folder, name, PLAYER_UNIT_FILE);
    if (a < 0 || a >= size || b < 0 || b >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

bool player_scenario_names_path(const char* name, char* out, int size) {
    char map_path[SCENARIO_PATH_BYTES];
    char unit_path[SCENARIO_PATH_BYTES];
    if (!player_scenario_paths(name, map_path, unit_path, sizeof map_path)) return false;
    *std::strrchr(map_path, '/') = '\0';
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", map_path, PLAYER_NAMES_FILE);
    if (n < 0 || n >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

bool save_player_scenario_names(const char* name, const ScenarioNames& names) {
    char path[SCENARIO_PATH_BYTES];
    return player_scenario_names_path(name, path, sizeof path) && write_scenario_names(path, names);
}

bool save_player_scenario(const char* name, const ScenarioGrid& grid) {
    char map_path[SCENARIO_PATH_BYTES];
    char unit_path[SCENARIO_PATH_BYTES];
    if (!player_scenario_paths(name, map_path, unit_path, sizeof map_path)) return false;
    // The folder is cut out of a copy, since map_path is still needed whole for the write below.
    char folder[SCENARIO_PATH_BYTES];
    std::snprintf(folder, sizeof folder, "%s", map_path);
    *std::strrchr(folder, '/') = '\0';
    if (!make_folder(folder)) return false;
    return write_scenario_files(map_path, unit_path, grid);
}

// One buffer serves both files in turn. The map goes first, so a failure on the unit file comes
// after the map has already been replaced.
bool write_scenario_files(const char* map_path, const char* unit_path, const ScenarioGrid& grid) {
    char text[SCENARIO_FILE_BYTES];
    scenario_map_text(grid, text);
    if (kit_write_file(map_path, text, SCENARIO_FILE_BYTES) != 0) return false;
    scenario_unit_text(grid, text);
    return kit_write_file(unit_path, text, SCENARIO_FILE_BYTES) == 0;
}

// The unit file is tried even when the map file failed, and grid is filled from the game's state
// in either case, so only the result tells whether it can be used. The units are reset first so
// that those of an earlier game are not left alive.
bool load_scenario_grid(const char* map_path, const char* unit_path, ScenarioGrid& grid) {
    const bool map_ok = load_map_file(map_path) == 0;
    reset_units();
    const bool units_ok = load_units_file(unit_path) == 0;
    grid_from_state(grid);
    return map_ok && units_ok;
}

char player_scenario_names[MAX_PLAYER_SCENARIOS][SCENARIO_NAME_MAX + 1];
int player_scenario_count;

void find_player_scenarios() {
    // Zeroed before anything can fail, so that an early return leaves an empty list and not the
    // previous one.
    player_scenario_count = 0;
    char folder[SCENARIO_PATH_BYTES];
    if (!player_scenario_folder(folder, sizeof folder)) return;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    static std::string found[MAX_PLAYER_SCENARIOS];
    int n = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        // The name check also bounds the length, so the copy into the fixed rows at the end cuts
        // nothing.
        if (!scenario_name_valid(name.c_str()) || !it->is_directory(ec)) continue;
        // Kept sorted as they come, so that the first MAX_PLAYER_SCENARIOS
        // by name are kept whatever order the folder lists them in.
        int at = n;
        while (at > 0 && found[at - 1] > name) --at;
        // The table is full and this name sorts after all of it.
        if (at == MAX_PLAYER_SCENARIOS) continue;
        if (n < MAX_PLAYER_SCENARIOS) ++n;
        // Moves later names up by one, from the end down so that none is overwritten before it is
        // copied. With "a" and "c" kept, "b" gets at = 1 and n = 3: "c" moves to 2 and "b" takes
        // 1. In a full table the last name drops out.
        for (int i = n - 1; i > at; --i) found[i] = found[i - 1];
        found[at] = name;
    }
    for (int i = 0; i < n; ++i) {
        std::snprintf(player_scenario_names[i], sizeof player_scenario_names[i], "%s", found[i].c_str());
    }
    player_scenario_count = n;
}

// Cutting the map path at its last '/' leaves the scenario's folder, and only that is looked for,
// so a folder lacking its map or unit file counts as well. A file system error reads as false.
bool player_scenario_exists(const char* name) {
    char map_path[SCENARIO_PATH_BYTES];
    char unit_path[SCENARIO_PATH_BYTES];
    if (!player_scenario_paths(name, map_path, unit_path, sizeof map_path)) return false;
    *std::strrchr(map_path, '/') = '\0';
    std::error_code ec;
    return std::filesystem::exists(map_path, ec);
}
