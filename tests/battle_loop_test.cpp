// The battle loop driven through the kit's test double: small boards laid out
// by hand, scripted mouse and keys on the virtual clock, the record of what
// was drawn and played.
//
// Timing: a pass of the loop lasts 17 ms of the virtual clock (nothing else
// moves it), so pass k starts at 17 k ms. The buttons are read once a pass,
// after the frame's wait, and that reading serves the next pass's orders: a
// click at 20 ms is acted on by the pass that starts at 34 ms. A move's walk
// adds 600 ms per intermediate cell, an attack scene 3000 ms. None of the
// boards gives the computer a unit, so its turn has nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/battle.h"
#include "tests/battle_fixture.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "view/audio.h"
#include "view/layout.h"

namespace battle_test {
namespace {

using Frames = std::vector<std::vector<FakeDraw>>;

// A click at this time is acted on by the pass that starts at 34 ms.
constexpr int SELECT_AT = 20;
// The destination click, seen by the pass that starts at 68 ms.
constexpr int ORDER_AT = 60;
constexpr int ORDER_PASS_MS = 68;

int turn_shown(const std::vector<FakeDraw>& frame) {
    for (const FakeDraw& d : frame) {
        // "第 %2dターン": the number follows the first character (3 bytes)
        // and one space.
        if (d.op == FakeOp::text && d.x == STATUS_X && d.y == STATUS_TURN_Y) return std::stoi(d.text.substr(4, 2));
    }
    return -1;
}

Frames loop_frames() {
    Frames out;
    for (const auto& f : fake_frames()) {
        if (is_loop_frame(f)) out.push_back(f);
    }
    return out;
}

// Index of the first frame presented at or after at_ms, or -1.
int first_frame_from(const Frames& frames, int at_ms) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frame_time(frames[i]) >= at_ms) return static_cast<int>(i);
    }
    return -1;
}

class BattleLoopTest : public BattleTest {
protected:
    // Open ground with one town for each side far from the action: the
    // battle goes on, and neither side earns enough to buy anything.
    void open_field() {
        fill_board(TERRAIN_OPEN);
        put_terrain(20, 2, TOWN_PLAYER);
        put_terrain(22, 20, TOWN_CPU);
    }
    // Row 5 open from column 2 to 12, everything else blocked: every route
    // along it is unique. The two towns stand walled in elsewhere.
    void corridor() {
        fill_board(TERRAIN_BLOCKED);
        for (int x = 2; x <= 12; ++x) put_terrain(x, 5, TERRAIN_OPEN);
        put_terrain(20, 20, TOWN_PLAYER);
        put_terrain(22, 22, TOWN_CPU);
    }
    // Select the unit at (ux, uy), then right-click (dx, dy).
    static void order_move(int ux, int uy, int dx, int dy) {
        click_cell(SELECT_AT, ux, uy, MOUSE_LEFT);
        click_cell(ORDER_AT, dx, dy, MOUSE_RIGHT);
    }
};

// ---- selection and reach -----------------------------------------------------

struct SelectCase {
    const char* name;
    int cx, cy;
    int buttons;
    int hold_ms;
    bool acted;
    bool selects;
};

class BattleSelectTest : public BattleLoopTest, public testing::WithParamInterface<SelectCase> {};

