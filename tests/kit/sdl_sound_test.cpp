// Sound through the SDL kit on SDL's dummy audio driver, which plays in real
// time without a device: copies, waiting plays, one-shot files, volume,
// failures and a machine without sound.
#include "tests/kit/sdl_kit_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet square wave.
std::string wav_bytes(int ms) {
    const int rate = 22050;
    const int samples = rate * ms / 1000;
    std::string b;
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 255));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 255));
        b.push_back(static_cast<char>(v >> 8));
    };
    const auto data_size = static_cast<std::uint32_t>(samples * 2);
    b += "RIFF";
    u32(36 + data_size);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(data_size);
    for (int i = 0; i < samples; ++i) u16((i / 50) % 2 == 0 ? 0x0400 : 0xFC00);
    return b;
}

// A shipped battle track: Ogg Vorbis, 32 kHz stereo, over a minute long.
const std::string TRACK = ZV_SOURCE_DIR "/content/data/music/bgm0.dat";

std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SdlSoundTest : public SdlKitTest {
protected:
    // ".dat", as the game names its sounds: recognised by content.
    std::string sound_file(int ms) { return write_file("sound" + std::to_string(ms) + ".dat", wav_bytes(ms)); }

    // The track's first `bytes` bytes: a long sound that ends after a few
    // seconds (at its 90 kbit/s, 48 KB are about four seconds).
    std::string track_head(std::size_t bytes) {
        return write_file("head" + std::to_string(bytes) + ".dat", file_bytes(TRACK).substr(0, bytes));
    }

    // Waits (pumping, on the real clock) until `done` holds or `ms` pass.
    template <typename Done>
    static bool wait_until(Done done, int ms = 10000) {
        const int t0 = kit_now_ms();
        while (!done()) {
            if (kit_now_ms() - t0 > ms) return false;
            kit_wait_ms(10);
        }
        return true;
    }
};

TEST_F(SdlSoundTest, EachPlayTakesTheNextOfThreeCopies) {
    const int s = kit_load_sound(sound_file(3000).c_str(), 3, -1);
    ASSERT_GT(s, 0);
    EXPECT_EQ(kit_sound_playing(s), 0);
    for (int play = 0; play < 3; ++play) {
        ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
        for (int copy = 0; copy < 3; ++copy) {
            SCOPED_TRACE(testing::Message() << "after play " << play << ", copy " << copy);
            EXPECT_EQ(kit_sdl_sound_copy_playing(s, copy), copy <= play ? 1 : 0);
        }
    }
    EXPECT_EQ(kit_sound_playing(s), 1);
    EXPECT_EQ(kit_sdl_sound_copy_playing(s, 3), -1);
    ASSERT_EQ(kit_stop_sound(s), 0);
    EXPECT_EQ(kit_sound_playing(s), 0);
    for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(kit_sdl_sound_copy_playing(s, copy), 0);
}

TEST_F(SdlSoundTest, FourthPlayRestartsTheFirstCopy) {
    const int s = kit_load_sound(sound_file(1000).c_str(), 3, -1);
    ASSERT_GT(s, 0);
    const int t0 = kit_now_ms();
    kit_play_sound(s, 1, 1);  // copy 0, would end at 1000 ms
    kit_wait_ms(500);
    kit_play_sound(s, 1, 1);  // copy 1
    kit_play_sound(s, 1, 1);  // copy 2
    kit_play_sound(s, 1, 1);  // copy 0 again, from its start: ends at 1500 ms
    kit_wait_ms(1250 - (kit_now_ms() - t0));
    // Had the fourth play started a copy of its own, copy 0 would have ended.
    EXPECT_EQ(kit_sdl_sound_copy_playing(s, 0), 1);
    EXPECT_EQ(kit_sdl_sound_copy_playing(s, 1), 1);
    EXPECT_EQ(kit_sdl_sound_copy_playing(s, 2), 1);
}

TEST_F(SdlSoundTest, WaitingPlayReturnsWhenTheSoundHasEnded) {
    const int s = kit_load_sound(sound_file(300).c_str(), 3, -1);
    ASSERT_GT(s, 0);
    const int t0 = kit_now_ms();
    ASSERT_EQ(kit_play_sound(s, 0, 1), 0);
    // The mixer lets go of a sound up to one buffer (about 50 ms) early.
    EXPECT_GE(kit_now_ms() - t0, 200);
    EXPECT_EQ(kit_sound_playing(s), 0);
}

