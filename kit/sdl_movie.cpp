// The movie: an Ogg Theora file opened as an image whose picture is the
// current frame.
//
// A worker thread per movie reads the file and decodes ahead into a short
// queue of pictures, so decoding never holds up a frame loop. Drawing the
// handle (on the main thread, the only one that may render) takes the
// picture that is due by the movie's own clock and uploads it. That clock is
// a steady clock started by kit_play_movie: a frame loop that falls behind
// sees frames skipped, never a slower movie, and a picture whose time has
// passed before it was ever needed is decoded (later frames are built on it)
// but not copied out.
//
// A 4:2:0 movie goes to the screen as it is coded, the chroma planes at half
// size (SDL converts them). A movie coded with more chroma than that (4:2:2,
// 4:4:4) is converted to RGB here, on the worker, so that its coloured
// edges keep every sample the file has: the title's movie is 4:4:4 because
// its panel's text is one pixel thin in pure blue and red.
//
// The movie's Vorbis sound is added to the mixer's output by a post-mix
// effect, after the channels and the music, so that it sounds beside the
// title tune (the mixer's music). One movie at a time sounds there (the
// latest started), any other plays silent.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/sdl_internal.h"
#include "kit/sdl_test_hooks.h"

#include <SDL_mixer.h>
#include <unistd.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Pictures decoded ahead of the clock. Enough to ride out a slow frame of
// the worker; each is a whole picture (1.2 MB at 1024 x 768).
constexpr int QUEUE_FRAMES = 4;
constexpr long READ_CHUNK = 64 * 1024;
// Limits that keep a damaged header from asking for absurd buffers.
constexpr std::uint32_t MAX_FRAME_SIDE = 4096;
constexpr int MAX_SOUND_CHANNELS = 8;
// The longest the worker sleeps between looks at the clock while its queue
// is full: it must notice pictures going stale even when nobody draws.
constexpr auto MAX_WORKER_NAP = std::chrono::milliseconds(100);
// Sound decoded ahead of the mixer. An Ogg page of sound may span a second
// and is written after the pictures of that second, so the worker reads that
// far ahead for the sound even when its queue of pictures is full; the
// pictures' packets wait in the video stream, still coded.
constexpr int SOUND_AHEAD_SECONDS = 2;

// One Ogg Theora file being decoded, with its Vorbis track if it has one.
// Used by one thread at a time: the worker while the movie is open, the
// calling thread for a plain decode.
struct MovieStream {
    std::FILE* file = nullptr;
    // Bytes read so far: the file was within its cap when it was opened, and
    // the reading stops there too, should it grow while it plays.
    long long read_bytes = 0;
    ogg_sync_state sync{};
    ogg_stream_state video{};
    ogg_stream_state audio{};
    bool video_open = false;
    bool audio_open = false;  // Vorbis headers read and decoding set up
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    vorbis_info vinfo{};
    vorbis_comment vcomment{};
    vorbis_dsp_state vdsp{};
    vorbis_block vblock{};
    bool synthesis = false;
    // The sound, converted to the mixer's format as it is decoded.
    SDL_AudioStream* sound = nullptr;
    // Taken around every use of `sound` when another thread reads it.
    std::mutex* sound_lock = nullptr;
    std::vector<float> pcm;  // interleaved scratch
    int sound_ahead_bytes = 0;
    // Frames met so far. Every Theora packet is one frame, also an empty one
    // (the picture repeats) or a damaged one, so the count is the clock's
    // frame number even where the pictures are not new.
    std::int64_t frames = 0;
    int width = 0;  // the picture, the coded frame's visible part
    int height = 0;
    // The decoder's planes of the latest picture, checked by planes_fit.
    th_ycbcr_buffer yuv{};
    // The picture as it is queued and uploaded: ARGB pixels rather than
    // planar 4:2:0.
    bool rgb = false;
};

enum class Step { PICTURE, REPEAT, END };

// The mixer's output format, or false when no sound device is open.
struct MixSpec {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

bool mixer_spec(MixSpec& mix_spec) {
    return Mix_QuerySpec(&mix_spec.frequency, &mix_spec.format, &mix_spec.channels) != 0;
}

bool read_chunk(MovieStream& s) {
    char* buffer = ogg_sync_buffer(&s.sync, READ_CHUNK);
    if (buffer == nullptr) return false;
    const long long room = std::min<long long>(READ_CHUNK, KIT_MOVIE_MAX_BYTES - s.read_bytes);
    if (room <= 0) return false;
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(room), s.file);
    ogg_sync_wrote(&s.sync, static_cast<long>(n));
    s.read_bytes += static_cast<long long>(n);
    return n > 0;
}

