// Long games: every shipped scenario played through the real battle loop on
// the kit's test double, the player's side by an autopilot that reacts to
// each frame as a player would, until the battle ends or 40 turns have
// passed. The board's invariants are checked at every end of turn.
//
// The virtual clock makes the walks and the attack scenes free, but not the
// floods: every cell a flood expands starts eight threads, and the computer
// floods 600 points for each of its units every turn. A game therefore costs
// real time in proportion to the computer's units and the turns played, and
// the autopilot plays to end the battle soon: it heads for the computer's
// towns, takes one whenever it can, and strikes only where the exchange pays.
//
// Every player turn also checks the kept battle: the automatic save written
// at the turn's start is the battle on the board, and loads back into a
// poisoned state identical; when the player's orders are done, the rest of
// the turn (the computer's turn and the end of turn) is played once from
// the save loaded into a poisoned state, drawing the very random numbers the
// real turn then draws, and the real turn must end where that replay ended.
// The replay leaves the kit (its clock, input and random numbers) as it
// found it, so the battle takes the course it takes without the checks.
//
// The tests are named LongGame/... so that a run can take or leave them as a
// group (--gtest_filter='LongGame/*', ctest -R '^LongGame/').
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "ai/cpu_turn.h"
#include "app/battle.h"
#include "game/save.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "move/reach.h"
#include "tests/kept_state.h"
#include "tests/shipped_scenario.h"
#include "tests/test_board.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/image_files.h"
#include "view/layout.h"
#include "view/presentation_view.h"

