/*
 * Drives load_audio and music_step against the fake kit, checking them through its log of sound
 * operations and the shared globals track_order, track_cursor, current_track and music_on. The
 * track order is shuffled inside load_audio, so a random script or seed has to be set before that
 * call. After it, a music_step call may replace the current track, and advancing the virtual clock
 * between calls is what lets a track end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/state.h"
#include "kit/fake_kit.h"
#include "view/audio.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    // The music globals outlive a test, so they are put back by hand; MusicKeys also calls this
    // between its rows.
    void SetUp() override {
        fake_reset();
        current_track = 0;
        track_cursor = 0;
        music_on = 1;
    }

    // The background tracks loaded so far, by number, in order.
    static std::vector<int> tracks_loaded() {
        std::vector<int> out;
        for (const FakeSound& s : fake_sounds()) {
            if (s.op == FakeSoundOp::load && s.path.rfind("data/music/bgm", 0) == 0) {
                // The prefix is 14 characters long, so the rest starts at the track number, and
                // stoi stops at the first non-digit.
                out.push_back(std::stoi(s.path.substr(14)));
            }
        }
        return out;
    }

    // The last volume set on the handle wins; -1 means none was recorded.
    static int volume_of(int handle) {
        int v = -1;
        for (const FakeSound& s : fake_sounds())
            if (s.op == FakeSoundOp::volume && s.handle == handle) v = s.value;
        return v;
    }
};

TEST_F(AudioTest, LoadsEffectsAndEndingTunesAtTheirVolumes) {
    load_audio();
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) {
        EXPECT_EQ(fake_sound_path(sound_effects[i]), "data/se/se" + std::to_string(i) + ".dat");
        EXPECT_EQ(volume_of(sound_effects[i]), 100);
    }
    EXPECT_EQ(fake_sound_path(defeat_tune), "data/music/ending.dat");
    EXPECT_EQ(fake_sound_path(victory_tune), "data/music/endingvic.dat");
    EXPECT_EQ(volume_of(defeat_tune), 10);
    EXPECT_EQ(volume_of(victory_tune), 10);
}

TEST_F(AudioTest, ShuffleSwapsThePairsDrawn) {
    // First swap exchanges entries 0 and 7; every later draw is 0, 0 (no change).
    std::vector<int> script(6000, 0);
    // Index 1 is the second draw, paired with the 0 before it, so the order 0 to 7 becomes 7, 1,
    // 2, 3, 4, 5, 6, 0.
    script[1] = 7;
    fake_random_script(script);
    load_audio();
    const int expected[TRACK_COUNT] = {7, 1, 2, 3, 4, 5, 6, 0};
    for (int i = 0; i < TRACK_COUNT; ++i) EXPECT_EQ(track_order[i], expected[i]) << i;
}

TEST_F(AudioTest, OrderIsAPermutationThatCyclesOverBattles) {
    fake_random_seed(99);
    load_audio();
    std::vector<int> sorted(track_order, track_order + TRACK_COUNT);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < TRACK_COUNT; ++i) EXPECT_EQ(sorted[i], i);

    // Twenty tracks, each ending before the next pass: the order repeats with
    // no track twice within a cycle of eight.
    for (int pass = 0; pass < 20; ++pass) {
        music_step();
        fake_advance(2000);
    }
    std::vector<int> loaded = tracks_loaded();
    ASSERT_EQ(loaded.size(), 20u);
    // The cursor wraps after eight tracks: load 8 is track_order[0] again and load 19 is
    // track_order[3].
    for (std::size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], track_order[i % TRACK_COUNT]) << i;
}

TEST_F(AudioTest, OneTrackHeldAtATimeAndNoneLoadedWhilePlaying) {
    load_audio();
    music_step();
    int first = current_track;
    EXPECT_EQ(volume_of(first), 10);
    // At 500 ms the track is still playing, so the next pass keeps it; the further 600 ms takes
    // the clock past its end.
    fake_advance(500);
    music_step();
    EXPECT_EQ(current_track, first);
    EXPECT_EQ(tracks_loaded().size(), 1u);
    fake_advance(600);
    music_step();
    EXPECT_NE(current_track, first);
    EXPECT_EQ(kit_sound_playing(first), -1) << "the finished track is released";
}

TEST_F(AudioTest, MusicKeys) {
    struct Case {
        const char* name;
        std::uint8_t music_on_before;
        bool f1, f2;
        std::uint8_t music_on_after;
        bool first_track_still_playing;
        int tracks_loaded_after;
    } cases[] = {
        {"F1 switches off and stops the track", 1, true, false, 0, false, 1},
        {"F1 wins over F2", 1, true, true, 0, false, 1},
        {"off stays off", 0, false, false, 0, true, 1},
        {"F2 switches on: the next track starts, the stopped one is not resumed", 0, false, true, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load_audio();
        music_step();
        int first = current_track;
        // Without this stop the track would still be playing when F2 turns music on, and no second
        // load would follow. The "off stays off" row leaves it playing, which shows that a pass
        // with music already off does not stop it.
        if (c.music_on_before == 0 && c.f2) kit_stop_sound(first);  // switched off earlier
        music_on = c.music_on_before;
        fake_advance(100);
        if (c.f1) fake_key_at(100, KEY_F1, true);
        if (c.f2) fake_key_at(100, KEY_F2, true);
        // The battle loop shows its frame, and its message check then takes
        // the frame's snapshot that music_step reads.
        kit_present();
        kit_process_messages();
        music_step();
        EXPECT_EQ(music_on, c.music_on_after);
        EXPECT_EQ(kit_sound_playing(first) == 1, c.first_track_still_playing);
        EXPECT_EQ(static_cast<int>(tracks_loaded().size()), c.tracks_loaded_after);
    }
}

TEST_F(AudioTest, MissingMusicTriesTheNextTrackEveryPass) {
    fake_fail_sound("bgm");
    load_audio();
    for (int pass = 0; pass < 3; ++pass) music_step();
    // A failed load still moves the cursor on, so three passes try three different entries and
    // leave no current track.
    EXPECT_EQ(track_cursor, 3);
    EXPECT_EQ(current_track, -1);
}

}  // namespace
