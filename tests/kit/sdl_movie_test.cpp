// The movie through the real kit, headless: small Ogg Theora files made with
// ffmpeg once per test run (tests/kit/make_movie_clips.sh), eight flat frames of distinct colours at 4 frames a second, so
// that the colour read back from the screen says which frame is shown. The
// movie runs on a real clock; every check about time is bounded by the time
// measured around it, so a slow machine cannot fail it, only a wrong movie.
#include "tests/kit/sdl_kit_fixture.h"
#include "tests/kit/movie_clips.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>

namespace {

constexpr int FRAMES = 8;
constexpr int FPS = 4;
constexpr int FRAME_MS = 1000 / FPS;
// The same colours, in the same order, as make_movie_clips.sh paints.
constexpr std::uint32_t COLOURS[FRAMES] = {0xC82828, 0x28C828, 0x2828C8, 0xC8C828,
                                           0x28C8C8, 0xC828C8, 0xE6E6E6, 0x787878};

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

void sleep_ms(long long ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Polls until ok() or the deadline; the deadline only keeps a broken kit
// from hanging the test.
template <typename Ok>
bool wait_for(Ok ok, int deadline_ms) {
    const auto start = Clock::now();
    while (!ok()) {
        if (ms_since(start) > deadline_ms) return false;
        sleep_ms(5);
    }
    return true;
}

// The largest difference of a channel between two 0xRRGGBB colours.
int channel_error(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    }
    return worst;
}

// Which frame a colour read back belongs to, -1 for none. Lossy coding and
// the colour conversions move a flat colour by a few levels.
int frame_of(std::uint32_t rgb) {
    for (int f = 0; f < FRAMES; ++f) {
        if (channel_error(rgb, COLOURS[f]) <= 24) return f;
    }
    return -1;
}

struct MovieFile {
    const char* name;
    int width;
    int height;
    const char* pixel_format;
    bool sound;
};

// As make_movie_clips.sh makes them.
constexpr MovieFile MOVIES[] = {
    {"m420.ogv", 64, 48, "yuv420p", true},
    {"m422.ogv", 50, 30, "yuv422p", false},
    {"m444.ogv", 50, 30, "yuv444p", false},
};

std::string movie_path(const char* name) { return movie_clip_path(name); }

class SdlMovieTest : public SdlKitTest {
protected:
    void SetUp() override {
        SdlKitTest::SetUp();
        if (movie_path("m420.ogv").empty()) GTEST_SKIP() << "ffmpeg with libtheora and libvorbis is needed to make the movies";
    }

    static KitSdlMovieCounts counts(int handle) {
        KitSdlMovieCounts c;
        EXPECT_EQ(kit_sdl_movie_counts(handle, &c), 0);
        return c;
    }

    // Loads a movie and waits until its first picture is ready to show.
    static int load_ready(const std::string& path) {
        const int h = kit_load_image(path.c_str());
        EXPECT_GT(h, 0);
        EXPECT_TRUE(wait_for([h] { return counts(h).queued >= 1; }, 5000));
        return h;
    }

    // Draws the movie alone and says which frame the screen shows.
    static int shown_frame(int handle) {
        kit_clear_screen();
        EXPECT_EQ(kit_draw_image(0, 0, handle, 0), 0);
        return frame_of(pixel(0, 0));
    }
};

class SdlMovieFormatTest : public SdlMovieTest, public testing::WithParamInterface<MovieFile> {};

TEST_P(SdlMovieFormatTest, ShowsThePictureAtItsOwnSizeAndFollowsTheClock) {
    const MovieFile& m = GetParam();
    const int h = load_ready(movie_path(m.name));
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_movie_state(h), 0);
    EXPECT_EQ(counts(h).has_sound, m.sound ? 1 : 0);

    // Before it is started the movie stands at its first frame, which fills
    // the picture and nothing beyond it.
    EXPECT_EQ(shown_frame(h), 0);
    EXPECT_EQ(frame_of(pixel(m.width - 1, m.height - 1)), 0);
    EXPECT_EQ(pixel(m.width, 0), 0u);
    EXPECT_EQ(pixel(0, m.height), 0u);

    const auto start = Clock::now();
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_EQ(kit_movie_state(h), 1);
    int f = shown_frame(h);
    EXPECT_GE(f, 0);
    EXPECT_LE(f, ms_since(start) / FRAME_MS) << "a frame before its time";