TEST_P(BattleSelectTest, LeftClickSelectsAnOwnUnitThatMayStillAct) {
    const SelectCase c = GetParam();
    open_field();
    put_player(0, 5, 5).acted = c.acted ? 1 : 0;
    fake_mouse_at(0, mid(c.cx), mid(c.cy));
    fake_buttons_at(SELECT_AT, c.buttons);
    fake_buttons_at(SELECT_AT + c.hold_ms, 0);
    fake_close_at(100);

    battle_loop();

    EXPECT_EQ(plays(sound_effects[SE_CLICK], PLAY_BACKGROUND), c.selects ? 1 : 0);
    EXPECT_EQ(selection_active, c.selects ? 1 : 0);
    if (c.selects) {
        EXPECT_EQ(selected_x, 5);
        EXPECT_EQ(selected_y, 5);
        EXPECT_EQ(first_play_ms(sound_effects[SE_CLICK]), 34);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, BattleSelectTest,
    testing::Values(SelectCase{"held", 5, 5, MOUSE_LEFT, 30, false, true},
                    // Pressed and released within one frame: read once, it
                    // must still reach the selection.
                    SelectCase{"tap", 5, 5, MOUSE_LEFT, 2, false, true},
                    SelectCase{"acted", 5, 5, MOUSE_LEFT, 30, true, false},
                    SelectCase{"empty_cell", 6, 5, MOUSE_LEFT, 30, false, false},
                    SelectCase{"right_button", 5, 5, MOUSE_RIGHT, 30, false, false},
                    SelectCase{"off_board", 25, 5, MOUSE_LEFT, 30, false, false}),
    CaseName());

TEST_F(BattleLoopTest, SelectionShadesWhatLiesOutOfReachAndShowsTheUnit) {
    open_field();
    put_player(0, 5, 5);  // type 0: 5 movement points
    put_cpu(0, 6, 6);
    click_cell(SELECT_AT, 5, 5, MOUSE_LEFT);
    fake_close_at(50);

    battle_loop();

    const Frames frames = fake_frames();
    ASSERT_EQ(frames.size(), 3u);  // passes at 0, 17 and 34 ms
    const auto& before = frames[1];
    const auto& after = frames[2];
    const int plain = terrain_tiles[TERRAIN_OPEN];
    const int shaded = terrain_tiles[TERRAIN_COUNT + TERRAIN_OPEN];

    EXPECT_EQ(tile_at(before, 5, 5), plain);
    EXPECT_EQ(tile_at(before, 11, 5), plain);
    EXPECT_FALSE(has_text(before, "民　兵"));

    // The unit's own cell and everything beyond 5 steps are shaded; the cell
    // reached with 0 points left is not.
    EXPECT_EQ(tile_at(after, 5, 5), shaded);
    EXPECT_EQ(tile_at(after, 6, 5), plain);
    EXPECT_EQ(tile_at(after, 10, 5), plain);
    EXPECT_EQ(tile_at(after, 0, 0), plain);
    EXPECT_EQ(tile_at(after, 11, 5), shaded);
    EXPECT_EQ(tile_at(after, 6, 6), shaded);  // the enemy's cell
    EXPECT_TRUE(has_image(after, cursor_frames[0], 5 * CELL, 5 * CELL));
    EXPECT_TRUE(has_image(after, cursor_frames[1], 6 * CELL, 6 * CELL));
    const FakeDraw* name = find_text(after, "民　兵");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, UNIT_NAME_X);
    EXPECT_EQ(name->y, UNIT_NAME_Y);
}

TEST_F(BattleLoopTest, FramesAre17MsApartAndCarryTheTurnBar) {
    open_field();
    fake_close_at(80);

    battle_loop();

    const Frames frames = fake_frames();
    ASSERT_EQ(frames.size(), 5u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frame_time(frames[i]), 17 * static_cast<int>(i));
        bool bar = false;
        for (const FakeDraw& d : frames[i]) {
            if (d.op == FakeOp::box && d.x == 0 && d.y == BAR_TOP && d.x2 == BOARD_PIXELS && d.y2 == BOARD_PIXELS &&
                d.color == BLUE && d.filled == 1) {
                bar = true;
            }
        }
        EXPECT_TRUE(bar);
        const FakeDraw* text = find_text(frames[i], "ターン進行");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->x, BAR_TEXT_X);
        EXPECT_EQ(text->y, BAR_TOP);
        EXPECT_EQ(text->color, WHITE);
        EXPECT_EQ(turn_shown(frames[i]), 1);
    }
}

TEST_F(BattleLoopTest, StartsWithoutALeftoverSelection) {
    open_field();
    put_player(0, 5, 5);
    selection_active = 1;
    selected_x = 5;
    selected_y = 5;
    cursor_stamp = 0;
    fake_close_at(10);

    battle_loop();

    const Frames frames = fake_frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(count_image(frames[0], cursor_frames[0]), 0);
    EXPECT_FALSE(has_text(frames[0], "民　兵"));
}

