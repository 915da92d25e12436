// What the player can do while the computer plays, through the kit's test
// double with the real view: quick moves quicken the computer's scenes, a
// click or an idle key finishes the walk or scene on screen, F3 switches
// quick moves, and Esc asks whether to quit before the next unit acts. None
// of it may change the game: the board, the units, the towns, the funds and
// the random numbers come out as at the designed pace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/cpu_turn.h"
#include "app/battle.h"
#include "battle/rules.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/battle_fixture.h"
#include "tests/kept_state.h"
#include "tests/recording_presentation.h"
#include "tests/shipped_scenario.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/battle_anim.h"
#include "view/board_view.h"
#include "view/cpu_watch.h"
#include "view/presentation_view.h"

namespace battle_test {
namespace {

using Frames = std::vector<std::vector<FakeDraw>>;

const std::string ATTACKER_LABEL = " 攻撃側";
const std::string QUICKEN_HINT = "F3 で早送り";
constexpr int KEY_A = 30;

bool is_scene_frame(const std::vector<FakeDraw>& frame) { return has_text(frame, ATTACKER_LABEL); }

// ---- the scene at a third of its time -------------------------------------

class QuickSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        put_terrain(5, 5, TERRAIN_COVER_A);
        put_player(0, 5, 5, 1);
        put_cpu(0, 6, 5, 0);
    }
    void TearDown() override {
        quick_cpu_moves = 0;
        cpu_watch = CpuWatch{};
    }

    // The frames of one CPU attack scene, their times left out, and how long
    // it took on the virtual clock.
    static std::vector<std::vector<FakeDraw>> scene(int quick, int& took_ms) {
        quick_cpu_moves = static_cast<std::uint8_t>(quick);
        cpu_watch = CpuWatch{};
        fake_clear_draws();
        const int start = kit_now_ms();
        EXPECT_EQ(animate_cpu_attack(cpu_units[0], player_units[0], 3, 1, 9), 0);
        took_ms = kit_now_ms() - start;
        Frames frames = fake_frames();
        for (auto& f : frames) {
            for (FakeDraw& d : f) d.at_ms = 0;
        }
        return frames;
    }
};

bool same_draws(const std::vector<FakeDraw>& a, const std::vector<FakeDraw>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const FakeDraw& x = a[i];
        const FakeDraw& y = b[i];
        if (x.op != y.op || x.x != y.x || x.y != y.y || x.x2 != y.x2 || x.y2 != y.y2 || x.handle != y.handle ||
            x.transparent != y.transparent || x.color != y.color || x.text != y.text || x.text_size != y.text_size) {
            return false;
        }
    }
    return true;
}

TEST_F(QuickSceneTest, QuickMovesShowTheComputersSceneFrameForFrameInAThirdOfItsTime) {
    int designed_ms = 0;
    int quick_ms = 0;
    const Frames designed = scene(0, designed_ms);
    const int designed_hit = first_play_ms(sound_effects[SE_HIT]);
    fake_clear_sounds();
    const int quick_start = kit_now_ms();
    const Frames quick = scene(1, quick_ms);
    const int quick_hit = first_play_ms(sound_effects[SE_HIT]) - quick_start;

    EXPECT_EQ(designed_ms, 3000);
    EXPECT_EQ(quick_ms, 1000);
    ASSERT_EQ(designed.size(), 30u);
    ASSERT_EQ(quick.size(), designed.size());
    for (std::size_t i = 0; i < designed.size(); ++i) {
        // The panel's quick mark is the one thing that differs.
        std::vector<FakeDraw> q;
        for (const FakeDraw& d : quick[i]) {
            if (!(d.op == FakeOp::text && d.text == "CPU 早送り (F3)")) q.push_back(d);
        }
        EXPECT_TRUE(same_draws(designed[i], q)) << "frame " << i;
    }
    // The hit sounds at the same frame: the sixteenth, a third as late.
    EXPECT_EQ(designed_hit, 1600);
    EXPECT_EQ(quick_hit, 533);
}

TEST_F(QuickSceneTest, ThePlayersOwnSceneKeepsItsPaceWithQuickMovesOn) {
    quick_cpu_moves = 1;
    const int start = kit_now_ms();
    animate_player_attack(player_units[0], cpu_units[0], 3, 1, 9);
    EXPECT_EQ(kit_now_ms() - start, 3000);
}

