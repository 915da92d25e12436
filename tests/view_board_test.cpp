// The board, the units and the side panels as the kit's test double records
// them: which image lands where, which text in which size and colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/state.h"
#include "kit/fake_kit.h"
#include "move/vision.h"
#include "view/assets.h"
#include "view/board_view.h"
#include "view/layout.h"

namespace {

// Written as 0xRRGGBB, so they compare directly with the color a recorded draw carries.
const KitColor WHITE = 0xFFFFFF;
const KitColor YELLOW = 0xFFFF00;
const KitColor BLUE = 0x0000FF;
const KitColor RED = 0xFF0000;

// Copies the recorded draws of one kind and keeps their drawing order, so tests can compare by
// index and later clear the record while still holding the result.
std::vector<FakeDraw> draws_of(FakeOp op) {
    std::vector<FakeDraw> out;
    for (const FakeDraw& d : fake_draws()) {
        if (d.op == op) out.push_back(d);
    }
    return out;
}

// "unit.dat#7" and the like, so that a failure names the picture.
std::string picture(int handle) { return fake_image_path(handle); }

// Gives the board tests one known starting state and a way to read drawings back. SetUp loads the
// sheets through the fake kit, place() puts units on the board, and sprites_drawn() turns recorded
// image handles back into sheet entries that a test can compare with a plain list.
class BoardViewTest : public ::testing::Test {
protected:
    // Board, units, counters and notes are globals shared by the tests of this program, so they
    // are set again here before each test; otherwise a leftover unit or note would add draws to
    // the next one.
    void SetUp() override {
        fake_reset();
        init_directions();
        // Nine columns by two rows: the plain tile of a terrain code is entry code, and the shaded
        // one lies a row below at 9 + code.
        kit_load_image_grid("data/graphics/geography.dat", TERRAIN_TILE_COUNT, 9, 2, 32, 32, terrain_tiles);
        // Six columns by three rows. The column is 2 x type, plus 1 for the computer's side; row 0
        // holds the standing sprites and rows 1 and 2 the two walking phases. A computer unit of
        // type 1 in phase 0 is therefore 6 + 2 + 1 = 9.
        kit_load_image_grid("data/graphics/unit.dat", UNIT_SPRITE_COUNT, 6, 3, 32, 32, unit_sprites);
        kit_load_image_grid("data/graphics/cursor.dat", CURSOR_FRAME_COUNT, 3, 1, 32, 32, cursor_frames);
        money_icon = kit_load_image("data/graphics/money.dat");
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                // Open ground with reach 0, which is not negative, so the reach layer would shade
                // nothing until a test writes its own values.
                board[x][y] = BoardCell{TERRAIN_OPEN, 0, 0, 0, NO_UNIT, NO_UNIT};
            }
        }
        reset_units();
        player_towns = cpu_towns = player_unit_count = cpu_unit_count = player_funds = 0;
        selection_active = 0;
        panel_note = PANEL_NOTE_NONE;
        quick_cpu_moves = 0;
        // 16 is the size the drawing functions must leave behind; tests that check this for a
        // function which might draw nothing set another size first.
        kit_set_text_size(16);
    }

    // Puts a live unit on the board with the stats of its type but the given hit points. It
    // returns a reference so that a test can change one field in the same statement. The unit
    // counters are not updated, and blink and stamp_ms keep their values, so tests of the walk set
    // the stamp themselves.
    static Unit& place(Unit* side, int slot, int type, int x, int y, int hp) {
        Unit& u = side[slot];
        u.alive = 1;
        u.acted = 0;
        u.type = type;
        u.attack = unit_types[type].attack;
        u.max_hp = unit_types[type].max_hp;
        u.move = unit_types[type].move;
        u.hp = hp;
        // Copies the whole fixed-size field, so nothing of a longer earlier name stays behind when
        // a slot is used again.
        std::memcpy(u.name, unit_types[type].name, UNIT_NAME_BYTES);
        u.x = u.prev_x = x;
        u.y = u.prev_y = y;
        // Starts hidden: a computer unit shows up in a layer only if the layer itself works out
        // that it is in sight.
        u.visible = 0;
        // The side is told by the array's address, so callers must pass player_units or cpu_units
        // itself, not a pointer into the middle.
        if (side == player_units) {
            board[x][y].player_unit = slot;
        } else {
            board[x][y].cpu_unit = slot;
        }
        return u;
    }

    // The sprite sheet entry an image handle was cut from, -1 if none.
    static int sprite_entry(int handle) {
        // Searches the loaded handles, since a handle's number says nothing about its entry.
        // Terrain tiles, icons and cursor frames give -1, which is how sprites_drawn() leaves them
        // out.
        for (int i = 0; i < UNIT_SPRITE_COUNT; ++i) {
            if (unit_sprites[i] == handle) return i;
        }
        return -1;
    }

    // Sprite sheet entries drawn, in drawing order, with where they went.
    struct SpriteAt {
        int entry;
        int x;
        int y;
        // Lets whole vectors be compared in one EXPECT_EQ, which checks number, order and places
        // together.
        bool operator==(const SpriteAt&) const = default;
        // GoogleTest finds this function by argument-dependent lookup and uses it in failure
        // messages; without it a mismatch would print as raw bytes.
        friend void PrintTo(const SpriteAt& s, std::ostream* os) {
            *os << "unit.dat#" << s.entry << " at (" << s.x << "," << s.y << ")";
        }
    };
    static std::vector<SpriteAt> sprites_drawn() {
        std::vector<SpriteAt> out;
        for (const FakeDraw& d : draws_of(FakeOp::image)) {
            int e = sprite_entry(d.handle);
            if (e >= 0) out.push_back({e, d.x, d.y});
        }
        return out;
    }
};