namespace long_game {
namespace {

constexpr int CELL = CELL_PIXELS;
constexpr int LAST_TURN = 40;
// A turn in which the autopilot saw this many of the loop's frames without
// the turn ending has stalled: each unit needs two or three frames, and there
// are at most 36.
constexpr int STALLED_TURN_FRAMES = 400;

constexpr int mid(int c) { return c * CELL + CELL / 2; }

// The number of shipped scenarios, read the way the game reads it (at most
// the first five characters of the first line). Needed before any test runs,
// to name one test per scenario.
int shipped_scenario_count() {
    std::ifstream in(ZV_SOURCE_DIR "/content/mapnum.txt");
    std::string line;
    std::getline(in, line);
    return std::atoi(line.substr(0, 5).c_str());
}

// ---- the board's invariants: the shared checker ----

using test_board::board_problems;

// ---- the kept battle ----

// Everything of the running battle that a check may disturb, taken whole and
// put back, so that the battle goes on as if never looked at.
struct WholeState {
    Board board_cells;
    Unit players[MAX_UNITS];
    Unit cpus[MAX_UNITS];
    std::int32_t counters[8];
    std::uint8_t music;
    int order[TRACK_COUNT];
    int cursor;
    std::uint8_t selection;
    std::int32_t sel_x, sel_y, stamp, lost;
    CellPos reached[REACH_LIST_SIZE];
    std::int32_t reached_count;
};

void take_whole(WholeState& w) {
    std::memcpy(w.board_cells, board, sizeof board);
    std::memcpy(w.players, player_units, sizeof player_units);
    std::memcpy(w.cpus, cpu_units, sizeof cpu_units);
    const std::int32_t c[8] = {player_towns, cpu_towns, player_unit_count, cpu_unit_count,
                               player_funds, cpu_funds, map_index, map_count};
    std::memcpy(w.counters, c, sizeof c);
    w.music = music_on;
    std::memcpy(w.order, track_order, sizeof track_order);
    w.cursor = track_cursor;
    w.selection = selection_active;
    w.sel_x = selected_x;
    w.sel_y = selected_y;
    w.stamp = cursor_stamp;
    w.lost = game_lost;
    std::memcpy(w.reached, reach_list, sizeof reach_list);
    w.reached_count = reach_count;
}

void put_whole(const WholeState& w) {
    std::memcpy(board, w.board_cells, sizeof board);
    std::memcpy(player_units, w.players, sizeof player_units);
    std::memcpy(cpu_units, w.cpus, sizeof cpu_units);
    player_towns = w.counters[0];
    cpu_towns = w.counters[1];
    player_unit_count = w.counters[2];
    cpu_unit_count = w.counters[3];
    player_funds = w.counters[4];
    cpu_funds = w.counters[5];
    map_index = w.counters[6];
    map_count = w.counters[7];
    music_on = w.music;
    std::memcpy(track_order, w.order, sizeof track_order);
    track_cursor = w.cursor;
    selection_active = w.selection;
    selected_x = w.sel_x;
    selected_y = w.sel_y;
    cursor_stamp = w.stamp;
    game_lost = w.lost;
    std::memcpy(reach_list, w.reached, sizeof reach_list);
    reach_count = w.reached_count;
}

std::string save_text(int turn) {
    BattleSave s;
    capture_battle(turn, s);
    static char text[SAVE_MAX_BYTES];
    const int n = format_save(s, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// The save's text loaded into a state where every value it should write is
// poisoned, the flood's fields and the free slots' leftovers included.
bool load_into_poisoned_state(const std::string& text, std::string& why_not) {
    kept::poison_state();
    BattleSave s;
    SaveProblem why{};
    if (!parse_save(text.data(), static_cast<int>(text.size()), map_count, s, why)) {
        why_not = why.detail;
        return false;
    }
    apply_battle(s);
    return true;
}

// The same, without the music: the loop moves on to the next track between
// the end of turn and the next frame, which a replay of the turn alone does
// not reach.
std::string without_music(const std::string& text) {
    const std::size_t at = text.find("\nmusic ");
    const std::size_t end = text.find('\n', at + 1);
    const std::size_t crc = text.rfind("crc32 ");
    return text.substr(0, at) + text.substr(end, crc - end);
}

// ---- what a frame shows ----

struct FrameView {
    int turn = -1;  // from the status panel; -1 when the frame has none
    bool turn_bar = false;
    bool result = false;  // the game-over screen
    std::vector<CellPos> markers;  // the attack choice's marked enemies
};

FrameView look_at(const std::vector<FakeDraw>& draws) {
    FrameView v;
    for (const FakeDraw& d : draws) {
        if (d.op == FakeOp::text) {
            if (d.x == STATUS_X && d.y == STATUS_TURN_Y) {
                // "第 %2dターン": the number follows one 3-byte character and a space.
                v.turn = std::atoi(d.text.substr(4, 2).c_str());
            } else if (d.text == "ターン進行") {
                v.turn_bar = true;
            } else if (d.text == "勝　利" || d.text == "敗　北") {
                v.result = true;
            }
        } else if (d.op == FakeOp::image && d.handle == cursor_frames[1]) {
            v.markers.push_back({d.x / CELL, d.y / CELL});
        }
    }
    return v;
}

// ---- the autopilot ----

// A tap: down a millisecond from now, up a millisecond later, so that the
// loop's next read of the buttons or the key sees one press and the read
// after it none. Not at "now" itself: the loop reads its input after the
// frame's wait and presents the next frame without the clock moving, so a
// press at the present's own time would fall at the previous read's time,
// which the test double counts as already read.
void tap_cell(int now, int cx, int cy, int button) {
    fake_mouse_at(now + 1, mid(cx), mid(cy));
    fake_buttons_at(now + 1, button);
    fake_buttons_at(now + 2, 0);
}

void tap_key(int now, int scan_code) {
    fake_key_at(now + 1, scan_code, true);
    fake_key_at(now + 2, scan_code, false);
}

bool is_passable(int x, int y) { return terrain_cost[board[x][y].terrain] != IMPASSABLE_COST; }

// Walking cost from every cell to the nearest town of the computer's, over
// the terrain's entry costs and ignoring units: the straight-line distance
// would run units into the walls of the shipped maps and keep them there.
// Neutral towns are no goal of their own. Heading for them as well was tried:
// the units spread out, the computer outgrew the player, and the battles ran
// longer (one to the 40-turn limit) for the same outcome.
struct GoalDistance {
    int cost[BOARD_SIZE][BOARD_SIZE];
};

GoalDistance goal_distance() {
    GoalDistance d;
    using Entry = std::pair<int, int>;  // cost, x * BOARD_SIZE + y
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int t = board[x][y].terrain;
            d.cost[x][y] = t == TOWN_CPU ? 0 : INT_MAX;
            if (d.cost[x][y] == 0) open.push({0, x * BOARD_SIZE + y});
        }
    }
    while (!open.empty()) {
        const auto [c, at] = open.top();
        open.pop();
        const int x = at / BOARD_SIZE;
        const int y = at % BOARD_SIZE;
        if (c > d.cost[x][y]) continue;
        // A step from a neighbour onto (x, y) pays (x, y)'s entry cost.
        const int step = -terrain_cost[board[x][y].terrain];
        for (const Direction& dir : directions) {
            const int nx = x + dir.dx;
            const int ny = y + dir.dy;
            if (!on_board(nx, ny) || !is_passable(nx, ny) || c + step >= d.cost[nx][ny]) continue;
            d.cost[nx][ny] = c + step;
            open.push({c + step, nx * BOARD_SIZE + ny});
        }
    }
    return d;
}

bool is_free(int x, int y) { return board[x][y].player_unit == NO_UNIT && board[x][y].cpu_unit == NO_UNIT; }

struct GameRecord {
    int last_turn = 0;
    bool won = false;
    bool lost = false;
    bool quit_at_limit = false;
    int moves = 0, strikes = 0, gave_up = 0;
    int orders_ignored = 0;
    int turns_checked = 0;
    int round_trips = 0;
    int replays = 0;
    std::vector<std::string> failures;
};

class Autopilot {
public:
    explicit Autopilot(GameRecord& record) : rec_(record) {}

