// A change of battle track as the battle loop sees it: the game's own music
// control (music_step) on the real SDL kit with an audio driver (SDL's
// dummy one unless SDL_AUDIODRIVER says otherwise) over the shipped tracks,
// in frames of 17 ms that clear, draw and present. Each iteration stops the
// track that plays, so that the next frame's music_step deletes it and
// loads and starts the next one of the order, and then runs half a second of
// frames. Timed: the longest frame's time on the main thread (its processor
// time, from the frame's start to its present; goal under 5 ms), with the
// longest frame's wall-clock time and how long after the change the mixer
// played the new track's first samples beside it.
//
// Reference, in the same run: the same frames, with the change of track
// also decoding the new track whole on the main thread, as kit_load_sound
// did before long sounds streamed.
#include "game/state.h"
#include "kit/kit.h"
#include "kit/sdl_test_hooks.h"
#include "view/audio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int FRAME_MS = 17;
constexpr int FRAMES_AFTER_CHANGE = 30;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void draw_frame() {
    kit_clear_screen();
    kit_draw_box(0, 752, 768, 768, kit_rgb(0, 0, 255), 1);
    kit_draw_text(320, 752, "ターン進行", kit_rgb(255, 255, 255));
    kit_present();
}

void track_change(benchmark::State& state, bool decode_whole_on_main) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    // music_step opens the tracks by their paths in the content folder, as
    // the game does when started there.
    if (chdir(ZV_SOURCE_DIR "/content") != 0) {
        state.SkipWithError("no content folder");
        return;
    }
    kit_set_window_title("bench");
    if (kit_init() != 0) {
        state.SkipWithError("kit_init failed");
        return;
    }
    kit_set_screen_mode(1024, 768, 32, 60);
    kit_draw_to_back_buffer();
    load_audio();
    music_on = 1;
    draw_frame();  // the glyph cache filled
    double longest_cpu_ms = 0;
    double longest_wall_ms = 0;
    double first_sound_ms = 0;
    int heard_changes = 0;
    for (auto _ : state) {
        kit_stop_sound(current_track);
        double longest = 0;
        const int change_ms = kit_now_ms();
        bool heard = false;
        for (int frame = 0; frame < FRAMES_AFTER_CHANGE; ++frame) {
            const int start_ms = kit_now_ms();
            const double cpu0 = thread_seconds();
            if (frame == 0 && decode_whole_on_main) {
                char path[64];
                std::snprintf(path, sizeof path, "data/music/bgm%d.dat", track_order[track_cursor]);
                benchmark::DoNotOptimize(kit_sdl_sound_decode_whole(path));
            }
            music_step();
            draw_frame();
            longest = std::max(longest, thread_seconds() - cpu0);
            longest_wall_ms = std::max(longest_wall_ms, static_cast<double>(kit_now_ms() - start_ms));
            if (!heard && kit_sdl_sound_copy_heard_ms(current_track, 0) > 0) {
                heard = true;
                first_sound_ms += kit_now_ms() - change_ms;
                ++heard_changes;
            }
            kit_process_messages();
            kit_wait_ms(std::max(0, FRAME_MS - (kit_now_ms() - start_ms)));
        }
        state.SetIterationTime(longest);
        longest_cpu_ms = std::max(longest_cpu_ms, longest * 1000);
    }
    // The iteration time is the mean over the changes; these are the worst.
    state.counters["longest_cpu_ms"] = longest_cpu_ms;
    state.counters["longest_wall_ms"] = longest_wall_ms;
    state.counters["first_sound_ms"] = heard_changes > 0 ? first_sound_ms / heard_changes : -1;
    state.counters["changes_heard"] = heard_changes;
    kit_end();
}

void BM_TrackChange(benchmark::State& state) { track_change(state, false); }
void BM_TrackChange_whole_decode_reference(benchmark::State& state) { track_change(state, true); }

// Eight changes an iteration set: one whole cycle of the track order.
BENCHMARK(BM_TrackChange)->UseManualTime()->Iterations(8)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackChange_whole_decode_reference)
    ->UseManualTime()
    ->Iterations(8)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
