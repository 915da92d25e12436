// The kit's contract, run on both kits (see kit_contract.h). The shipped
// sound and money icon stand in for "a sound" and "an image": both kits load
// them, the double without reading them.
#include "tests/contract/kit_contract.h"

#include "kit/kit.h"
#include "tests/temp_dir.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string CONTENT = std::string(ZV_SOURCE_DIR) + "/content/";
const std::string A_SOUND = CONTENT + "data/se/se0.dat";
// Two battle tracks: long sounds.
const std::string A_TRACK = CONTENT + "data/music/bgm0.dat";
const std::string ANOTHER_TRACK = CONTENT + "data/music/bgm1.dat";
const std::string AN_IMAGE = CONTENT + "data/graphics/money.dat";
const std::string A_TILE_SHEET = CONTENT + "data/graphics/geography.dat";

// Handles no kit has given out: the two named invalid ones and one far past
// anything a test loads.
constexpr int NEVER_ISSUED[] = {0, -1, 1000000};

// Waits on the kit's own clock (virtual in the double, real in the SDL kit)
// until done() or about limit_ms have passed.
template <typename Done>
bool wait_on_kit_clock(Done done, int limit_ms) {
    for (int waited = 0; waited <= limit_ms; waited += 50) {
        if (done()) return true;
        kit_wait_ms(50);
    }
    return done();
}

}  // namespace

void KitContract::SetUp() {
    if (!GetParam()->start()) GTEST_SKIP() << GetParam()->name << " cannot start here";
    started_ = true;
}

void KitContract::TearDown() {
    if (started_) kit_end();
}

TEST_P(KitContract, RgbClampsEachChannelToItsRange) {
    struct Case {
        int r, g, b;
        KitColor expected;
    };
    const Case cases[] = {
        {255, 255, 0, 0xFFFF00u},     {0, 0, 255, 0x0000FFu},     {12, 34, 56, 0x0C2238u},
        {256, 0, 0, 0xFF0000u},       {0, 300, 0, 0x00FF00u},     {0, 0, 511, 0x0000FFu},
        {-1, 128, 0, 0x008000u},      {0, -256, 7, 0x000007u},    {INT_MIN, INT_MAX, 1, 0x00FF01u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit_rgb(c.r, c.g, c.b), c.expected) << c.r << ", " << c.g << ", " << c.b;
    }
}

TEST_P(KitContract, InvalidImageHandlesQuietlyDoNothing) {
    kit_clear_screen();
    const std::string before = frame();
    const int deleted = kit_load_image(AN_IMAGE.c_str());
    ASSERT_GT(deleted, 0);
    EXPECT_EQ(kit_delete_image(deleted), 0);
    std::vector<int> handles(std::begin(NEVER_ISSUED), std::end(NEVER_ISSUED));
    handles.push_back(deleted);
    for (int h : handles) {
        SCOPED_TRACE(h);
        EXPECT_EQ(kit_draw_image(0, 0, h, 0), -1);
        EXPECT_EQ(kit_draw_image(5, 5, h, 1), -1);
        EXPECT_EQ(kit_delete_image(h), -1);
        EXPECT_EQ(kit_play_movie(h, 1, 0), -1);
        EXPECT_EQ(kit_pause_movie(h), -1);
        EXPECT_EQ(kit_movie_state(h), -1);
    }
    EXPECT_EQ(frame(), before) << "an invalid handle drew something";
    // A live image still draws.
    const int live = kit_load_image(AN_IMAGE.c_str());
    ASSERT_GT(live, 0);
    EXPECT_NE(live, deleted) << "a deleted handle was given out again";
    EXPECT_EQ(kit_draw_image(0, 0, live, 0), 0);
    EXPECT_NE(frame(), before);
}