// ---- terrain ---------------------------------------------------------------

// Walks the grid in drawing order and lists the tiles a terrain layer must draw.
std::vector<FakeDraw> expected_tiles(const std::function<int(int, int)>& tile_of,
                                     const std::function<int(int, int)>& code_of) {
    // Rows are the outer loop because the comparison goes by index: the layer has to draw from
    // left to right, then from top to bottom. The cell (3,2) gives a tile at (96,64).
    std::vector<FakeDraw> out;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            // Code 0 has no picture, so the cell adds no entry at all, and a draw there would make
            // the counts differ.
            if (code_of(x, y) == 0) continue;
            FakeDraw d{};
            d.op = FakeOp::image;
            d.x = 32 * x;
            d.y = 32 * y;
            d.handle = terrain_tiles[tile_of(x, y)];
            out.push_back(d);
        }
    }
    return out;
}

// Compares the recorded images with the wanted ones, one by one. A different count ends this
// helper at the ASSERT, which keeps the indexing below within both lists.
void expect_same_images(const std::vector<FakeDraw>& want) {
    std::vector<FakeDraw> got = draws_of(FakeOp::image);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "tile " << i << " at (" << want[i].x << "," << want[i].y << ")");
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        // Compared by picture name instead of handle number, so that a failure tells which sheet
        // and entry were drawn.
        EXPECT_EQ(picture(got[i].handle), picture(want[i].handle));
        EXPECT_EQ(got[i].transparent, 0) << "terrain is drawn opaque";
    }
}

TEST_F(BoardViewTest, TerrainLayerDrawsEveryCodedCellWithItsPlainTileAndSkipsCodeZero) {
    // The factor 2 makes the pattern asymmetric: (1,0) has code 1 and (0,1) has code 2, so a layer
    // that swapped x and y would not pass.
    auto code = [](int x, int y) { return (x + 2 * y) % TERRAIN_COUNT; };
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) board[x][y].terrain = code(x, y);
    }
    draw_terrain(board);
    expect_same_images(expected_tiles(code, code));
}

TEST_F(BoardViewTest, TerrainLayerFromTheVisionCopyUsesTheCopyNotTheBoard) {
    auto code = [](int x, int y) { return (3 * x + y) % TERRAIN_COUNT; };
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            vision_board[x][y].terrain = code(x, y);
            // The live board holds one code throughout, so a layer reading it by mistake would
            // draw the same tile in all cells.
            board[x][y].terrain = TOWN_CPU;
        }
    }
    draw_terrain(vision_board);
    expect_same_images(expected_tiles(code, code));
}

