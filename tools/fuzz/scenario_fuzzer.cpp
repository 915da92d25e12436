// The scenario loaders under libFuzzer: whatever bytes the files hold, the
// loaders must neither crash nor leave a value that the tables have no place
// for (a terrain code outside 0..8, a unit type outside 0..2, a slot outside
// 0..35, a count above 36), and what they load must agree with itself.
//
// One input is up to three files, split at the separator line below:
// mapnum.txt, map1.txt, unit1.txt. A missing piece is an empty file. A count
// that cannot be used is a failure the loader returns (with its reason), not
// a crash.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/scenario.h"
#include "game/state.h"
#include "tools/fuzz/board_checks.h"

namespace {

constexpr std::string_view SEPARATOR = "#####\n";
constexpr int FILE_COUNT = 3;
const char* const FILE_NAMES[FILE_COUNT] = {"mapnum.txt", "map1.txt", "unit1.txt"};
// Written into every field the loaders must replace, so that a field they
// skip shows up as out of range.
constexpr std::int32_t STALE = 0x5A5A5A5A;

using board_checks::check;
using board_checks::fail;

// The loaders open their files by bare names, as the game does, so each
// input is loaded inside a scratch folder, in memory where the system offers
// it. The fuzzer's own working directory is restored after every input: it
// reads and writes the corpus and the crash files by the paths it was given.
char scratch_dir[64];
int home_dir = -1;

void remove_scratch_dir() {
    for (const char* name : FILE_NAMES) {
        const std::string path = std::string(scratch_dir) + "/" + name;
        std::remove(path.c_str());
    }
    rmdir(scratch_dir);
}

void make_scratch_dir() {
    std::snprintf(scratch_dir, sizeof scratch_dir, "/dev/shm/zv_scenario_fuzz_XXXXXX");
    if (mkdtemp(scratch_dir) == nullptr) {
        std::snprintf(scratch_dir, sizeof scratch_dir, "/tmp/zv_scenario_fuzz_XXXXXX");
        if (mkdtemp(scratch_dir) == nullptr) fail("cannot make a scratch folder", -1, -1);
    }
    home_dir = open(".", O_RDONLY | O_DIRECTORY);
    if (home_dir < 0) fail("cannot hold on to the working directory", -1, -1);
    std::atexit(remove_scratch_dir);
}

void write_file(const char* name, std::string_view bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) fail("cannot write a scratch file", -1, -1);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        fail("cannot write a scratch file", -1, -1);
    }
    std::fclose(f);
}

void poison_state() {
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) board[x][y] = {STALE, 0, 0, 0, STALE, STALE};
    }
    for (Unit* side : {player_units, cpu_units}) {
        for (int s = 0; s < MAX_UNITS; ++s) {
            std::memset(&side[s], 0x5A, sizeof side[s]);
        }
    }
    player_towns = cpu_towns = player_unit_count = cpu_unit_count = STALE;
}

// A loaded unit is fresh, of its type's every field, and slots follow the
// file's reading order with no gap.
void check_loaded_unit(const Unit& u, int slot, int count) {
    check(slot < count, "live slot beyond the unit count", slot, -1);
    const UnitType& t = unit_types[u.type];
    check(u.hp == t.max_hp, "hp not its type's max_hp", u.x, u.y);
    check(std::memcmp(u.name, t.name, sizeof u.name) == 0, "unit name not its type's", u.x, u.y);
    check(u.acted == 0, "loaded unit marked as having acted", u.x, u.y);
}

void check_loaded_state() {
    board_checks::check_terrain_and_towns();
    board_checks::check_side(player_units, &BoardCell::player_unit, player_unit_count, check_loaded_unit);
    board_checks::check_side(cpu_units, &BoardCell::cpu_unit, cpu_unit_count, check_loaded_unit);
    check(scenario_problem_count >= 0 && scenario_problem_count <= MAX_SCENARIO_PROBLEMS,
          "problem count outside the table");
    check(scenario_problem_total >= scenario_problem_count, "problem total below the problems kept");
    for (int i = 0; i < scenario_problem_count; ++i) {
        const ScenarioProblem& p = scenario_problems[i];
        check(std::memchr(p.file, '\0', sizeof p.file) != nullptr, "problem's file name not terminated");
        check(std::memchr(p.message, '\0', sizeof p.message) != nullptr, "problem's message not terminated");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A broken file is the normal case here; the reports would only slow the
    // run down.
    scenario_report_to_stderr = false;
    init_directions();
    make_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view pieces[FILE_COUNT];
    for (int i = 0; i < FILE_COUNT; ++i) {
        const std::size_t at = i + 1 < FILE_COUNT ? rest.find(SEPARATOR) : std::string_view::npos;
        pieces[i] = rest.substr(0, at);
        rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + SEPARATOR.size());
    }
    if (chdir(scratch_dir) != 0) fail("cannot enter the scratch folder", -1, -1);
    for (int i = 0; i < FILE_COUNT; ++i) write_file(FILE_NAMES[i], pieces[i]);

    const int count = read_map_count();
    check(count == -1 || (count >= 1 && count <= 99999), "scenario count neither -1 nor 1..99999");
    check((count == -1) == (scenario_failure.file[0] != '\0'), "a count failure without its file, or the reverse");

    poison_state();
    map_index = 0;
    // The files were just written: they open, whatever they hold.
    check(load_map() == 0, "load_map failed on a file that is there");
    reset_units();
    check(load_units() == 0, "load_units failed on a file that is there");
    if (fchdir(home_dir) != 0) fail("cannot return to the working directory", -1, -1);
    check_loaded_state();
    return 0;
}
