// The keyboard and the gamepad standing in for the mouse, and the help
// screen, through the kit's test double: whole battles given the same orders
// by mouse, by keys alone and by a pad alone end on the same board; the help
// opens over the battle, stops it and closes on anything.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/battle.h"
#include "app/board_cursor.h"
#include "app/screens.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "tests/battle_fixture.h"
#include "tests/english_layout.h"
#include "tests/kept_state.h"
#include "view/board_view.h"
#include "view/layout.h"

namespace battle_test {
namespace {

enum class Way { mouse, keys, pad };

// One order as a player gives it: a left or right click on a cell, the end
// of the turn, leaving the game-over screen.
enum class Act { left, right, end_turn, leave };
struct Order {
    Act act;
    int x = 0;
    int y = 0;
};

// Whether the frame just shown reads the player's input: the battle's own
// frames and its attack choice, the game-over screen; not a walk, a scene or
// the computer's turn.
bool reads_input(const std::vector<FakeDraw>& frame) {
    if (has_text(frame, "CPU のターン")) return false;
    return is_loop_frame(frame) || has_text(frame, "攻撃する敵を左クリック") || has_text(frame, "勝　利") ||
           has_text(frame, "敗　北");
}

// Plays the orders, one input per frame that reads input and none in the
// frame after it (a key tapped in two frames running is one press), each
// tapped within its frame's wait.
class Player {
public:
    Player(Way way, std::vector<Order> orders) : way_(way), orders_(std::move(orders)) {}

    void on_present() {
        const auto frames = fake_frames();
        if (frames.empty() || !reads_input(frames.back())) return;
        if (rest_) {
            rest_ = false;
            return;
        }
        if (next_ >= orders_.size()) return;
        rest_ = true;
        const Order& o = orders_[next_];
        const int t = kit_now_ms() + 1;
        if (way_ == Way::mouse) {
            mouse(o, t);
        } else {
            cursor(o, t);
        }
    }

    bool done() const { return next_ >= orders_.size(); }

private:
    void mouse(const Order& o, int t) {
        switch (o.act) {
            case Act::left:
            case Act::right: click_cell(t, o.x, o.y, o.act == Act::left ? MOUSE_LEFT : MOUSE_RIGHT, 2); break;
            case Act::end_turn:
                fake_mouse_at(t, 100, BAR_TOP + 8);
                fake_buttons_at(t, MOUSE_LEFT);
                fake_buttons_at(t + 2, 0);
                break;
            case Act::leave: click_cell(t, 5, 5, MOUSE_LEFT, 2); break;
        }
        ++next_;
    }

    void tap(int t, int code, bool pad) {
        if (pad) {
            fake_pad_at(t, code, true);
            fake_pad_at(t + 2, code, false);
        } else {
            press_key(t, code, 2);
        }
    }

    // Walks the board cursor to the order's cell, a cell a frame (the
    // keypad's corners and the d-pad's diagonals included), then clicks.
    void cursor(const Order& o, int t) {
        const bool pad = way_ == Way::pad;
        if (o.act == Act::end_turn || o.act == Act::leave) {
            if (o.act == Act::end_turn) {
                tap(t, pad ? PAD_START : KEY_SPACE, pad);
            } else if (pad) {
                tap(t, PAD_A, true);
            } else {
                tap(t, KEY_ESC, false);
            }
            ++next_;
            return;
        }
        const int dx = o.x - board_cursor_x;
        const int dy = o.y - board_cursor_y;
        if (!board_cursor_shown || dx != 0 || dy != 0) {
            step(t, dx > 0 ? 1 : dx < 0 ? -1 : 0, dy > 0 ? 1 : dy < 0 ? -1 : 0, pad);
            return;
        }
        if (o.act == Act::left) tap(t, pad ? PAD_A : KEY_Z, pad);
        if (o.act == Act::right) tap(t, pad ? PAD_B : KEY_X, pad);
        ++next_;
    }

    void step(int t, int dx, int dy, bool pad) {
        if (pad) {
            // A diagonal is two directions at once; the stick's are the
            // d-pad's too.
            if (dx != 0) tap(t, dx > 0 ? PAD_RIGHT : PAD_STICK_LEFT, true);
            if (dy != 0) tap(t, dy > 0 ? PAD_STICK_DOWN : PAD_UP, true);
            if (dx == 0 && dy == 0) tap(t, PAD_UP, true);
            return;
        }
        static constexpr int keypad[3][3] = {
            {KEY_PAD_7, KEY_UP, KEY_PAD_9}, {KEY_LEFT, KEY_PAD_2, KEY_RIGHT}, {KEY_PAD_1, KEY_DOWN, KEY_PAD_3}};
        tap(t, keypad[dy + 1][dx + 1], false);
    }

    Way way_;
    std::vector<Order> orders_;
    std::size_t next_ = 0;
    bool rest_ = false;
};

class ControlsTest : public BattleTest {
protected:
    void TearDown() override {
        panel_note = PANEL_NOTE_NONE;
        board_cursor_shown = false;
        BattleTest::TearDown();
    }