TEST_F(BoardViewTest, ReachLayerShadesCellsWithNegativeReachAndStillSkipsCodeZero) {
    auto code = [](int x, int y) { return (x + y) % TERRAIN_COUNT; };
    // -100, -2, -1, 0, 1, 2 in turn: the sign alone decides.
    auto reach = [](int x, int y) {
        static const int values[] = {IMPASSABLE_COST, -2, -1, 0, 1, 2};
        // Since 5 is -1 modulo 6, six neighbouring cells in a row go through all six values. The
        // cell (0,0) gets IMPASSABLE_COST together with code 0, which is the case that must stay
        // undrawn in spite of its negative reach.
        return values[(x * 5 + y) % 6];
    };
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            board[x][y].terrain = code(x, y);
            board[x][y].reach = reach(x, y);
        }
    }
    draw_terrain_reach(board);
    // The cell (0,1) has code 1 and reach -2, so tile 10 is wanted; (1,0) has code 1 and reach 2,
    // so it keeps tile 1.
    auto tile = [&](int x, int y) { return reach(x, y) < 0 ? 9 + code(x, y) : code(x, y); };
    expect_same_images(expected_tiles(tile, code));
}

// ---- standing units --------------------------------------------------------

struct StandingCase {
    bool player;
    int type;
    int sheet_entry;  // column 2 x type + side of row 0
};

// Inherits the board set-up, which runs again for each parameter, so a case never sees the unit
// placed by the one before.
class StandingSpriteTest : public BoardViewTest, public testing::WithParamInterface<StandingCase> {};

// The cell (5,6) lies at pixel (160,192). Exactly two draws are allowed, the sprite first and the
// number over it, in size 14; afterwards the current text size must be back at 16.
TEST_P(StandingSpriteTest, SpriteBySideAndTypeWithUnpaddedHitPointsAtFourteen) {
    const StandingCase c = GetParam();
    Unit& u = place(c.player ? player_units : cpu_units, 0, c.type, 5, 6, 4);
    if (c.player) {
        draw_player_unit(u);
    } else {
        draw_cpu_unit(u);
    }
    const std::vector<FakeDraw>& d = fake_draws();
    // An ASSERT, because the checks below index both entries.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].op, FakeOp::image);
    EXPECT_EQ(picture(d[0].handle), "data/graphics/unit.dat#" + std::to_string(c.sheet_entry));
    EXPECT_EQ(d[0].x, 160);
    EXPECT_EQ(d[0].y, 192);
    EXPECT_EQ(d[0].transparent, 1);
    EXPECT_EQ(d[1].op, FakeOp::text);
    EXPECT_EQ(d[1].text, "4");
    EXPECT_EQ(d[1].x, 160);
    EXPECT_EQ(d[1].y, 192);
    EXPECT_EQ(d[1].color, WHITE);
    EXPECT_EQ(d[1].text_size, 14);
    EXPECT_EQ(fake_text_size(), 16);
}

INSTANTIATE_TEST_SUITE_P(BothSidesAllTypes, StandingSpriteTest,
                         testing::Values(StandingCase{true, 0, 0}, StandingCase{true, 1, 2},
                                         StandingCase{true, 2, 4}, StandingCase{false, 0, 1},
                                         StandingCase{false, 1, 3}, StandingCase{false, 2, 5}));

// Covers the three cases that matter: a player unit that has acted, one that has not, and a
// computer unit that has acted. Only the first may carry the mark.
TEST_F(BoardViewTest, EndMarkOnlyOnActedPlayerUnitsInTenPixelTextAlongTheCellBottom) {
    place(player_units, 0, 0, 3, 4, 6).acted = 1;
    place(player_units, 1, 1, 9, 4, 8).acted = 0;
    place(cpu_units, 0, 2, 4, 4, 10).acted = 1;
    draw_player_unit(player_units[0]);
    draw_player_unit(player_units[1]);
    draw_cpu_unit(cpu_units[0]);

    std::vector<FakeDraw> ends;
    for (const FakeDraw& d : draws_of(FakeOp::text)) {
        if (d.text == "END") ends.push_back(d);
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].x, 96);
    // Row 4 begins at pixel 128 and the mark sits 23 pixels lower, at 151.
    EXPECT_EQ(ends[0].y, 128 + 23);
    EXPECT_EQ(ends[0].text_size, 10);
    EXPECT_EQ(ends[0].color, WHITE);
    EXPECT_EQ(fake_text_size(), 16);
}

