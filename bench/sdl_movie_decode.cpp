// Decoding the title's demo movie on one thread, as fast as it goes, with no
// clock: every frame decoded, every picture copied out as for showing, the
// sound decoded and converted to the mixer's format. The movie's worker does
// exactly this work while the title screen runs, so its speed as a multiple
// of real time ("x_real_time") says how much of one core the demo takes
// (goal: at least 3, a third of a core at most).
//
// The movie is content/data/graphics/demo.dat; ZV_MOVIE names another file.
// Without either, a ten-second 1024 x 768 movie of a busy test picture is made
// with ffmpeg. ZV_MOVIE_REFERENCE names a second movie decoded in the same
// run, to set the first against (another encoding of the same film):
//   ZV_MOVIE_REFERENCE=old.dat build/sdl_movie_decode
//       --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
#include "kit/sdl_test_hooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string movie_path() {
    if (const char* named = std::getenv("ZV_MOVIE")) return named;
    const auto demo =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "data" / "graphics" / "demo.dat";
    if (std::filesystem::exists(demo)) return demo.string();
    const auto made = std::filesystem::temp_directory_path() / ("zv_bench_movie_" + std::to_string(getpid()) + ".ogv");
    const std::string cmd =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1024x768:rate=25 "
        "-f lavfi -i sine=frequency=440 -t 10 -pix_fmt yuv420p -c:v libtheora -q:v 6 -c:a libvorbis -f ogg " +
        made.string();
    if (std::system(cmd.c_str()) != 0) return "";
    return made.string();
}

const std::string& movie() {
    static const std::string path = movie_path();
    return path;
}

void decode_movie(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("no movie: neither demo.dat nor ffmpeg to make one");
        return;
    }
    KitSdlMovieDecoded d;
    for (auto _ : state) {
        if (kit_sdl_movie_decode_all(path.c_str(), &d) != 0) {
            state.SkipWithError("the movie does not decode");
            return;
        }
        benchmark::DoNotOptimize(d.pictures);
    }
    state.counters["frames"] = static_cast<double>(d.frames);
    state.counters["movie_s"] = d.seconds;
    state.counters["x_real_time"] = benchmark::Counter(d.seconds, benchmark::Counter::kIsIterationInvariantRate);
    // Seconds of decoding per frame of the movie.
    state.counters["s_per_frame"] = benchmark::Counter(
        static_cast<double>(d.frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(d.width) + "x" + std::to_string(d.height) + " " +
                   std::filesystem::path(path).filename().string());
}

void BM_decode_movie(benchmark::State& state) { decode_movie(state, movie()); }
BENCHMARK(BM_decode_movie)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* reference = std::getenv("ZV_MOVIE_REFERENCE")) {
        const std::string path = reference;
        benchmark::RegisterBenchmark("BM_decode_reference",
                                     [path](benchmark::State& state) { decode_movie(state, path); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The movie made for this run goes with it.
    if (!std::getenv("ZV_MOVIE") && movie().find("zv_bench_movie_") != std::string::npos) {
        std::error_code ignored;
        std::filesystem::remove(movie(), ignored);
    }
    return 0;
}