TEST_F(QuickSceneTest, AKeyOrAClickEndsTheComputersSceneAtOnceWithItsHit) {
    int undisturbed_ms = 0;
    const Frames undisturbed = scene(0, undisturbed_ms);
    struct Case {
        const char* what;
        std::function<void(int)> give;
        bool finishes;
        bool quits;
    };
    const Case cases[] = {
        {"a letter key", [](int at) { press_key(at, KEY_A); }, true, false},
        {"a left click", [](int at) { click_cell(at, 20, 20, MOUSE_LEFT); }, true, false},
        {"a right click", [](int at) { click_cell(at, 20, 20, MOUSE_RIGHT); }, true, false},
        {"Esc", [](int at) { press_key(at, KEY_ESC); }, true, true},
        {"Space, the battle's own key", [](int at) { press_key(at, KEY_SPACE); }, false, false},
        {"F1, the music's", [](int at) { press_key(at, KEY_F1); }, false, false},
        {"Alt+Enter, the window's", [](int at) {
             press_key(at, 56, 60);
             press_key(at + 10, KEY_ENTER);
         }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cpu_watch = CpuWatch{};
        fake_clear_sounds();
        fake_clear_draws();
        const int start = kit_now_ms();
        c.give(start + 250);
        EXPECT_EQ(animate_cpu_attack(cpu_units[0], player_units[0], 3, 1, 9), 0);
        const int took = kit_now_ms() - start;
        EXPECT_EQ(plays(sound_effects[SE_HIT]), 1);
        Frames frames = fake_frames();
        if (c.finishes) {
            // The press comes in the frame on screen from 200 ms, whose wait
            // it ends there and then. A finish shows that frame once more,
            // at once; Esc goes straight on to the question.
            EXPECT_EQ(took, 250);
            ASSERT_EQ(frames.size(), c.quits ? 3u : 4u);
            if (!c.quits) {
                EXPECT_EQ(frame_time(frames[3]), frame_time(frames[2]) + 50);
                for (auto& f : frames) {
                    for (FakeDraw& d : f) d.at_ms = 0;
                }
                EXPECT_TRUE(same_draws(frames[2], frames[3]));
            }
        } else {
            // A key with a meaning of its own ends that frame's wait too, and
            // the scene goes on with the frames it would have shown, not one
            // more: its clock counts the frame as wholly waited.
            EXPECT_LT(took, undisturbed_ms);
            ASSERT_EQ(frames.size(), undisturbed.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                for (FakeDraw& d : frames[i]) d.at_ms = 0;
                EXPECT_TRUE(same_draws(frames[i], undisturbed[i])) << "frame " << i;
            }
        }
        kit_wait_ms(200);
    }
}

// ---- a finish at the moment of the press ---------------------------------------

// The computer's walk step ends its wait at the press, whenever in the step
// it comes, and lasts its whole time without one; the player's own step is
// never cut short.
class CpuWalkStepTest : public QuickSceneTest {};

TEST_F(CpuWalkStepTest, AWalkStepEndsAtThePressThatFinishesItAndLastsItsTimeWithout) {
    struct Case {
        const char* what;
        bool cpu;
        int quick;
        int press_after;  // -1: none
        int took;
        bool finished;
    };
    const Case cases[] = {
        {"the computer's step, a key in it", true, 0, 410, 410, true},
        {"the computer's step, no key", true, 0, -1, 600, false},
        {"the computer's quick step, a click in it", true, 1, 40, 40, true},
        {"the computer's quick step, no key", true, 1, -1, 100, false},
        {"the computer's step, a key after it", true, 0, 700, 600, false},
        {"the player's step, a key in it", false, 0, 410, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quick_cpu_moves = static_cast<std::uint8_t>(c.quick);
        const Side& side = c.cpu ? CPU_SIDE : PLAYER_SIDE;
        presentation.walk_begins(side, 0);
        // The frame before the step's, so that the press is a new one.
        kit_present();
        kit_process_messages();
        const int start = kit_now_ms();
        if (c.press_after >= 0 && c.quick != 0) click_cell(start + c.press_after, 20, 20, MOUSE_LEFT);
        if (c.press_after >= 0 && c.quick == 0) press_key(start + c.press_after, KEY_A);
        EXPECT_EQ(presentation.walk_step(side, 0, 9, c.quick != 0), 0);
        EXPECT_EQ(kit_now_ms() - start, c.took);
        EXPECT_EQ(cpu_watch.finish_current, c.finished);
        // Past every press of this case, and nothing left over for the next.
        kit_wait_ms(800);
        cpu_watch = CpuWatch{};
    }
}

// A player clicking walk after walk: the click held on past the finish of
// one walk, and the next click in the next walk's first frame, finishes
// that one too, at its press.
TEST_F(CpuWalkStepTest, AClickInTheNextWalksFirstFrameFinishesItToo) {
    for (int quick : {0, 1}) {
        SCOPED_TRACE(quick);
        quick_cpu_moves = static_cast<std::uint8_t>(quick);
        kit_present();
        kit_process_messages();
        // Within the 600 ms step the first click is held on past the finish;
        // the 100 ms step is over before a click so held would be.
        const int start = kit_now_ms();
        const int second = quick != 0 ? 90 : 250;
        click_cell(start + 50, 20, 20, MOUSE_LEFT, quick != 0 ? 30 : 120);
        click_cell(start + second, 20, 20, MOUSE_LEFT, 30);
        for (int walk = 0; walk < 2; ++walk) {
            SCOPED_TRACE(walk);
            presentation.walk_begins(CPU_SIDE, 0);
            EXPECT_EQ(presentation.walk_step(CPU_SIDE, 0, 9, quick != 0), 0);
            EXPECT_TRUE(cpu_watch.finish_current);
            EXPECT_EQ(kit_now_ms() - start, walk == 0 ? 50 : second);
        }
        kit_wait_ms(800);
        cpu_watch = CpuWatch{};
    }
}

// ---- a whole turn of the computer's, with and without the player --------------

// A late turn of the first scenario: the computer plays its turns alone
// from the start (the player's units stand still) until its units are in
// contact, then the player's turn ends with Space in the real battle loop,
// and the battle stops at the first frame of the next turn.
constexpr int LATE_TURN = 6;

struct TurnEnd {
    kept::Kept kept;
    int turn = 0;
    std::vector<int> draws;
    int cpu_ms = 0;    // Space to the next turn's first frame
    int scenes = 0;    // frames of attack scenes shown
    int walks = 0;     // walk frames shown
    std::vector<FakeQuestion> questions;
    int track_stops = 0;
    int quick = 0;  // quick_cpu_moves when the battle stopped
    Frames frames;
};

class CpuTurnWatchTest : public ::testing::Test {
protected:
    void TearDown() override {
        quick_cpu_moves = 0;
        fake_on_present({});
        panel_note = PANEL_NOTE_NONE;
    }

    // `give` scripts the player's input from the moment Space is pressed.
    static TurnEnd play(int quick, const std::function<void(int)>& give, std::vector<int> answers) {
        fake_reset();
        fake_random_seed(2718);
        recording::install_recording_presentation();
        init_directions();
        shipped::load_shipped_scenario(0);
        player_funds = 0;
        cpu_funds = 0;
        int turn = 1;
        while (turn < LATE_TURN) {
            run_cpu_turn(turn);
            end_turn(turn);
        }
        install_presentation();
        load_image_sheet(TERRAIN_SHEET, terrain_tiles);
        load_image_sheet(UNIT_SHEET, unit_sprites);
        load_image_sheet(CURSOR_SHEET, cursor_frames);
        load_terrain_panels();
        money_icon = kit_load_image(MONEY_IMAGE);
        // The music's place is the run's, not the battle's: each game here
        // starts from the first track, as a run does.
        current_track = 0;
        track_cursor = 0;
        load_audio();
        music_on = 1;
        quick_cpu_moves = static_cast<std::uint8_t>(quick);
        fake_answers(std::move(answers));

        const int space_at = kit_now_ms() + 20;
        press_key(space_at, KEY_SPACE);
        give(space_at);
        TurnEnd end;
        fake_on_present([&end, space_at] {
            if (battle_screen.turn == LATE_TURN + 1 && is_loop_frame(fake_frames().back()) && end.cpu_ms == 0) {
                end.cpu_ms = kit_now_ms() - space_at;
                fake_close_at(kit_now_ms());
            }
        });
        fake_close_at(space_at + 600000);
        battle_screen.resume_turn = LATE_TURN;
        battle_loop();

        end.kept = kept::kept_state();
        end.turn = battle_screen.turn;
        for (int i = 0; i < 4; ++i) end.draws.push_back(kit_random(1000000));
        end.frames = fake_frames();
        for (const auto& f : end.frames) {
            end.scenes += is_scene_frame(f) ? 1 : 0;
            end.walks += !is_loop_frame(f) && !is_scene_frame(f) ? 1 : 0;
        }
        end.questions = fake_questions();
        for (const FakeSound& s : fake_sounds()) end.track_stops += s.op == FakeSoundOp::stop ? 1 : 0;
        end.quick = quick_cpu_moves;
        return end;
    }
};

TEST_F(CpuTurnWatchTest, SkipsEscNoAndF3LeaveTheTurnAsAtTheDesignedPace) {
    const TurnEnd designed = play(0, [](int) {}, {});
    // The turn is worth watching: walks and fights, and the next turn begun.
    ASSERT_EQ(designed.turn, LATE_TURN + 1);
    ASSERT_GE(designed.scenes, 2 * 30) << "fewer than two attack scenes";
    ASSERT_GE(designed.walks, 3);
    EXPECT_TRUE(designed.questions.empty());
    // While quick moves are off, every frame of the computer's names the key
    // that quickens it, and no frame of the player's does.
    for (const auto& f : designed.frames) {
        EXPECT_EQ(has_text(f, QUICKEN_HINT), !is_loop_frame(f)) << frame_time(f);
    }

    struct Case {
        const char* what;
        int quick;
        std::function<void(int)> give;
        std::vector<int> answers;
        int questions;
        int quick_after;
        bool halved;  // the turn takes less than half its designed time, else less
    };
    const Case cases[] = {
        {"quick moves alone", 1, [](int) {}, {}, 0, 1, true},
        {"quick moves, a key and a click again and again", 1,
         [](int from) {
             for (int t = from + 100; t < from + 60000; t += 150) {
                 press_key(t, KEY_A, 10);
                 click_cell(t + 70, 28, 20, MOUSE_LEFT, 10);
             }
         },
         {}, 0, 1, true},
        {"a single key in each second, at the designed pace", 0,
         [](int from) {
             for (int t = from + 500; t < from + 60000; t += 1000) press_key(t, KEY_A, 10);
         },
         {}, 0, 0, false},
        // The battle's own keys end the frame on screen early, and finish
        // nothing.
        {"Space and F1 again and again, at the designed pace", 0,
         [](int from) {
             for (int k = 0; k < 80; ++k) press_key(from + 300 + 700 * k, k % 2 == 0 ? KEY_SPACE : KEY_F1, 10);
         },
         {}, 0, 0, false},
        {"F3 in the computer's turn", 0, [](int from) { press_key(from + 700, KEY_F3, 400); }, {}, 0, 1, false},
        {"Esc, then No", 0, [](int from) { press_key(from + 1000, KEY_ESC); }, {0}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TurnEnd e = play(c.quick, c.give, c.answers);
        EXPECT_EQ(e.turn, designed.turn);
        EXPECT_TRUE(e.kept == designed.kept) << "the board, units, towns or funds differ";
        EXPECT_EQ(e.draws, designed.draws) << "the random numbers differ";
        EXPECT_EQ(static_cast<int>(e.questions.size()), c.questions);
        EXPECT_EQ(e.quick, c.quick_after);
        EXPECT_EQ(e.track_stops, designed.track_stops);
        EXPECT_LT((c.halved ? 2 : 1) * e.cpu_ms, designed.cpu_ms) << e.cpu_ms << " ms against " << designed.cpu_ms;
        // Quick all along: no frame of the computer's names F3.
        for (const auto& f : e.frames) {
            if (c.quick == 1 && !is_loop_frame(f)) {
                EXPECT_FALSE(has_text(f, QUICKEN_HINT)) << frame_time(f);
            }
        }
    }
}

TEST_F(CpuTurnWatchTest, EscAsksBeforeTheNextUnitActsAndYesLeavesTheBattle) {
    const int esc_after = 1000;
    int space_at = 0;
    const TurnEnd quit = play(
        0, [&space_at, esc_after](int from) {
            space_at = from;
            press_key(from + esc_after, KEY_ESC);
        },
        {1});
    ASSERT_EQ(quit.questions.size(), 1u);
    EXPECT_EQ(quit.questions[0].text, "終了しますか？");
    // Nothing more is shown between the press and the question: the walk or
    // scene on screen ends there, and the turn stops at the question.
    for (const auto& f : quit.frames) {
        const int t = frame_time(f);
        EXPECT_FALSE(t > space_at + esc_after && t <= quit.questions[0].at_ms) << "a frame at " << t;
        EXPECT_LE(t, quit.questions[0].at_ms) << "a frame after the question";
    }
    // The turn was left unfinished, and the music stopped as Esc's Yes does.
    EXPECT_EQ(quit.turn, LATE_TURN);
    EXPECT_EQ(quit.cpu_ms, 0);
    EXPECT_GE(quit.track_stops, 1);
}

}  // namespace
}  // namespace battle_test