TEST_F(BoardViewTest, DeadPlayerUnitDrawsNothingAndStillLeavesSixteen) {
    Unit& u = place(player_units, 0, 1, 3, 3, 5);
    u.alive = 0;
    // Any size other than 16 will do: it shows that the function sets the size even when it draws
    // nothing.
    kit_set_text_size(12);
    draw_player_unit(u);
    EXPECT_TRUE(fake_draws().empty());
    EXPECT_EQ(fake_text_size(), 16);
}

// ---- the unit layer and the fog --------------------------------------------

TEST_F(BoardViewTest, UnitLayerInterleavesSlotsAndLeavesOutCpuUnitsOutOfSight) {
    // Open ground, sight 5: five cells away is seen, six is not.
    place(player_units, 0, 0, 2, 2, 6);
    // Five columns from the player unit at (2,2), so just within sight.
    place(cpu_units, 0, 0, 7, 2, 6);
    place(player_units, 1, 1, 2, 10, 8);
    // Six rows from the player unit at (2,10), the nearer of the two, so just out of sight.
    Unit& far = place(cpu_units, 1, 2, 2, 16, 10);
    far.visible = 1;  // stale from an earlier frame: the layer must recompute it
    place(cpu_units, 2, 1, 7, 10, 3);

    draw_units();

    // Slot by slot, the player's unit before the computer's: player 0, computer 0, player 1, then
    // computer 2. Computer 1 is out of sight and player 2 is an empty slot.
    const std::vector<SpriteAt> want = {
        {0, 64, 64}, {1, 224, 64}, {2, 64, 320}, {3, 224, 320},
    };
    EXPECT_EQ(sprites_drawn(), want);
    EXPECT_EQ(far.visible, 0);
    EXPECT_EQ(fake_text_size(), 16);
}

// Both units carry a stale visible flag and no player unit exists to see them, so the flags must
// be worked out anew. Slot 5 lies behind empty slots, which the layer must pass over without
// stopping.
TEST_F(BoardViewTest, UnitLayerHidesEveryCpuUnitWhenThePlayerHasNoSight) {
    place(cpu_units, 0, 0, 1, 1, 6).visible = 1;
    place(cpu_units, 5, 1, 12, 12, 6).visible = 1;
    draw_units();
    EXPECT_TRUE(sprites_drawn().empty());
}

// ---- walking ---------------------------------------------------------------

