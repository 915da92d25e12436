#include "view/audio.h"

#include <cstdio>

#include "game/state.h"
#include "kit/kit.h"

int sound_effects[SOUND_EFFECT_COUNT];
int defeat_tune;
int victory_tune;
int current_track;
int track_order[TRACK_COUNT];
int track_cursor;

namespace {

constexpr int EFFECT_VOLUME = 100;
constexpr int MUSIC_VOLUME = 10;
constexpr int SHUFFLE_SWAPS = 3000;
// Every sound is loaded with three copies, so up to three plays of one
// handle can sound at once.
constexpr int SOUND_COPIES = 3;

void build_path(const char* stem, int number, char* out, std::size_t size) {
    std::snprintf(out, size, "%s%d%s", stem, number, ".dat");
}

int load_music(const char* path) {
    int handle = kit_load_sound(path, SOUND_COPIES, -1);
    kit_set_sound_volume(MUSIC_VOLUME, handle);
    return handle;
}

}  // namespace

void load_audio() {
    char path[64];
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) {
        build_path("data/se/se", i, path, sizeof path);
        sound_effects[i] = kit_load_sound(path, SOUND_COPIES, -1);
        kit_set_sound_volume(EFFECT_VOLUME, sound_effects[i]);
        // Each load can take a while: a window closed meanwhile is noticed
        // here, and the main routine ends start-up on its next check.
        if (kit_process_messages() == -1) return;
    }
    for (int i = 0; i < TRACK_COUNT; ++i) track_order[i] = i;
    for (int n = 0; n < SHUFFLE_SWAPS; ++n) {
        int a = kit_random(TRACK_COUNT - 1);
        int b = kit_random(TRACK_COUNT - 1);
        int kept = track_order[a];
        track_order[a] = track_order[b];
        track_order[b] = kept;
    }
    defeat_tune = load_music("data/music/ending.dat");
    if (kit_process_messages() == -1) return;
    victory_tune = load_music("data/music/endingvic.dat");
}

void music_step() {
    if (kit_key_down(KEY_F1) == 1) {
        music_on = 0;
        kit_stop_sound(current_track);
        return;
    }
    if (kit_key_down(KEY_F2) == 1) {
        music_on = 1;
    } else if (music_on == 0) {
        return;
    }
    if (kit_sound_playing(current_track) == 1) return;
    // Only one background track is held at a time; a stopped one is never
    // resumed, the next of the order starts instead.
    if (current_track != 0) kit_delete_sound(current_track);
    char path[64];
    build_path("data/music/bgm", track_order[track_cursor], path, sizeof path);
    current_track = load_music(path);
    kit_play_sound(current_track, 1, 1);
    track_cursor = (track_cursor + 1) % TRACK_COUNT;
}
