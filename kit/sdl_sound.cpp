// Sound through SDL_mixer. Every copy of a sound owns a mixer channel of
// its own, so "restart the copy if it still plays" means exactly that copy:
// a shared channel pool could hand the channel of an ended copy to another
// copy, and restarting the first would cut the second off.
//
// Long sounds (music and tunes) are never decoded on the caller's thread: a
// battle track takes a few hundred milliseconds of a core to decode whole,
// which froze the battle at every track change, and held tens of megabytes
// decoded. Loading one only reads its compressed bytes; each playing copy is
// then decoded while it plays, a second or so ahead, by the kit's one
// decoder thread, and the mixer adds what is ready to its output in its
// post-mix hook. SDL_mixer's own streaming music plays one music at a time,
// with one volume, and the movie's sound takes its hook; the kit's contract
// promises more (any number of long sounds and copies at once, a volume per
// handle). What the game itself plays would fit it: over the whole test
// suite and the six long games, 807 plays of long sounds, none overlapped
// another or a copy of itself, and none waited for its end. A track started
// as SDL_mixer music costs the battle frame 1.62 x the engine's main-thread
// time (median of 6 interleaved runs, 1.15 to 2.08; 1.4 to 1.8 ms against
// 0.8 to 1.3 ms, both far under a frame), most of it in Mix_PlayMusic
// setting the decoder up again under the audio lock. Moving to it means
// narrowing the contract to one long sound at a time and the movie's sound
// to a post-mix effect (Mix_RegisterEffect on MIX_CHANNEL_POST sounds beside
// the music). Short
// sounds (the effects) stay decoded in memory as chunks on channels: they
// must sound the instant they are played. A compressed one is decoded by the
// same thread right after its load, so that the effects loaded before the
// title do not hold it up; a play that comes first waits for that decode,
// a few milliseconds at most.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/sdl_internal.h"

#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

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
// An Ogg Vorbis file larger than this streams; at the game's bit rates that
// is three to five seconds of sound, a few milliseconds to decode whole.
constexpr long LONG_SOUND_BYTES = 32 * 1024;
// How far ahead of the mixer a playing copy is decoded: enough to ride out
// the decoder thread being kept off a busy machine's cores for a while.
constexpr int AHEAD_MS = 1500;
// Sound decoded for one copy in one go, before the decoder turns to the
// next copy: a copy just started gets its first samples without waiting for
// the others to fill up.
constexpr int BLOCK_BYTES = 16 * 1024;
// The decoder looks at its copies at least this often while any plays.
constexpr auto DECODER_NAP = std::chrono::milliseconds(40);

// ---- long sounds -------------------------------------------------------------

// The compressed file, read whole at load; shared by the copies.
using FileBytes = std::shared_ptr<const std::vector<Uint8>>;

// Where vorbisfile reads a copy's file from.
struct MemoryFile {
    FileBytes bytes;
    std::size_t at = 0;
};

// One copy of a long sound. The fields under "stream_lock" are shared by the
// game's thread, the decoder and the mixer; the decoder's state is the
// decoder thread's alone (and the last owner's, to free it).
struct Voice {
    // ---- under stream_lock
    // True from kit_play_sound until it is stopped or its last sample has
    // been mixed, also while its first samples are still being decoded.
    bool playing = false;
    // The decoder has put this play's last sample into `pcm`.
    bool decoded_to_end = false;
    // Counts plays and stops: what the decoder made for an older play is
    // thrown away, not heard.
    int play_number = 0;
    int volume = MIX_MAX_VOLUME;
    std::vector<Uint8> pcm;  // the mixer's format, decoded ahead
    std::size_t pcm_read = 0;
    long long mixed_bytes = 0;  // of this play, heard so far

    // ---- the decoder thread's
    FileBytes bytes;
    MemoryFile file;
    OggVorbis_File vorbis{};
    bool vorbis_open = false;
    SDL_AudioStream* convert = nullptr;
    int decoding_play = -1;  // the play the decoder state belongs to
    int link_channels = 0;
    long link_rate = 0;

    Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice() { close_decoder(); }

    void close_decoder() {
        if (vorbis_open) ov_clear(&vorbis);
        vorbis_open = false;
        if (convert != nullptr) SDL_FreeAudioStream(convert);
        convert = nullptr;
        decoding_play = -1;
    }
};

using VoicePtr = std::shared_ptr<Voice>;