TEST_F(BoardViewTest, WalkingPhaseTurnsOnlyAfterMoreThan300Ms) {
    struct Case {
        int now;
        int blink_after;
        int stamp_after;
        int sheet_entry;  // type 1: row 1 + blink, column 2
    };
    // With the stamp at 1000, a difference of exactly 300 ms changes nothing, while 301 ms flips
    // the phase and moves the stamp to the current time. Type 1 then goes from entry 6 + 2 = 8 to
    // 12 + 2 = 14.
    const Case cases[] = {
        {1300, 0, 1000, 8},
        {1301, 1, 1301, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        // The cases share one test and one slot, so the record is cleared and the unit's blink and
        // stamp are set again each time round.
        fake_clear_draws();
        Unit& u = place(player_units, 0, 1, 4, 5, 7);
        u.blink = 0;
        u.stamp_ms = 1000;
        fake_set_now(c.now);
        draw_player_unit_walking(u);
        EXPECT_EQ(u.blink, c.blink_after);
        EXPECT_EQ(u.stamp_ms, c.stamp_after);
        const std::vector<SpriteAt> want = {{c.sheet_entry, 128, 160}};
        EXPECT_EQ(sprites_drawn(), want);
        EXPECT_EQ(fake_text_size(), 16);
    }
}

// At 0 ms no time has passed since the stamp, so the walker stays in phase 0. At 600, 1200 and
// 1800 ms the last stamp is 600 ms old, more than 300, so the phase flips each time: entries 6,
// 12, 6, 12.
TEST_F(BoardViewTest, WalkerOnSixHundredMillisecondStepsChangesPhaseAtEveryStepButTheFirst) {
    Unit& u = place(player_units, 0, 0, 4, 5, 6);
    u.stamp_ms = 0;
    std::vector<int> entries;
    for (int step = 0; step < 4; ++step) {
        fake_set_now(600 * step);
        fake_clear_draws();
        draw_player_unit_walking(u);
        ASSERT_EQ(sprites_drawn().size(), 1u);
        entries.push_back(sprites_drawn()[0].entry);
    }
    EXPECT_EQ(entries, (std::vector<int>{6, 12, 6, 12}));
}

// Unlike draw_player_unit, the walking version looks at neither alive nor acted. Type 2 in phase 0
// is entry 6 + 4 = 10.
TEST_F(BoardViewTest, PlayerWalkerIsDrawnEvenWhenNotAliveAndNeverShowsEnd) {
    Unit& u = place(player_units, 0, 2, 1, 1, 9);
    u.alive = 0;
    u.acted = 1;
    u.stamp_ms = 0;
    draw_player_unit_walking(u);
    const std::vector<SpriteAt> want = {{10, 32, 32}};
    EXPECT_EQ(sprites_drawn(), want);
    for (const FakeDraw& d : draws_of(FakeOp::text)) EXPECT_NE(d.text, "END");
}

// At 5000 ms the phase is long due to turn, so an unchanged blink and stamp prove that the hidden
// case returns before the timing. Once visible, the same unit turns from phase 1 to 0 and is drawn
// as entry 6 + 1 = 7.
TEST_F(BoardViewTest, HiddenCpuWalkerIsNotDrawnAndKeepsItsPhase) {
    Unit& u = place(cpu_units, 0, 0, 20, 20, 6);
    u.visible = 0;
    u.blink = 1;
    u.stamp_ms = 0;
    fake_set_now(5000);
    draw_cpu_unit_walking(u);
    EXPECT_TRUE(fake_draws().empty());
    EXPECT_EQ(u.blink, 1);
    EXPECT_EQ(u.stamp_ms, 0);

    u.visible = 1;
    draw_cpu_unit_walking(u);
    const std::vector<SpriteAt> want = {{7, 640, 640}};  // flipped back to phase 0
    EXPECT_EQ(sprites_drawn(), want);
    EXPECT_EQ(u.stamp_ms, 5000);
}

TEST_F(BoardViewTest, LayerWithPlayerWalkerDrawsOnlyThatSlotWalking) {
    place(player_units, 0, 0, 2, 2, 6);
    place(player_units, 1, 2, 3, 2, 10).stamp_ms = 0;
    place(cpu_units, 1, 1, 4, 2, 8);  // same slot number, other side: standing
    // Less than 300 ms after the stamp, so the walker stays in phase 0 and its entry is known.
    fake_set_now(100);
    draw_units_with_walker(1, true);
    // The player's slot 1 comes from the walking row as 6 + 4 = 10, while the computer's slot 1
    // keeps its standing entry 3.
    const std::vector<SpriteAt> want = {{0, 64, 64}, {10, 96, 64}, {3, 128, 64}};
    EXPECT_EQ(sprites_drawn(), want);
    EXPECT_EQ(fake_text_size(), 16);
}

// Being the walker does not lift the fog. The unit at (4,2) is two cells from the player's and
// shows as entry 9; the one at (20,20) is far out of sight.
TEST_F(BoardViewTest, LayerWithCpuWalkerShowsItOnlyInsideTheFog) {
    place(player_units, 0, 0, 2, 2, 6);
    place(cpu_units, 0, 1, 4, 2, 8).stamp_ms = 0;
    place(cpu_units, 1, 2, 20, 20, 10).stamp_ms = 0;
    fake_set_now(100);

    draw_units_with_walker(0, false);
    std::vector<SpriteAt> want = {{0, 64, 64}, {9, 128, 64}};
    EXPECT_EQ(sprites_drawn(), want);

    fake_clear_draws();
    draw_units_with_walker(1, false);
    // Now that slot 1 is the walker, the near unit is back to its standing entry 3.
    want = {{0, 64, 64}, {3, 128, 64}};  // the far walker stays hidden
    EXPECT_EQ(sprites_drawn(), want);
    EXPECT_EQ(fake_text_size(), 16);
}

// ---- panels ----------------------------------------------------------------

TEST_F(BoardViewTest, UnitInfoDrawsNothingWhileNoUnitIsSelected) {
    Unit& u = place(player_units, 0, 1, 3, 3, 7);
    // The unit is alive and valid, so the flag alone must be what keeps the panel empty.
    selection_active = 0;
    draw_unit_info(u);
    EXPECT_TRUE(fake_draws().empty());
}

// The terrain tile and the sprite share one place, so the tile must come first and be opaque, with
// the transparent sprite over it. Both happen to be entry 2 of their own sheets: the terrain's
// code there, and 2 x type 1 here.
TEST_F(BoardViewTest, UnitInfoShowsNameTerrainSpriteAndPaddedNumbers) {
    board[3][4].terrain = TERRAIN_COVER_A;
    Unit& u = place(player_units, 0, 1, 3, 4, 7);
    selection_active = 1;
    draw_unit_info(u);

    const std::vector<FakeDraw>& d = fake_draws();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0].op, FakeOp::text);
    EXPECT_EQ(d[0].text, "剣　士");
    EXPECT_EQ(d[0].x, UNIT_NAME_X);
    EXPECT_EQ(d[0].y, UNIT_NAME_Y);
    EXPECT_EQ(d[0].color, WHITE);

    EXPECT_EQ(picture(d[1].handle), "data/graphics/geography.dat#2");
    EXPECT_EQ(d[1].x, UNIT_PICTURE_X);
    EXPECT_EQ(d[1].y, UNIT_PICTURE_Y);
    EXPECT_EQ(d[1].transparent, 0);
    EXPECT_EQ(picture(d[2].handle), "data/graphics/unit.dat#2");
    EXPECT_EQ(d[2].x, UNIT_PICTURE_X);
    EXPECT_EQ(d[2].y, UNIT_PICTURE_Y);
    EXPECT_EQ(d[2].transparent, 1);

    EXPECT_EQ(d[3].text, "攻撃力   5");
    EXPECT_EQ(d[3].x, STATUS_X);
    EXPECT_EQ(d[3].y, UNIT_ATTACK_Y);
    // Hit points and their maximum are each padded to two characters, so the slash does not move
    // when a number reaches 10.
    EXPECT_EQ(d[4].text, "体　力   7/ 8");
    EXPECT_EQ(d[4].x, STATUS_X);
    EXPECT_EQ(d[4].y, UNIT_HP_Y);
    for (int i : {0, 3, 4}) {
        EXPECT_EQ(d[i].color, WHITE);
        EXPECT_EQ(d[i].text_size, 16);
    }
}