// The next whole page of the file; false at its end. Damaged stretches are
// skipped by the sync layer, which looks for the next page's capture.
bool next_page(MovieStream& s, ogg_page& page) {
    for (;;) {
        const int r = ogg_sync_pageout(&s.sync, &page);
        if (r == 1) return true;
        if (r == 0 && !read_chunk(s)) return false;
    }
}

// Each stream takes only the pages of its own serial number.
void feed_page(MovieStream& s, ogg_page& page) {
    if (s.video_open) ogg_stream_pagein(&s.video, &page);
    if (s.audio_open) ogg_stream_pagein(&s.audio, &page);
}

void stream_close(MovieStream& s) {
    if (s.sound != nullptr) SDL_FreeAudioStream(s.sound);
    s.sound = nullptr;
    if (s.synthesis) {
        vorbis_block_clear(&s.vblock);
        vorbis_dsp_clear(&s.vdsp);
    }
    vorbis_comment_clear(&s.vcomment);
    vorbis_info_clear(&s.vinfo);
    if (s.decoder != nullptr) th_decode_free(s.decoder);
    if (s.setup != nullptr) th_setup_free(s.setup);
    th_comment_clear(&s.comment);
    th_info_clear(&s.info);
    ogg_stream_clear(&s.video);
    ogg_stream_clear(&s.audio);
    ogg_sync_clear(&s.sync);
    if (s.file != nullptr) std::fclose(s.file);
    s = MovieStream{};
}

void forget_audio(MovieStream& s) {
    ogg_stream_clear(&s.audio);
    vorbis_comment_clear(&s.vcomment);
    vorbis_info_clear(&s.vinfo);
    vorbis_info_init(&s.vinfo);
    vorbis_comment_init(&s.vcomment);
    s.audio_open = false;
}

// Finds the Theora stream (and a Vorbis one) among the first pages, which
// announce every stream of the file, and reads their three header packets
// each. False when there is no Theora stream or its headers are broken; a
// broken Vorbis stream only leaves the movie silent.
bool read_headers(MovieStream& s) {
    ogg_page page;
    ogg_packet packet;
    int video_headers = 0;
    int audio_headers = 0;
    for (;;) {
        if (!next_page(s, page)) return false;
        if (ogg_page_bos(&page) == 0) {
            feed_page(s, page);
            break;
        }
        ogg_stream_state probe{};
        ogg_stream_init(&probe, ogg_page_serialno(&page));
        ogg_stream_pagein(&probe, &page);
        if (ogg_stream_packetout(&probe, &packet) == 1) {
            if (!s.video_open && th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
                s.video = probe;
                s.video_open = true;
                video_headers = 1;
                continue;
            }
            if (!s.audio_open && vorbis_synthesis_headerin(&s.vinfo, &s.vcomment, &packet) == 0) {
                s.audio = probe;
                s.audio_open = true;
                audio_headers = 1;
                continue;
            }
        }
        ogg_stream_clear(&probe);
    }
    if (!s.video_open) return false;
    while (video_headers < 3 || (s.audio_open && audio_headers < 3)) {
        while (video_headers < 3) {
            const int r = ogg_stream_packetout(&s.video, &packet);
            if (r == 0) break;
            // 0 from headerin is the first picture: the headers came short.
            if (r < 0 || th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) <= 0) return false;
            ++video_headers;
        }
        while (s.audio_open && audio_headers < 3) {
            const int r = ogg_stream_packetout(&s.audio, &packet);
            if (r == 0) break;
            if (r < 0 || vorbis_synthesis_headerin(&s.vinfo, &s.vcomment, &packet) != 0) {
                forget_audio(s);
                break;
            }
            ++audio_headers;
        }
        if (video_headers == 3 && (!s.audio_open || audio_headers == 3)) break;
        if (!next_page(s, page)) {
            if (video_headers < 3) return false;
            forget_audio(s);
            break;
        }
        feed_page(s, page);
    }
    return true;
}