// A short compressed sound being decoded whole on the decoder thread, so
// that loading the effects before the title costs the title nothing.
struct PendingChunk {
    FileBytes bytes;
    // Under stream_lock: set once the decoder is through; nullptr then means
    // the file held no sound.
    bool done = false;
    Mix_Chunk* chunk = nullptr;
    // Under stream_lock: the sound was deleted before the decoder was
    // through; the decoder frees what it made, and nobody waits for it.
    bool abandoned = false;
};

using PendingPtr = std::shared_ptr<PendingChunk>;

// The decoder thread and what it shares with the mixer. The mixer's thread
// takes stream_lock inside SDL's audio lock: never call into the mixer while
// holding it.
struct Streams {
    std::mutex lock;
    std::condition_variable wake;  // the decoder's: something to decode, or stop
    std::condition_variable decoded;  // a pending short sound is done
    std::vector<VoicePtr> voices;  // every copy of every loaded long sound
    std::vector<PendingPtr> pending;  // short sounds not yet decoded, oldest first
    bool stop = false;
    // An SDL thread rather than a std::thread: SDL frees what it keeps per
    // thread (the text of its last error) only for threads it started, and
    // a broken file makes SDL set an error on this one.
    SDL_Thread* decoder = nullptr;
    // The mixer's output format.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    int frame_bytes = 0;
    std::size_t ahead_bytes = 0;
};

// Made once and never destroyed. The process can end through exit() while
// the decoder and the mixer's thread still run: Xlib ends it so when the X
// server goes away, from inside the main loop. A global's destructor would
// then free the copies under the mixer's thread (a crash) and wait for ever
// on a condition variable the decoder still waits on (a hang). kit_end
// stops both threads first; only an exit without it meets this.
Streams& streams = *new Streams;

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

size_t read_memory(void* out, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const std::size_t left = f->bytes->size() - f->at;
    const std::size_t n = size == 0 ? 0 : std::min(count, left / size);
    std::memcpy(out, f->bytes->data() + f->at, n * size);
    f->at += n * size;
    return n;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(f->bytes->size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(f->at);
    if (whence == SEEK_END) to += size;
    if (to < 0 || to > size) return -1;
    f->at = static_cast<std::size_t>(to);
    return 0;
}

long tell_memory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// A converter from a link of the file to the mixer's format.
bool open_converter(Voice& v) {
    const vorbis_info* info = ov_info(&v.vorbis, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate < 1000 || info->rate > 384000) {
        return false;
    }
    if (v.convert != nullptr) SDL_FreeAudioStream(v.convert);
    v.link_channels = info->channels;
    v.link_rate = info->rate;
    v.convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
                                   streams.format, static_cast<Uint8>(streams.channels), streams.frequency);
    return v.convert != nullptr;
}

// Decoder thread: opens the copy's file from its start for play `play`.
bool open_decoder(Voice& v, int play) {
    v.close_decoder();
    v.decoding_play = play;
    v.file = MemoryFile{v.bytes, 0};
    const ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    if (ov_open_callbacks(&v.file, &v.vorbis, nullptr, 0, callbacks) != 0) return false;
    v.vorbis_open = true;
    return open_converter(v);
}

// Decoder thread: the next piece of the copy's sound in the mixer's format
// into `out` (emptied first). Sets `ended` once the file has nothing more,
// also for a file that breaks off or cannot be decoded: such a copy plays
// what came before and ends.
void decode_block(Voice& v, std::vector<Uint8>& out, bool& ended) {
    out.clear();
    ended = false;
    if (!v.vorbis_open || v.convert == nullptr) {
        ended = true;
        return;
    }
    char raw[4096];
    int holes = 0;
    while (SDL_AudioStreamAvailable(v.convert) < BLOCK_BYTES) {
        int link = 0;
        const long got = ov_read(&v.vorbis, raw, sizeof raw, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &link);
        if (got == OV_HOLE && ++holes < 64) continue;  // a damaged page: go on after it
        if (got <= 0) {
            SDL_AudioStreamFlush(v.convert);
            ended = true;
            break;
        }
        const vorbis_info* info = ov_info(&v.vorbis, link);
        if (info != nullptr && (info->channels != v.link_channels || info->rate != v.link_rate)) {
            // A chained file whose next link has another shape: what the old
            // converter holds goes out first.
            SDL_AudioStreamFlush(v.convert);
            const int rest = SDL_AudioStreamAvailable(v.convert);
            const std::size_t had = out.size();
            out.resize(had + static_cast<std::size_t>(std::max(rest, 0)));
            const int taken = SDL_AudioStreamGet(v.convert, out.data() + had, rest);
            out.resize(had + static_cast<std::size_t>(std::max(taken, 0)));
            if (!open_converter(v)) {
                ended = true;
                return;
            }
        }
        if (SDL_AudioStreamPut(v.convert, raw, static_cast<int>(got)) != 0) {
            ended = true;
            break;
        }
    }
    const int ready = SDL_AudioStreamAvailable(v.convert);
    const std::size_t had = out.size();
    out.resize(had + static_cast<std::size_t>(std::max(ready, 0)));
    const int taken = SDL_AudioStreamGet(v.convert, out.data() + had, ready);
    out.resize(had + static_cast<std::size_t>(std::max(taken, 0)));
}