TEST_P(KitContract, ImageGridRefusedLeavesInvalidHandles) {
    // A caller that does not look at the result (the game loads most of its
    // sheets so) is left holding invalid handles, which draw nothing, and
    // nothing is written past the count it asked for.
    struct Case {
        const char* what;
        int count, cols, rows, w, h;
    };
    const Case refused[] = {
        {"more tiles than the grid holds", 3, 1, 2, 32, 32},
        {"no columns", 2, 0, 1, 32, 32},
        {"no rows", 2, 2, 0, 32, 32},
        {"tiles of no width", 2, 2, 1, 0, 32},
        {"tiles of no height", 2, 2, 1, 32, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        int handles[4] = {-7, -7, -7, -7};
        EXPECT_EQ(kit_load_image_grid(A_TILE_SHEET.c_str(), c.count, c.cols, c.rows, c.w, c.h, handles), -1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(handles[i], i < c.count ? -1 : -7) << i;
    }
    int untouched[2] = {-7, -7};
    EXPECT_EQ(kit_load_image_grid(A_TILE_SHEET.c_str(), 0, 1, 1, 32, 32, untouched), -1);
    EXPECT_EQ(untouched[0], -7);
    EXPECT_EQ(kit_load_image_grid(A_TILE_SHEET.c_str(), 1, 1, 1, 32, 32, nullptr), -1);

    int handles[4] = {-7, -7, -7, -7};
    ASSERT_EQ(kit_load_image_grid(A_TILE_SHEET.c_str(), 4, 2, 2, 32, 32, handles), 0);
    EXPECT_EQ(std::set<int>(std::begin(handles), std::end(handles)).size(), 4u);
    for (int h : handles) EXPECT_GT(h, 0);
}

TEST_P(KitContract, AStillImageIsNoMovie) {
    const int h = kit_load_image(AN_IMAGE.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_movie_state(h), -1);
    EXPECT_EQ(kit_play_movie(h, 1, 0), -1);
    EXPECT_EQ(kit_pause_movie(h), -1);
}

TEST_P(KitContract, MovieRefusesToLoopPlaysToItsEndAndStaysThere) {
    const std::string path = GetParam()->movie_path();
    if (path.empty()) GTEST_SKIP() << "no movie to play here";
    const int h = kit_load_image(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_movie_state(h), 0) << "playing before it was started";
    // The title screen starts its demo over by loading it again; a kit that
    // looped by itself would play it differently from the other kit.
    EXPECT_EQ(kit_play_movie(h, 1, 1), -1);
    EXPECT_EQ(kit_movie_state(h), 0);

    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_EQ(kit_movie_state(h), 1);
    ASSERT_EQ(kit_pause_movie(h), 0);
    EXPECT_EQ(kit_movie_state(h), 0);
    ASSERT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_EQ(kit_movie_state(h), 1);

    ASSERT_TRUE(wait_on_kit_clock([h] { return kit_movie_state(h) != 1; }, 20000)) << "never ended";
    EXPECT_EQ(kit_movie_state(h), 0);
    // At its end it stays there: playing again starts nothing.
    EXPECT_EQ(kit_play_movie(h, 1, 0), 0);
    EXPECT_EQ(kit_movie_state(h), 0);
    EXPECT_EQ(kit_delete_image(h), 0);
    EXPECT_EQ(kit_movie_state(h), -1);
}

TEST_P(KitContract, TextSizeAndStyleOutOfRangeAreRefusedAndLeaveTheOldOnes) {
    const char* sample = "剣士 HP 10";
    const KitColor white = kit_rgb(255, 255, 255);
    if (kit_draw_text(0, 0, sample, white) != 0) GTEST_SKIP() << "no font to draw with here";
    auto drawn = [&](const char* what) {
        kit_clear_screen();
        kit_draw_text(10, 10, sample, white);
        SCOPED_TRACE(what);
        return frame();
    };
    ASSERT_EQ(kit_set_text_style(2), 0);
    ASSERT_EQ(kit_set_text_size(40), 0);
    const std::string at_40 = drawn("size 40");
    for (int refused : {0, -1, -16, 257, 100000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(kit_set_text_size(refused), -1) << refused;
    }
    EXPECT_EQ(drawn("after the refused sizes"), at_40);
    EXPECT_EQ(kit_set_text_style(-1), -1);
    EXPECT_EQ(kit_set_text_style(INT_MIN), -1);
    EXPECT_EQ(drawn("after the refused styles"), at_40);

    for (int taken : {1, 256, 16}) EXPECT_EQ(kit_set_text_size(taken), 0) << taken;
    EXPECT_NE(drawn("size 16"), at_40) << "the size did not change what is drawn";
    EXPECT_EQ(kit_set_text_style(0), 0);
    ASSERT_EQ(kit_set_text_size(40), 0);
    EXPECT_NE(drawn("size 40, plain"), at_40) << "the style did not change what is drawn";
}

TEST_P(KitContract, FormattedTextHasNoLengthLimitOfItsOwn) {
    // Longer than any fixed buffer a kit might format into: 48 lines, every
    // one different, on the screen at size 16 (16 pixels a line).
    std::string long_text;
    for (int line = 0; line < 48; ++line) {
        long_text += "line " + std::to_string(line) + (line % 2 != 0 ? " ........" : " ########") + "\n";
    }
    ASSERT_GT(long_text.size(), 700u);
    const KitColor white = kit_rgb(255, 255, 255);
    if (kit_draw_text(0, 0, "x", white) != 0) GTEST_SKIP() << "no font to draw with here";
    ASSERT_EQ(kit_set_text_size(12), 0);
    kit_clear_screen();
    ASSERT_EQ(kit_draw_text(0, 0, long_text.c_str(), white), 0);
    const std::string as_text = frame();
    kit_clear_screen();
    const std::string half = long_text.substr(0, long_text.size() / 2);
    EXPECT_EQ(kit_draw_text_f(0, 0, white, "%s%s", half.c_str(), long_text.c_str() + half.size()), 0);
    EXPECT_EQ(frame(), as_text) << "kit_draw_text_f cut the text short";
    kit_clear_screen();
    EXPECT_EQ(kit_draw_text_f(0, 0, white, "%d HP / %s", 12, "剣　士"), 0);
    const std::string formatted = frame();
    kit_clear_screen();
    EXPECT_EQ(kit_draw_text(0, 0, "12 HP / 剣　士", white), 0);
    EXPECT_EQ(frame(), formatted);
}

TEST_P(KitContract, AFrameLikeTheOneOnScreenLeavesItAndTheNextChangeIsShown) {
    // A screen at rest draws the same picture frame after frame; whatever a
    // kit saves on those frames, the first frame that differs is shown, and
    // so is the frame after it that goes back.
    const int image = kit_load_image(AN_IMAGE.c_str());
    ASSERT_GT(image, 0);
    auto draw = [image](int x, KitColor bar) {
        kit_clear_screen();
        kit_draw_image(x, 40, image, 0);
        kit_draw_box(0, 752, 768, 768, bar, 1);
    };
    const KitColor blue = kit_rgb(0, 0, 255);
    struct Step {
        const char* what;
        int x;
        KitColor bar;
        bool changes;
    };
    const Step steps[] = {
        {"the first frame", 100, blue, true},
        {"the same frame", 100, blue, false},
        {"the same frame again", 100, blue, false},
        {"the image moved", 132, blue, true},
        {"the bar's colour changed", 132, kit_rgb(255, 0, 0), true},
        {"back to the first frame", 100, blue, true},
        {"at rest again", 100, blue, false},
    };
    std::string on_screen;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        draw(s.x, s.bar);
        const std::string drawn = frame();
        if (!on_screen.empty()) {
            EXPECT_EQ(drawn != on_screen, s.changes) << "the step's own premise";
        }
        const long long before = presented();
        ASSERT_EQ(kit_present(), 0);
        ASSERT_EQ(kit_process_messages(), 0);
        EXPECT_EQ(shown(), drawn);
        if (s.changes) {
            EXPECT_GT(presented(), before) << "a changed frame was not shown";
        }
        on_screen = drawn;
    }
}

TEST_P(KitContract, InvalidSoundHandlesQuietlyDoNothing) {
    const int deleted = kit_load_sound(A_SOUND.c_str(), 2, -1);
    ASSERT_GT(deleted, 0);
    EXPECT_EQ(kit_delete_sound(deleted), 0);
    std::vector<int> handles(std::begin(NEVER_ISSUED), std::end(NEVER_ISSUED));
    handles.push_back(deleted);
    for (int h : handles) {
        SCOPED_TRACE(h);
        EXPECT_EQ(kit_set_sound_volume(100, h), -1);
        EXPECT_EQ(kit_play_sound(h, 1, 1), -1);
        EXPECT_EQ(kit_play_sound(h, 0, 1), -1);
        EXPECT_EQ(kit_stop_sound(h), -1);
        EXPECT_EQ(kit_sound_playing(h), -1);
        EXPECT_EQ(kit_delete_sound(h), -1);
    }
    const int live = kit_load_sound(A_SOUND.c_str(), 2, -1);
    ASSERT_GT(live, 0);
    EXPECT_NE(live, deleted) << "a deleted handle was given out again";
}

TEST_P(KitContract, SoundPlaysStopsAndWaitsForItsEnd) {
    const int h = kit_load_sound(A_SOUND.c_str(), 3, -1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(kit_sound_playing(h), 0);
    EXPECT_EQ(kit_set_sound_volume(128, h), 0);
    EXPECT_EQ(kit_set_sound_volume(0, h), 0);
    EXPECT_EQ(kit_set_sound_volume(255, h), 0);
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    EXPECT_EQ(kit_sound_playing(h), 1);
    EXPECT_EQ(kit_stop_sound(h), 0);
    EXPECT_EQ(kit_sound_playing(h), 0);
    EXPECT_EQ(kit_stop_sound(h), 0) << "stopping a silent sound is no failure";
    // Mode 0 returns once the sound has ended.
    ASSERT_EQ(kit_play_sound(h, 0, 1), 0);
    EXPECT_EQ(kit_sound_playing(h), 0);
    // Mode 1 sounds on until it ends by itself.
    ASSERT_EQ(kit_play_sound(h, 1, 1), 0);
    EXPECT_TRUE(wait_on_kit_clock([h] { return kit_sound_playing(h) == 0; }, 10000));
    EXPECT_EQ(kit_delete_sound(h), 0);
}

TEST_P(KitContract, LongSoundsPlayOneAtATimeBesideTheShortOnes) {
    const int track = kit_load_sound(A_TRACK.c_str(), 3, -1);
    const int other = kit_load_sound(ANOTHER_TRACK.c_str(), 3, -1);
    const int effect = kit_load_sound(A_SOUND.c_str(), 3, -1);
    ASSERT_GT(track, 0);
    ASSERT_GT(other, 0);
    ASSERT_GT(effect, 0);
    ASSERT_EQ(kit_play_sound(track, 1, 1), 0);
    ASSERT_EQ(kit_play_sound(effect, 1, 1), 0);
    EXPECT_EQ(kit_sound_playing(track), 1) << "a short sound sounds beside the long one";
    EXPECT_EQ(kit_sound_playing(effect), 1);
    ASSERT_EQ(kit_play_sound(other, 1, 1), 0);
    EXPECT_EQ(kit_sound_playing(other), 1);
    EXPECT_EQ(kit_sound_playing(track), 0) << "the play of another long sound stops it";
    EXPECT_EQ(kit_sound_playing(effect), 1);
    // A play while it plays starts it again; stopping the one that no longer
    // plays leaves the other alone.
    ASSERT_EQ(kit_play_sound(other, 1, 1), 0);
    EXPECT_EQ(kit_stop_sound(track), 0);
    EXPECT_EQ(kit_sound_playing(other), 1);
    EXPECT_EQ(kit_delete_sound(track), 0);
    EXPECT_EQ(kit_sound_playing(other), 1);
    EXPECT_EQ(kit_stop_sound(other), 0);
    EXPECT_EQ(kit_sound_playing(other), 0);
}

TEST_P(KitContract, EndingTheKitReleasesEveryHandle) {
    const int image = kit_load_image(AN_IMAGE.c_str());
    const int sound = kit_load_sound(A_SOUND.c_str(), 1, -1);
    ASSERT_GT(image, 0);
    ASSERT_GT(sound, 0);
    ASSERT_EQ(kit_end(), 0);
    started_ = false;
    ASSERT_TRUE(GetParam()->start());
    started_ = true;
    EXPECT_EQ(kit_draw_image(0, 0, image, 0), -1);
    EXPECT_EQ(kit_delete_image(image), -1);
    EXPECT_EQ(kit_sound_playing(sound), -1);
    EXPECT_EQ(kit_play_sound(sound, 1, 1), -1);
}

TEST_P(KitContract, RandomStaysInItsRangeAndReachesEveryValue) {
    for (int n : {0, -1, -100, INT_MIN}) EXPECT_EQ(kit_random(n), 0) << n;
    for (int n : {1, 5, 35}) {
        std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 0; i < 200 * (n + 1); ++i) {
            const int v = kit_random(n);
            ASSERT_GE(v, 0) << n;
            ASSERT_LE(v, n) << n;
            ++seen[static_cast<std::size_t>(v)];
        }
        for (int v = 0; v <= n; ++v) EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << v << " of 0.." << n;
    }
    bool high_half = false;
    for (int i = 0; i < 64; ++i) {
        const int v = kit_random(INT_MAX);
        ASSERT_GE(v, 0);
        high_half = high_half || v > INT_MAX / 2;
    }
    EXPECT_TRUE(high_half) << "64 draws from 0..INT_MAX all in its lower half";
}

// ---- input: a snapshot per frame ----

namespace {

// A button, a key or a gamepad's button, given and read the same way.
enum class Kind { button, key, pad };
struct Input {
    const char* name;
    Kind kind;
    int code;
};

const Input INPUTS[] = {
    {"left", Kind::button, MOUSE_LEFT},
    {"right", Kind::button, MOUSE_RIGHT},
    {"esc", Kind::key, KEY_ESC},
    {"enter", Kind::key, KEY_ENTER},
    {"space", Kind::key, KEY_SPACE},
    {"f1", Kind::key, KEY_F1},
    {"f2", Kind::key, KEY_F2},
    {"f3", Kind::key, KEY_F3},
    {"f5", Kind::key, KEY_F5},
    {"f9", Kind::key, KEY_F9},
    {"a", Kind::key, 30},
    {"pad a", Kind::pad, PAD_A},
    {"pad start", Kind::pad, PAD_START},
    {"pad left", Kind::pad, PAD_LEFT},
};

bool held(const Input& input) {
    switch (input.kind) {
        case Kind::key: return kit_key_down(input.code) == 1;
        case Kind::pad: return kit_pad_down(input.code) == 1;
        default: return (kit_mouse_buttons() & input.code) != 0;
    }
}

int pressed(const Input& input) {
    return input.kind == Kind::key ? kit_key_pressed(input.code) : kit_pad_pressed(input.code);
}

// One frame of a screen: shown, then its messages processed (the snapshot).
int next_frame() {
    kit_present();
    return kit_process_messages();
}

// A frame of a script: what the player does while it shows, before its
// message check and after it ('d' down, 'u' up), and what its snapshot
// says: held, and (for a key) pressed.
struct ScriptFrame {
    const char* before;
    const char* after;
    int held;
    int pressed;
};

struct InputScript {
    const char* what;
    std::vector<ScriptFrame> frames;  // each ends with the input up
};

const InputScript INPUT_SCRIPTS[] = {
    {"a tap during a frame counts in that frame only", {{"du", "", 1, 1}, {"", "", 0, 0}}},
    {"two taps in one frame are one press", {{"dudu", "", 1, 1}, {"", "", 0, 0}}},
    {"held, it counts in every frame and is pressed in the first",
     {{"d", "", 1, 1}, {"", "", 1, 0}, {"", "", 1, 0}, {"u", "", 0, 0}}},
    {"released after the message check, it stays held in that frame", {{"d", "u", 1, 1}, {"", "", 0, 0}}},
    {"a tap after the message check is no later frame's", {{"", "du", 0, 0}, {"", "", 0, 0}}},
    {"pressed after the message check and still down, held and pressed in the next frame",
     {{"", "d", 0, 0}, {"", "", 1, 1}, {"u", "", 0, 0}}},
    {"released and pressed again within a frame it was held in: no new press",
     {{"d", "", 1, 1}, {"ud", "", 1, 0}, {"u", "", 0, 0}}},
    {"released for one frame and pressed again: a new press",
     {{"d", "", 1, 1}, {"u", "", 0, 0}, {"d", "", 1, 1}, {"u", "", 0, 0}}},
};

}  // namespace

TEST_P(KitContract, EachFrameReadsItsOwnSnapshotOfButtonsAndKeys) {
    for (const InputScript& script : INPUT_SCRIPTS) {
        SCOPED_TRACE(script.what);
        for (const Input& input : INPUTS) {
            SCOPED_TRACE(input.name);
            if (input.kind == Kind::pad && !give_pad(input.code, false)) continue;
            auto give = [&](const char* moves) {
                for (const char* m = moves; *m != '\0'; ++m) {
                    if (input.kind == Kind::key) give_key(input.code, *m == 'd');
                    if (input.kind == Kind::pad) give_pad(input.code, *m == 'd');
                    if (input.kind == Kind::button) give_button(input.code, *m == 'd');
                }
            };
            auto expect_snapshot = [&](const ScriptFrame& f, const char* when) {
                SCOPED_TRACE(when);
                EXPECT_EQ(held(input), f.held == 1);
                if (input.kind != Kind::button) {
                    EXPECT_EQ(pressed(input), f.pressed);
                } else {
                    EXPECT_EQ(kit_mouse_pressed(), f.pressed == 1 ? input.code : 0);
                }
                // The list of every key pressed names a key exactly then, and
                // never a button or a pad's.
                int codes[8] = {};
                const int n = kit_keys_pressed(codes, 8);
                EXPECT_EQ(n, input.kind == Kind::key ? f.pressed : 0);
                if (n == 1) {
                    EXPECT_EQ(codes[0], input.code);
                }
            };
            for (std::size_t i = 0; i < script.frames.size(); ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                const ScriptFrame& f = script.frames[i];
                kit_present();
                give(f.before);
                ASSERT_EQ(kit_process_messages(), 0);
                expect_snapshot(f, "at the first read");
                expect_snapshot(f, "at a second read");
                // Input seen by later message checks before the next
                // present, or by a wait, changes nothing in this frame.
                give(f.after);
                kit_wait_ms(5);
                ASSERT_EQ(kit_process_messages(), 0);
                expect_snapshot(f, "after another message check");
            }
        }
    }
}

// The wait a press cuts short ends at the press the frame's snapshot will
// call new, and at nothing else.
TEST_P(KitContract, AWaitForAPressEndsAtTheFramesNewPressAndLastsItsTimeWithout) {
    struct Case {
        const char* what;
        // Given before the frame that waits is presented, and in it ('d'
        // down, 'u' up, '*' a frame shown and its messages processed).
        const char* before;
        const char* in_frame;
        bool snapshot_first;  // the frame's messages are processed before its wait
        bool ends;
    };
    const Case cases[] = {
        {"a press ends it at once", "", "d", false, true},
        {"a tap ends it at once", "", "du", false, true},
        {"no press: its whole time", "", "", false, false},
        {"held on from the frame before: its whole time", "d*", "", false, false},
        {"a release ends nothing", "d*", "u", false, false},
        {"down since after the last snapshot: new in this frame's", "*d", "", false, true},
        {"after the frame's snapshot, a press is no frame's", "", "d", true, false},
    };
    // One of each kind: the wait asks the snapshot's rules, which the
    // test above checks for every input.
    const Input inputs[] = {{"left", Kind::button, MOUSE_LEFT}, {"a", Kind::key, 30}, {"pad a", Kind::pad, PAD_A}};
    constexpr int LONG_MS = 4000;
    constexpr int SHORT_MS = 30;
    EXPECT_EQ(kit_wait_ms_or_press(-1), -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Input& input : inputs) {
            SCOPED_TRACE(input.name);
            if (input.kind == Kind::pad && !give_pad(input.code, false)) continue;
            auto give = [&](const char* moves) {
                for (const char* m = moves; *m != '\0'; ++m) {
                    if (*m == '*') {
                        ASSERT_EQ(next_frame(), 0);
                    } else if (input.kind == Kind::key) {
                        give_key(input.code, *m == 'd');
                    } else if (input.kind == Kind::pad) {
                        give_pad(input.code, *m == 'd');
                    } else {
                        give_button(input.code, *m == 'd');
                    }
                }
            };
            give(c.before);
            kit_present();
            if (c.snapshot_first) {
                ASSERT_EQ(kit_process_messages(), 0);
            }
            give(c.in_frame);
            const int from = kit_now_ms();
            EXPECT_EQ(kit_wait_ms_or_press(c.ends ? LONG_MS : SHORT_MS), c.ends ? 1 : 0);
            const int waited = kit_now_ms() - from;
            if (c.ends) {
                EXPECT_LT(waited, LONG_MS / 2);
                // The press is the frame's.
                ASSERT_EQ(kit_process_messages(), 0);
                if (input.kind == Kind::button) {
                    EXPECT_EQ(kit_mouse_pressed(), input.code);
                } else {
                    EXPECT_EQ(pressed(input), 1);
                }
            } else {
                EXPECT_GE(waited, SHORT_MS);
            }
            give("u**");
        }
    }
}

TEST_P(KitContract, ForgottenInputCountsAgainOnlyOncePressedAnew) {
    const bool pad = give_pad(PAD_A, true);
    give_button(MOUSE_LEFT, true);
    give_key(KEY_F3, true);
    ASSERT_EQ(next_frame(), 0);
    ASSERT_EQ(kit_mouse_pressed(), MOUSE_LEFT);
    ASSERT_EQ(kit_key_pressed(KEY_F3), 1);
    EXPECT_EQ(kit_forget_input(), 0);
    // Nothing more in this frame, and nothing in the next while all stays
    // down: no release and no new press came.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "the frame that forgot" : "the next frame");
        EXPECT_EQ(kit_mouse_buttons(), 0);
        EXPECT_EQ(kit_mouse_pressed(), 0);
        EXPECT_EQ(kit_key_down(KEY_F3), 0);
        EXPECT_EQ(kit_key_pressed(KEY_F3), 0);
        EXPECT_EQ(kit_pad_down(PAD_A), 0);
        ASSERT_EQ(next_frame(), 0);
    }
    // Released and pressed anew: a new press.
    give_button(MOUSE_LEFT, false);
    give_button(MOUSE_LEFT, true);
    give_key(KEY_F3, false);
    give_key(KEY_F3, true);
    if (pad) {
        give_pad(PAD_A, false);
        give_pad(PAD_A, true);
    }
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_mouse_pressed(), MOUSE_LEFT);
    EXPECT_EQ(kit_key_pressed(KEY_F3), 1);
    if (pad) {
        EXPECT_EQ(kit_pad_pressed(PAD_A), 1);
        give_pad(PAD_A, false);
    }
    give_button(MOUSE_LEFT, false);
    give_key(KEY_F3, false);
}