// Sets up the Vorbis decoder and a converter to the mixer's format. Without
// a device (or with a track SDL cannot convert) the movie plays silent, and
// its sound pages are not even kept.
void start_sound(MovieStream& s, const MixSpec* mix_spec) {
    if (!s.audio_open) return;
    const bool usable = mix_spec != nullptr && s.vinfo.channels >= 1 && s.vinfo.channels <= MAX_SOUND_CHANNELS &&
                        s.vinfo.rate > 0 && s.vinfo.rate <= 384000;
    if (usable && vorbis_synthesis_init(&s.vdsp, &s.vinfo) == 0) {
        vorbis_block_init(&s.vdsp, &s.vblock);
        s.synthesis = true;
        s.sound = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(s.vinfo.channels), static_cast<int>(s.vinfo.rate),
                                     mix_spec->format, static_cast<Uint8>(mix_spec->channels), mix_spec->frequency);
        s.sound_ahead_bytes =
            SOUND_AHEAD_SECONDS * mix_spec->frequency * mix_spec->channels * static_cast<int>(SDL_AUDIO_BITSIZE(mix_spec->format) / 8);
    }
    if (s.sound == nullptr) {
        if (s.synthesis) {
            vorbis_block_clear(&s.vblock);
            vorbis_dsp_clear(&s.vdsp);
            s.synthesis = false;
        }
        forget_audio(s);
    }
}

// Opens a movie file and reads its headers; `sound` is the mixer's format
// to convert the sound to, nullptr to leave the sound out.
bool stream_open(MovieStream& s, const char* path, const MixSpec* sound) {
    char refused[KIT_REFUSAL_BYTES];
    const int fd = kit_open_regular(path, KIT_MOVIE_MAX_BYTES, refused, sizeof refused);
    if (fd < 0) return false;
    s.file = fdopen(fd, "rb");
    if (s.file == nullptr) {
        close(fd);
        return false;
    }
    ogg_sync_init(&s.sync);
    th_info_init(&s.info);
    th_comment_init(&s.comment);
    vorbis_info_init(&s.vinfo);
    vorbis_comment_init(&s.vcomment);
    bool ok = read_headers(s);
    const th_info& i = s.info;
    // Theora itself checks that the picture lies inside the coded frame; the
    // frame's size is checked here, as the decoder's buffers take it.
    ok = ok && i.pic_width > 0 && i.pic_height > 0 && i.frame_width <= MAX_FRAME_SIDE &&
         i.frame_height <= MAX_FRAME_SIDE && i.fps_numerator > 0 && i.fps_denominator > 0 &&
         (i.pixel_fmt == TH_PF_420 || i.pixel_fmt == TH_PF_422 || i.pixel_fmt == TH_PF_444);
    if (ok) s.decoder = th_decode_alloc(&s.info, s.setup);
    if (s.decoder == nullptr) {
        stream_close(s);
        return false;
    }
    th_setup_free(s.setup);
    s.setup = nullptr;
    s.width = static_cast<int>(i.pic_width);
    s.height = static_cast<int>(i.pic_height);
    s.rgb = i.pixel_fmt != TH_PF_420;
    start_sound(s, sound);
    return true;
}

void put_sound(MovieStream& s, const void* data, int bytes) {
    if (s.sound_lock == nullptr) {
        SDL_AudioStreamPut(s.sound, data, bytes);
        return;
    }
    std::lock_guard<std::mutex> hold(*s.sound_lock);
    SDL_AudioStreamPut(s.sound, data, bytes);
}

void decode_sound(MovieStream& s) {
    ogg_packet packet;
    for (;;) {
        const int r = ogg_stream_packetout(&s.audio, &packet);
        if (r == 0) return;
        if (r < 0) continue;
        if (vorbis_synthesis(&s.vblock, &packet) == 0) vorbis_synthesis_blockin(&s.vdsp, &s.vblock);
        float** pcm = nullptr;
        int n = 0;
        while ((n = vorbis_synthesis_pcmout(&s.vdsp, &pcm)) > 0) {
            const int channels = s.vinfo.channels;
            s.pcm.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(channels));
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < n; ++i) s.pcm[static_cast<std::size_t>(i * channels + c)] = pcm[c][i];
            }
            put_sound(s, s.pcm.data(), static_cast<int>(s.pcm.size() * sizeof(float)));
            vorbis_synthesis_read(&s.vdsp, n);
        }
    }
}

// How many luma samples one chroma sample spans, as shifts.
int chroma_shift_x(const MovieStream& s) { return s.info.pixel_fmt == TH_PF_444 ? 0 : 1; }
int chroma_shift_y(const MovieStream& s) { return s.info.pixel_fmt == TH_PF_420 ? 1 : 0; }