// ---- orders that give nothing up ----------------------------------------------

struct CancelCase {
    const char* name;
    int cx, cy;  // right click there; -1: Enter instead
};

class BattleCancelTest : public BattleLoopTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(BattleCancelTest, CancelsTheSelectionAndLeavesTheUnitFree) {
    const CancelCase c = GetParam();
    open_field();
    put_player(0, 5, 5);
    put_terrain(8, 5, TERRAIN_BLOCKED);
    click_cell(SELECT_AT, 5, 5, MOUSE_LEFT);
    if (c.cx < 0) {
        press_key(ORDER_AT, KEY_ENTER);
    } else {
        click_cell(ORDER_AT, c.cx, c.cy, MOUSE_RIGHT);
    }
    // Selected again afterwards: the unit has not acted.
    click_cell(200, 5, 5, MOUSE_LEFT);
    fake_close_at(300);

    battle_loop();

    EXPECT_EQ(board[5][5].player_unit, 0);
    EXPECT_EQ(player_units[0].acted, 0);
    EXPECT_EQ(plays(sound_effects[SE_MOVE]), 0);
    EXPECT_EQ(plays(sound_effects[SE_CLICK]), 2);
    // Between the cancel and the second selection the loop shows plain
    // terrain and no cursor.
    const Frames frames = fake_frames();
    const int i = first_frame_from(frames, 120);
    ASSERT_GE(i, 0);
    EXPECT_EQ(tile_at(frames[static_cast<std::size_t>(i)], 5, 5), terrain_tiles[TERRAIN_OPEN]);
    EXPECT_EQ(count_image(frames[static_cast<std::size_t>(i)], cursor_frames[0]), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, BattleCancelTest,
                         testing::Values(CancelCase{"on_itself", 5, 5}, CancelCase{"out_of_reach", 15, 5},
                                         CancelCase{"impassable", 8, 5}, CancelCase{"off_board", 26, 5},
                                         CancelCase{"enter", -1, -1}),
                         CaseName());

// Held and dragged out of the window, the pointer reports negative pixels;
// they name no cell, least of all column 0 (which is in reach here).
TEST_F(BattleLoopTest, APointerLeftOfTheWindowNamesNoCell) {
    open_field();
    put_player(0, 5, 5);
    click_cell(SELECT_AT, 5, 5, MOUSE_LEFT);
    fake_mouse_at(ORDER_AT, -10, mid(5));
    fake_buttons_at(ORDER_AT, MOUSE_RIGHT);
    fake_buttons_at(ORDER_AT + 30, 0);
    fake_close_at(200);

    battle_loop();

    EXPECT_EQ(board[5][5].player_unit, 0);
    EXPECT_EQ(board[0][5].player_unit, NO_UNIT);
    EXPECT_EQ(plays(sound_effects[SE_MOVE]), 0);
    EXPECT_EQ(selection_active, 0);
}

// ---- moves ------------------------------------------------------------------

TEST_F(BattleLoopTest, TwoStepMoveShowsTheUnitOnTheMiddleCellFor600Ms) {
    corridor();
    put_player(0, 3, 5);
    order_move(3, 5, 5, 5);
    fake_close_at(800);

    battle_loop();

    EXPECT_EQ(plays(sound_effects[SE_MOVE], PLAY_BACKGROUND), 1);
    EXPECT_EQ(first_play_ms(sound_effects[SE_MOVE]), ORDER_PASS_MS);
    const Frames frames = fake_frames();
    int walk = -1;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (walking_draws(frames[i], 0) > 0) {
            EXPECT_EQ(walk, -1) << "a second walking frame";
            walk = static_cast<int>(i);
        }
    }
    ASSERT_GE(walk, 0);
    const auto& walking = frames[static_cast<std::size_t>(walk)];
    EXPECT_FALSE(is_loop_frame(walking));
    bool on_middle = false;
    for (const FakeDraw& d : walking) {
        if (d.op == FakeOp::image && is_player_walking_sprite(d.handle, 0)) {
            on_middle = d.x == 4 * CELL && d.y == 5 * CELL;
        }
    }
    EXPECT_TRUE(on_middle);