    sleep_ms(FRAME_MS * 5 / 2 - ms_since(start));
    f = shown_frame(h);
    EXPECT_GE(f, 1) << "the picture did not move on with the clock";
    EXPECT_LE(f, ms_since(start) / FRAME_MS) << "a frame before its time";
    EXPECT_EQ(kit_movie_state(h), 1);
    EXPECT_GE(counts(h).shown, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, SdlMovieFormatTest, testing::ValuesIn(MOVIES),
                         [](const testing::TestParamInfo<MovieFile>& param_info) {
                             return std::string(param_info.param.pixel_format);
                         });

// Drawn at once after loading, the movie usually has no picture yet: it
// covers its rectangle in black, not in what was drawn beneath, and from
// its first picture on it shows that picture.
TEST_F(SdlMovieTest, BeforeItsFirstPictureTheMovieIsBlack) {
    const MovieFile& m = MOVIES[0];
    const int h = kit_load_image(movie_path(m.name).c_str());
    ASSERT_GT(h, 0);
    kit_draw_box(0, 0, 200, 200, kit_rgb(255, 255, 255), 1);
    ASSERT_EQ(kit_draw_image(0, 0, h, 0), 0);
    if (counts(h).shown == 0) {
        EXPECT_EQ(pixel(0, 0), 0u);
        EXPECT_EQ(pixel(m.width - 1, m.height - 1), 0u);
    } else {
        EXPECT_EQ(frame_of(pixel(0, 0)), 0);
    }
    EXPECT_EQ(pixel(m.width, 0), 0xFFFFFFu) << "drawn beyond the picture";
    ASSERT_TRUE(wait_for([h] { return counts(h).queued >= 1; }, 5000));
    EXPECT_EQ(shown_frame(h), 0);
}

TEST_F(SdlMovieTest, RunsToItsLastFrameThenStops) {
    const int h = load_ready(movie_path("m420.ogv"));
    const auto start = Clock::now();
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    ASSERT_TRUE(wait_for([h] { return kit_movie_state(h) != 1; }, FRAMES * FRAME_MS + 10000));
    EXPECT_GE(ms_since(start), FRAMES * FRAME_MS) << "stopped before its last frame had its time";
    EXPECT_EQ(kit_movie_state(h), 0);
    const KitSdlMovieCounts c = counts(h);
    EXPECT_EQ(c.decoded, FRAMES);
    EXPECT_EQ(c.decoded_all, 1);
    EXPECT_EQ(shown_frame(h), FRAMES - 1);
    // A movie at its end stays there; the game loads it again to replay it.
    EXPECT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_EQ(kit_movie_state(h), 0);
    EXPECT_EQ(shown_frame(h), FRAMES - 1);
}

TEST_F(SdlMovieTest, FallingBehindSkipsFramesInsteadOfSlowingTheMovie) {
    const int h = load_ready(movie_path("m420.ogv"));
    const auto start = Clock::now();
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    // No draw for five and a half frames: the first draw after that shows the
    // frame of now, not the next one in line.
    sleep_ms(FRAME_MS * 11 / 2 - ms_since(start));
    const int f = shown_frame(h);
    EXPECT_GE(f, 4);
    EXPECT_LE(f, ms_since(start) / FRAME_MS);
    const KitSdlMovieCounts c = counts(h);
    EXPECT_EQ(c.shown, 1);
    EXPECT_GE(c.dropped, f) << "every frame before the one shown was skipped";
}

TEST_F(SdlMovieTest, PauseHoldsThePictureAndPlayGoesOnFromThere) {
    const int h = load_ready(movie_path("m420.ogv"));
    const auto start = Clock::now();
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    sleep_ms(FRAME_MS * 3 / 2 - ms_since(start));
    ASSERT_EQ(kit_pause_movie(h), 0);
    EXPECT_EQ(kit_movie_state(h), 0);
    const int paused = shown_frame(h);
    ASSERT_GE(paused, 0);

    sleep_ms(FRAME_MS * 3);
    EXPECT_EQ(shown_frame(h), paused) << "the picture moved while paused";
    EXPECT_EQ(kit_movie_state(h), 0);
    EXPECT_EQ(kit_pause_movie(h), 0);

    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_EQ(kit_movie_state(h), 1);
    // Had the clock gone on during the pause, this would be frame 4 or later.
    const int resumed = shown_frame(h);
    EXPECT_GE(resumed, paused);
    EXPECT_LE(resumed, paused + 1);
    EXPECT_TRUE(wait_for([h, paused] { return shown_frame(h) > paused; }, 5000));
}

TEST_F(SdlMovieTest, SoundGoesToTheMixerWhilePlayingOnly) {
    const int h = load_ready(movie_path("m420.ogv"));
    ASSERT_EQ(counts(h).has_sound, 1) << "the dummy audio driver opens the mixer";
    sleep_ms(200);
    EXPECT_EQ(counts(h).sound_bytes, 0) << "sound before the movie was started";
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_TRUE(wait_for([h] { return counts(h).sound_bytes > 0; }, 3000));
    ASSERT_EQ(kit_pause_movie(h), 0);
    sleep_ms(100);  // a mixing pass already under way may finish
    const long long paused = counts(h).sound_bytes;
    sleep_ms(300);
    EXPECT_EQ(counts(h).sound_bytes, paused);
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_TRUE(wait_for([h, paused] { return counts(h).sound_bytes > paused; }, 3000));
    // The kit's own sounds go on beside it: an effect, and a tune as the
    // title plays one under its movie, both heard while the movie's sound
    // goes on.
    const int s = kit_load_sound(movie_path("sound_only.ogg").c_str(), 1, -1);
    const int tune = kit_load_sound(ZV_SOURCE_DIR "/content/data/music/opening.dat", 3, -1);
    ASSERT_GT(s, 0);
    ASSERT_GT(tune, 0);
    ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
    ASSERT_EQ(kit_play_sound(tune, 1, 1), 0);
    EXPECT_EQ(kit_sound_playing(s), 1);
    const long long before = counts(h).sound_bytes;
    EXPECT_TRUE(wait_for([tune] { return kit_sdl_sound_copy_heard_ms(tune, 0) >= 300; }, 3000));
    EXPECT_GT(counts(h).sound_bytes, before);
    EXPECT_EQ(kit_delete_image(h), 0);
    EXPECT_EQ(kit_sound_playing(s), 1);
    EXPECT_EQ(kit_sound_playing(tune), 1);
}

TEST_F(SdlMovieTest, SoundKeepsUpWithThePictureToTheEnd) {
    // The file's sound comes in pages of up to a second, each written after
    // the pictures it spans: a decoder that reads only as far as its queue of
    // pictures (a few twenty-fifths of a second here) starves the mixer and
    // the sound falls behind.
    const int h = load_ready(movie_path("m25.ogv"));
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    ASSERT_TRUE(wait_for([h] { return kit_movie_state(h) != 1; }, 12000));
    const KitSdlMovieCounts c = counts(h);
    EXPECT_GT(c.sound_bytes, 0);
    EXPECT_EQ(c.sound_missed, 0);
}

TEST_F(SdlMovieTest, DeletedOrEndedKitsMovieIsAnInvalidHandle) {
    const int h = load_ready(movie_path("m420.ogv"));
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    ASSERT_EQ(kit_delete_image(h), 0);
    EXPECT_EQ(kit_movie_state(h), -1);
    EXPECT_EQ(kit_play_movie(h, 1, 0), -1);
    EXPECT_EQ(kit_pause_movie(h), -1);
    EXPECT_EQ(kit_draw_image(0, 0, h, 0), -1);
    EXPECT_EQ(kit_delete_image(h), -1);
    KitSdlMovieCounts c;
    EXPECT_EQ(kit_sdl_movie_counts(h, &c), -1);

    // kit_end takes playing movies down with it.
    const int a = load_ready(movie_path("m420.ogv"));
    const int b = load_ready(movie_path("m444.ogv"));
    ASSERT_EQ(kit_play_movie(a, 1, 0), 0);
    ASSERT_EQ(kit_play_movie(b, 1, 0), 0);
    ASSERT_EQ(kit_end(), 0);
    ASSERT_EQ(kit_init(), 0);
    EXPECT_EQ(kit_movie_state(a), -1);
    EXPECT_EQ(kit_movie_state(b), -1);
}

TEST_F(SdlMovieTest, LoopingIsRefused) {
    const int h = load_ready(movie_path("m420.ogv"));
    EXPECT_EQ(kit_play_movie(h, 1, 1), -1);
    EXPECT_EQ(kit_movie_state(h), 0);
}

TEST_F(SdlMovieTest, FilesThatAreNoMovieAreRefused) {
    EXPECT_EQ(kit_load_image(write_file("text.dat", "not a picture\r\n").c_str()), -1);
    EXPECT_EQ(kit_load_image(write_file("ogg_magic_only.dat", "OggS").c_str()), -1);
    EXPECT_EQ(kit_load_image(movie_path("sound_only.ogg").c_str()), -1) << "Ogg without a picture";
    EXPECT_EQ(kit_load_image(path("missing.dat").c_str()), -1);
    // A still image is no movie.
    std::vector<std::uint32_t> px(4, 0xFF00FF00u);
    ASSERT_EQ(kit_sdl_write_png(path("still.dat").c_str(), 2, 2, px.data()), 0);
    const int still = kit_load_image(path("still.dat").c_str());
    ASSERT_GT(still, 0);
    EXPECT_EQ(kit_movie_state(still), -1);
    EXPECT_EQ(kit_play_movie(still, 1, 0), -1);
    EXPECT_EQ(kit_pause_movie(still), -1);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ogg's page checksum (CRC-32, polynomial 04C11DB7, not reflected), over the
// page with its checksum field zero.
std::uint32_t ogg_checksum(const std::string& page) {
    std::uint32_t crc = 0;
    for (const char ch : page) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ch)) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The movie with its Theora identification header changed by `edit` (given
// the header's bytes from its packet type on) and its page's checksum made
// good again, so that only Theora, not Ogg, sees the change.
template <typename Edit>
std::string with_theora_header(std::string movie, Edit edit) {
    const std::size_t header = movie.find("\x80theora");
    const std::size_t page = movie.rfind("OggS", header);
    if (header == std::string::npos || page == std::string::npos) return "";
    const auto byte = [&movie](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(movie[at]));
    };
    std::size_t length = 27 + byte(page + 26);
    for (std::size_t s = 0; s < byte(page + 26); ++s) length += byte(page + 27 + s);
    edit(&movie[header]);
    for (int i = 0; i < 4; ++i) movie[page + 22 + static_cast<std::size_t>(i)] = 0;
    const std::uint32_t crc = ogg_checksum(movie.substr(page, length));
    for (int i = 0; i < 4; ++i) movie[page + 22 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
    return movie;
}

// The identification header's fields: the frame's width in macroblocks
// (16 bits at byte 10) and the pixel format (2 bits of byte 41).
void set_frame_macroblocks_wide(char* header, int macroblocks) {
    header[10] = static_cast<char>(macroblocks >> 8);
    header[11] = static_cast<char>(macroblocks);
}
void set_pixel_format(char* header, int format) {
    header[41] = static_cast<char>((static_cast<unsigned char>(header[41]) & ~0x18) | (format << 3));
}

TEST_F(SdlMovieTest, BrokenCopiesFailToLoadOrEndEarly) {
    for (const char* name : {"m420.ogv", "busy444.ogv"}) {
        SCOPED_TRACE(name);
        const std::string whole = file_bytes(movie_path(name));
        ASSERT_GT(whole.size(), 1000u);
        std::string scrambled = whole;
        for (std::size_t i = whole.size() / 2; i < whole.size() * 3 / 4; i += 7) {
            scrambled[i] = static_cast<char>(i * 31);
        }
        struct Case {
            const char* what;
            std::string bytes;
            bool loads;
        };
        // Theora's pixel formats: 0 is 4:2:0, 1 reserved, 3 4:4:4.
        const int other_format = std::string(name) == "m420.ogv" ? 3 : 0;
        const Case cases[] = {
            {"cut inside the first page", whole.substr(0, 40), false},
            {"cut after 60 %", whole.substr(0, whole.size() * 6 / 10), true},
            {"scrambled in its second half", scrambled, true},
            // 4097 pixels wide and more: larger than the kit's buffers take.
            {"a frame 257 macroblocks wide",
             with_theora_header(whole, [](char* h) { set_frame_macroblocks_wide(h, 257); }), false},
            {"the reserved pixel format", with_theora_header(whole, [](char* h) { set_pixel_format(h, 1); }), false},
            // The pictures are then read with other plane sizes than they were
            // coded with: nonsense to look at, but never read beyond a plane.
            {"the other chroma layout announced",
             with_theora_header(whole, [other_format](char* h) { set_pixel_format(h, other_format); }), true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_FALSE(c.bytes.empty());
            const int h = kit_load_image(write_file("broken.dat", c.bytes).c_str());
            if (!c.loads) {
                EXPECT_EQ(h, -1);
                continue;
            }
            ASSERT_GT(h, 0);
            ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
            // Drawn on every pass, as the title screen does, until it stops.
            EXPECT_TRUE(wait_for(
                [h] {
                    kit_clear_screen();
                    kit_draw_image(0, 0, h, 0);
                    return kit_movie_state(h) != 1;
                },
                FRAMES * FRAME_MS + 10000));
            EXPECT_EQ(kit_movie_state(h), 0);
            EXPECT_LE(counts(h).decoded, FRAMES);
            EXPECT_EQ(kit_delete_image(h), 0);
        }
    }
}

// As make_movie_clips.sh paints quarters444.ogv: 50 x 30, the colours of the
// top left, top right, bottom left and bottom right meeting at column 25 and
// row 15.
constexpr int QUARTERS_W = 50;
constexpr int QUARTERS_H = 30;
constexpr std::uint32_t QUARTERS[4] = {0xC82828, 0x2828C8, 0x28C828, 0xC8C828};

std::uint32_t quarter_colour(int x, int y) { return QUARTERS[(y < 15 ? 0 : 2) + (x < 25 ? 0 : 1)]; }

// A 4:4:4 movie keeps a colour for every pixel: beside a border at an odd
// column or row, where 4:2:0 would mix the two sides' colours (by 60 levels
// and more for red beside blue), each pixel has its own side's colour.
TEST_F(SdlMovieTest, AMovieWithFullChromaShowsEveryPixelsOwnColour) {
    const int h = load_ready(movie_path("quarters444.ogv"));
    ASSERT_GT(h, 0);
    kit_clear_screen();
    ASSERT_EQ(kit_draw_image(0, 0, h, 0), 0);
    const std::vector<std::uint32_t> shown = rgb(0, 0, QUARTERS_W, QUARTERS_H);
    int off = 0;
    int worst = 0;
    std::string first_off;
    for (int y = 0; y < QUARTERS_H; ++y) {
        for (int x = 0; x < QUARTERS_W; ++x) {
            const int e = channel_error(shown[static_cast<std::size_t>(y * QUARTERS_W + x)], quarter_colour(x, y));
            worst = std::max(worst, e);
            if (e <= 24) continue;
            if (off++ == 0) first_off = std::to_string(x) + "," + std::to_string(y);
        }
    }
    EXPECT_EQ(off, 0) << "pixels off their colour by more than 24, the first at " << first_off << "; worst " << worst;
}

// What the kit hands the movie's measuring (bench/sdl_movie_fidelity) is
// what the screen shows, frame by frame, for either chroma layout.
TEST_F(SdlMovieTest, EveryFrameDecodedOnItsOwnIsThePictureShown) {
    for (const char* name : {"quarters444.ogv", "m420.ogv"}) {
        SCOPED_TRACE(name);
        struct Seen {
            int w = 0;
            int h = 0;
            std::vector<long long> frames;
            std::vector<std::uint32_t> first;
        } seen;
        ASSERT_EQ(kit_sdl_movie_each_frame(
                      movie_path(name).c_str(),
                      [](void* user, long long frame, const std::uint32_t* argb) {
                          auto& s = *static_cast<Seen*>(user);
                          if (s.frames.empty()) s.first.assign(argb, argb + static_cast<std::ptrdiff_t>(s.w * s.h));
                          s.frames.push_back(frame);
                      },
                      &seen, &seen.w, &seen.h),
                  0);
        ASSERT_FALSE(seen.frames.empty());
        for (std::size_t f = 0; f < seen.frames.size(); ++f) EXPECT_EQ(seen.frames[f], static_cast<long long>(f));
        const int h = load_ready(movie_path(name));
        kit_clear_screen();
        ASSERT_EQ(kit_draw_image(0, 0, h, 0), 0);
        const std::vector<std::uint32_t> shown = rgb(0, 0, seen.w, seen.h);
        ASSERT_EQ(shown.size(), seen.first.size());
        int differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) differing += (seen.first[i] & 0xFFFFFF) != shown[i] ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
    int w = 0;
    int h = 0;
    const auto ignore = [](void*, long long, const std::uint32_t*) {};
    EXPECT_EQ(kit_sdl_movie_each_frame(movie_path("sound_only.ogg").c_str(), ignore, nullptr, &w, &h), -1);
}

TEST_F(SdlMovieTest, DecodingTheWholeFileCountsEveryFrame) {
    KitSdlMovieDecoded d;
    ASSERT_EQ(kit_sdl_movie_decode_all(movie_path("m422.ogv").c_str(), &d), 0);
    EXPECT_EQ(d.frames, FRAMES);
    EXPECT_EQ(d.pictures, FRAMES);
    EXPECT_DOUBLE_EQ(d.seconds, static_cast<double>(FRAMES) / FPS);
    EXPECT_EQ(d.width, 50);
    EXPECT_EQ(d.height, 30);
    ASSERT_EQ(kit_sdl_movie_decode_all(movie_path("m420.ogv").c_str(), &d), 0);
    // Two seconds of sound at the mixer's 44100 Hz, 16-bit stereo.
    EXPECT_NEAR(static_cast<double>(d.sound_bytes), 2.0 * 44100 * 4, 44100 * 4 * 0.1);
    EXPECT_EQ(kit_sdl_movie_decode_all(movie_path("sound_only.ogg").c_str(), &d), -1);
}

}  // namespace
