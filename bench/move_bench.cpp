// Reach floods and sight. A flood starts and joins eight threads for every
// cell it expands, so its floor is the cost of doing just that with empty
// threads: each flood is measured beside such a floor with the same number
// of expansions.
#include <benchmark/benchmark.h>

#include <random>
#include <thread>

#include "game/state.h"
#include "kit/kit.h"
#include "move/reach.h"
#include "move/vision.h"

namespace {

void clear_board(int terrain) {
    reset_units();
    for (auto& column : board) {
        for (BoardCell& cell : column) cell = {terrain, 0, 0, 0, NO_UNIT, NO_UNIT};
    }
}

void place(Unit* side, int slot, int x, int y) {
    Unit& unit = side[slot];
    unit.alive = 1;
    unit.x = unit.prev_x = x;
    unit.y = unit.prev_y = y;
    if (side == player_units) {
        board[x][y].player_unit = slot;
    } else {
        board[x][y].cpu_unit = slot;
    }
}

bool is_free(int x, int y) {
    return board[x][y].player_unit == NO_UNIT && board[x][y].cpu_unit == NO_UNIT;
}

// Mixed terrain, about one cell in twelve impassable, every slot of both
// sides filled; the CPU unit in slot 0 stands in the middle.
void crowded_board() {
    std::mt19937 rng(2024);
    static constexpr int terrain_mix[] = {
        TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN, TERRAIN_OPEN,  TERRAIN_COVER_A,
        TERRAIN_COVER_B, TERRAIN_EXPOSED, TERRAIN_EXPOSED, TERRAIN_BLOCKED, TOWN_NEUTRAL, TOWN_CPU,
    };
    std::uniform_int_distribution<int> pick_terrain(0, std::size(terrain_mix) - 1);
    std::uniform_int_distribution<int> pick_cell(0, BOARD_SIZE - 1);
    clear_board(TERRAIN_OPEN);
    for (auto& column : board) {
        for (BoardCell& cell : column) cell.terrain = terrain_mix[pick_terrain(rng)];
    }
    board[12][12].terrain = TERRAIN_OPEN;
    place(cpu_units, 0, 12, 12);
    for (Unit* side : {player_units, cpu_units}) {
        for (int slot = side == cpu_units ? 1 : 0; slot < MAX_UNITS;) {
            const int x = pick_cell(rng);
            const int y = pick_cell(rng);
            if (!is_free(x, y) || terrain_cost[board[x][y].terrain] == IMPASSABLE_COST) continue;
            place(side, slot++, x, y);
        }
    }
}

// Every expansion but the first is of a reached, passable cell, exactly once
// (buckets run high to low and a cell's points never change once it has
// been expanded); the first is the start's own.
int count_expansions() {
    int expansions = 1;
    for (const auto& column : board) {
        for (const BoardCell& cell : column) {
            if (cell.reach >= 0 && terrain_cost[cell.terrain] != terrain_cost[0]) ++expansions;
        }
    }
    return expansions;
}

void start_and_join_empty_threads(int expansions) {
    for (int e = 0; e < expansions; ++e) {
        std::thread workers[DIRECTION_COUNT];
        for (std::thread& worker : workers) worker = std::thread([] {});
        for (std::thread& worker : workers) worker.join();
    }
}

struct FloodCase {
    void (*set_up)();
    void (*flood)(int, int, int);
    int points;
};

void open_board() {
    clear_board(TERRAIN_OPEN);
    place(cpu_units, 0, 12, 12);
}

const FloodCase PLAYER_5{open_board, flood_player, 5};
const FloodCase CPU_600_OPEN{open_board, flood_cpu, 600};
const FloodCase CPU_600_CROWDED{crowded_board, flood_cpu, 600};

int prepare(const FloodCase& c) {
    init_directions();
    c.set_up();
    c.flood(12, 12, c.points);
    return count_expansions();
}

void run_flood(benchmark::State& state, const FloodCase& c) {
    const int expansions = prepare(c);
    for (auto _ : state) {
        c.flood(12, 12, c.points);
        benchmark::DoNotOptimize(reach_count);
    }
    state.counters["expansions"] = expansions;
}

void run_floor(benchmark::State& state, const FloodCase& c) {
    const int expansions = prepare(c);
    for (auto _ : state) start_and_join_empty_threads(expansions);
    state.counters["expansions"] = expansions;
}

void flood_player_5(benchmark::State& state) { run_flood(state, PLAYER_5); }
void flood_player_5_thread_floor(benchmark::State& state) { run_floor(state, PLAYER_5); }
void flood_cpu_600_open(benchmark::State& state) { run_flood(state, CPU_600_OPEN); }
void flood_cpu_600_open_thread_floor(benchmark::State& state) { run_floor(state, CPU_600_OPEN); }
void flood_cpu_600_crowded(benchmark::State& state) { run_flood(state, CPU_600_CROWDED); }
void flood_cpu_600_crowded_thread_floor(benchmark::State& state) { run_floor(state, CPU_600_CROWDED); }

// What the 600-point floods spend finding their cells: 600 bucket scans of
// the whole board, here with no cell to expand.
void bucket_scans_600(benchmark::State& state) {
    init_directions();
    open_board();
    reset_reach();
    for (auto _ : state) {
        for (int p = 599; p >= 0; --p) expand_bucket(p);
        benchmark::ClobberMemory();
    }
}

// 36 player units and 20 player towns: 56 sources, on mixed terrain with a
// full CPU side to classify.
void update_vision_56_sources(benchmark::State& state) {
    init_directions();
    crowded_board();
    int towns = 0;
    for (int y = 1; y < BOARD_SIZE && towns < 20; y += 5) {
        for (int x = 2; x < BOARD_SIZE && towns < 20; x += 5) {
            board[x][y].terrain = TOWN_PLAYER;
            ++towns;
        }
    }
    for (auto _ : state) {
        update_vision();
        benchmark::DoNotOptimize(cpu_units[0].visible);
    }
    state.counters["towns"] = towns;
}

}  // namespace

// The work runs on other threads: wall time is what a player waits.
BENCHMARK(flood_player_5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flood_player_5_thread_floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flood_cpu_600_open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flood_cpu_600_open_thread_floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flood_cpu_600_crowded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flood_cpu_600_crowded_thread_floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bucket_scans_600)->Unit(benchmark::kMicrosecond);
BENCHMARK(update_vision_56_sources)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // As the game starts: the floods and their floors start every thread
    // under the game's default attributes, so the two compare like with like.
    kit_set_thread_defaults();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