TEST_F(BoardViewTest, StatusPanelTextsAtTheirPlacesAndColours) {
    player_towns = 4;
    player_unit_count = 12;
    cpu_towns = 7;
    // The computer's unit count and its funds are set to numbers that must not appear: the exact
    // number of texts checked below allows no line for either.
    cpu_unit_count = 30;
    player_funds = 5;
    cpu_funds = 99;
    kit_set_text_size(12);  // whatever a caller left, the panel is laid out for 16
    draw_status_panel(3);

    struct Line {
        int x, y;
        KitColor color;
        const char* text;
    };
    const Line lines[] = {
        {STATUS_X, STATUS_TURN_Y, YELLOW, "第  3ターン"},
        {STATUS_X, STATUS_PLAYER_TOWNS_Y, BLUE, "街        4"},
        {STATUS_X, STATUS_PLAYER_UNITS_Y, BLUE, "ユニット 12"},
        {STATUS_X, STATUS_CPU_TOWNS_Y, RED, "街        7"},
        {FUNDS_TEXT_X, FUNDS_TEXT_Y, WHITE, "   5"},
    };
    const std::vector<FakeDraw> texts = draws_of(FakeOp::text);
    // Exact, so an extra line fails too; it also keeps the indexing of lines[] within range.
    ASSERT_EQ(texts.size(), std::size(lines));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(texts[i].text, lines[i].text);
        EXPECT_EQ(texts[i].x, lines[i].x);
        EXPECT_EQ(texts[i].y, lines[i].y);
        EXPECT_EQ(texts[i].color, lines[i].color);
        EXPECT_EQ(texts[i].text_size, 16);
    }
    const std::vector<FakeDraw> images = draws_of(FakeOp::image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].handle, money_icon);
    EXPECT_EQ(images[0].x, STATUS_X);
    EXPECT_EQ(images[0].y, FUNDS_ICON_Y);
    EXPECT_EQ(images[0].transparent, 0);
}

// The line of state in the panel's empty area, for every note and pointer
// place: the texts the panel adds after its designed five lines.
struct PanelNoteCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int note;
    int quick;
    int pointer_x;
    int pointer_y;
    std::vector<std::pair<int, std::string>> lines;  // y, text; all at NOTE_X, white, size 16
};