// The decoder's planes are what the header promised before anything is read
// from them: the picture inside the luma plane, each chroma plane the luma
// plane divided as the pixel format says, no row longer than its stride.
bool planes_fit(const MovieStream& s, const th_ycbcr_buffer yuv) {
    const th_img_plane& luma = yuv[0];
    const bool luma_fits = luma.data != nullptr && luma.stride >= luma.width &&
                           static_cast<long long>(luma.width) >= static_cast<long long>(s.info.pic_x) + s.width &&
                           static_cast<long long>(luma.height) >= static_cast<long long>(s.info.pic_y) + s.height;
    if (!luma_fits) return false;
    for (int plane = 1; plane <= 2; ++plane) {
        const th_img_plane& p = yuv[plane];
        if (p.data == nullptr || p.width != luma.width >> chroma_shift_x(s) ||
            p.height != luma.height >> chroma_shift_y(s) || p.width <= 0 || p.height <= 0 || p.stride < p.width) {
            return false;
        }
    }
    return true;
}

// Decodes the next frame, and the sound that comes before it in the file.
// PICTURE: the decoder holds a new picture, in s.yuv; REPEAT: a frame whose
// picture is the previous one (an empty or damaged packet, or planes that
// do not fit); END: the file has ended.
Step next_frame(MovieStream& s) {
    for (;;) {
        if (s.audio_open) decode_sound(s);
        ogg_packet packet;
        const int r = ogg_stream_packetout(&s.video, &packet);
        if (r == 1) {
            ++s.frames;
            if (th_decode_packetin(s.decoder, &packet, nullptr) != 0) return Step::REPEAT;
            th_ycbcr_buffer yuv;
            if (th_decode_ycbcr_out(s.decoder, yuv) != 0 || !planes_fit(s, yuv)) return Step::REPEAT;
            std::memcpy(s.yuv, yuv, sizeof yuv);
            return Step::PICTURE;
        }
        // r < 0: pages were lost here; what follows still decodes.
        if (r < 0) continue;
        ogg_page page;
        if (!next_page(s, page)) {
            if (s.sound != nullptr) {
                if (s.sound_lock != nullptr) {
                    std::lock_guard<std::mutex> hold(*s.sound_lock);
                    SDL_AudioStreamFlush(s.sound);
                } else {
                    SDL_AudioStreamFlush(s.sound);
                }
            }
            return Step::END;
        }
        feed_page(s, page);
    }
}

// Reads one more page if the sound decoded ahead runs short. False when
// there is enough, no sound, or the file has ended.
bool read_sound_ahead(MovieStream& s) {
    if (s.sound == nullptr || s.sound_lock == nullptr) return false;
    {
        std::lock_guard<std::mutex> hold(*s.sound_lock);
        if (SDL_AudioStreamAvailable(s.sound) >= s.sound_ahead_bytes) return false;
    }
    ogg_page page;
    if (!next_page(s, page)) return false;
    feed_page(s, page);
    decode_sound(s);
    return true;
}

const std::uint8_t* plane_row(const th_img_plane& p, int row) {
    row = std::clamp(row, 0, p.height - 1);
    return p.data + static_cast<std::ptrdiff_t>(row) * p.stride;
}

// Theora's colour spaces share the Rec. 601 matrix on video-range samples
// (luma 16 to 235, chroma 16 to 240 about 128), which is also how SDL
// converts the 4:2:0 pictures. Fixed point with 8 fractional bits.
constexpr int Y_SCALE = 298;
constexpr int CR_TO_R = 409;
constexpr int CB_TO_G = -100;
constexpr int CR_TO_G = -208;
constexpr int CB_TO_B = 516;

inline std::uint32_t byte_of(int v) { return static_cast<std::uint32_t>(std::clamp(v >> 8, 0, 255)); }

inline std::uint32_t argb_of(int y, int cb, int cr) {
    const int l = Y_SCALE * (y - 16) + 128;
    cb -= 128;
    cr -= 128;
    return 0xFF000000u | byte_of(l + CR_TO_R * cr) << 16 | byte_of(l + CB_TO_G * cb + CR_TO_G * cr) << 8 |
           byte_of(l + CB_TO_B * cb);
}

// One row of the picture as ARGB; the chroma rows are indexed in luma
// samples from the plane's left edge, `shift` the pixel format's.
void argb_row(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int px, int w, int shift,
              std::uint32_t* out) {
    if (shift == 0) {
        cb += px;
        cr += px;
        for (int x = 0; x < w; ++x) out[x] = argb_of(y[x], cb[x], cr[x]);
        return;
    }
    for (int x = 0; x < w; ++x) out[x] = argb_of(y[x], cb[(px + x) >> shift], cr[(px + x) >> shift]);
}

