// Sound through SDL_mixer.
//
// Short sounds (the effects) are decoded whole into chunks and each copy of
// one owns a mixer channel of its own, so "restart the copy if it still
// plays" means exactly that copy: a shared channel pool could hand the
// channel of an ended copy to another copy, and restarting the first would
// cut the second off. They must sound the instant they are played. A
// compressed one is decoded on the kit's decoder thread right after its
// load: done on the game's thread, the seven effects loaded before the title
// took about 10 ms of the frame that loads them. A play that comes first
// waits for that decode, a few milliseconds at most.
//
// Long sounds (the title tune, the battle tracks, the ending tunes) are
// SDL_mixer's music, each handle a Mix_Music of its own, decoded a buffer at
// a time in the mixer's callback as it plays and never whole: a battle track
// takes a few hundred milliseconds of a core to decode whole, which froze
// the battle at every track change, and held tens of megabytes decoded. The
// mixer plays one music at a time with one volume, so long sounds play one
// at a time (kit.h); what the game plays fits: over the whole test suite and
// the six long games, 807 plays of long sounds, none overlapped another or a
// copy of itself, and none waited for its end. The movie's sound, which used
// to take the music hook, is a post-mix effect beside the music
// (sdl_movie.cpp).
//
// Measured against the kit's own streaming engine that this replaced (its
// decoder thread kept 1.5 s decoded ahead of each playing copy):
// - the tunes the game keeps loaded (title, both endings, a track) hold
//   0.43 MB beside their files, a Vorbis decoder each, against 0.03 MB; a
//   playing track adds 0.13 MB against 0.78 MB;
// - decoding in the mixer's callback takes 0.25 % of a core while a track
//   plays, about 0.1 ms of each 46 ms buffer; the engine took the same
//   0.25 % on its own thread;
// - damaged files: Vorbis headers followed by zeros are refused at load; a
//   file garbled after its headers loads and its play fails (-1) at once; a
//   file cut inside a page plays up to the cut and ends;
// - recorded through SDL's disk driver, every tune, effect and the whistle
//   sound at the level and with the shape they had, a track's first samples
//   coming one mixer buffer (46 ms) sooner; the title (tune and movie) came
//   out identical to the byte.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/sdl_internal.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int MAX_COPIES = 16;
constexpr int WAIT_SLICE_MS = 5;
// An Ogg Vorbis file larger than this is music; at the game's bit rates that
// is three to five seconds of sound, a few milliseconds to decode whole.
constexpr long LONG_SOUND_BYTES = 32 * 1024;

// The file's bytes, read whole at load. A long sound's music reads from them
// while it plays.
using FileBytes = std::shared_ptr<const std::vector<Uint8>>;

// A short compressed sound being decoded whole on the decoder thread, so
// that loading the effects before the title costs the title nothing.
struct PendingChunk {
    FileBytes bytes;
    // Under decoder.lock: set once the decoder is through; nullptr then means
    // the file held no sound.
    bool done = false;
    Mix_Chunk* chunk = nullptr;
    // Under decoder.lock: the sound was deleted before the decoder was
    // through; the decoder frees what it made, and nobody waits for it.
    bool abandoned = false;
};

using PendingPtr = std::shared_ptr<PendingChunk>;

// The decoder thread of the short compressed sounds.
struct Decoder {
    std::mutex lock;
    std::condition_variable wake;     // the decoder's: something to decode, or stop
    std::condition_variable decoded;  // a pending short sound is done
    std::vector<PendingPtr> pending;  // short sounds not yet decoded, oldest first
    bool stop = false;
    // An SDL thread rather than a std::thread: SDL frees what it keeps per
    // thread (the text of its last error) only for threads it started, and
    // a broken file makes SDL set an error on this one.
    SDL_Thread* thread = nullptr;
};

// Made once and never destroyed. The process can end through exit() while
// the decoder still runs: Xlib ends it so when the X server goes away, from
// inside the main loop. A global's destructor would then wait for ever on a
// condition variable the decoder still waits on. kit_end stops the thread
// first; only an exit without it meets this.
Decoder& decoder = *new Decoder;

// Taken around every decode into a chunk, on either thread: SDL_mixer does
// not say that two may run at once.
std::mutex chunk_load_lock;