TEST_P(KitContract, AfterTheQuestionWhatIsStillDownCountsOnlyOncePressedAnew) {
    give_key(KEY_F5, true);
    give_key(KEY_F9, true);
    give_button(MOUSE_LEFT, true);
    ASSERT_EQ(next_frame(), 0);
    ASSERT_EQ(kit_key_pressed(KEY_F9), 1);
    // Esc answers No on both kits; the double answers No when told nothing.
    give_key(KEY_ESC, true);
    give_key(KEY_ESC, false);
    EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), 0);
    // The frame that asked reads nothing more, also after a message check
    // of its own. On the SDL kit that check also takes in what the question
    // left in SDL's queue, where a pump would otherwise stop short of what
    // comes after it.
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "after a message check" : "at once");
        if (checked) {
            ASSERT_EQ(kit_process_messages(), 0);
        }
        for (int key : {KEY_F5, KEY_F9, KEY_ESC}) {
            EXPECT_EQ(kit_key_down(key), 0) << key;
            EXPECT_EQ(kit_key_pressed(key), 0) << key;
        }
        EXPECT_EQ(kit_mouse_buttons(), 0);
        EXPECT_EQ(kit_mouse_pressed(), 0);
    }

    // F5 released and pressed anew within the next frame is held again, but
    // it was held in the asking frame's snapshot too: no new press. F9 and
    // the button, never released, stay forgotten.
    kit_present();
    give_key(KEY_F5, false);
    give_key(KEY_F5, true);
    ASSERT_EQ(kit_process_messages(), 0);
    EXPECT_EQ(kit_key_down(KEY_F5), 1);
    EXPECT_EQ(kit_key_pressed(KEY_F5), 0);
    EXPECT_EQ(kit_key_down(KEY_F9), 0);
    EXPECT_EQ(kit_key_pressed(KEY_F9), 0);
    EXPECT_EQ(kit_mouse_buttons(), 0);
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_key_down(KEY_F9), 0);
    EXPECT_EQ(kit_mouse_buttons(), 0);

    // Pressed anew after a frame without them: counted, and a new press.
    give_key(KEY_F9, false);
    give_key(KEY_F9, true);
    give_button(MOUSE_LEFT, false);
    give_button(MOUSE_LEFT, true);
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_key_down(KEY_F9), 1);
    EXPECT_EQ(kit_key_pressed(KEY_F9), 1);
    EXPECT_EQ(kit_key_down(KEY_F5), 1);
    EXPECT_EQ(kit_key_pressed(KEY_F5), 0);
    EXPECT_EQ(kit_mouse_buttons(), MOUSE_LEFT);
    EXPECT_EQ(kit_mouse_pressed(), MOUSE_LEFT);
    int codes[4] = {};
    ASSERT_EQ(kit_keys_pressed(codes, 4), 1);
    EXPECT_EQ(codes[0], KEY_F9);
    for (int key : {KEY_F5, KEY_F9}) give_key(key, false);
    give_button(MOUSE_LEFT, false);
}