// Copies whose decoder has work: playing, not decoded to the end and short of
// sound ahead; or no longer playing with a decoder still open (its memory
// goes back). Called with streams.lock held.
bool wants_decoder(const Voice& v) {
    if (v.playing) return !v.decoded_to_end && v.pcm.size() - v.pcm_read < streams.ahead_bytes;
    return v.vorbis_open || v.convert != nullptr;
}

int SDLCALL run_decoder(void* /*unused*/) {
    std::vector<VoicePtr> work;
    std::vector<Uint8> block;
    std::unique_lock<std::mutex> hold(streams.lock);
    for (;;) {
        if (streams.stop) return 0;
        if (!streams.pending.empty()) {
            const PendingPtr p = streams.pending.front();
            streams.pending.erase(streams.pending.begin());
            if (p->abandoned) continue;
            hold.unlock();
            // SDL_mixer decodes a sound of any format it knows into its own
            // format; it touches none of the mixer's playing state.
            // Bounded by the effects' cap: kit_end, which waits for this
            // thread, waits at most for one short decode.
            Mix_Chunk* chunk = decode_chunk(p->bytes);
            hold.lock();
            Mix_Chunk* unwanted = nullptr;
            if (p->abandoned) std::swap(unwanted, chunk);
            p->chunk = chunk;
            p->done = true;
            streams.decoded.notify_all();
            if (unwanted != nullptr) {
                // Freed with the lock let go: the mixer's thread takes it
                // inside SDL's audio lock, which freeing a chunk takes.
                hold.unlock();
                Mix_FreeChunk(unwanted);
                hold.lock();
            }
            continue;
        }
        work.clear();
        bool any_playing = false;
        for (const VoicePtr& v : streams.voices) {
            any_playing = any_playing || v->playing;
            if (wants_decoder(*v)) work.push_back(v);
        }
        if (work.empty()) {
            if (any_playing) {
                streams.wake.wait_for(hold, DECODER_NAP);
            } else {
                streams.wake.wait(hold);
            }
            continue;
        }
        for (const VoicePtr& v : work) {
            if (streams.stop) return 0;
            if (!v->playing) {
                hold.unlock();
                v->close_decoder();
                hold.lock();
                continue;
            }
            const int play = v->play_number;
            hold.unlock();
            bool opened = true;
            if (v->decoding_play != play) opened = open_decoder(*v, play);
            bool ended = true;
            if (opened) {
                decode_block(*v, block, ended);
            } else {
                block.clear();
            }
            hold.lock();
            // A stop, a new play or a delete while decoding: this is not
            // wanted any more.
            if (v->play_number != play || !v->playing) continue;
            if (v->pcm_read > 0 && v->pcm_read >= v->pcm.size() / 2) {
                v->pcm.erase(v->pcm.begin(), v->pcm.begin() + static_cast<std::ptrdiff_t>(v->pcm_read));
                v->pcm_read = 0;
            }
            v->pcm.insert(v->pcm.end(), block.begin(), block.end());
            v->decoded_to_end = ended;
        }
        // Drops this thread's share of deleted copies with the lock free.
        hold.unlock();
        work.clear();
        hold.lock();
    }
}