    void on_present() {
        note_long_sounds_cut();
        if (replaying_) {
            fake_clear_draws();
            fake_clear_sounds();
            return;
        }
        const FrameView v = look_at(fake_draws());
        fake_clear_draws();
        fake_clear_sounds();
        if (stopped_) return;
        const int now = kit_now_ms();

        if (v.turn > 0 && v.turn != turn_) new_turn(v.turn, now);
        if (stopped_) return;

        if (v.result) {
            tap_key(now, KEY_ESC);
        } else if (v.turn_bar) {
            loop_frame(v, now);
        } else if (!v.markers.empty()) {
            choose_target(v.markers, now);
        }
    }

private:
    // Long sounds play one at a time (kit.h): the battle must never start
    // one while another still plays, which the kit would cut off.
    void note_long_sounds_cut() {
        for (const FakeSound& s : fake_sounds()) {
            if (s.op == FakeSoundOp::stop && s.value == 1) {
                rec_.failures.push_back("a long sound cut off by another's play: " + s.path);
            }
        }
    }

    void fail(const std::string& what, int now) {
        rec_.failures.push_back("turn " + std::to_string(turn_) + ": " + what);
        stopped_ = true;
        // Every loop of the battle returns at once.
        fake_close_at(now);
    }

    void new_turn(int turn, int now) {
        if (turn_ > 0) {
            ++rec_.turns_checked;
            for (const std::string& p : board_problems()) {
                rec_.failures.push_back("end of turn " + std::to_string(turn_) + ": " + p);
            }
            if (!rec_.failures.empty()) {
                stopped_ = true;
                fake_close_at(now);
                return;
            }
        }
        if (!replayed_end_.empty()) {
            if (without_music(save_text(turn)) != replayed_end_) {
                rec_.failures.push_back("turn " + std::to_string(turn_) +
                                        ": the turn played from its save ended elsewhere than the real one");
            }
            replayed_end_.clear();
        }
        check_round_trip(turn);
        if (!rec_.failures.empty()) {
            stopped_ = true;
            fake_close_at(now);
            return;
        }
        turn_ = turn;
        rec_.last_turn = turn;
        loop_frames_ = 0;
        for (int s = 0; s < MAX_UNITS; ++s) {
            given_up_[s] = false;
            ordered_[s] = false;
        }
    }

    void loop_frame(const FrameView& v, int now) {
        if (++loop_frames_ > STALLED_TURN_FRAMES) {
            fail("no end of turn after " + std::to_string(STALLED_TURN_FRAMES) + " frames", now);
            return;
        }
        if (v.turn > LAST_TURN) {
            rec_.quit_at_limit = true;
            fake_answers({1});
            tap_key(now, KEY_ESC);
            stopped_ = true;
            return;
        }
        if (selection_active == 0) {
            pick_unit(now);
        } else {
            give_order(now);
        }
    }

    void pick_unit(int now) {
        for (int s = 0; s < MAX_UNITS; ++s) {
            const Unit& u = player_units[s];
            if (u.alive == 0 || u.acted != 0 || given_up_[s]) continue;
            if (ordered_[s]) {
                // An order was given and the unit is back unselected without
                // having acted: the order was lost.
                ++rec_.orders_ignored;
                given_up_[s] = true;
                continue;
            }
            tap_cell(now, u.x, u.y, MOUSE_LEFT);
            return;
        }
        replay_rest_of_turn();
        tap_key(now, KEY_SPACE);
    }