// A press is read where the button went down, however far the pointer has
// moved by the frame that reads it; a button with no press in the snapshot
// has no place.
TEST_P(KitContract, APressIsReadWhereTheButtonWentDown) {
    give_pointer(100, 120);
    ASSERT_EQ(next_frame(), 0);
    int x = -7;
    int y = -7;
    EXPECT_EQ(kit_mouse_press_pos(MOUSE_LEFT, &x, &y), -1);
    EXPECT_EQ(x, -7);
    kit_present();
    give_button(MOUSE_LEFT, true);
    give_pointer(300, 200);
    give_pointer(420, 260);
    ASSERT_EQ(kit_process_messages(), 0);
    EXPECT_EQ(kit_mouse_pressed(), MOUSE_LEFT);
    ASSERT_EQ(kit_mouse_press_pos(MOUSE_LEFT, &x, &y), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    kit_mouse_pos(&x, &y);
    EXPECT_EQ(x, 420);
    EXPECT_EQ(y, 260);
    EXPECT_EQ(kit_mouse_press_pos(MOUSE_RIGHT, &x, &y), -1);
    // Held on into the next frame: no press there, so no place.
    ASSERT_EQ(next_frame(), 0);
    EXPECT_EQ(kit_mouse_press_pos(MOUSE_LEFT, &x, &y), -1);
    // Released and pressed again elsewhere within a frame it was not held
    // in: the place of the press that counts.
    give_button(MOUSE_LEFT, false);
    ASSERT_EQ(next_frame(), 0);
    kit_present();
    give_pointer(40, 50);
    give_button(MOUSE_RIGHT, true);
    give_pointer(60, 70);
    give_button(MOUSE_RIGHT, false);
    give_pointer(80, 90);
    ASSERT_EQ(kit_process_messages(), 0);
    EXPECT_EQ(kit_mouse_pressed(), MOUSE_RIGHT);
    ASSERT_EQ(kit_mouse_press_pos(MOUSE_RIGHT, &x, &y), 0);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
}

// The window's close is final unless the screen takes it: then it is a
// request in one frame's snapshot, the window stays, and a question open
// meanwhile answers No and leaves it to the next frame. A quit from outside
// the window is final either way.
TEST_P(KitContract, AWindowCloseIsARequestOnlyWhileTakenAndAQuitIsAlwaysFinal) {
    {
        SCOPED_TRACE("not taken");
        ASSERT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_window_close_requested(), 0);
        give_close();
        EXPECT_EQ(next_frame(), -1);
        EXPECT_EQ(kit_process_messages(), -1);
        EXPECT_EQ(kit_window_close_requested(), 0);
    }
    restart();
    {
        SCOPED_TRACE("taken");
        EXPECT_EQ(kit_take_window_close(1), 0);
        ASSERT_EQ(next_frame(), 0);
        kit_present();
        give_close();
        ASSERT_EQ(kit_process_messages(), 0);
        EXPECT_EQ(kit_window_close_requested(), 1);
        EXPECT_EQ(kit_window_close_requested(), 1);
        kit_wait_ms(5);
        ASSERT_EQ(kit_process_messages(), 0);
        EXPECT_EQ(kit_window_close_requested(), 1) << "the same snapshot";
        ASSERT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_window_close_requested(), 0) << "one snapshot per request";
        // Closed while a question is open: No, nothing in the asking frame,
        // the request in the next.
        give_close();
        EXPECT_EQ(kit_ask_yes_no("終了しますか？", "システム"), 0);
        ASSERT_EQ(kit_process_messages(), 0);
        EXPECT_EQ(kit_window_close_requested(), 0);
        ASSERT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_window_close_requested(), 1);
        ASSERT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_window_close_requested(), 0);
        // Let go: the window closes.
        EXPECT_EQ(kit_let_window_close(), 0);
        EXPECT_EQ(kit_process_messages(), -1);
        EXPECT_EQ(next_frame(), -1);
    }
    restart();
    {
        SCOPED_TRACE("taking ends before the request's snapshot");
        kit_take_window_close(1);
        ASSERT_EQ(next_frame(), 0);
        kit_present();
        give_close();
        kit_wait_ms(5);
        kit_take_window_close(0);
        EXPECT_EQ(kit_process_messages(), -1);
    }
    restart();
    {
        SCOPED_TRACE("taking ends after the request was answered");
        kit_take_window_close(1);
        ASSERT_EQ(next_frame(), 0);
        give_close();
        ASSERT_EQ(next_frame(), 0);
        EXPECT_EQ(kit_window_close_requested(), 1);
        kit_take_window_close(0);
        EXPECT_EQ(next_frame(), 0) << "the screen stayed: the request was answered";
    }
    restart();
    {
        SCOPED_TRACE("a quit while taken");
        kit_take_window_close(1);
        ASSERT_EQ(next_frame(), 0);
        give_quit();
        EXPECT_EQ(next_frame(), -1);
        EXPECT_EQ(kit_window_close_requested(), 0);
        EXPECT_EQ(kit_process_messages(), -1);
    }
    restart();
    {
        SCOPED_TRACE("a new start takes nothing");
        ASSERT_EQ(next_frame(), 0);
        give_close();
        EXPECT_EQ(next_frame(), -1);
    }
}