class PanelNoteTest : public BoardViewTest, public ::testing::WithParamInterface<PanelNoteCase> {};

// Runs the panel once with the given note, quick flag and pointer, then looks only at the texts
// after the fixed ones. A case with an empty list therefore checks that nothing was added.
TEST_P(PanelNoteTest, AddsItsLinesUnderTheTownsInThePanelsStyle) {
    const PanelNoteCase& c = GetParam();
    // One cell of each terrain along row 2; the pointer names a cell by pixel.
    for (int code = 0; code < TERRAIN_COUNT; ++code) board[code][2].terrain = code;
    panel_note = c.note;
    quick_cpu_moves = static_cast<std::uint8_t>(c.quick);
    fake_mouse_at(0, c.pointer_x, c.pointer_y);
    kit_set_text_size(12);

    draw_status_panel(1);

    const std::vector<FakeDraw> texts = draws_of(FakeOp::text);
    // The turn, the player's towns and units, the computer's towns, and the funds; the added lines
    // are drawn after these.
    constexpr std::size_t DESIGNED_LINES = 5;
    ASSERT_EQ(texts.size(), DESIGNED_LINES + c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const FakeDraw& d = texts[DESIGNED_LINES + i];
        SCOPED_TRACE(c.lines[i].second);
        EXPECT_EQ(d.text, c.lines[i].second);
        EXPECT_EQ(d.x, NOTE_X);
        EXPECT_EQ(d.y, c.lines[i].first);
        EXPECT_EQ(d.color, WHITE);
        EXPECT_EQ(d.text_size, 16);
    }
    EXPECT_EQ(fake_text_size(), 16);
}

// The terrain cases use pixels at the edges as well as in the middle of a cell: 32 is the first
// column of cell 1, and 2 * 32 + 31 = 95 the last of cell 2. PANEL_LEFT and BOARD_PIXELS are
// positions where no terrain may be named. The pointer at -1 matters because -1 / 32 is 0 in C++,
// so division alone would take it for cell (0,0), which is open ground.
INSTANTIATE_TEST_SUITE_P(
    EveryState, PanelNoteTest,
    ::testing::Values(
        PanelNoteCase{"NoNoteOutsideTheBattle", PANEL_NOTE_NONE, 0, 2 * 32 + 5, 2 * 32 + 5, {}},
        PanelNoteCase{"Open", PANEL_NOTE_TERRAIN, 0, 1 * 32, 2 * 32, {{NOTE_Y, "草原 移動1 被害×1.0"}}},
        PanelNoteCase{"Forest", PANEL_NOTE_TERRAIN, 0, 2 * 32 + 31, 2 * 32 + 31, {{NOTE_Y, "森林 移動2 被害×0.5"}}},
        PanelNoteCase{"Hills", PANEL_NOTE_TERRAIN, 0, 3 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "丘陵 移動2 被害×0.5"}}},
        PanelNoteCase{"Marsh", PANEL_NOTE_TERRAIN, 0, 4 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "湿地 移動2 被害×1.5"}}},
        PanelNoteCase{"Mountain", PANEL_NOTE_TERRAIN, 0, 5 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "山岳 通行不可"}}},
        PanelNoteCase{"Void", PANEL_NOTE_TERRAIN, 0, 0 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "奈落 通行不可"}}},
        PanelNoteCase{"NeutralTown", PANEL_NOTE_TERRAIN, 0, 6 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "中立の街 移動1 被害×1.0"}}},
        PanelNoteCase{"PlayerTown", PANEL_NOTE_TERRAIN, 0, 7 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "自軍の街 移動1 被害×1.0"}}},
        PanelNoteCase{"CpuTown", PANEL_NOTE_TERRAIN, 0, 8 * 32 + 16, 2 * 32 + 16, {{NOTE_Y, "敵軍の街 移動1 被害×1.0"}}},
        PanelNoteCase{"PointerOverThePanel", PANEL_NOTE_TERRAIN, 0, PANEL_LEFT, 2 * 32, {}},
        PanelNoteCase{"PointerBelowTheBoard", PANEL_NOTE_TERRAIN, 0, 100, BOARD_PIXELS, {}},
        PanelNoteCase{"PointerInALetterboxBand", PANEL_NOTE_TERRAIN, 0, -1, -1, {}},
        PanelNoteCase{"CpuTurn", PANEL_NOTE_CPU_TURN, 0, 2 * 32, 2 * 32,
                      {{NOTE_Y, "CPU のターン"}, {NOTE_Y + NOTE_LINE_PIXELS, "F3 で早送り"}}},
        PanelNoteCase{"AttackChoice", PANEL_NOTE_ATTACK, 0, 2 * 32, 2 * 32,
                      {{NOTE_Y, "攻撃する敵を左クリック"}, {NOTE_Y + NOTE_LINE_PIXELS, "Enter: 攻撃しない"}}},
        PanelNoteCase{"QuickMovesShownUnderTheNote", PANEL_NOTE_CPU_TURN, 1, 0, 0,
                      {{NOTE_Y, "CPU のターン"}, {QUICK_MARK_Y, "CPU 早送り (F3)"}}},
        PanelNoteCase{"QuickMovesShownAlone", PANEL_NOTE_NONE, 1, 0, 0, {{QUICK_MARK_Y, "CPU 早送り (F3)"}}}),
    [](const ::testing::TestParamInfo<PanelNoteCase>& p) { return std::string(p.param.name); });