TEST_F(SdlSoundTest, WaitingPlayGivesUpWhenTheWindowIsClosing) {
    const int s = kit_load_sound(sound_file(5000).c_str(), 3, -1);
    ASSERT_GT(s, 0);
    kit_sdl_push_quit();
    const int t0 = kit_now_ms();
    kit_play_sound(s, 0, 1);
    EXPECT_LT(kit_now_ms() - t0, 2500);
    EXPECT_EQ(kit_process_messages(), -1);
}

TEST_F(SdlSoundTest, VolumeFollowsTheDecibelScale) {
    // A short sound, decoded whole, and a long one, the mixer's music.
    for (const std::string& file : {sound_file(100), TRACK}) {
        SCOPED_TRACE(file);
        const int s = kit_load_sound(file.c_str(), 3, -1);
        ASSERT_GT(s, 0);
        EXPECT_EQ(kit_sdl_sound_mix_volume(s), 128);  // not set: full
        struct Case {
            int volume;
            int mix;  // round(128 * 10^(10 log10(v / 255) / 20))
        };
        const Case cases[] = {{255, 128}, {100, 80}, {10, 25}, {1, 8}, {0, 0}, {300, 128}, {-5, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.volume);
            EXPECT_EQ(kit_set_sound_volume(c.volume, s), 0);
            EXPECT_EQ(kit_sdl_sound_mix_volume(s), c.mix);
        }
    }
}

TEST_F(SdlSoundTest, SoundFilePlaysOnceAndIsReleased) {
    const std::string file = sound_file(200);
    const int t0 = kit_now_ms();
    ASSERT_EQ(kit_play_sound_file(file.c_str(), 0), 0);
    EXPECT_GE(kit_now_ms() - t0, 100);
    // Many background plays, each released after its end: the game plays the
    // whistle once per battle for as long as it runs. Long enough that none
    // has ended before the last has started, even on a crowded machine.
    const std::string longer = sound_file(1500);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(kit_play_sound_file(longer.c_str(), 1), 0);
    EXPECT_EQ(kit_sdl_sound_files_held(), 20);
    kit_wait_ms(1900);
    EXPECT_EQ(kit_process_messages(), 0);
    EXPECT_EQ(kit_sdl_sound_files_held(), 0);
    EXPECT_EQ(kit_play_sound_file(path("absent.dat").c_str(), 1), -1);
}

TEST_F(SdlSoundTest, MissingOrBrokenSoundsGiveMinusOne) {
    EXPECT_EQ(kit_load_sound(path("absent.dat").c_str(), 3, -1), -1);
    EXPECT_EQ(kit_load_sound(write_file("junk.dat", "not a sound at all").c_str(), 3, -1), -1);
    EXPECT_EQ(kit_load_sound(write_file("cut.dat", wav_bytes(100).substr(0, 20)).c_str(), 3, -1), -1);
    EXPECT_EQ(kit_load_sound(nullptr, 3, -1), -1);
    EXPECT_EQ(kit_play_sound_file(nullptr, 1), -1);
}

TEST_F(SdlSoundTest, OperationsOnInvalidHandlesDoNothing) {
    const int live = kit_load_sound(sound_file(2000).c_str(), 3, -1);
    const int deleted = kit_load_sound(sound_file(2000).c_str(), 3, -1);
    ASSERT_GT(live, 0);
    ASSERT_GT(deleted, 0);
    ASSERT_EQ(kit_delete_sound(deleted), 0);
    kit_play_sound(live, 1, 1);
    for (int handle : {0, -1, 99999, deleted}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(kit_play_sound(handle, 1, 1), -1);
        EXPECT_EQ(kit_play_sound(handle, 0, 1), -1);
        EXPECT_EQ(kit_set_sound_volume(100, handle), -1);
        EXPECT_EQ(kit_stop_sound(handle), -1);
        EXPECT_EQ(kit_sound_playing(handle), -1);
        EXPECT_EQ(kit_delete_sound(handle), -1);
    }
    // The other sound is untouched by all of that.
    EXPECT_EQ(kit_sound_playing(live), 1);
    EXPECT_EQ(kit_sdl_sound_mix_volume(live), 128);
}

TEST_F(SdlSoundTest, DeletedSoundsChannelsServeTheNextSound) {
    // Load and delete as the music does, track after track: the copies of
    // new sounds must still play.
    const std::string file = sound_file(1000);
    for (int i = 0; i < 50; ++i) {
        const int s = kit_load_sound(file.c_str(), 3, -1);
        ASSERT_GT(s, 0);
        ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
        ASSERT_EQ(kit_sound_playing(s), 1);
        ASSERT_EQ(kit_delete_sound(s), 0);
    }
}