// ---- the window --------------------------------------------------------------

TEST_P(KitContract, TheWindowSaysItsModeAndSize) {
    int windowed = -1;
    int w = -1;
    int h = -1;
    ASSERT_EQ(kit_window_state(&windowed, &w, &h), 0);
    // Every start of the contract asks for a window.
    EXPECT_EQ(windowed, 1);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_EQ(kit_set_window_size(-1, 600), -1);
    EXPECT_EQ(kit_set_window_size(800, -1), -1);
    EXPECT_EQ(kit_set_window_size(0, 0), 0);
    EXPECT_EQ(kit_window_state(nullptr, nullptr, nullptr), 0);
}

// ---- files: one reader for both kits today, checked on both so that it
// stays one ----

namespace {

struct LineRead {
    int result;
    std::string text;
};

std::vector<LineRead> read_all(const std::string& path, int size) {
    std::vector<LineRead> reads;
    const int f = kit_open_file(path.c_str());
    EXPECT_NE(f, 0) << path;
    if (f == 0) return reads;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
    for (int guard = 0; guard < 100; ++guard) {
        std::fill(buffer.begin(), buffer.end(), '#');
        buffer.back() = '\0';
        const int r = kit_read_line(buffer.data(), size, f);
        if (r == -1) {
            // At the end the buffer is left as it was.
            EXPECT_EQ(std::string(buffer.data()), std::string(static_cast<std::size_t>(size), '#'));
            EXPECT_EQ(kit_read_line(buffer.data(), size, f), -1) << "a read after the end";
            break;
        }
        reads.push_back({r, buffer.data()});
    }
    EXPECT_EQ(kit_close_file(f), 0);
    return reads;
}

bool operator==(const LineRead& a, const LineRead& b) { return a.result == b.result && a.text == b.text; }
void PrintTo(const LineRead& r, std::ostream* os) { *os << "{" << r.result << ", \"" << r.text << "\"}"; }

}  // namespace