// Copies the decoder's picture, cropped to the visible part: as planar
// 4:2:0 (Y, then U, then V, each row after row) for a 4:2:0 movie, which
// SDL uploads and converts fast everywhere; as ARGB pixels for a movie with
// more chroma, so that none of it is lost.
void copy_picture(const MovieStream& s, std::vector<std::uint8_t>& out) {
    const th_ycbcr_buffer& yuv = s.yuv;
    const int w = s.width;
    const int h = s.height;
    const int px = static_cast<int>(s.info.pic_x);
    const int py = static_cast<int>(s.info.pic_y);
    const int shift_x = chroma_shift_x(s);
    const int shift_y = chroma_shift_y(s);
    if (s.rgb) {
        out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        auto* dst = reinterpret_cast<std::uint32_t*>(out.data());
        for (int y = 0; y < h; ++y, dst += w) {
            const int chroma_row = (py + y) >> shift_y;
            argb_row(plane_row(yuv[0], py + y) + px, plane_row(yuv[1], chroma_row), plane_row(yuv[2], chroma_row), px,
                     w, shift_x, dst);
        }
        return;
    }
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    out.resize(static_cast<std::size_t>(w * h + 2 * cw * ch));
    std::uint8_t* dst = out.data();
    for (int y = 0; y < h; ++y, dst += w) std::memcpy(dst, plane_row(yuv[0], py + y) + px, static_cast<std::size_t>(w));
    for (int plane = 1; plane <= 2; ++plane) {
        const th_img_plane& p = yuv[plane];
        for (int y = 0; y < ch; ++y, dst += cw) {
            const std::uint8_t* src = plane_row(p, (py + 2 * y) >> shift_y);
            for (int x = 0; x < cw; ++x) dst[x] = src[std::min((px + 2 * x) >> shift_x, p.width - 1)];
        }
    }
}

// Puts a copied picture into a texture made for it by picture_texture.
void upload_picture(const MovieStream& s, SDL_Texture* texture, const std::vector<std::uint8_t>& planes) {
    const int w = s.width;
    if (s.rgb) {
        SDL_UpdateTexture(texture, nullptr, planes.data(), w * 4);
        return;
    }
    const int cw = (w + 1) / 2;
    const int ch = (s.height + 1) / 2;
    const std::uint8_t* y = planes.data();
    const std::uint8_t* u = y + static_cast<std::size_t>(w * s.height);
    const std::uint8_t* v = u + static_cast<std::size_t>(cw * ch);
    SDL_UpdateYUVTexture(texture, nullptr, y, w, u, cw, v, cw);
}

// The RGB pictures' texture has no alpha channel (the pixels' top byte is
// ignored): with one, SDL would blend the opaque movie instead of copying it.
SDL_Texture* picture_texture(const MovieStream& s, SDL_Renderer* renderer) {
    return SDL_CreateTexture(renderer, s.rgb ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_IYUV,
                             SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
}

struct Picture {
    std::vector<std::uint8_t> planes;
    std::int64_t frame = 0;
};

}  // namespace

struct SdlMovie {
    MovieStream stream;
    double seconds_per_frame = 0;
    // An SDL thread: SDL frees the text of an error it sets on a thread
    // (the sound converter can set one) only for threads it started.
    SDL_Thread* worker = nullptr;

    std::mutex lock;
    std::condition_variable wake;
    // Guarded by lock. The queue is a ring; the worker alone fills its tail
    // slot, outside the lock, which is safe because taking pictures from the
    // head never moves the tail.
    bool stop = false;
    Picture queue[QUEUE_FRAMES];
    int head = 0;
    int count = 0;
    bool decoded_all = false;
    std::int64_t frame_total = 0;
    bool playing = false;
    Clock::time_point origin{};        // the clock's zero while playing
    Clock::duration paused_at{};       // where the clock stands while not
    long long decoded = 0;
    long long shown = 0;
    long long dropped = 0;

    // Main thread only: the pixels last uploaded, traded with a queue slot,
    // and the texture they went to. The texture is made with the first
    // picture: a screen-sized streaming texture is tens of milliseconds of
    // fresh memory for SDL's software renderer, which the title's first
    // frame need not wait for.
    std::vector<std::uint8_t> on_screen;
    std::shared_ptr<SDL_Texture> texture;

    // Read by the mixer's thread.
    std::atomic<bool> sound_running{false};
    std::atomic<long long> sound_bytes{0};
    // Bytes the mixer asked for while the movie played but the decoder had
    // not yet delivered: the sound fell behind.
    std::atomic<long long> sound_missed{0};
    std::atomic<bool> sound_all_decoded{false};
};