// Recognises WAV, Ogg Vorbis, MP3 ... by content (the ".dat" names say
// nothing); the chunk keeps its own copy of the samples.
Mix_Chunk* decode_chunk(const FileBytes& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (rw == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(chunk_load_lock);
    return Mix_LoadWAV_RW(rw, 1);
}

int SDLCALL run_decoder(void* /*unused*/) {
    std::unique_lock<std::mutex> hold(decoder.lock);
    for (;;) {
        if (decoder.stop) return 0;
        if (decoder.pending.empty()) {
            decoder.wake.wait(hold);
            continue;
        }
        const PendingPtr p = decoder.pending.front();
        decoder.pending.erase(decoder.pending.begin());
        if (p->abandoned) continue;
        hold.unlock();
        // SDL_mixer decodes a sound of any format it knows into its own
        // format; it touches none of the mixer's playing state. Bounded by
        // the effects' cap: kit_end, which waits for this thread, waits at
        // most for one short decode.
        Mix_Chunk* chunk = decode_chunk(p->bytes);
        hold.lock();
        Mix_Chunk* unwanted = nullptr;
        if (p->abandoned) std::swap(unwanted, chunk);
        p->chunk = chunk;
        p->done = true;
        decoder.decoded.notify_all();
        if (unwanted != nullptr) {
            // Freed with the lock let go: freeing a chunk takes SDL's audio
            // lock.
            hold.unlock();
            Mix_FreeChunk(unwanted);
            hold.lock();
        }
    }
}

// Whether the file is an Ogg Vorbis stream long enough to be music: its
// first page begins with the Vorbis identification header.
bool is_music(const std::vector<Uint8>& bytes) {
    static const char OGG[] = "OggS";
    static const char VORBIS[] = "\x01vorbis";
    return static_cast<long>(bytes.size()) > LONG_SOUND_BYTES && std::memcmp(bytes.data(), OGG, 4) == 0 &&
           std::memcmp(bytes.data() + 28, VORBIS, 7) == 0;
}

// Compressed formats (Ogg, MP3) take a while to decode even when short;
// a WAV is its samples already, and anything else is no sound at all.
bool slow_to_decode(const std::vector<Uint8>& b) {
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return true;
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) return true;
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;  // an MPEG frame
}

// ---- every sound ---------------------------------------------------------------

struct SdlSound {
    // A short sound, decoded whole: nullptr while the decoder still works on
    // it (`pending`), and for good when its file held no sound (the handle
    // then plays nothing).
    Mix_Chunk* chunk = nullptr;
    PendingPtr pending;
    std::vector<int> channels;  // a short sound's copies, one channel each
    // A long sound: the mixer's music, reading from `bytes` as it plays.
    Mix_Music* music = nullptr;
    FileBytes bytes;
    int mix_volume = MIX_MAX_VOLUME;
    int next_copy = 0;

    bool live() const { return !channels.empty() || music != nullptr; }
    bool is_short() const { return !channels.empty(); }
    int copies() const { return is_short() ? static_cast<int>(channels.size()) : 1; }
};

// A sound played once with kit_play_sound_file, freed after it ends. A WAV
// is decoded at once and plays on a channel; a compressed sound is decoded
// on the decoder thread (pending) and starts once it is ready; a long Ogg
// Vorbis one plays as music, a long sound of its own (handle). Neither of
// the last two is ever decoded whole on the game's thread, where a long one
// would keep the window deaf for seconds.
struct OneShot {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    PendingPtr pending;
    int handle = 0;
    std::string path;  // for the report of a pending one that holds no sound
};

struct SoundState {
    bool open = false;  // false: no device, the game runs silent
    std::vector<SdlSound> sounds;  // handle h at index h - 1 - handle_base
    std::vector<OneShot> one_shots;
    std::vector<int> free_channels;
    int channel_count = 0;
    // The long sound the mixer's music last started, until it is stopped or
    // deleted; 0 for none. It plays while the mixer's music plays.
    int music_owner = 0;
};

SoundState sound;
int handle_base = 0;  // handles are never given out twice in a run