    ASSERT_LT(static_cast<std::size_t>(walk) + 1, frames.size());
    const auto& next = frames[static_cast<std::size_t>(walk) + 1];
    EXPECT_EQ(frame_time(next) - frame_time(walking), 600);
    EXPECT_TRUE(is_loop_frame(next));
    EXPECT_TRUE(has_image(next, unit_sprites[0], 5 * CELL, 5 * CELL));
    EXPECT_FALSE(has_image(next, unit_sprites[0], 4 * CELL, 5 * CELL));
    const FakeDraw* end = find_text(next, "END");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->x, 5 * CELL);
    EXPECT_EQ(end->y, 5 * CELL + 23);

    EXPECT_EQ(board[5][5].player_unit, 0);
    EXPECT_EQ(board[4][5].player_unit, NO_UNIT);
    EXPECT_EQ(board[3][5].player_unit, NO_UNIT);
    EXPECT_EQ(player_units[0].x, 5);
    EXPECT_EQ(player_units[0].prev_x, 5);
    EXPECT_EQ(player_units[0].acted, 1);
    EXPECT_EQ(selection_active, 0);
    expect_board_consistent("after a two-step move");
}

TEST_F(BattleLoopTest, OneStepMoveHasNoWalkingFrameAndTheUnitActed) {
    corridor();
    put_player(0, 3, 5);
    order_move(3, 5, 4, 5);
    // The unit has acted: a click on it now selects nothing.
    click_cell(200, 4, 5, MOUSE_LEFT);
    fake_close_at(300);

    battle_loop();

    const Frames frames = fake_frames();
    for (const auto& f : frames) EXPECT_EQ(walking_draws(f, 0), 0);
    const int i = first_frame_from(frames, ORDER_PASS_MS);
    ASSERT_GE(i, 0);
    const auto& next = frames[static_cast<std::size_t>(i)];
    EXPECT_EQ(frame_time(next), ORDER_PASS_MS);
    EXPECT_TRUE(has_image(next, unit_sprites[0], 4 * CELL, 5 * CELL));
    EXPECT_TRUE(has_text(next, "END"));
    EXPECT_EQ(board[4][5].player_unit, 0);
    EXPECT_EQ(board[3][5].player_unit, NO_UNIT);
    EXPECT_EQ(plays(sound_effects[SE_CLICK]), 1);
    EXPECT_EQ(selection_active, 0);
}

TEST_F(BattleLoopTest, TownsOnTheWayAndAtTheEndAreTaken) {
    corridor();
    put_terrain(4, 5, TOWN_NEUTRAL);
    put_terrain(5, 5, TOWN_CPU);
    put_terrain(6, 5, TOWN_NEUTRAL);
    put_player(0, 3, 5);
    ASSERT_EQ(player_towns, 1);
    ASSERT_EQ(cpu_towns, 2);
    order_move(3, 5, 6, 5);
    fake_close_at(1500);

    battle_loop();

    EXPECT_EQ(board[6][5].player_unit, 0);
    EXPECT_EQ(board[4][5].terrain, TOWN_PLAYER);
    EXPECT_EQ(board[5][5].terrain, TOWN_PLAYER);
    EXPECT_EQ(board[6][5].terrain, TOWN_PLAYER);
    EXPECT_EQ(player_towns, 4);
    EXPECT_EQ(cpu_towns, 1);
    expect_board_consistent("after the captures");
    // The towns passed through changed hands while the unit walked: the
    // second walking frame, on the CPU town, already counts it.
    const Frames frames = fake_frames();
    int walking_seen = 0;
    for (const auto& f : frames) {
        if (walking_draws(f, 0) == 0) continue;
        ++walking_seen;
        if (walking_seen == 2) {
            EXPECT_EQ(tile_at(f, 5, 5), terrain_tiles[TOWN_PLAYER]);
        }
    }
    EXPECT_EQ(walking_seen, 2);
}

// ---- attacks ------------------------------------------------------------------