namespace {

// The movie whose sound the mixer's effect adds, at most one; guarded by
// sound_lock, which the mixer's thread takes inside SDL's audio lock. Never
// call into the mixer while holding it.
std::mutex sound_lock;
SdlMovie* sound_owner = nullptr;
// The mixer's sample format, set when the effect is attached.
Uint16 mix_format = 0;

// The mixer's post-mix effect, on the mixer's thread: adds the movie's sound
// at full level to what the channels and the music have mixed. A short read
// leaves a gap, never noise.
void SDLCALL mix_movie_sound(int /*channel*/, void* out, int bytes, void* /*unused*/) {
    std::lock_guard<std::mutex> hold(sound_lock);
    SdlMovie* m = sound_owner;
    if (m == nullptr || !m->sound_running.load()) return;
    auto* to = static_cast<Uint8*>(out);
    Uint8 piece[4096];
    int got = 0;
    while (got < bytes) {
        const int n = SDL_AudioStreamGet(m->stream.sound, piece, std::min<int>(bytes - got, sizeof piece));
        if (n <= 0) break;
        SDL_MixAudioFormat(to + got, piece, mix_format, static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
        got += n;
    }
    if (got > 0) m->sound_bytes += got;
    if (got < bytes && !m->sound_all_decoded.load()) m->sound_missed += bytes - got;
}

Clock::duration frame_start(const SdlMovie& m, std::int64_t frame) {
    // Far enough for any movie, near enough to stay inside the clock's range
    // whatever a damaged header claims.
    const double seconds = std::min(static_cast<double>(frame) * m.seconds_per_frame, 1.0e7);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The movie's clock. Called with m.lock held.
Clock::duration position(const SdlMovie& m) { return m.playing ? Clock::now() - m.origin : m.paused_at; }

// Stops the clock at the end once every frame is decoded and the last one
// has had its time. Called with m.lock held.
void settle_end(SdlMovie& m) {
    if (!m.playing || !m.decoded_all) return;
    const Clock::duration end = frame_start(m, m.frame_total);
    if (position(m) < end) return;
    m.playing = false;
    m.paused_at = end;
    m.sound_running = false;
}

// A queued picture is stale once the picture after it is due. Called with
// m.lock held.
void drop_stale(SdlMovie& m) {
    const Clock::duration now = position(m);
    while (m.count >= 2 && frame_start(m, m.queue[(m.head + 1) % QUEUE_FRAMES].frame) <= now) {
        m.head = (m.head + 1) % QUEUE_FRAMES;
        --m.count;
        ++m.dropped;
    }
}

bool late(const SdlMovie& m, std::int64_t frame) {
    return m.playing && frame_start(m, frame + 1) <= position(m);
}

enum class Room { FREE, LATE, STOPPING };

// Waits until the queue has room for the picture of `frame`, the picture is
// too late to be worth copying (`may_skip`), or the movie is stopping.
// Called with `hold` locked; returns with it locked.
Room make_room(SdlMovie& m, std::unique_lock<std::mutex>& hold, std::int64_t frame, bool may_skip) {
    for (;;) {
        drop_stale(m);
        if (m.stop) return Room::STOPPING;
        if (may_skip && late(m, frame)) return Room::LATE;
        if (m.count < QUEUE_FRAMES) return Room::FREE;
        hold.unlock();
        const bool read = read_sound_ahead(m.stream);
        hold.lock();
        if (read) continue;
        if (m.playing) {
            const auto nap = frame_start(m, m.queue[(m.head + 1) % QUEUE_FRAMES].frame) - position(m);
            m.wake.wait_for(hold, std::clamp<Clock::duration>(nap, std::chrono::milliseconds(1), MAX_WORKER_NAP));
        } else {
            m.wake.wait(hold);
        }
    }
}

// Copies the decoder's picture into the queue's tail, which make_room has
// freed. Called with `hold` locked; returns with it locked.
void put_picture(SdlMovie& m, std::unique_lock<std::mutex>& hold, std::int64_t frame) {
    Picture& slot = m.queue[(m.head + m.count) % QUEUE_FRAMES];
    hold.unlock();
    copy_picture(m.stream, slot.planes);
    slot.frame = frame;
    hold.lock();
    ++m.count;
}

int SDLCALL run_worker(void* movie) {
    auto* m = static_cast<SdlMovie*>(movie);
    // The latest picture, while it is one that was skipped as late.
    std::int64_t skipped = -1;
    for (;;) {
        const Step step = next_frame(m->stream);
        std::unique_lock<std::mutex> hold(m->lock);
        if (m->stop) return 0;
        if (step == Step::END) {
            // A finished movie stays on its last picture. If that was skipped
            // the decoder still holds it: put it up after all.
            if (skipped >= 0) {
                if (make_room(*m, hold, skipped, false) == Room::STOPPING) return 0;
                put_picture(*m, hold, skipped);
                --m->dropped;
            }
            m->sound_all_decoded = true;
            m->decoded_all = true;
            m->frame_total = m->stream.frames;
            return 0;
        }
        ++m->decoded;
        if (step == Step::REPEAT) continue;
        const std::int64_t frame = m->stream.frames - 1;
        const Room room = make_room(*m, hold, frame, true);
        if (room == Room::STOPPING) return 0;
        if (room == Room::LATE) {
            ++m->dropped;
            skipped = frame;
            continue;
        }
        put_picture(*m, hold, frame);
        skipped = -1;
    }
}

void release_movie(SdlMovie* m) {
    {
        std::lock_guard<std::mutex> hold(m->lock);
        m->stop = true;
    }
    m->wake.notify_all();
    if (m->worker != nullptr) SDL_WaitThread(m->worker, nullptr);
    {
        // Afterwards the mixer's effect no longer looks at this movie.
        std::lock_guard<std::mutex> hold(sound_lock);
        if (sound_owner == m) sound_owner = nullptr;
    }
    stream_close(m->stream);
    delete m;
}

}  // namespace

bool sdl_movie_sound_attach() {
    MixSpec mix_spec;
    if (!mixer_spec(mix_spec)) return false;
    mix_format = mix_spec.format;
    return Mix_RegisterEffect(MIX_CHANNEL_POST, mix_movie_sound, nullptr, nullptr) != 0;
}

bool sdl_movie_file(const char* path) {
    char refused[KIT_REFUSAL_BYTES];
    const int fd = kit_open_regular(path, KIT_MOVIE_MAX_BYTES, refused, sizeof refused);
    if (fd < 0) return false;
    char magic[4] = {};
    const bool ogg = read(fd, magic, sizeof magic) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
    close(fd);
    return ogg;
}

std::shared_ptr<SdlMovie> sdl_movie_open(const char* path, int& w, int& h) {
    if (sdl_kit.renderer == nullptr) return nullptr;
    MixSpec mix_spec;
    const bool with_sound = mixer_spec(mix_spec);
    auto* m = new SdlMovie;
    if (!stream_open(m->stream, path, with_sound ? &mix_spec : nullptr)) {
        delete m;
        return nullptr;
    }
    std::shared_ptr<SdlMovie> movie(m, release_movie);
    m->stream.sound_lock = &sound_lock;
    m->seconds_per_frame = static_cast<double>(m->stream.info.fps_denominator) / m->stream.info.fps_numerator;
    w = m->stream.width;
    h = m->stream.height;
    // Decoding starts now, so that the first pictures wait in the queue by
    // the time the movie is started. The worker runs on the process's small
    // default stack (kit_set_thread_defaults): Theora and Vorbis decoding
    // keep their state on the heap and touch a few KiB of it.
    m->worker = SDL_CreateThread(run_worker, "zv movie", m);
    if (m->worker == nullptr) {
        std::fprintf(stderr, "kit: cannot start the movie's decoder: %s\n", SDL_GetError());
        return nullptr;
    }
    return movie;
}

SDL_Texture* sdl_movie_show_current(SdlMovie& m) {
    bool fresh = false;
    {
        std::lock_guard<std::mutex> hold(m.lock);
        settle_end(m);
        const Clock::duration now = position(m);
        while (m.count > 0 && frame_start(m, m.queue[m.head].frame) <= now) {
            if (fresh) ++m.dropped;
            std::swap(m.on_screen, m.queue[m.head].planes);
            fresh = true;
            m.head = (m.head + 1) % QUEUE_FRAMES;
            --m.count;
        }
        if (fresh) ++m.shown;
    }
    m.wake.notify_one();
    if (!fresh) return m.texture.get();
    if (!m.texture) {
        SDL_Texture* t = picture_texture(m.stream, sdl_kit.renderer);
        if (t == nullptr) return nullptr;
        m.texture.reset(t, SDL_DestroyTexture);
    }
    sdl_frame_texture_changing(m.texture.get());
    upload_picture(m.stream, m.texture.get(), m.on_screen);
    return m.texture.get();
}

void sdl_movie_counts(SdlMovie& m, KitSdlMovieCounts& counts) {
    std::lock_guard<std::mutex> hold(m.lock);
    counts.decoded = m.decoded;
    counts.shown = m.shown;
    counts.dropped = m.dropped;
    counts.queued = m.count;
    counts.decoded_all = m.decoded_all ? 1 : 0;
    counts.has_sound = m.stream.sound != nullptr ? 1 : 0;
    counts.sound_bytes = m.sound_bytes.load();
    counts.sound_missed = m.sound_missed.load();
}

bool sdl_movie_decode_all(const char* path, KitSdlMovieDecoded& result) {
    result = KitSdlMovieDecoded{};
    // The mixer's usual format, whether or not a device is open: the sound is
    // decoded and converted as a playing movie's would be.
    const MixSpec mix_spec{MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2};
    MovieStream s;
    if (!stream_open(s, path, &mix_spec)) return false;
    std::vector<std::uint8_t> picture;
    std::vector<std::uint8_t> sound(64 * 1024);
    for (Step step = Step::REPEAT; step != Step::END;) {
        step = next_frame(s);
        if (step == Step::PICTURE) {
            copy_picture(s, picture);
            ++result.pictures;
        }
        // Drained as the mixer would, so the converter holds no more than a
        // playing movie's does.
        while (s.sound != nullptr) {
            const int got = SDL_AudioStreamGet(s.sound, sound.data(), static_cast<int>(sound.size()));
            if (got <= 0) break;
            result.sound_bytes += got;
        }
    }
    result.frames = s.frames;
    result.seconds = static_cast<double>(s.frames) * s.info.fps_denominator / s.info.fps_numerator;
    result.width = s.width;
    result.height = s.height;
    stream_close(s);
    return true;
}

bool sdl_movie_each_frame(const char* path, void (*seen)(void* user, long long frame, const std::uint32_t* argb),
                          void* user, int& w, int& h) {
    MovieStream s;
    if (!stream_open(s, path, nullptr)) return false;
    w = s.width;
    h = s.height;
    std::vector<std::uint8_t> picture;
    // Black until the first picture, as a movie drawn before its first one.
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
    for (Step step = next_frame(s); step != Step::END; step = next_frame(s)) {
        if (step == Step::PICTURE) {
            copy_picture(s, picture);
            // A 4:2:0 picture converted by the conversion SDL's software
            // renderer applies to the movie's texture.
            if (s.rgb) {
                std::memcpy(argb.data(), picture.data(), argb.size() * sizeof argb[0]);
            } else if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_IYUV, picture.data(), w, SDL_PIXELFORMAT_ARGB8888,
                                         argb.data(), w * 4) != 0) {
                stream_close(s);
                return false;
            }
        }
        seen(user, s.frames - 1, argb.data());
    }
    stream_close(s);
    return true;
}