TEST_P(KitContract, ReadLineGivesLinesPiecesAndTheEnd) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        int size;
        std::vector<LineRead> expected;
    };
    const Case cases[] = {
        {"CR LF lines", "ab\r\ncd\r\n", 8, {{0, "ab"}, {0, "cd"}}},
        {"last line without CR LF", "ab\r\ncd", 8, {{0, "ab"}, {0, "cd"}}},
        {"empty lines are lines", "\r\n\r\nx\r\n", 8, {{0, ""}, {0, ""}, {0, "x"}}},
        {"a lone LF or CR is an ordinary byte", "a\nb\rc\r\n", 8, {{0, "a\nb\rc"}}},
        {"an overlong line comes in pieces", "abcdefgh\r\nij\r\n", 4, {{1, "abc"}, {1, "def"}, {0, "gh"}, {0, "ij"}}},
        {"a line of exactly size - 1 bytes leaves no empty line", "abc\r\nd\r\n", 4, {{0, "abc"}, {0, "d"}}},
        {"a CR LF split across pieces", "abc\r\n", 3, {{1, "ab"}, {0, "c"}}},
        {"an empty file", "", 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("lines.txt", c.bytes);
        EXPECT_EQ(read_all((dir.path() / "lines.txt").string(), c.size), c.expected);
    }
}

