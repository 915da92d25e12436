// The kit's contract on the test double (the same tests run on the SDL kit in
// tests/kit/kit_contract_sdl_test.cpp).
#include "tests/contract/kit_contract.h"

#include "kit/fake_kit.h"

#include <vector>

namespace {

// The buttons the contract holds down: the double's script takes the whole
// state at each change.
int buttons_given = 0;

bool start_fake() {
    fake_reset();
    buttons_given = 0;
    // Long enough to pause in, short enough to wait out on the virtual clock.
    fake_set_movie_length(2000);
    return kit_init() == 0 && kit_set_screen_mode(1024, 768, 32, 60) == 0 && kit_draw_to_back_buffer() == 0;
}

// Draws from the last clear on, one draw a line.
std::string from_last_clear(const std::vector<FakeDraw>& draws) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (draws[i].op == FakeOp::clear) from = i + 1;
    }
    std::string out;
    for (std::size_t i = from; i < draws.size(); ++i) {
        const FakeDraw& d = draws[i];
        if (d.op == FakeOp::present) continue;
        out += std::to_string(static_cast<int>(d.op)) + " " + std::to_string(d.x) + "," + std::to_string(d.y) + " " +
               std::to_string(d.x2) + "," + std::to_string(d.y2) + " h" + std::to_string(d.handle) + " t" +
               std::to_string(d.transparent) + " f" + std::to_string(d.filled) + " c" + std::to_string(d.color) +
               " s" + std::to_string(d.text_size) + "/" + std::to_string(d.text_style) + " [" + d.text + "]\n";
    }
    return out;
}

// Everything recorded since the last clear.
std::string fake_frame() { return from_last_clear(fake_draws()); }

// The double shows every frame it is given: the window holds the last
// presented frame's drawing.
std::string fake_shown() {
    const std::vector<std::vector<FakeDraw>> frames = fake_frames();
    return frames.empty() ? std::string() : from_last_clear(frames.back());
}

long long fake_presented() { return fake_present_count(); }

// The double plays any image whose name says demo as a movie; it reads no
// file.
std::string fake_movie() { return "data/graphics/demo.dat"; }

// A millisecond on before each change: the double reports a change only for
// a time after its last pump, as a real event comes after the pump that
// missed it.
void give_fake_button(int bit, bool down) {
    fake_advance(1);
    buttons_given = down ? buttons_given | bit : buttons_given & ~bit;
    fake_buttons_at(kit_now_ms(), buttons_given);
}

void give_fake_key(int scan_code, bool down) {
    fake_advance(1);
    fake_key_at(kit_now_ms(), scan_code, down);
}

bool give_fake_pad(int button, bool down) {
    fake_advance(1);
    fake_pad_at(kit_now_ms(), button, down);
    return true;
}

void give_fake_text(const char* text) {
    fake_advance(1);
    fake_type_at(kit_now_ms(), text);
}

void give_fake_pointer(int x, int y) {
    fake_advance(1);
    fake_mouse_at(kit_now_ms(), x, y);
}

void give_fake_close() {
    fake_advance(1);
    fake_close_at(kit_now_ms());
}

void give_fake_quit() {
    fake_advance(1);
    fake_quit_at(kit_now_ms());
}

const KitContractSetup FAKE_KIT{"test_double",   start_fake,      fake_frame,     fake_shown,
                                fake_presented,  fake_movie,      give_fake_button, give_fake_key,
                                give_fake_pad,   give_fake_text,  give_fake_pointer, give_fake_close,
                                give_fake_quit};

}  // namespace

INSTANTIATE_TEST_SUITE_P(FakeKit, KitContract, testing::Values(&FAKE_KIT));

namespace {

// The cuts the record shows: handles a play of another long sound stopped.
std::vector<int> cut_handles() {
    std::vector<int> out;
    for (const FakeSound& s : fake_sounds()) {
        if (s.op == FakeSoundOp::stop && s.value == 1) out.push_back(s.handle);
    }
    return out;
}

TEST(FakeKitSound, KnowsTheLongSoundsByTheirFolder) {
    for (const char* path : {"data/music/bgm0.dat", "music/a.dat", "/usr/share/zorvane2/data/music/opening.dat"}) {
        EXPECT_TRUE(fake_is_long_sound(path)) << path;
    }
    for (const char* path : {"data/se/se0.dat", "data/musicbox/a.dat", "data/se/music.dat", ""}) {
        EXPECT_FALSE(fake_is_long_sound(path)) << path;
    }
}

TEST(FakeKitSound, APlayThatCutsAnotherLongSoundSaysSoInTheRecord) {
    fake_reset();
    ASSERT_EQ(kit_init(), 0);
    const int track = kit_load_sound("data/music/bgm0.dat", 3, -1);
    const int tune = kit_load_sound("data/music/ending.dat", 3, -1);
    const int effect = kit_load_sound("data/se/se0.dat", 3, -1);
    kit_play_sound(track, 1, 1);
    kit_play_sound(effect, 1, 1);
    kit_play_sound(track, 1, 1);  // itself again: no cut
    EXPECT_TRUE(cut_handles().empty());
    kit_play_sound(tune, 1, 1);
    EXPECT_EQ(cut_handles(), std::vector<int>{track});
    EXPECT_EQ(kit_sound_playing(track), 0);
    EXPECT_EQ(kit_sound_playing(effect), 1);
    // Stopped by the game, then played after the other has ended: no cut.
    fake_clear_sounds();
    kit_stop_sound(tune);
    kit_play_sound(track, 1, 1);
    fake_advance(1000);
    kit_play_sound(tune, 1, 1);
    EXPECT_TRUE(cut_handles().empty());
    // A long sound played once from its file cuts too.
    kit_play_sound_file("data/music/opening.dat", 1);
    EXPECT_EQ(cut_handles(), std::vector<int>{tune});
    kit_end();
}

}  // namespace