int kit_play_movie(int handle, int /*background*/, int loop) {
    SdlMovie* m = sdl_image_movie(handle);
    if (m == nullptr) return -1;
    // The movie always plays in the background of the frame loop. Looping is
    // not offered: the game starts a finished movie over by loading it again,
    // and a request the kit would quietly ignore is better refused.
    if (loop != 0) return -1;
    {
        std::lock_guard<std::mutex> hold(m->lock);
        settle_end(*m);
        if (!m->playing) {
            m->playing = true;
            m->origin = Clock::now() - m->paused_at;
            settle_end(*m);  // a movie at its end stays there
            m->sound_running = m->playing;
        }
    }
    m->wake.notify_one();
    MixSpec mix_spec;
    if (m->stream.sound != nullptr && mixer_spec(mix_spec)) {
        std::lock_guard<std::mutex> hold(sound_lock);
        sound_owner = m;
    }
    return 0;
}

int kit_pause_movie(int handle) {
    SdlMovie* m = sdl_image_movie(handle);
    if (m == nullptr) return -1;
    {
        std::lock_guard<std::mutex> hold(m->lock);
        settle_end(*m);
        if (m->playing) {
            m->paused_at = position(*m);
            m->playing = false;
            m->sound_running = false;
        }
    }
    m->wake.notify_one();
    return 0;
}

int kit_movie_state(int handle) {
    SdlMovie* m = sdl_image_movie(handle);
    if (m == nullptr) return -1;
    std::lock_guard<std::mutex> hold(m->lock);
    settle_end(*m);
    return m->playing ? 1 : 0;
}
