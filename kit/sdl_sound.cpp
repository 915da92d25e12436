// Sound through SDL_mixer. Every copy of a sound owns a mixer channel of
// its own, so "restart the copy if it still plays" means exactly that copy:
// a shared channel pool could hand the channel of an ended copy to another
// copy, and restarting the first would cut the second off.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int MAX_COPIES = 16;
constexpr int WAIT_SLICE_MS = 5;

struct SdlSound {
    Mix_Chunk* chunk = nullptr;
    std::vector<int> channels;  // one per copy
    int next_copy = 0;
};

// A sound played once with kit_play_sound_file, freed after it ends.
struct OneShot {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
};

struct SoundState {
    bool open = false;  // false: no device, the game runs silent
    std::vector<SdlSound> sounds;  // handle h at index h - 1 - handle_base
    std::vector<OneShot> one_shots;
    std::vector<int> free_channels;
    int channel_count = 0;
};

SoundState sound;
int handle_base = 0;  // handles are never given out twice in a run

SdlSound* sound_of(int handle) {
    const long long index = static_cast<long long>(handle) - 1 - handle_base;
    if (index < 0 || index >= static_cast<long long>(sound.sounds.size())) return nullptr;
    SdlSound& s = sound.sounds[static_cast<std::size_t>(index)];
    return s.chunk != nullptr ? &s : nullptr;
}

int take_channel() {
    if (!sound.free_channels.empty()) {
        const int c = sound.free_channels.back();
        sound.free_channels.pop_back();
        return c;
    }
    // Growing keeps the channels that exist and what they play.
    Mix_AllocateChannels(sound.channel_count + 1);
    return sound.channel_count++;
}

void give_back_channel(int channel) {
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MIX_MAX_VOLUME);
    sound.free_channels.push_back(channel);
}

// A missing or broken sound leaves the game silent where it would play; the
// one line says which file, once per file (a missing track is asked for
// again whenever the previous one ends).
void report_unloadable(const char* path, const char* why) {
    static std::set<std::string> reported;
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "kit: cannot load the sound %s: %s\n", path, why);
}

Mix_Chunk* load_chunk(const char* path) {
    if (path == nullptr) return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (rw == nullptr) {
        report_unloadable(path, SDL_GetError());
        return nullptr;
    }
    // Recognises WAV, Ogg Vorbis, MP3 ... by content; the ".dat" names say
    // nothing.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr) report_unloadable(path, Mix_GetError());
    return chunk;
}

bool channel_playing(int channel) { return Mix_Playing(channel) != 0; }

bool any_copy_playing(const SdlSound& s) {
    return std::any_of(s.channels.begin(), s.channels.end(), channel_playing);
}

// Waits for the end of a play, pumping events; the wait gives up when the
// window is closing so that the game can shut down.
template <typename Playing>
void wait_while(Playing playing) {
    while (playing()) {
        sdl_sleep_pumping(WAIT_SLICE_MS);
        if (sdl_kit.closing) return;
    }
}

}  // namespace

void sdl_sound_start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "kit: no sound device (%s); the game runs silent\n", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        std::fprintf(stderr, "kit: no sound device (%s); the game runs silent\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(0);
    sound.open = true;
}

void sdl_sound_sweep() {
    if (!sound.open) return;
    auto& shots = sound.one_shots;
    for (std::size_t i = 0; i < shots.size();) {
        if (!channel_playing(shots[i].channel)) {
            give_back_channel(shots[i].channel);
            Mix_FreeChunk(shots[i].chunk);
            shots[i] = shots.back();
            shots.pop_back();
        } else {
            ++i;
        }
    }
}

void sdl_sound_end() {
    handle_base += static_cast<int>(sound.sounds.size());
    if (sound.open) {
        Mix_HaltChannel(-1);
        for (SdlSound& s : sound.sounds) {
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
        }
        for (OneShot& o : sound.one_shots) Mix_FreeChunk(o.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    sound = SoundState{};
}

int kit_load_sound(const char* path, int copies, int /*option*/) {
    if (!sound.open) return -1;
    Mix_Chunk* chunk = load_chunk(path);
    if (chunk == nullptr) return -1;
    SdlSound s;
    s.chunk = chunk;
    const int n = std::clamp(copies, 1, MAX_COPIES);
    for (int i = 0; i < n; ++i) s.channels.push_back(take_channel());
    sound.sounds.push_back(std::move(s));
    return handle_base + static_cast<int>(sound.sounds.size());
}

int kit_set_sound_volume(int volume, int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    const int v = std::clamp(volume, 0, 255);
    // v stands for 10 * log10(v / 255) dB; as an amplitude factor that is
    // 10^(dB / 20) = sqrt(v / 255).
    const double amplitude = std::sqrt(v / 255.0);
    Mix_VolumeChunk(s->chunk, static_cast<int>(std::lround(amplitude * MIX_MAX_VOLUME)));
    return 0;
}

int kit_play_sound(int handle, int mode, int /*from_start*/) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    // Every play starts its copy from the beginning: SDL_mixer has no way to
    // resume a halted chunk, and the game always asks for the start.
    const int channel = s->channels[static_cast<std::size_t>(s->next_copy)];
    s->next_copy = (s->next_copy + 1) % static_cast<int>(s->channels.size());
    if (Mix_PlayChannel(channel, s->chunk, 0) < 0) return -1;
    if (mode == 0) wait_while([channel] { return channel_playing(channel); });
    return 0;
}

int kit_stop_sound(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    for (int c : s->channels) Mix_HaltChannel(c);
    return 0;
}

int kit_sound_playing(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    return any_copy_playing(*s) ? 1 : 0;
}

int kit_play_sound_file(const char* path, int mode) {
    if (!sound.open) return -1;
    sdl_sound_sweep();
    Mix_Chunk* chunk = load_chunk(path);
    if (chunk == nullptr) return -1;
    const int channel = take_channel();
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        give_back_channel(channel);
        Mix_FreeChunk(chunk);
        return -1;
    }
    sound.one_shots.push_back(OneShot{chunk, channel});
    if (mode == 0) wait_while([channel] { return channel_playing(channel); });
    return 0;
}

int kit_delete_sound(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    for (int c : s->channels) give_back_channel(c);
    Mix_FreeChunk(s->chunk);
    *s = SdlSound{};
    return 0;
}

int sdl_sound_copy_playing(int handle, int copy) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr || copy < 0 || copy >= static_cast<int>(s->channels.size())) return -1;
    return channel_playing(s->channels[static_cast<std::size_t>(copy)]) ? 1 : 0;
}

int sdl_sound_mix_volume(int handle) {
    SdlSound* s = sound_of(handle);
    return s == nullptr ? -1 : Mix_VolumeChunk(s->chunk, -1);
}

int sdl_sound_files_held() { return static_cast<int>(sound.one_shots.size()); }