TEST_P(KitContract, FileHandlesOutOfUseAreRefused) {
    TempDir dir;
    dir.write("one.txt", "one\r\n");
    char buffer[16] = "unchanged";
    for (int h : NEVER_ISSUED) {
        EXPECT_EQ(kit_read_line(buffer, sizeof buffer, h), -1) << h;
        EXPECT_EQ(kit_close_file(h), -1) << h;
    }
    const int f = kit_open_file((dir.path() / "one.txt").string().c_str());
    ASSERT_NE(f, 0);
    EXPECT_EQ(kit_read_line(buffer, 0, f), -1) << "no room even for the NUL";
    EXPECT_EQ(kit_read_line(nullptr, 8, f), -1);
    EXPECT_STREQ(buffer, "unchanged");
    ASSERT_EQ(kit_close_file(f), 0);
    EXPECT_EQ(kit_close_file(f), -1);
    EXPECT_EQ(kit_read_line(buffer, sizeof buffer, f), -1);
    EXPECT_STREQ(buffer, "unchanged");
}

// Typed text is taken only while on, comes in the frame's snapshot, once,
// and every read of that frame gives the same; off forgets it.
TEST_P(KitContract, TypedTextComesInItsFramesSnapshotWhileOn) {
    char text[64];
    auto frame = [&] {
        kit_present();
        kit_wait_ms(20);
    };
    frame();
    give_text("off");
    kit_process_messages();
    EXPECT_EQ(kit_typed_text(text, sizeof text), 0);
    kit_text_input(1);
    frame();
    give_text("ab");
    give_text("\xE5\x9F\x8E");  // one character of three bytes
    kit_process_messages();
    EXPECT_EQ(kit_typed_text(text, sizeof text), 5);
    EXPECT_STREQ(text, "ab\xE5\x9F\x8E");
    kit_process_messages();
    EXPECT_STREQ(text, "ab\xE5\x9F\x8E");
    // Too little room: cut before the character that does not fit whole.
    EXPECT_EQ(kit_typed_text(text, 4), 2);
    EXPECT_STREQ(text, "ab");
    frame();
    kit_process_messages();
    EXPECT_EQ(kit_typed_text(text, sizeof text), 0);
    frame();
    give_text("x");
    kit_text_input(0);
    kit_process_messages();
    EXPECT_EQ(kit_typed_text(text, sizeof text), 0);
}
