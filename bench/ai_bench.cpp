// The computer's thinking time for a turn. Every unit that looks for a town
// runs a 600-point flood, and a flood starts and joins eight threads for each
// cell it expands: the turn is set beside a floor of that many empty thread
// starts and joins. The animations' waits cost nothing here (the kit's test
// double only moves its virtual clock), so what is left is thinking and
// drawing.
//
// The threads a turn starts are counted by standing in front of the C
// library's pthread_create (this program's own definition is found first by
// the dynamic linker). Sanitizer runtimes intercept the same call, so in
// sanitizer builds the count is left out and reported as 0.
//
// Everything runs under the thread defaults the game sets at start-up. After
// the benchmarks, the same turn is timed in fresh processes of this program,
// once with the game's defaults and once with the system's (8 MiB stacks),
// in interleaved rounds, and one line gives their ratio:
//   CPU turn: ratio to default stacks 0.31 (...)
// ZV_STACK_ROUNDS sets the number of rounds (3; 0 leaves the comparison out).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ai/cpu_turn.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "kit/kit.h"
#include "view/presentation_view.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_COUNT_THREADS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_COUNT_THREADS 0
#endif
#endif
#ifndef ZV_COUNT_THREADS
#define ZV_COUNT_THREADS 1
#endif

namespace {

std::atomic<long> threads_started{0};

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

#if ZV_COUNT_THREADS
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    threads_started.fetch_add(1, std::memory_order_relaxed);
    return real(thread, attr, start, arg);
}
#endif

namespace {

void put_unit(Unit* side, int slot, int x, int y, int type) {
    enlist_unit(side[slot], type, x, y);
    if (side == player_units) {
        board[x][y].player_unit = slot;
    } else {
        board[x][y].cpu_unit = slot;
    }
}

// Open ground; 36 CPU units of all three types on every other cell of the
// top-left 12 x 12, so that each has room to move; a row of neutral towns
// along the bottom to march on; no player unit, so no one strikes.
void open_board() {
    fake_reset();
    fake_set_recording(false);
    init_directions();
    reset_units();
    for (auto& column : board) {
        for (BoardCell& cell : column) cell = {TERRAIN_OPEN, 0, 0, 0, NO_UNIT, NO_UNIT};
    }
    for (int x = 2; x < BOARD_SIZE; x += 4) board[x][22].terrain = TOWN_NEUTRAL;
    for (int slot = 0; slot < MAX_UNITS; ++slot) {
        put_unit(cpu_units, slot, 1 + 2 * (slot % 6), 1 + 2 * (slot / 6), slot % UNIT_TYPE_COUNT);
    }
    player_towns = 0;
    cpu_towns = 0;
    player_unit_count = 0;
    cpu_unit_count = MAX_UNITS;
}

// The scenarios ship in content/ beside this file's folder; ZV_CONTENT_DIR
// points elsewhere when the sources have moved since the build.
std::string content_dir() {
    if (const char* dir = std::getenv("ZV_CONTENT_DIR")) return dir;
    std::string here = __FILE__;
    here.erase(here.find_last_of('/') == std::string::npos ? 0 : here.find_last_of('/'));
    return here + "/../content";
}

bool load_first_scenario() {
    fake_reset();
    fake_set_recording(false);
    init_directions();
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous) == nullptr) return false;
    if (chdir(content_dir().c_str()) != 0) return false;
    map_index = 0;
    load_map();
    reset_units();
    load_units();
    return chdir(previous) == 0;
}

// Eight empty threads started and joined per expansion, as a flood does.
double thread_floor_ms(long expansions) {
    const Clock::time_point start = Clock::now();
    for (long e = 0; e < expansions; ++e) {
        std::thread workers[DIRECTION_COUNT];
        for (std::thread& w : workers) w = std::thread([] {});
        for (std::thread& w : workers) w.join();
    }
    return ms_since(start);
}