TEST_F(SdlSoundTest, LongTrackPlaysFromThePlayOnAndStops) {
    const int s = kit_load_sound(TRACK.c_str(), 3, -1);
    ASSERT_GT(s, 0);
    EXPECT_EQ(kit_sdl_sound_copy_heard_ms(s, 0), 0);
    EXPECT_EQ(kit_sound_playing(s), 0);
    ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
    // Playing before a sample of it has been decoded: the music control
    // must not take a track being prepared for one that failed.
    EXPECT_EQ(kit_sound_playing(s), 1);
    ASSERT_TRUE(wait_until([s] { return kit_sdl_sound_copy_heard_ms(s, 0) >= 500; }));
    EXPECT_EQ(kit_sound_playing(s), 1);
    ASSERT_EQ(kit_stop_sound(s), 0);
    EXPECT_EQ(kit_sound_playing(s), 0);
    // Stopped for good: nothing more of it reaches the mixer.
    kit_wait_ms(300);
    EXPECT_EQ(kit_sound_playing(s), 0);
    EXPECT_EQ(kit_sdl_sound_copy_heard_ms(s, 0), 0);
    // A short sound has no such count.
    EXPECT_EQ(kit_sdl_sound_copy_heard_ms(kit_load_sound(sound_file(100).c_str(), 3, -1), 0), -1);
}

// Which long sound plays beside which is the kit contract's; here what only
// the mixer shows: where a play starts, and whose volume the music has.
TEST_F(SdlSoundTest, ALongSoundsPlayStartsItFromTheBeginningWithItsOwnVolume) {
    const int s = kit_load_sound(TRACK.c_str(), 3, -1);
    const int other = kit_load_sound(ZV_SOURCE_DIR "/content/data/music/bgm1.dat", 3, -1);
    ASSERT_GT(s, 0);
    ASSERT_GT(other, 0);
    ASSERT_EQ(kit_sdl_sound_copy_playing(s, 1), -1) << "a long sound has one copy";
    ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
    ASSERT_TRUE(wait_until([s] { return kit_sdl_sound_copy_heard_ms(s, 0) >= 600; }));
    ASSERT_EQ(kit_play_sound(s, 1, 1), 0);  // while it plays
    EXPECT_LT(kit_sdl_sound_copy_heard_ms(s, 0), 300);
    ASSERT_TRUE(wait_until([s] { return kit_sdl_sound_copy_heard_ms(s, 0) >= 300; }));
    ASSERT_EQ(kit_set_sound_volume(100, other), 0);
    ASSERT_EQ(kit_play_sound(other, 1, 1), 0);
    EXPECT_EQ(kit_sdl_sound_copy_heard_ms(s, 0), 0) << "cut off, nothing more of it is heard";
    ASSERT_TRUE(wait_until([other] { return kit_sdl_sound_copy_heard_ms(other, 0) >= 300; }));
    EXPECT_EQ(kit_sdl_sound_mix_volume(other), 80);
    // A volume set while another is the music waits for the sound's play.
    ASSERT_EQ(kit_set_sound_volume(10, s), 0);
    EXPECT_EQ(kit_sdl_sound_mix_volume(other), 80);
    ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
    EXPECT_EQ(kit_sdl_sound_mix_volume(s), 25);
    // And one set while it plays holds at once.
    ASSERT_EQ(kit_set_sound_volume(255, s), 0);
    EXPECT_EQ(kit_sdl_sound_mix_volume(s), 128);
}

TEST_F(SdlSoundTest, LongSoundEndsAndAWaitingPlayWaitsForIt) {
    const int s = kit_load_sound(track_head(48 * 1024).c_str(), 3, -1);
    ASSERT_GT(s, 0);
    ASSERT_GE(kit_sdl_sound_copy_heard_ms(s, 0), 0) << "48 KB of Ogg Vorbis stream";
    const int t0 = kit_now_ms();
    ASSERT_EQ(kit_play_sound(s, 0, 1), 0);
    const int waited = kit_now_ms() - t0;
    EXPECT_EQ(kit_sound_playing(s), 0);
    // About four seconds of sound, all of it heard.
    EXPECT_GE(kit_sdl_sound_copy_heard_ms(s, 0), 3000);
    EXPECT_GE(waited, 2500);
    // The title tune's case: a sound that has ended plays again from its
    // start.
    ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
    EXPECT_EQ(kit_sound_playing(s), 1);
    ASSERT_TRUE(wait_until([s] { return kit_sdl_sound_copy_heard_ms(s, 0) >= 300; }));
}