// The mixer's post-mix hook, on the mixer's thread: adds every playing copy's
// decoded sound to what the channels and the music have mixed. A copy whose
// decoder has fallen behind leaves a gap, never noise, and goes on playing.
void SDLCALL mix_streams(void* /*unused*/, Uint8* out, int bytes) {
    std::lock_guard<std::mutex> hold(streams.lock);
    for (const VoicePtr& v : streams.voices) {
        Voice& voice = *v;
        if (!voice.playing) continue;
        const std::size_t ready = voice.pcm.size() - voice.pcm_read;
        const std::size_t n = std::min(ready, static_cast<std::size_t>(bytes));
        if (n > 0) {
            SDL_MixAudioFormat(out, voice.pcm.data() + voice.pcm_read, streams.format, static_cast<Uint32>(n),
                               voice.volume);
            voice.pcm_read += n;
            voice.mixed_bytes += static_cast<long long>(n);
        }
        if (voice.decoded_to_end && voice.pcm_read == voice.pcm.size()) {
            voice.playing = false;
            voice.pcm.clear();
            voice.pcm.shrink_to_fit();
            voice.pcm_read = 0;
        }
    }
}

// Forgets what a copy was playing. Called with streams.lock held.
void silence(Voice& v) {
    v.playing = false;
    v.decoded_to_end = false;
    ++v.play_number;
    v.pcm.clear();
    v.pcm.shrink_to_fit();
    v.pcm_read = 0;
    v.mixed_bytes = 0;
}

// Whether the file is an Ogg Vorbis stream long enough to stream: its first
// page begins with the Vorbis identification header.
bool streams_well(const std::vector<Uint8>& bytes) {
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
    std::vector<VoicePtr> voices;  // a long sound's copies
    int mix_volume = MIX_MAX_VOLUME;
    int next_copy = 0;

    bool live() const { return !channels.empty() || !voices.empty(); }
    bool is_short() const { return !channels.empty(); }
    int copies() const { return static_cast<int>(is_short() ? channels.size() : voices.size()); }
};

// A sound played once with kit_play_sound_file, freed after it ends. A WAV
// is decoded at once and plays on a channel; a compressed sound is decoded
// on the decoder thread (pending) and starts once it is ready; a long Ogg
// Vorbis one streams as a sound of its own (handle). Neither of the last two
// is ever decoded on the game's thread, where a long one would keep the
// window deaf for seconds.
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
                std::unique_lock<std::mutex> hold(streams.lock);
                streams.decoded.wait_for(hold, std::chrono::milliseconds(WAIT_SLICE_MS),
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

bool voice_playing(const VoicePtr& v) {
    std::lock_guard<std::mutex> hold(streams.lock);
    return v->playing;
}

bool copy_playing(const SdlSound& s, int copy) {
    const auto c = static_cast<std::size_t>(copy);
    return s.is_short() ? channel_playing(s.channels[c]) : voice_playing(s.voices[c]);
}

bool any_copy_playing(const SdlSound& s) {
    for (int c = 0; c < s.copies(); ++c) {
        if (copy_playing(s, c)) return true;
    }
    return false;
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
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    streams.frequency = frequency;
    streams.format = format;
    streams.channels = channels;
    streams.frame_bytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    streams.ahead_bytes = static_cast<std::size_t>(frequency) * static_cast<std::size_t>(streams.frame_bytes) *
                          AHEAD_MS / 1000;
    streams.stop = false;
    streams.decoder = SDL_CreateThread(run_decoder, "zv sound", nullptr);
    if (streams.decoder == nullptr) return false;
    Mix_SetPostMix(mix_streams, nullptr);
    return true;
}

void end_decoder() {
    // The hook goes first: afterwards the mixer's thread no longer looks at
    // the copies.
    Mix_SetPostMix(nullptr, nullptr);
    {
        std::lock_guard<std::mutex> hold(streams.lock);
        streams.stop = true;
    }
    streams.wake.notify_all();
    SDL_WaitThread(streams.decoder, nullptr);
    streams.decoder = nullptr;
    streams.voices.clear();
    streams.pending.clear();
}

// A sound that does not stream is decoded whole, and a long one would take
// the decoder and the memory for nothing a game would play: said and refused.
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
        std::lock_guard<std::mutex> hold(streams.lock);
        streams.pending.push_back(p);
    }
    streams.wake.notify_all();
    return p;
}