TEST_F(BattleLoopTest, RightClickOnANeighbouringEnemyAttacksFromWhereTheUnitStands) {
    open_field();
    put_player(0, 5, 5, 1);  // attack 5, hp 8
    put_cpu(0, 6, 5, 0);     // attack 3, hp 6
    order_move(5, 5, 6, 5);
    fake_close_at(3500);

    battle_loop();

    EXPECT_EQ(cpu_units[0].hp, 1);
    EXPECT_EQ(player_units[0].hp, 5);
    EXPECT_EQ(board[5][5].player_unit, 0);
    EXPECT_EQ(player_units[0].acted, 1);
    EXPECT_EQ(selection_active, 0);
    EXPECT_EQ(plays(sound_effects[SE_MOVE]), 0);
    EXPECT_EQ(plays(sound_effects[SE_HIT]), 1);
    // The scene ran its 3000 ms, then the loop went on.
    const Frames frames = fake_frames();
    int scene = 0;
    for (const auto& f : frames) scene += has_text(f, " 攻撃側") ? 1 : 0;
    EXPECT_EQ(scene, 30);
    EXPECT_TRUE(is_loop_frame(frames.back()));
    EXPECT_GE(frame_time(frames.back()), ORDER_PASS_MS + 3000);
}

TEST_F(BattleLoopTest, AttackingUnitThatFallsHasStillActed) {
    open_field();
    put_player(0, 5, 5, 0).hp = 1;
    put_cpu(0, 6, 5, 0);
    order_move(5, 5, 6, 5);
    fake_close_at(3500);

    battle_loop();

    EXPECT_EQ(player_units[0].alive, 0);
    EXPECT_EQ(player_units[0].acted, 1);
    EXPECT_EQ(board[5][5].player_unit, NO_UNIT);
    EXPECT_EQ(player_unit_count, 0);
    expect_board_consistent("after the attacker fell");
}

enum class Choice { click_enemy, enter, click_elsewhere, click_off_board };

struct ChoiceCase {
    const char* name;
    Choice choice;
    bool attacks;
};

class BattleChoiceTest : public BattleLoopTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(BattleChoiceTest, AfterAMoveTheUnitMayStrikeANeighbour) {
    const ChoiceCase c = GetParam();
    corridor();
    put_player(0, 3, 5, 1);  // attack 5, move 4
    put_cpu(0, 6, 5, 0);     // hp 6
    order_move(3, 5, 5, 5);  // walk frame at 68 ms, the choice from 668 ms
    constexpr int CHOOSE_AT = 800;
    switch (c.choice) {
        case Choice::click_enemy: click_cell(CHOOSE_AT, 6, 5, MOUSE_LEFT); break;
        case Choice::enter: press_key(CHOOSE_AT, KEY_ENTER); break;
        case Choice::click_elsewhere: click_cell(CHOOSE_AT, 10, 10, MOUSE_LEFT); break;
        case Choice::click_off_board: click_cell(CHOOSE_AT, 28, 5, MOUSE_LEFT); break;
    }
    fake_close_at(4500);

    battle_loop();

    EXPECT_EQ(board[5][5].player_unit, 0);
    EXPECT_EQ(player_units[0].acted, 1);
    EXPECT_EQ(selection_active, 0);
    EXPECT_EQ(cpu_units[0].hp, c.attacks ? 1 : 6);
    EXPECT_EQ(plays(sound_effects[SE_HIT]), c.attacks ? 1 : 0);

    // The choice's own frames: the board with the target marker, without
    // the unit info panel and without the bar, until the choice is made.
    const Frames frames = fake_frames();
    int choice_frames = 0;
    for (const auto& f : frames) {
        const int t = frame_time(f);
        if (t <= 668 || t >= CHOOSE_AT) continue;
        ++choice_frames;
        EXPECT_FALSE(is_loop_frame(f));
        EXPECT_FALSE(has_text(f, "剣　士"));
        EXPECT_TRUE(has_image(f, cursor_frames[1], 6 * CELL, 5 * CELL));
        EXPECT_TRUE(has_image(f, unit_sprites[2], 5 * CELL, 5 * CELL));
    }
    EXPECT_GE(choice_frames, 5);
    // The loop resumes afterwards.
    EXPECT_TRUE(is_loop_frame(frames.back()));
}