    // Two units of the player's next to a lone CPU unit, the CPU's only town
    // two turns' march away: a battle of three turns.
    static void small_battle() {
        fill_board(TERRAIN_OPEN);
        put_terrain(2, 2, TOWN_PLAYER);
        put_terrain(14, 5, TOWN_CPU);
        put_player(0, 5, 5, 1);  // attack 5, hp 8, move 4
        put_player(1, 3, 8, 0);  // attack 3, move 5
        put_cpu(0, 6, 6, 0);     // hp 6
        put_terrain(4, 4, TERRAIN_COVER_A);
    }

    struct Outcome {
        kept::Kept state;
        std::int32_t game_lost;
        int turn;
        bool all_given;
    };

    static Outcome play(Way way) {
        small_battle();
        const std::vector<Order> orders = {
            // Turn 1: the swordsman strikes from where it stands, the
            // militia walks up and finishes the CPU unit off.
            {Act::left, 5, 5},
            {Act::right, 6, 6},
            {Act::left, 3, 8},
            {Act::right, 5, 7},
            {Act::left, 6, 6},
            {Act::end_turn},
            // Turns 2 and 3: the swordsman marches on the CPU's town.
            {Act::left, 5, 5},
            {Act::right, 9, 5},
            {Act::end_turn},
            {Act::left, 9, 5},
            {Act::right, 13, 5},
            {Act::end_turn},
            {Act::left, 13, 5},
            {Act::right, 14, 5},
            {Act::leave},
        };
        Player player(way, orders);
        fake_on_present([&player] { player.on_present(); });
        fake_close_at(60000);
        battle_loop();
        fake_on_present({});
        return {kept::kept_state(), game_lost, battle_screen.turn, player.done()};
    }
};

TEST_F(ControlsTest, KeysAlonePlayTheBattleAsTheMouseDoes) {
    const Outcome mouse = play(Way::mouse);
    ASSERT_TRUE(mouse.all_given);
    // The battle was won, and the CPU unit fell in the first turn.
    EXPECT_EQ(mouse.game_lost, 0);
    EXPECT_EQ(mouse.turn, 4);
    EXPECT_EQ(cpu_units[0].alive, 0);
    EXPECT_EQ(board[14][5].terrain, TOWN_PLAYER);

    for (Way way : {Way::keys, Way::pad}) {
        SCOPED_TRACE(way == Way::keys ? "keys" : "pad");
        fake_reset();
        SetUp();
        const Outcome other = play(way);
        EXPECT_TRUE(other.all_given);
        EXPECT_EQ(other.game_lost, mouse.game_lost);
        EXPECT_EQ(other.turn, mouse.turn);
        EXPECT_TRUE(other.state == mouse.state);
    }
}

TEST_F(ControlsTest, TheCursorShowsOnlyOnceMovedAndTheMouseTakesItBack) {
    small_battle();
    // An arrow shows the cursor where it stands (the first unit that can
    // act), the next one moves it; the mouse moving hides it again.
    press_key(20, KEY_RIGHT, 2);
    press_key(60, KEY_DOWN, 2);
    fake_mouse_at(100, mid(10), mid(10));
    std::vector<std::pair<bool, std::pair<int, int>>> seen;
    fake_on_present([&seen] { seen.push_back({board_cursor_shown, {board_cursor_x, board_cursor_y}}); });
    fake_close_at(140);
    battle_loop();
    fake_on_present({});
    ASSERT_GE(seen.size(), 7u);
    EXPECT_FALSE(seen[0].first);
    EXPECT_FALSE(seen[1].first);
    // The frame after the first arrow: shown on the swordsman.
    EXPECT_TRUE(seen[2].first);
    EXPECT_EQ(seen[2].second, std::make_pair(5, 5));
    EXPECT_EQ(seen[4].second, std::make_pair(5, 6));
    EXPECT_FALSE(seen.back().first);
    EXPECT_EQ(seen.back().second, std::make_pair(10, 10));
    // Only shown frames carry the yellow frame.
    const auto frames = fake_frames();
    const auto yellow_box = [](const std::vector<FakeDraw>& f) {
        for (const FakeDraw& d : f) {
            if (d.op == FakeOp::box && d.filled == 0 && d.color == kit_rgb(255, 255, 0)) return true;
        }
        return false;
    };
    EXPECT_FALSE(yellow_box(frames[0]));
    EXPECT_TRUE(yellow_box(frames[2]));
    EXPECT_FALSE(yellow_box(frames.back()));
}

TEST_F(ControlsTest, TabAndTheShouldersJumpToTheUnitsThatCanStillAct) {
    small_battle();
    put_player(2, 10, 10, 0).acted = 1;
    put_player(3, 12, 12, 0);
    struct Jump {
        int code;
        bool pad;
        int x, y;
    };
    // From the swordsman (slot 0): the militia, then past the unit that has
    // acted, round to the start; the left shoulder goes back.
    const Jump jumps[] = {{KEY_TAB, false, 3, 8},         {KEY_TAB, false, 12, 12},
                          {PAD_RIGHT_SHOULDER, true, 5, 5}, {PAD_LEFT_SHOULDER, true, 12, 12}};
    int t = 20;
    for (const Jump& j : jumps) {
        if (j.pad) {
            fake_pad_at(t, j.code, true);
            fake_pad_at(t + 2, j.code, false);
        } else {
            press_key(t, j.code, 2);
        }
        t += 40;
    }
    std::vector<std::pair<int, int>> cells;
    fake_on_present([&cells] {
        if (board_cursor_shown) cells.push_back({board_cursor_x, board_cursor_y});
    });
    fake_close_at(t + 20);
    battle_loop();
    fake_on_present({});
    std::vector<std::pair<int, int>> jumped;
    for (const auto& c : cells) {
        if (jumped.empty() || jumped.back() != c) jumped.push_back(c);
    }
    const std::vector<std::pair<int, int>> expected = {{3, 8}, {12, 12}, {5, 5}, {12, 12}};
    EXPECT_EQ(jumped, expected);
}

TEST_F(ControlsTest, AHeldArrowRepeatsAfterAPause) {
    small_battle();
    // Held from 20 ms for 600 ms: the first frame shows the cursor, the
    // repeat starts 300 ms on and moves every 80 ms (at most once a frame).
    fake_key_at(20, KEY_RIGHT, true);
    fake_key_at(620, KEY_RIGHT, false);
    fake_close_at(800);
    battle_loop();
    // Shown at 34 ms on (5, 5); moves at 334 and every 80 ms to 620: four.
    EXPECT_TRUE(board_cursor_shown);
    EXPECT_EQ(board_cursor_x, 5 + 4);
    EXPECT_EQ(board_cursor_y, 5);
}

// ---- the help screen ----------------------------------------------------------------

TEST_F(ControlsTest, HelpOpensOverTheBattleAndAnythingClosesItWithoutActing) {
    struct Case {
        const char* what;
        bool pad_opens;
        std::function<void(int)> close;
    };
    const Case cases[] = {
        {"space", false, [](int t) { press_key(t, KEY_SPACE, 200); }},
        {"a click", false, [](int t) { click_cell(t, 5, 5, MOUSE_LEFT, 200); }},
        {"opened by the pad's Y, closed by its Start", true,
         [](int t) {
             fake_pad_at(t, PAD_START, true);
             fake_pad_at(t + 200, PAD_START, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_reset();
        SetUp();
        small_battle();
        if (c.pad_opens) {
            fake_pad_at(20, PAD_Y, true);
            fake_pad_at(22, PAD_Y, false);
        } else {
            press_key(20, KEY_H, 2);
        }
        c.close(1000);
        fake_close_at(1600);
        // The music's turn of tracks is kept too; it is not the battle's.
        music_on = 0;
        const kept::Kept before = kept::kept_state();
        battle_loop();

        const auto frames = fake_frames();
        int help_frames = 0;
        int last_help_ms = -1;
        for (const auto& f : frames) {
            if (has_text(f, "操作とルール")) {
                ++help_frames;
                last_help_ms = frame_time(f);
                // Over the battle's own frame.
                EXPECT_TRUE(has_text(f, "ターン進行"));
            }
        }
        // About a second of 50 ms frames, gone at the closing press.
        EXPECT_GE(help_frames, 15);
        EXPECT_LT(last_help_ms, 1050);
        // Held for 200 ms, Space (or Start, or the click) would have ended
        // turns and selected a unit had it reached the battle.
        EXPECT_EQ(battle_screen.turn, 1);
        EXPECT_EQ(selection_active, 0);
        EXPECT_TRUE(kept::kept_state() == before);
        EXPECT_TRUE(is_loop_frame(frames.back()));
    }
}

TEST_F(ControlsTest, HelpListsEveryControlAndTheRulesFromTheTables) {
    small_battle();
    kit_clear_screen();
    draw_help();
    kit_present();
    const auto frame = fake_frames().back();
    for (const char* text : {"左クリック", "右クリック", "十字・左スティック", "LB / RB", "F11, Alt+Enter", "Back",
                             "森林", "通行不可", "x0.5", "x1.5", "甲冑兵"}) {
        EXPECT_TRUE(has_text(frame, text)) << text;
    }
    // A unit type's row: its name, then attack, hit points, move, sight and
    // cost, each from the table.
    const FakeDraw* name = find_text(frame, "剣　士");
    ASSERT_NE(name, nullptr);
    std::vector<std::string> numbers;
    for (const FakeDraw& d : frame) {
        if (d.op == FakeOp::text && d.y == name->y && d.x > name->x) numbers.push_back(d.text);
    }
    const std::vector<std::string> expected = {" 5", " 8", " 4", " 5", " 5"};
    EXPECT_EQ(numbers, expected);
}

// Every cell of the help's controls table ends a gap before the next
// column, none over another, in the game's own Japanese too (the English is
// the English screens' test's).
TEST_F(ControlsTest, HelpCellsFitTheirColumnsInJapanese) {
    small_battle();
    kit_clear_screen();
    draw_help();
    kit_present();
    english_layout::check_places(fake_frames().back(), "the help in Japanese", false);
}

}  // namespace
}  // namespace battle_test