int load_long_sound(const FileBytes& bytes, int copies) {
    SdlSound s;
    for (int i = 0; i < copies; ++i) {
        auto v = std::make_shared<Voice>();
        v->bytes = bytes;
        s.voices.push_back(std::move(v));
    }
    {
        std::lock_guard<std::mutex> hold(streams.lock);
        streams.voices.insert(streams.voices.end(), s.voices.begin(), s.voices.end());
    }
    sound.sounds.push_back(std::move(s));
    return handle_base + static_cast<int>(sound.sounds.size());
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
        // Without the decoder no long sound could play and a short one
        // would wait for it for ever.
        std::fprintf(stderr, "kit: cannot start the sound decoder (%s); the game runs silent\n", SDL_GetError());
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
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
            std::unique_lock<std::mutex> hold(streams.lock);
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
        for (SdlSound& s : sound.sounds) {
            if (s.chunk != nullptr) Mix_FreeChunk(s.chunk);
            if (s.pending && s.pending->chunk != nullptr) Mix_FreeChunk(s.pending->chunk);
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
    const int n = std::clamp(copies, 1, MAX_COPIES);
    const FileBytes bytes = read_file(path);
    if (!bytes) return -1;
    if (streams_well(*bytes)) return load_long_sound(bytes, n);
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
    } else {
        std::lock_guard<std::mutex> hold(streams.lock);
        for (const VoicePtr& voice : s->voices) voice->volume = s->mix_volume;
    }
    return 0;
}

int kit_play_sound(int handle, int mode, int /*from_start*/) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    // Every play starts its copy from the beginning: SDL_mixer has no way to
    // resume a halted chunk, and the game always asks for the start.
    const int copy = s->next_copy;
    s->next_copy = (s->next_copy + 1) % s->copies();
    if (s->is_short()) {
        Mix_Chunk* chunk = settled_chunk(*s);
        if (chunk == nullptr) return -1;  // no sound in the file
        const int channel = s->channels[static_cast<std::size_t>(copy)];
        if (Mix_PlayChannel(channel, chunk, 0) < 0) return -1;
        if (mode == 0) wait_while([channel] { return channel_playing(channel); });
        return 0;
    }
    VoicePtr voice = s->voices[static_cast<std::size_t>(copy)];
    {
        std::lock_guard<std::mutex> hold(streams.lock);
        silence(*voice);
        voice->playing = true;
    }
    streams.wake.notify_all();
    if (mode == 0) wait_while([&voice] { return voice_playing(voice); });
    return 0;
}

int kit_stop_sound(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    for (int c : s->channels) Mix_HaltChannel(c);
    if (!s->voices.empty()) {
        std::lock_guard<std::mutex> hold(streams.lock);
        for (const VoicePtr& v : s->voices) silence(*v);
    }
    // The decoder gives back the stopped copies' decoders.
    streams.wake.notify_all();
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
    const FileBytes bytes = read_file(path);
    if (!bytes) return -1;
    OneShot shot;
    shot.path = path;
    if (streams_well(*bytes)) {
        shot.handle = load_long_sound(bytes, 1);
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
        std::lock_guard<std::mutex> hold(streams.lock);
        if (s->pending->done) {
            s->chunk = s->pending->chunk;
            s->pending->chunk = nullptr;
        } else {
            s->pending->abandoned = true;
        }
    }
    if (s->chunk != nullptr) Mix_FreeChunk(s->chunk);
    if (!s->voices.empty()) {
        std::lock_guard<std::mutex> hold(streams.lock);
        for (const VoicePtr& v : s->voices) {
            silence(*v);
            streams.voices.erase(std::find(streams.voices.begin(), streams.voices.end(), v));
        }
    }
    // The copies are freed here, or by the decoder if it is decoding one of
    // them just now; either way never on the mixer's thread.
    *s = SdlSound{};
    return 0;
}

int sdl_sound_copy_playing(int handle, int copy) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr || copy < 0 || copy >= s->copies()) return -1;
    return copy_playing(*s, copy) ? 1 : 0;
}

int sdl_sound_copy_heard_ms(int handle, int copy) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr || copy < 0 || copy >= s->copies() || s->voices.empty()) return -1;
    std::lock_guard<std::mutex> hold(streams.lock);
    const long long frames = s->voices[static_cast<std::size_t>(copy)]->mixed_bytes / streams.frame_bytes;
    return static_cast<int>(frames * 1000 / streams.frequency);
}

int sdl_sound_mix_volume(int handle) {
    SdlSound* s = sound_of(handle);
    if (s == nullptr) return -1;
    // What the mixer will apply: a short sound's own chunk once it is ready.
    if (s->is_short() && settled_chunk(*s) != nullptr) return Mix_VolumeChunk(s->chunk, -1);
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
