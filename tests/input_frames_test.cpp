// Input means what the player did, when they did it: the battle driven
// through the kit's test double, with taps given while no screen was reading
// (the computer's turn, a walk, the question) and taps given to the frame on
// screen. The test double reads input the way the SDL kit does: a snapshot
// per presented frame, taken at its message check.
//
// Timing as in the battle loop's tests: pass k presents at 17 k ms and takes
// its snapshot at 17 (k + 1) ms; a walk step lasts 600 ms.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/battle.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/battle_fixture.h"
#include "view/audio.h"
#include "view/board_view.h"

namespace battle_test {
namespace {

// A CPU unit that marches on the player's town at (20, 2) and walks at least
// two cells in its turn, so that the turn shows walking frames of 600 ms.
void cpu_walker() { put_cpu(0, 13, 9, 0); }

int turns_ended() { return plays(sound_effects[SE_TURN_END]); }

int frames_with_text(const std::string& text) {
    int n = 0;
    for (const auto& f : fake_frames()) n += has_text(shown_part(f), text) ? 1 : 0;
    return n;
}

int tracks_loaded() {
    int n = 0;
    for (const FakeSound& s : fake_sounds()) n += s.op == FakeSoundOp::load && s.path.find("bgm") != std::string::npos;
    return n;
}

struct LateTapCase {
    const char* name;
    std::function<void()> arrange;  // board and input
    std::function<void()> check;    // what the player should get
    friend void PrintTo(const LateTapCase& c, std::ostream* os) { *os << c.name; }
};

class LateTapTest : public BattleTest, public testing::WithParamInterface<LateTapCase> {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        fill_board(TERRAIN_OPEN);
        put_terrain(20, 2, TOWN_PLAYER);
        put_terrain(22, 20, TOWN_CPU);
        sync_counters();
    }
};

TEST_P(LateTapTest, InputGivenWhileNoScreenReadsDoesNotCarryOver) {
    GetParam().arrange();
    battle_loop();
    GetParam().check();
    expect_board_consistent(GetParam().name);
}

const LateTapCase LATE_TAPS[] = {
    {"second_space_during_the_cpu_turn",
     [] {
         cpu_walker();
         press_key(10, KEY_SPACE, 10);
         press_key(300, KEY_SPACE, 20);  // while the computer walks
         fake_close_at(4000);
     },
     [] {
         EXPECT_GE(frames_with_text("ターン進行"), 3);
         EXPECT_EQ(turns_ended(), 1);
     }},
    {"bar_click_during_the_cpu_turn",
     [] {
         cpu_walker();
         press_key(10, KEY_SPACE, 10);
         fake_mouse_at(0, 100, 760);
         fake_buttons_at(300, MOUSE_LEFT);
         fake_buttons_at(320, 0);
         fake_close_at(4000);
     },
     [] { EXPECT_EQ(turns_ended(), 1); }},
    // The click finishes the computer's walk at once and has done its part:
    // held on well into the player's turn, it ends no turn there.
    {"bar_click_held_past_the_cpu_turn",
     [] {
         cpu_walker();
         press_key(10, KEY_SPACE, 10);
         fake_mouse_at(0, 100, 760);
         fake_buttons_at(300, MOUSE_LEFT);
         fake_buttons_at(1500, 0);
         fake_close_at(4000);
     },
     [] { EXPECT_EQ(turns_ended(), 1); }},
    // The click that ended the turn is not an order for the next one, with
    // or without frames of the computer's in between.
    {"released_bar_click_over_a_unit_cpu_idle",
     [] {
         put_player(0, 3, 23);
         fake_mouse_at(0, 100, 760);
         fake_buttons_at(10, MOUSE_LEFT);
         fake_buttons_at(20, 0);
         fake_close_at(300);
     },
     [] {
         EXPECT_EQ(turns_ended(), 1);
         EXPECT_EQ(selection_active, 0);
         EXPECT_EQ(plays(sound_effects[SE_CLICK]), 0);
     }},
    {"released_bar_click_over_a_unit_cpu_walking",
     [] {
         cpu_walker();
         put_player(0, 3, 23);
         fake_mouse_at(0, 100, 760);
         fake_buttons_at(10, MOUSE_LEFT);
         fake_buttons_at(20, 0);
         fake_close_at(4000);
     },
     [] {
         EXPECT_EQ(turns_ended(), 1);
         EXPECT_EQ(selection_active, 0);
         EXPECT_EQ(plays(sound_effects[SE_CLICK]), 0);
     }},
    // A click while the unit walks is not the attack choice: the choice is
    // made afterwards, on the enemy, and strikes.
    {"click_during_the_walk_keeps_the_attack_choice",
     [] {
         put_player(0, 3, 5, 1);  // attack 5, move 4
         put_cpu(0, 6, 4, 0);     // hp 6, next to (5, 5)
         click_cell(20, 3, 5, MOUSE_LEFT);
         click_cell(60, 5, 5, MOUSE_RIGHT);  // walks over (4, 5) from 68 ms
         click_cell(300, 10, 10, MOUSE_LEFT, 10);
         click_cell(900, 6, 4, MOUSE_LEFT, 10);
         fake_close_at(4500);
     },
     [] {
         EXPECT_EQ(board[5][5].player_unit, 0);
         EXPECT_EQ(cpu_units[0].hp, 1);
         EXPECT_EQ(plays(sound_effects[SE_HIT]), 1);
     }},
    // F1 only ever switches the music off: the loop's and the music step's
    // reads agree within the frame, and a tap during a walk is gone.
    {"f1_tapped_within_a_frame_with_the_music_off",
     [] {
         music_on = 0;
         press_key(20, KEY_F1, 5);
         fake_close_at(200);
     },
     [] {
         EXPECT_EQ(music_on, 0);
         EXPECT_EQ(tracks_loaded(), 0);
     }},
    {"f1_tapped_during_a_walk_with_the_music_off",
     [] {
         music_on = 0;
         put_player(0, 3, 5);
         click_cell(20, 3, 5, MOUSE_LEFT);
         click_cell(60, 6, 5, MOUSE_RIGHT);  // two walking frames from 68 ms
         press_key(300, KEY_F1, 20);
         fake_close_at(1600);
     },
     [] {
         EXPECT_EQ(board[6][5].player_unit, 0);
         EXPECT_EQ(music_on, 0);
         EXPECT_EQ(tracks_loaded(), 0);
     }},
    {"f1_tapped_with_the_music_on",
     [] {
         press_key(100, KEY_F1, 5);
         fake_close_at(300);
     },
     [] {
         EXPECT_EQ(music_on, 0);
         EXPECT_EQ(tracks_loaded(), 1);
     }},
    // Esc, then a habitual Return: the question takes the Return (the SDL
    // kit answers it No), and it does not cancel the selection afterwards.
    {"return_given_to_the_question_stays_with_it",
     [] {
         put_player(0, 5, 5);
         click_cell(20, 5, 5, MOUSE_LEFT);
         press_key(40, KEY_ESC, 5);
         press_key(45, KEY_ENTER, 15);
         fake_answers({0});
         fake_close_at(300);
     },
     [] {
         ASSERT_EQ(fake_questions().size(), 1u);
         EXPECT_EQ(selection_active, 1);
         EXPECT_EQ(player_units[0].acted, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Taps, LateTapTest, testing::ValuesIn(LATE_TAPS), CaseName());

// The game-over screen after a last walk or the computer's last turn: a tap
// given before it was shown does not close it after its first frame.
struct GameOverTapCase {
    const char* name;
    bool player_wins;
};

class GameOverTapTest : public BattleTest, public testing::WithParamInterface<GameOverTapCase> {};

TEST_P(GameOverTapTest, ATapBeforeTheScreenDoesNotCloseIt) {
    const GameOverTapCase c = GetParam();
    fill_board(TERRAIN_OPEN);
    if (c.player_wins) {
        // The player walks three cells onto the computer's last town.
        put_terrain(22, 20, TOWN_CPU);
        put_terrain(2, 2, TOWN_PLAYER);
        put_player(0, 18, 20);
        click_cell(20, 18, 20, MOUSE_LEFT);
        click_cell(60, 21, 20, MOUSE_RIGHT);
        put_terrain(21, 20, TOWN_CPU);
        put_terrain(22, 20, TERRAIN_OPEN);
    } else {
        // The computer walks onto the player's last town in its turn.
        put_terrain(9, 9, TOWN_PLAYER);
        put_terrain(22, 22, TOWN_CPU);
        put_cpu(0, 12, 9, 0);
        press_key(10, KEY_SPACE, 10);
    }
    sync_counters();
    click_cell(300, 1, 1, MOUSE_LEFT, 10);  // during the walk
    fake_close_at(5000);

    battle_loop();

    const std::string result = c.player_wins ? "勝　利" : "敗　北";
    EXPECT_GE(frames_with_text(result), 10);
}

INSTANTIATE_TEST_SUITE_P(Endings, GameOverTapTest,
                         testing::Values(GameOverTapCase{"last_walk", true}, GameOverTapCase{"cpu_last_turn", false}),
                         CaseName());

TEST_F(BattleTest, AClickHeldThroughTheGameOverScreensFirstFrameStillClosesIt) {
    fill_board(TERRAIN_OPEN);
    put_terrain(2, 2, TOWN_PLAYER);
    sync_counters();  // no computer town: the first pass ends the battle
    fake_buttons_at(0, MOUSE_LEFT);
    battle_loop();
    EXPECT_EQ(frames_with_text("勝　利"), 1);
}

// Quick taps on the battle's 17 ms frames: a 20 ms click selects, whatever
// the phase of the frame it falls in.
TEST_F(BattleTest, ATwentyMillisecondClickSelectsAtAnyPhaseOfTheFrame) {
    for (int at = 17; at < 34; at += 3) {
        SCOPED_TRACE(at);
        SetUp();
        put_terrain(20, 2, TOWN_PLAYER);
        put_terrain(22, 20, TOWN_CPU);
        sync_counters();
        put_player(0, 5, 5);
        click_cell(at, 5, 5, MOUSE_LEFT, 20);
        fake_close_at(150);
        battle_loop();
        EXPECT_EQ(selection_active, 1);
        EXPECT_EQ(plays(sound_effects[SE_CLICK]), 1);
    }
}

TEST_F(BattleTest, AWindowClosedDuringTheQuestionEndsTheBattleAtOnce) {
    fill_board(TERRAIN_OPEN);
    put_terrain(20, 2, TOWN_PLAYER);
    put_terrain(22, 20, TOWN_CPU);
    sync_counters();
    press_key(10, KEY_ESC, 10);
    fake_answers({FAKE_ANSWER_CLOSE});

    battle_loop();

    ASSERT_EQ(fake_questions().size(), 1u);
    // Answered No, the pass goes on to its next frame, whose message check
    // returns.
    EXPECT_EQ(fake_present_count(), 2);
    EXPECT_LE(frame_time(fake_frames().back()), 17);
    EXPECT_EQ(kit_process_messages(), -1);
    EXPECT_EQ(turns_ended(), 0);
    EXPECT_EQ(plays(victory_tune) + plays(defeat_tune), 0);
}

}  // namespace
}  // namespace battle_test