    // The automatic save of this turn's start is the battle on the board,
    // and the battle loads back from it identical.
    void check_round_trip(int turn) {
        const std::string text = save_text(turn);
        char path[1024];
        if (!save_path(SAVE_SLOT_AUTO, path, sizeof path)) {
            rec_.failures.push_back("turn " + std::to_string(turn) + ": no save folder");
            return;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string on_disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A battle already decided is not kept (nor is it worth keeping).
        const bool decided = player_towns == 0 || cpu_towns == 0;
        if (!decided && on_disk != text) {
            rec_.failures.push_back("turn " + std::to_string(turn) + ": the automatic save is not the turn's start");
        }
        WholeState whole;
        take_whole(whole);
        const kept::Kept before = kept::kept_state();
        std::string why;
        if (!load_into_poisoned_state(text, why)) {
            rec_.failures.push_back("turn " + std::to_string(turn) + ": its own save refused: " + why);
        } else if (!(kept::kept_state() == before)) {
            rec_.failures.push_back("turn " + std::to_string(turn) + ": the loaded battle differs from the saved one");
        }
        put_whole(whole);
        ++rec_.round_trips;
    }

    // What is left of the turn once the orders are given, played from the
    // save (as F5 would write it now) in a poisoned state; the real turn then
    // draws the same random numbers, and must end the same.
    void replay_rest_of_turn() {
        const std::string text = save_text(turn_);
        WholeState whole;
        take_whole(whole);
        // The kit as the real turn finds it: the replay's walks and scenes
        // move the virtual clock on and read input, and the real turn must
        // meet the same clock, input and random numbers, or the check would
        // change the course of the battle it checks.
        const auto kit_before = fake_checkpoint();
        std::string why;
        if (!load_into_poisoned_state(text, why)) {
            rec_.failures.push_back("turn " + std::to_string(turn_) + ": its own save refused: " + why);
            put_whole(whole);
            return;
        }
        replaying_ = true;
        int turn = turn_;
        run_cpu_turn(turn);
        end_turn(turn);
        replaying_ = false;
        replayed_end_ = without_music(save_text(turn));
        put_whole(whole);
        fake_restore(kit_before);
        ++rec_.replays;
    }

    // The order for the selected unit, most telling first: take a town of
    // the computer's that is in reach (it may end the battle); strike the
    // weakest enemy next to it if that pays; walk towards the computer's
    // nearest town. A unit that cannot get any nearer stays where it is.
    void give_order(int now) {
        const int sx = selected_x;
        const int sy = selected_y;
        const int slot = board[sx][sy].player_unit;
        if (slot == NO_UNIT) {
            fail("the selected cell " + std::to_string(sx) + "," + std::to_string(sy) + " holds no unit", now);
            return;
        }
        for (int y = 0; y < BOARD_SIZE; ++y) {
            for (int x = 0; x < BOARD_SIZE; ++x) {
                if (board[x][y].reach >= 0 && board[x][y].terrain == TOWN_CPU && is_free(x, y)) {
                    order(slot);
                    tap_cell(now, x, y, MOUSE_RIGHT);
                    ++rec_.moves;
                    return;
                }
            }
        }
        int tx = -1;
        int ty = -1;
        weakest_enemy_next_to(sx, sy, tx, ty);
        if (tx >= 0 && !worth_striking(player_units[slot], tx, ty)) tx = -1;
        if (tx >= 0) {
            order(slot);
            tap_cell(now, tx, ty, MOUSE_RIGHT);
            ++rec_.strikes;
            return;
        }
        const GoalDistance goals = goal_distance();
        int best = goals.cost[sx][sy];
        int bx = -1;
        int by = -1;
        for (int y = 0; y < BOARD_SIZE; ++y) {
            for (int x = 0; x < BOARD_SIZE; ++x) {
                if (board[x][y].reach < 0 || !is_free(x, y) || goals.cost[x][y] >= best) continue;
                best = goals.cost[x][y];
                bx = x;
                by = y;
            }
        }
        if (bx < 0) {
            given_up_[slot] = true;
            ++rec_.gave_up;
            tap_key(now, KEY_ENTER);
            return;
        }
        order(slot);
        tap_cell(now, bx, by, MOUSE_RIGHT);
        ++rec_.moves;
    }

    // The attack choice after a move: the weakest of the enemies marked.
    void choose_target(const std::vector<CellPos>& markers, int now) {
        const CellPos* pick = nullptr;
        for (const CellPos& m : markers) {
            const int slot = board[m.x][m.y].cpu_unit;
            if (slot == NO_UNIT) continue;
            if (pick == nullptr || cpu_units[slot].hp < cpu_units[board[pick->x][pick->y].cpu_unit].hp) pick = &m;
        }
        if (pick == nullptr) pick = &markers.front();
        tap_cell(now, pick->x, pick->y, MOUSE_LEFT);
        ++rec_.strikes;
    }

    // A strike that destroys the enemy, or deals at least what the counter
    // strike costs. Worse exchanges bled the player's side dry in the shipped
    // battles and only made them longer.
    static bool worth_striking(const Unit& u, int tx, int ty) {
        const Unit& enemy = cpu_units[board[tx][ty].cpu_unit];
        const int dealt = static_cast<int>(terrain_factor[board[tx][ty].terrain] * static_cast<float>(u.attack));
        const int taken = static_cast<int>(terrain_factor[board[u.x][u.y].terrain] * static_cast<float>(enemy.attack));
        return dealt >= enemy.hp || dealt >= taken;
    }

    static void weakest_enemy_next_to(int x, int y, int& tx, int& ty) {
        int weakest = INT_MAX;
        for (const Direction& d : directions) {
            const int nx = x + d.dx;
            const int ny = y + d.dy;
            if (!on_board(nx, ny) || board[nx][ny].cpu_unit == NO_UNIT) continue;
            const int hp = cpu_units[board[nx][ny].cpu_unit].hp;
            if (hp < weakest) {
                weakest = hp;
                tx = nx;
                ty = ny;
            }
        }
    }

    void order(int slot) { ordered_[slot] = true; }

    GameRecord& rec_;
    int turn_ = 0;
    int loop_frames_ = 0;
    bool stopped_ = false;
    bool replaying_ = false;
    std::string replayed_end_;
    bool given_up_[MAX_UNITS] = {};
    bool ordered_[MAX_UNITS] = {};
};

// ---- one scenario ----

void load_assets() {
    load_image_sheet(TERRAIN_SHEET, terrain_tiles);
    load_image_sheet(UNIT_SHEET, unit_sprites);
    load_image_sheet(CURSOR_SHEET, cursor_frames);
    load_terrain_panels();
    money_icon = kit_load_image(MONEY_IMAGE);
    load_audio();
}

using shipped::load_shipped_scenario;

class ShippedScenario : public ::testing::TestWithParam<int> {};

TEST_P(ShippedScenario, PlaysToTheEndWithTheBoardWhole) {
    const int index = GetParam();
    fake_reset();
    // The battle behind the view the main routine installs: the autopilot
    // plays on the frames and sounds a player gets.
    install_presentation();
    load_assets();
    init_directions();
    load_shipped_scenario(index);
    ASSERT_FALSE(HasFatalFailure());
    map_count = shipped_scenario_count();
    ASSERT_EQ(scenario_problem_total, 0);
    player_funds = 0;
    cpu_funds = 0;
    music_on = 1;
    {
        const std::vector<std::string> at_start = board_problems();
        ASSERT_TRUE(at_start.empty()) << "as loaded: " << at_start.front();
    }

    GameRecord rec;
    Autopilot pilot(rec);
    fake_on_present([&pilot] { pilot.on_present(); });
    const auto started = std::chrono::steady_clock::now();
    battle_loop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fake_on_present({});

    for (const std::string& f : rec.failures) ADD_FAILURE() << f;
    for (const std::string& p : board_problems()) ADD_FAILURE() << "at the end: " << p;
    rec.won = game_lost == 0 && cpu_towns == 0;
    rec.lost = game_lost == 1 && player_towns == 0;
    std::printf("scenario %d: %s at turn %d; %d moves, %d strikes, %d units held back; %.1f s\n", index + 1,
                rec.won ? "won" : rec.lost ? "lost" : rec.quit_at_limit ? "quit at the limit" : "stopped",
                rec.last_turn, rec.moves, rec.strikes, rec.gave_up, seconds);

    // The battle ended the way a battle ends: on the result screen, or by the
    // quit question once the last turn was over.
    EXPECT_TRUE(rec.won || rec.lost || rec.quit_at_limit) << "last turn " << rec.last_turn;
    if (rec.quit_at_limit) {
        ASSERT_EQ(fake_questions().size(), 1u);
        EXPECT_EQ(fake_questions()[0].text, "終了しますか？");
        EXPECT_EQ(rec.last_turn, LAST_TURN + 1);
    } else {
        EXPECT_TRUE(fake_questions().empty());
    }
    EXPECT_EQ(rec.turns_checked, rec.last_turn - 1);
    EXPECT_EQ(rec.round_trips, rec.last_turn);
    EXPECT_GE(rec.replays, rec.last_turn - 1);
    EXPECT_EQ(rec.orders_ignored, 0) << "orders for a cell in reach or an adjacent enemy that did nothing";
    EXPECT_GT(rec.moves, 0);
}

INSTANTIATE_TEST_SUITE_P(LongGame, ShippedScenario, ::testing::Range(0, shipped_scenario_count()),
                         [](const ::testing::TestParamInfo<int>& p) { return "map" + std::to_string(p.param + 1); });

}  // namespace
}  // namespace long_game