void BM_CpuTurnOpenBoard(benchmark::State& state) {
    long threads = 0;
    double turn_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open_board();
        const long before = threads_started.load();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        run_cpu_turn(1);
        turn_ms += ms_since(start);
        threads += threads_started.load() - before;
    }
    const double turns = static_cast<double>(state.iterations());
    const long expansions = static_cast<long>(static_cast<double>(threads) / DIRECTION_COUNT / turns);
    const double floor_ms = thread_floor_ms(expansions);
    state.counters["turn_ms"] = turn_ms / turns;
    state.counters["expansions"] = static_cast<double>(expansions);
    state.counters["floor_ms"] = floor_ms;
    state.counters["floor_share"] = floor_ms / (turn_ms / turns);
}
BENCHMARK(BM_CpuTurnOpenBoard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The longest stretch without a frame while the computer plays a turn of the
// first shipped battle, in wall-clock time. The turn's start and end count as
// frames: the battle loop presents just before and just after. A watcher
// thread samples the kit's frame count; the threads counted within the
// longest stretch give the floor that stretch cannot go below.
struct FrameGap {
    double gap_ms = 0;
    long gap_threads = 0;
    // The whole turn: wall time, and the kit's clock, which here moves only
    // by the waits the turn's walks and attack scenes are drawn with. In a
    // window those waits are real time, so the window's turn lasts about
    // their sum plus the wall time measured here.
    double turn_ms = 0;
    double shown_ms = 0;
};

FrameGap longest_frame_gap(int turn) {
    std::atomic<bool> running{true};
    std::atomic<bool> started{false};
    FrameGap longest;
    std::thread watcher([&] {
        int frames = fake_present_count();
        Clock::time_point last = Clock::now();
        long last_threads = threads_started.load();
        started = true;
        auto close_stretch = [&](Clock::time_point now) {
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            const long in_gap = threads_started.load() - last_threads;
            if (gap > longest.gap_ms) longest = {gap, in_gap};
            last = now;
            last_threads = threads_started.load();
        };
        while (running.load()) {
            // Read while the game presents on the main thread: an unguarded
            // int that only grows, so a stale read only delays the sample by
            // one round.
            const int now_frames = fake_present_count();
            if (now_frames != frames) {
                frames = now_frames;
                close_stretch(Clock::now());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        close_stretch(Clock::now());
    });
    while (!started.load()) std::this_thread::yield();
    const int clock_before = kit_now_ms();
    const Clock::time_point wall_before = Clock::now();
    run_cpu_turn(turn);
    const double turn_ms = std::chrono::duration<double, std::milli>(Clock::now() - wall_before).count();
    const int shown_ms = kit_now_ms() - clock_before;
    running = false;
    watcher.join();
    longest.turn_ms = turn_ms;
    longest.shown_ms = shown_ms;
    return longest;
}

void BM_ShippedTurnFrameGap(benchmark::State& state) {
    FrameGap worst;
    int worst_turn = 0;
    constexpr int TURNS = 4;
    long threads = 0;
    double first_turn_ms = 0;
    double first_shown_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!load_first_scenario()) {
            state.SkipWithError("cannot load the first scenario");
            return;
        }
        state.ResumeTiming();
        const long before = threads_started.load();
        for (int turn = 1; turn <= TURNS; ++turn) {
            const FrameGap gap = longest_frame_gap(turn);
            if (turn == 1) {
                first_turn_ms = gap.turn_ms;
                first_shown_ms = gap.shown_ms;
            }
            if (gap.gap_ms > worst.gap_ms) {
                worst = gap;
                worst_turn = turn;
            }
            for (Unit* side : {player_units, cpu_units}) {
                for (int s = 0; s < MAX_UNITS; ++s) side[s].acted = 0;
            }
        }
        // less the watcher threads, one per turn
        threads += threads_started.load() - before - TURNS;
    }
    const long gap_expansions = worst.gap_threads / DIRECTION_COUNT;
    state.counters["longest_gap_ms"] = worst.gap_ms;
    state.counters["gap_turn"] = worst_turn;
    state.counters["gap_expansions"] = static_cast<double>(gap_expansions);
    state.counters["gap_floor_ms"] = thread_floor_ms(gap_expansions);
    state.counters["expansions"] = static_cast<double>(threads) / DIRECTION_COUNT;
    state.counters["turn1_ms"] = first_turn_ms;
    state.counters["turn1_shown_ms"] = first_shown_ms;
}
BENCHMARK(BM_ShippedTurnFrameGap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- the turn against the system's default stacks ------------------------

constexpr const char* ONE_TURN_GAME = "--one-turn=game";
constexpr const char* ONE_TURN_DEFAULT = "--one-turn=default";

double cpu_ms_used() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

// The child's whole work: one turn of the open board, its wall-clock and
// processor milliseconds (all threads) on one line.
int one_turn_here() {
    open_board();
    const double cpu_before = cpu_ms_used();
    const Clock::time_point start = Clock::now();
    run_cpu_turn(1);
    const double wall = ms_since(start);
    std::printf("%.1f %.1f\n", wall, cpu_ms_used() - cpu_before);
    return 0;
}

struct TurnTimes {
    double wall_ms = 0;
    double cpu_ms = 0;
};

bool time_turn_in_child(const std::string& self, const char* flag, TurnTimes& out) {
    const std::string command = "'" + self + "' " + flag;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return false;
    const int read = std::fscanf(child, "%lf %lf", &out.wall_ms, &out.cpu_ms);
    return pclose(child) == 0 && read == 2;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each process starts afresh: the thread defaults cannot be put back within
// one, and glibc's cache of freed stacks must start empty for both. The
// order alternates from round to round, so a change in the machine's load
// falls on both sides.
int compare_with_default_stacks(int rounds) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';
    std::vector<double> game_wall, default_wall, wall_ratio, cpu_ratio;
    for (int r = 0; r < rounds; ++r) {
        TurnTimes game;
        TurnTimes system;
        const bool game_first = r % 2 == 0;
        bool ok = true;
        if (game_first) ok = time_turn_in_child(self, ONE_TURN_GAME, game);
        ok = ok && time_turn_in_child(self, ONE_TURN_DEFAULT, system);
        if (!game_first) ok = ok && time_turn_in_child(self, ONE_TURN_GAME, game);
        if (!ok) {
            std::fprintf(stderr, "ai_bench: a turn in a child process failed\n");
            return 1;
        }
        std::fprintf(stderr, "round %d: game's stacks %.0f ms (CPU %.0f ms), default stacks %.0f ms (CPU %.0f ms)\n",
                     r + 1, game.wall_ms, game.cpu_ms, system.wall_ms, system.cpu_ms);
        game_wall.push_back(game.wall_ms);
        default_wall.push_back(system.wall_ms);
        wall_ratio.push_back(game.wall_ms / system.wall_ms);
        cpu_ratio.push_back(game.cpu_ms / system.cpu_ms);
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const auto [low, high] = std::minmax_element(wall_ratio.begin(), wall_ratio.end());
    std::printf("CPU turn: ratio to default stacks %.2f (wall, median of %d rounds, %.2f to %.2f; "
                "game's stacks %.2f s, default 8 MiB stacks %.2f s; processor time ratio %.2f; load average %.1f)\n",
                median(wall_ratio), rounds, *low, *high, median(game_wall) / 1e3, median(default_wall) / 1e3,
                median(cpu_ratio), load[0]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The computer's turn with its frames and sounds, as the game plays it.
    install_presentation();
    if (argc == 2 && std::strcmp(argv[1], ONE_TURN_DEFAULT) == 0) return one_turn_here();
    // As the game starts, before any thread: the benchmarks and their floors
    // run under the game's defaults.
    kit_set_thread_defaults();
    if (argc == 2 && std::strcmp(argv[1], ONE_TURN_GAME) == 0) return one_turn_here();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const char* rounds = std::getenv("ZV_STACK_ROUNDS");
    const int count = rounds != nullptr ? std::atoi(rounds) : 3;
    return count > 0 ? compare_with_default_stacks(count) : 0;
}