SdlSound* sound_of(int handle) {
    const long long index = static_cast<long long>(handle) - 1 - handle_base;
    if (index < 0 || index >= static_cast<long long>(sound.sounds.size())) return nullptr;
    SdlSound& s = sound.sounds[static_cast<std::size_t>(index)];
    return s.live() ? &s : nullptr;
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

// The whole file, or nothing when it is empty, refused or cannot be read:
// then said on standard error (once per file).
FileBytes read_file(const char* path) {
    if (path == nullptr) return nullptr;
    auto bytes = std::make_shared<std::vector<Uint8>>();
    char refused[KIT_REFUSAL_BYTES];
    if (!kit_read_regular(path, KIT_SOUND_MAX_BYTES, *bytes, refused, sizeof refused)) {
        report_unloadable(path, refused);
        return nullptr;
    }
    if (bytes->empty()) {
        report_unloadable(path, "the file is empty");
        return nullptr;
    }
    return bytes;
}

Mix_Chunk* load_chunk(const char* path) {
    const FileBytes bytes = read_file(path);
    if (!bytes) return nullptr;
    Mix_Chunk* chunk = decode_chunk(bytes);
    if (chunk == nullptr) report_unloadable(path, Mix_GetError());
    return chunk;
}

bool channel_playing(int channel) { return Mix_Playing(channel) != 0; }

// A short sound's chunk, once the decoder has it: waits for the decoder if
// the sound is asked for before it is ready (a few milliseconds of an
// effect's decoding), then applies the volume set meanwhile. The wait goes
// in slices with the window answering, and gives up (nullptr: nothing plays)
// once the window is closing, however long a damaged file keeps the decoder.
Mix_Chunk* settled_chunk(SdlSound& s) {
    if (s.pending) {
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(decoder.lock);
                decoder.decoded.wait_for(hold, std::chrono::milliseconds(WAIT_SLICE_MS),
                                         [&s] { return s.pending->done; });
                if (s.pending->done) {
                    s.chunk = s.pending->chunk;
                    s.pending->chunk = nullptr;
                    break;
                }
            }
            if (sdl_kit.closing) return nullptr;
            sdl_pump_events();
        }
        s.pending.reset();
        if (s.chunk != nullptr) Mix_VolumeChunk(s.chunk, s.mix_volume);
    }
    return s.chunk;
}

bool music_playing(int handle) { return sound.music_owner == handle && Mix_PlayingMusic() != 0; }