// Runs the drawing functions one after another on the same units, to check the rule that callers
// rely on: text size 16 on return.
TEST_F(BoardViewTest, EveryOperationHandsBackTextSizeSixteen) {
    // Acted, so that the drawing also goes through the smaller END text before it sets the size
    // back.
    place(player_units, 0, 0, 2, 2, 6).acted = 1;
    place(player_units, 1, 1, 3, 2, 8).stamp_ms = 0;
    place(cpu_units, 0, 2, 4, 2, 10).stamp_ms = 0;
    fake_set_now(1000);
    selection_active = 1;
    const std::pair<const char*, std::function<void()>> ops[] = {
        {"draw_units", [] { draw_units(); }},
        {"draw_units_with_walker player", [] { draw_units_with_walker(1, true); }},
        {"draw_units_with_walker cpu", [] { draw_units_with_walker(0, false); }},
        {"draw_player_unit acted", [] { draw_player_unit(player_units[0]); }},
        {"draw_cpu_unit", [] { draw_cpu_unit(cpu_units[0]); }},
        {"draw_player_unit_walking", [] { draw_player_unit_walking(player_units[1]); }},
        {"draw_cpu_unit_walking", [] {
             // A hidden walker would draw nothing, so the flag is set here instead of relying on
             // an earlier entry of the table having worked it out.
             cpu_units[0].visible = 1;
             draw_cpu_unit_walking(cpu_units[0]);
         }},
        {"draw_unit_info", [] { draw_unit_info(player_units[0]); }},
        {"draw_status_panel", [] { draw_status_panel(12); }},
    };
    for (const auto& [name, op] : ops) {
        kit_set_text_size(16);
        fake_clear_draws();
        op();
        // Guards against an empty pass: a function that returned early would leave the size at 16
        // without having touched it.
        EXPECT_FALSE(fake_draws().empty()) << name << " drew nothing";
        EXPECT_EQ(fake_text_size(), 16) << name;
    }
}

// ---- selection cursor ------------------------------------------------------

TEST_F(BoardViewTest, SelectionCursorBlinksOnTheSelectedCell) {
    struct Case {
        std::uint8_t active;
        int now;
        bool drawn;
        int stamp_after;
    };
    const Case cases[] = {
        {1, 0, true, 0},      {1, 499, true, 0},    {1, 500, false, 0},
        {1, 1000, false, 0},  {1, 1001, false, 1001}, {0, 100, false, 0},
        {0, 1500, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << int(c.active) << " now " << c.now);
        fake_clear_draws();
        selection_active = c.active;
        selected_x = 7;
        selected_y = 3;
        // Set again for each case, because the 1001 ms case moves it.
        cursor_stamp = 0;
        fake_set_now(c.now);
        draw_selection_cursor();
        const std::vector<FakeDraw> images = draws_of(FakeOp::image);
        ASSERT_EQ(images.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(images[0].handle, cursor_frames[0]);
            // The cell (7,3) at 32 pixels a cell is (224,96).
            EXPECT_EQ(images[0].x, 224);
            EXPECT_EQ(images[0].y, 96);
            EXPECT_EQ(images[0].transparent, 1);
        }
        EXPECT_EQ(cursor_stamp, c.stamp_after);
    }
}

}  // namespace