TEST_F(SdlSoundTest, LongSoundsDeletedWhilePlayingOrDecoding) {
    // As the music does at every change of track, at every moment of a
    // play: right after it starts (the decoder busy with its first samples),
    // and while it sounds.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const int s = kit_load_sound(TRACK.c_str(), 3, -1);
        ASSERT_GT(s, 0);
        for (int play = 0; play <= i % 3; ++play) ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
        if (i % 2 == 1) kit_wait_ms(50 * i);
        ASSERT_EQ(kit_delete_sound(s), 0);
        EXPECT_EQ(kit_sound_playing(s), -1);
        EXPECT_EQ(kit_sdl_sound_copy_heard_ms(s, 0), -1);
    }
    const int last = kit_load_sound(TRACK.c_str(), 3, -1);
    ASSERT_EQ(kit_play_sound(last, 1, 1), 0);
    EXPECT_TRUE(wait_until([last] { return kit_sdl_sound_copy_heard_ms(last, 0) >= 300; }));
    // kit_end (in TearDown) while it plays and decodes.
}

TEST_F(SdlSoundTest, BrokenLongSoundsPlayNothingOrEndAndTheNextStillPlays) {
    const std::string track = file_bytes(TRACK);
    ASSERT_GT(track.size(), 200000u);
    std::string garbled = track.substr(0, 200000);
    for (std::size_t i = 8000; i < garbled.size(); i += 7) garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
    std::string header_only = track.substr(0, 58);  // the identification page
    header_only.resize(40000, '\0');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"Ogg Vorbis headers, then zeros", header_only},
        {"garbled after the headers", garbled},
        {"cut in a page", track.substr(0, 40001)},
        {"short, Ogg in name only", "OggS" + std::string(2000, '\x17')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int s = kit_load_sound(write_file("broken.dat", c.bytes).c_str(), 3, -1);
        if (s == -1) continue;
        ASSERT_GT(s, 0);
        kit_play_sound(s, 1, 1);  // 0, or -1 for a sound found to hold nothing
        // Whatever was readable plays; then the copy ends by itself.
        EXPECT_TRUE(wait_until([s] { return kit_sound_playing(s) == 0; }, 15000));
        ASSERT_EQ(kit_delete_sound(s), 0);
    }
    EXPECT_EQ(kit_load_sound(write_file("empty.dat", "").c_str(), 3, -1), -1);
    // The decoder is not stuck.
    const int good = kit_load_sound(TRACK.c_str(), 3, -1);
    ASSERT_EQ(kit_play_sound(good, 1, 1), 0);
    EXPECT_TRUE(wait_until([good] { return kit_sdl_sound_copy_heard_ms(good, 0) >= 300; }));
}

TEST_F(SdlSoundTest, EffectDecodedAfterItsLoadPlaysAtOnceWithItsVolume) {
    // A shipped effect, Ogg Vorbis: loading it leaves the decoding to the
    // kit's decoder thread; a play right after must not be lost, nor the
    // volume set before the decoder was through.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const int s = kit_load_sound(ZV_SOURCE_DIR "/content/data/se/se0.dat", 3, -1);
        ASSERT_GT(s, 0);
        ASSERT_EQ(kit_set_sound_volume(100, s), 0);
        ASSERT_EQ(kit_play_sound(s, 1, 1), 0);
        EXPECT_EQ(kit_sdl_sound_copy_playing(s, 0), 1);
        EXPECT_EQ(kit_sdl_sound_mix_volume(s), 80);
        if (round % 2 == 1) {
            ASSERT_EQ(kit_delete_sound(s), 0);
        }
    }
    // Deleted before anything asked for it.
    ASSERT_EQ(kit_delete_sound(kit_load_sound(ZV_SOURCE_DIR "/content/data/se/se1.dat", 3, -1)), 0);
}

TEST_F(SdlSoundTest, WithoutASoundDeviceTheGameRunsSilent) {
    kit_end();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    testing::internal::CaptureStderr();
    const int started = kit_init();
    const std::string err = testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", previous.empty() ? "dummy" : previous.c_str(), 1);
    ASSERT_EQ(started, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("sound"), std::string::npos) << err;
    const std::string file = sound_file(100);
    EXPECT_EQ(kit_load_sound(file.c_str(), 3, -1), -1);
    EXPECT_EQ(kit_play_sound_file(file.c_str(), 0), -1);
    // Drawing and input go on as ever.
    EXPECT_EQ(kit_process_messages(), 0);
    EXPECT_EQ(kit_draw_box(0, 0, 10, 10, kit_rgb(255, 255, 255), 1), 0);
}

}  // namespace