bool copy_playing(const SdlSound& s, int handle, int copy) {
    return s.is_short() ? channel_playing(s.channels[static_cast<std::size_t>(copy)]) : music_playing(handle);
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

// False when the decoder thread cannot start.
bool start_decoder() {
    decoder.stop = false;
    decoder.thread = SDL_CreateThread(run_decoder, "zv sound", nullptr);
    return decoder.thread != nullptr;
}

void end_decoder() {
    {
        std::lock_guard<std::mutex> hold(decoder.lock);
        decoder.stop = true;
    }
    decoder.wake.notify_all();
    SDL_WaitThread(decoder.thread, nullptr);
    decoder.thread = nullptr;
    decoder.pending.clear();
}

// A sound that is not music is decoded whole, and a long one would take the
// decoder and the memory for nothing a game would play: said and refused.
bool fits_an_effect(const char* path, const std::vector<Uint8>& bytes) {
    if (static_cast<long long>(bytes.size()) <= KIT_EFFECT_MAX_BYTES) return true;
    char why[KIT_REFUSAL_BYTES];
    std::snprintf(why, sizeof why, "is larger than %lld bytes, and is not an Ogg Vorbis sound that streams",
                  KIT_EFFECT_MAX_BYTES);
    report_unloadable(path, why);
    return false;
}

// Hands a short compressed sound to the decoder thread.
PendingPtr decode_later(const FileBytes& bytes) {
    auto p = std::make_shared<PendingChunk>();
    p->bytes = bytes;
    {
        std::lock_guard<std::mutex> hold(decoder.lock);
        decoder.pending.push_back(p);
    }
    decoder.wake.notify_all();
    return p;
}

// SDL_mixer reads the music's headers here and the sound only as it plays;
// the bytes stay with the handle for as long as the music reads them.
int load_long_sound(const char* path, const FileBytes& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Music* music = rw == nullptr ? nullptr : Mix_LoadMUS_RW(rw, 1);
    if (music == nullptr) {
        report_unloadable(path, Mix_GetError());
        return -1;
    }
    SdlSound s;
    s.music = music;
    s.bytes = bytes;
    sound.sounds.push_back(std::move(s));
    return handle_base + static_cast<int>(sound.sounds.size());
}

void stop_music_of(int handle) {
    if (sound.music_owner != handle) return;
    Mix_HaltMusic();
    sound.music_owner = 0;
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
    if (!start_decoder()) {
        // Without the decoder a short compressed sound would wait for it for
        // ever.
        std::fprintf(stderr, "kit: cannot start the sound decoder (%s); the game runs silent\n", SDL_GetError());
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (!sdl_movie_sound_attach()) {
        std::fprintf(stderr, "kit: movies play silent (%s)\n", Mix_GetError());
    }
    sound.open = true;
}

void sdl_sound_sweep() {
    if (!sound.open) return;
    auto& shots = sound.one_shots;
    for (std::size_t i = 0; i < shots.size();) {
        OneShot& o = shots[i];
        bool ended = false;
        if (o.handle != 0) {
            ended = kit_sound_playing(o.handle) != 1;
            if (ended) kit_delete_sound(o.handle);
        } else if (o.pending) {
            std::unique_lock<std::mutex> hold(decoder.lock);
            if (o.pending->done) {
                o.chunk = o.pending->chunk;
                o.pending->chunk = nullptr;
                o.pending.reset();
                hold.unlock();
                if (o.chunk == nullptr) report_unloadable(o.path.c_str(), "no sound SDL_mixer can play");
                o.channel = o.chunk == nullptr ? -1 : take_channel();
                ended = o.chunk == nullptr || Mix_PlayChannel(o.channel, o.chunk, 0) < 0;
                if (ended && o.channel >= 0) give_back_channel(o.channel);
            }
        } else if (!channel_playing(o.channel)) {
            give_back_channel(o.channel);
            ended = true;
        }
        if (ended) {
            if (o.chunk != nullptr) Mix_FreeChunk(o.chunk);
            if (i + 1 != shots.size()) shots[i] = std::move(shots.back());
            shots.pop_back();
        } else {
            ++i;
        }
    }
}

void sdl_sound_end() {
    handle_base += static_cast<int>(sound.sounds.size());
    if (sound.open) {
        end_decoder();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (SdlSound& s : sound.sounds) {
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
            if (s.pending && s.pending->chunk != nullptr) Mix_FreeChunk(s.pending->chunk);
            if (s.music != nullptr) Mix_FreeMusic(s.music);
        }
        for (OneShot& o : sound.one_shots) {
            if (o.chunk != nullptr) Mix_FreeChunk(o.chunk);
            if (o.pending && o.pending->chunk != nullptr) Mix_FreeChunk(o.pending->chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    sound = SoundState{};
}

int kit_load_sound(const char* path, int copies, int /*option*/) {
    if (!sound.open) return -1;
    const FileBytes bytes = read_file(path);
    if (!bytes) return -1;
    if (is_music(*bytes)) return load_long_sound(path, bytes);
    if (!fits_an_effect(path, *bytes)) return -1;
    SdlSound s;
    if (slow_to_decode(*bytes)) {
        s.pending = decode_later(bytes);
    } else {
        s.chunk = decode_chunk(bytes);
        if (s.chunk == nullptr) {
            report_unloadable(path, Mix_GetError());
            return -1;
        }
    }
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
    s->mix_volume = static_cast<int>(std::lround(amplitude * MIX_MAX_VOLUME));
    if (s->is_short()) {
        // A chunk still being decoded gets it when it is settled.
        if (s->chunk != nullptr) Mix_VolumeChunk(s->chunk, s->mix_volume);
    } else if (sound.music_owner == handle) {
        // The music's one volume is this sound's while it is the music.
        Mix_VolumeMusic(s->mix_volume);
    }
    return 0;
}

int kit_play_sound(int handle, int mode, int /*from_start*/) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    // Every play starts from the beginning: SDL_mixer has no way to resume a
    // halted chunk, and the game always asks for the start.
    if (!s->is_short()) {
        // Halts whatever music plays, this sound's own play too.
        Mix_VolumeMusic(s->mix_volume);
        if (Mix_PlayMusic(s->music, 0) != 0) {
            sound.music_owner = 0;
            return -1;
        }
        sound.music_owner = handle;
        if (mode == 0) wait_while([handle] { return music_playing(handle); });
        return 0;
    }
    const int copy = s->next_copy;
    s->next_copy = (s->next_copy + 1) % s->copies();
    Mix_Chunk* chunk = settled_chunk(*s);
    if (chunk == nullptr) return -1;  // no sound in the file
    const int channel = s->channels[static_cast<std::size_t>(copy)];
    if (Mix_PlayChannel(channel, chunk, 0) < 0) return -1;
    if (mode == 0) wait_while([channel] { return channel_playing(channel); });
    return 0;
}

int kit_stop_sound(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    for (int c : s->channels) Mix_HaltChannel(c);
    stop_music_of(handle);
    return 0;
}

int kit_sound_playing(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    for (int c = 0; c < s->copies(); ++c) {
        if (copy_playing(*s, handle, c)) return 1;
    }
    return 0;
}

int kit_play_sound_file(const char* path, int mode) {
    if (!sound.open) return -1;
    sdl_sound_sweep();
    const FileBytes bytes = read_file(path);
    if (!bytes) return -1;
    OneShot shot;
    shot.path = path;
    if (is_music(*bytes)) {
        shot.handle = load_long_sound(path, bytes);
        if (shot.handle == -1) return -1;
        sound.one_shots.push_back(shot);
        return kit_play_sound(shot.handle, mode, 1);
    }
    if (!fits_an_effect(path, *bytes)) return -1;
    if (slow_to_decode(*bytes) && mode != 0 && static_cast<long>(bytes->size()) > LONG_SOUND_BYTES) {
        shot.pending = decode_later(bytes);
        sound.one_shots.push_back(std::move(shot));
        return 0;
    }
    // A WAV is its samples already and a short compressed sound decodes in a
    // few milliseconds; a caller that waits for the end anyway may as well
    // wait for the decoding.
    Mix_Chunk* chunk = decode_chunk(bytes);
    if (chunk == nullptr) {
        report_unloadable(path, Mix_GetError());
        return -1;
    }
    const int channel = take_channel();
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        give_back_channel(channel);
        Mix_FreeChunk(chunk);
        return -1;
    }
    shot.chunk = chunk;
    shot.channel = channel;
    sound.one_shots.push_back(std::move(shot));
    if (mode == 0) wait_while([channel] { return channel_playing(channel); });
    return 0;
}

int kit_delete_sound(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    for (int c : s->channels) give_back_channel(c);
    if (s->pending) {
        // Not waited for: the decoder frees it if it is still at work.
        std::lock_guard<std::mutex> hold(decoder.lock);
        if (s->pending->done) {
            s->chunk = s->pending->chunk;
            s->pending->chunk = nullptr;
        } else {
            s->pending->abandoned = true;
        }
    }
    if (s->chunk != nullptr) Mix_FreeChunk(s->chunk);
    stop_music_of(handle);
    // Under the mixer's lock: the mixer's thread lets go of it first.
    if (s->music != nullptr) Mix_FreeMusic(s->music);
    *s = SdlSound{};
    return 0;
}

int sdl_sound_copy_playing(int handle, int copy) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr || copy < 0 || copy >= s->copies()) return -1;
    return copy_playing(*s, handle, copy) ? 1 : 0;
}

int sdl_sound_copy_heard_ms(int handle, int copy) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr || copy != 0 || s->music == nullptr) return -1;
    if (sound.music_owner != handle) return 0;
    // Where the music's decoder stands: what the mixer has been given of it,
    // a buffer or so ahead of the ear.
    const double seconds = Mix_GetMusicPosition(s->music);
    return seconds < 0 ? 0 : static_cast<int>(seconds * 1000);
}

int sdl_sound_mix_volume(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    // What the mixer will apply: a short sound's own chunk once it is ready,
    // the music's while this sound is the music.
    if (s->is_short() && settled_chunk(*s) != nullptr) return Mix_VolumeChunk(s->chunk, -1);
    if (!s->is_short() && sound.music_owner == handle) return Mix_VolumeMusic(-1);
    return s->mix_volume;
}

long long sdl_sound_decode_whole(const char* path) {
    if (!sound.open) return -1;
    Mix_Chunk* chunk = load_chunk(path);
    if (chunk == nullptr) return -1;
    const long long bytes = chunk->alen;
    Mix_FreeChunk(chunk);
    return bytes;
}

int sdl_sound_files_held() { return static_cast<int>(sound.one_shots.size()); }