INSTANTIATE_TEST_SUITE_P(Choices, BattleChoiceTest,
                         testing::Values(ChoiceCase{"click_on_enemy", Choice::click_enemy, true},
                                         ChoiceCase{"enter", Choice::enter, false},
                                         ChoiceCase{"click_elsewhere", Choice::click_elsewhere, false},
                                         ChoiceCase{"click_off_board", Choice::click_off_board, false}),
                         CaseName());

// ---- ending turns -----------------------------------------------------------

struct EndCase {
    const char* name;
    bool space;
    bool bar;
    int turns_per_pass;
};

class BattleEndTurnTest : public BattleLoopTest, public testing::WithParamInterface<EndCase> {};

TEST_P(BattleEndTurnTest, HeldInputEndsTurnsOnEveryPass) {
    const EndCase c = GetParam();
    open_field();
    Unit& u = put_player(0, 5, 5);
    u.acted = 1;
    if (c.space) press_key(10, KEY_SPACE, 50);
    if (c.bar) {
        fake_mouse_at(0, 100, 760);
        fake_buttons_at(10, MOUSE_LEFT);
        fake_buttons_at(60, 0);
    }
    fake_close_at(200);

    battle_loop();

    const Frames frames = loop_frames();
    ASSERT_GE(frames.size(), 3u);
    int previous = turn_shown(frames[0]);
    EXPECT_EQ(previous, 1);
    int passes_that_ended = 0;
    for (const auto& f : frames) {
        const int t = turn_shown(f);
        if (t != previous) {
            EXPECT_EQ(t - previous, c.turns_per_pass);
            ++passes_that_ended;
        }
        previous = t;
    }
    EXPECT_GE(passes_that_ended, 2);
    const int ended = plays(sound_effects[SE_TURN_END], PLAY_BACKGROUND);
    EXPECT_EQ(ended, passes_that_ended * c.turns_per_pass);
    EXPECT_EQ(previous, 1 + ended);
    // Every end of turn lets the units act again and pays one per town.
    EXPECT_EQ(player_units[0].acted, 0);
    EXPECT_EQ(player_funds, 1);
    EXPECT_FALSE(has_text(frames.back(), "END"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BattleEndTurnTest,
                         testing::Values(EndCase{"space", true, false, 1}, EndCase{"bar", false, true, 1},
                                         EndCase{"space_and_bar", true, true, 2}),
                         CaseName());

TEST_F(BattleLoopTest, EndingTheTurnDropsTheSelection) {
    open_field();
    put_player(0, 5, 5);
    click_cell(SELECT_AT, 5, 5, MOUSE_LEFT);
    press_key(100, KEY_SPACE, 10);
    fake_close_at(200);

    battle_loop();

    EXPECT_EQ(selection_active, 0);
    const Frames frames = fake_frames();
    EXPECT_EQ(tile_at(frames.back(), 5, 5), terrain_tiles[TERRAIN_OPEN]);
    EXPECT_EQ(turn_shown(frames.back()), 2);
}

TEST_F(BattleLoopTest, TheBarOnlyCountsBelowItsTopEdge) {
    open_field();
    fake_mouse_at(0, 100, BAR_TOP);
    fake_buttons_at(10, MOUSE_LEFT);
    fake_buttons_at(60, 0);
    fake_close_at(200);

    battle_loop();

    EXPECT_EQ(plays(sound_effects[SE_TURN_END]), 0);
    EXPECT_EQ(turn_shown(fake_frames().back()), 1);
}

// ---- the end of the battle ------------------------------------------------------

struct VictoryCase {
    const char* name;
    bool enemy_next_to_town;
};

class BattleVictoryTest : public BattleLoopTest, public testing::WithParamInterface<VictoryCase> {};

TEST_P(BattleVictoryTest, TakingTheLastCpuTownWinsInTheSamePass) {
    const VictoryCase c = GetParam();
    corridor();
    put_terrain(22, 22, TERRAIN_BLOCKED);
    put_terrain(5, 5, TOWN_CPU);
    put_player(0, 3, 5, 1);
    if (c.enemy_next_to_town) put_cpu(0, 6, 5);
    ASSERT_EQ(cpu_towns, 1);
    order_move(3, 5, 5, 5);
    if (c.enemy_next_to_town) press_key(900, KEY_ENTER);
    click_cell(1500, 10, 10, MOUSE_LEFT);  // leaves the game-over screen

    battle_loop();

    EXPECT_EQ(game_lost, 0);
    EXPECT_EQ(cpu_towns, 0);
    EXPECT_EQ(plays(victory_tune, PLAY_BACKGROUND), 1);
    EXPECT_EQ(plays(defeat_tune), 0);
    // No frame of the loop is shown after the walk: the next picture is the
    // result (after the attack choice when an enemy stands by).
    const Frames frames = fake_frames();
    const int walk_end = ORDER_PASS_MS + 600;
    bool choice_seen = false;
    bool result_seen = false;
    for (const auto& f : frames) {
        if (frame_time(f) < walk_end) continue;
        const auto shown = shown_part(f);
        EXPECT_FALSE(is_loop_frame(shown));
        const FakeDraw* result = find_text(shown, "勝　利");
        if (result == nullptr) {
            EXPECT_FALSE(result_seen);
            choice_seen = true;
            continue;
        }
        result_seen = true;
        EXPECT_EQ(result->color, BLUE);
    }
    EXPECT_TRUE(result_seen);
    EXPECT_EQ(choice_seen, c.enemy_next_to_town);
}

INSTANTIATE_TEST_SUITE_P(Ways, BattleVictoryTest,
                         testing::Values(VictoryCase{"alone", false}, VictoryCase{"after_attack_choice", true}),
                         CaseName());

struct ResultCase {
    const char* name;
    bool player_town;
    bool cpu_town;
    int lost;
};

class BattleResultTest : public BattleLoopTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(BattleResultTest, ASideWithoutTownsEndsTheBattleBeforeItsFrameIsShown) {
    const ResultCase c = GetParam();
    fill_board(TERRAIN_OPEN);
    if (c.player_town) put_terrain(1, 1, TOWN_PLAYER);
    if (c.cpu_town) put_terrain(2, 2, TOWN_CPU);
    fake_close_at(500);

    battle_loop();

    EXPECT_EQ(game_lost, c.lost);
    EXPECT_EQ(plays(defeat_tune), c.lost == 1 ? 1 : 0);
    EXPECT_EQ(plays(victory_tune), c.lost == 1 ? 0 : 1);
    const Frames frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    const auto shown = shown_part(frames[0]);
    EXPECT_FALSE(is_loop_frame(shown));
    EXPECT_TRUE(has_text(shown, c.lost == 1 ? "敗　北" : "勝　利"));
    for (const auto& f : frames) EXPECT_FALSE(is_loop_frame(shown_part(f)));
}

INSTANTIATE_TEST_SUITE_P(Towns, BattleResultTest,
                         testing::Values(ResultCase{"player_has_none", false, true, 1},
                                         ResultCase{"neither_has_any", false, false, 1},
                                         ResultCase{"cpu_has_none", true, false, 0}),
                         CaseName());

TEST_F(BattleLoopTest, EscAnsweredNoGoesOnAndYesQuitsStoppingTheMusic) {
    open_field();
    fake_answers({0, 1});
    // Held through the first question, Esc counts again only once pressed
    // anew: the question takes what was given to it.
    press_key(10, KEY_ESC, 10);
    press_key(25, KEY_ESC, 5);

    battle_loop();

    const auto& questions = fake_questions();
    ASSERT_EQ(questions.size(), 2u);
    for (const auto& q : questions) {
        EXPECT_EQ(q.text, "終了しますか？");
        EXPECT_EQ(q.caption, "システム");
    }
    EXPECT_EQ(questions[0].at_ms, 17);
    EXPECT_EQ(questions[1].at_ms, 34);
    // The No pass went on: its frame and the next were drawn.
    EXPECT_EQ(fake_present_count(), 2);
    ASSERT_NE(current_track, 0);
    bool stopped = false;
    for (const FakeSound& s : fake_sounds()) {
        if (s.op == FakeSoundOp::stop && s.handle == current_track && s.at_ms == 34) stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(plays(victory_tune) + plays(defeat_tune), 0);
}

// ---- the window closing -----------------------------------------------------------

TEST_F(BattleLoopTest, ClosingDuringTheWalkStopsItButCompletesTheMove) {
    corridor();
    put_player(0, 3, 5);  // move 5: three cells to walk through
    order_move(3, 5, 7, 5);
    fake_close_at(ORDER_PASS_MS + 100);

    battle_loop();

    const Frames frames = fake_frames();
    int walking = 0;
    for (const auto& f : frames) walking += walking_draws(f, 0) > 0 ? 1 : 0;
    EXPECT_EQ(walking, 1);
    EXPECT_LE(frames.size(), static_cast<std::size_t>(4 + 1 + 1));
    EXPECT_EQ(board[7][5].player_unit, 0);
    EXPECT_EQ(board[4][5].player_unit, NO_UNIT);
    EXPECT_EQ(player_units[0].x, 7);
    expect_board_consistent("after the walk was cut short");
    EXPECT_LT(frame_time(frames.back()), ORDER_PASS_MS + 700);
}

TEST_F(BattleLoopTest, ClosingDuringTheSceneStillAppliesTheExchange) {
    open_field();
    put_player(0, 5, 5, 1);
    put_cpu(0, 6, 5, 0);
    order_move(5, 5, 6, 5);
    fake_close_at(ORDER_PASS_MS + 250);

    battle_loop();

    const Frames frames = fake_frames();
    int scene = 0;
    for (const auto& f : frames) scene += has_text(f, " 攻撃側") ? 1 : 0;
    EXPECT_EQ(scene, 3);
    EXPECT_EQ(plays(sound_effects[SE_HIT]), 0);
    EXPECT_EQ(cpu_units[0].hp, 1);
    EXPECT_EQ(player_units[0].hp, 5);
    EXPECT_LE(frame_time(frames.back()), ORDER_PASS_MS + 300);
}

TEST_F(BattleLoopTest, ClosingDuringTheAttackChoiceReturnsAtOnce) {
    corridor();
    put_player(0, 3, 5, 1);
    put_cpu(0, 6, 5, 0);
    order_move(3, 5, 5, 5);
    fake_close_at(1000);

    battle_loop();

    const Frames frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_FALSE(is_loop_frame(frames.back()));
    EXPECT_TRUE(has_image(frames.back(), cursor_frames[1], 6 * CELL, 5 * CELL));
    EXPECT_LE(frame_time(frames.back()), 1000);
    EXPECT_EQ(board[5][5].player_unit, 0);
    EXPECT_EQ(cpu_units[0].hp, 6);
    EXPECT_EQ(plays(victory_tune) + plays(defeat_tune), 0);
}

TEST_F(BattleLoopTest, ClosingDuringTheComputersTurnReturnsWithoutEndingTheTurn) {
    open_field();
    put_player(0, 5, 5);
    // Both march on the player's town at (20, 2); the first walks for several
    // frames, the second must never start.
    put_cpu(0, 10, 10);
    put_cpu(1, 4, 20);
    press_key(10, KEY_SPACE, 30);
    constexpr int CLOSE_AT = 300;
    fake_close_at(CLOSE_AT);

    battle_loop();

    const Frames frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    // The last thing shown is the walk that saw the close: no battle frame
    // after it, and no end of turn.
    EXPECT_FALSE(is_loop_frame(frames.back()));
    EXPECT_LT(frame_time(frames.back()), CLOSE_AT);
    for (const auto& f : loop_frames()) EXPECT_EQ(turn_shown(f), 1);
    EXPECT_EQ(plays(sound_effects[SE_TURN_END]), 0);
    EXPECT_EQ(player_funds, 0);
    EXPECT_EQ(cpu_units[0].acted, 1);
    EXPECT_EQ(cpu_units[1].acted, 0);
    EXPECT_EQ(cpu_units[1].x, 4);
    EXPECT_EQ(cpu_units[1].y, 20);
    expect_board_consistent("after closing during the computer's turn");
}

}  // namespace
}  // namespace battle_test
