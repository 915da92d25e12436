// Keeping a battle: the save's text, its refusals, its writing, and F5 and
// F9 in the battle and on map selection.
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/screens.h"
#include "app/battle.h"
#include "game/save.h"
#include "game/state.h"
#include "kit/fake_kit.h"
#include "kit/file_hooks.h"
#include "tests/battle_fixture.h"
#include "tests/english_layout.h"
#include "tests/kept_state.h"
#include "tests/temp_dir.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/layout.h"
#include "view/presentation_view.h"

namespace save_test {
namespace {

using battle_test::find_text;
using battle_test::has_text;
using battle_test::press_key;
using battle_test::put_cpu;
using battle_test::put_player;
using battle_test::put_terrain;
using battle_test::sync_counters;
using kept::Kept;
using kept::kept_state;
using kept::poison_state;

constexpr int SCENARIOS = 6;

// The turn in a frame's status panel ("第 %2dターン"), -1 when none.
int turn_shown(const std::vector<FakeDraw>& frame) {
    for (const FakeDraw& d : frame) {
        // 第 takes three bytes in UTF-8 and the space one, so the number starts at byte 4. Two
        // bytes are taken: " 9" gives 9, since stoi skips the blank, and "17" gives 17. A turn of
        // three digits would be cut to its first two.
        if (d.op == FakeOp::text && d.x == STATUS_X && d.y == STATUS_TURN_Y) return std::stoi(d.text.substr(4, 2));
    }
    return -1;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string slot_path(int slot) {
    char path[1024];
    EXPECT_TRUE(save_path(slot, path, sizeof path));
    return path;
}

// A battle in the middle of a turn: towns of both sides and a neutral one,
// units of every type on both sides with gaps between their slots, hurt
// units, units that have acted, both sides on one cell, the music off.
void lay_out_battle() {
    // The expected texts and the refusal table below quote this battle's lines word for word, such
    // as "unit 1 2 3 1 5 5", "funds 4 9", "towns 1 2" and the music line. A change to a unit,
    // town, fund or track here has to be carried over to those strings, or swap_line finds no line
    // to replace.
    init_directions();
    reset_units();
    test_board::clear_board(TERRAIN_OPEN);
    put_terrain(2, 3, TOWN_PLAYER);
    put_terrain(20, 21, TOWN_CPU);
    put_terrain(21, 21, TOWN_CPU);
    put_terrain(10, 10, TOWN_NEUTRAL);
    put_terrain(0, 23, TERRAIN_BLOCKED);
    put_terrain(23, 0, TERRAIN_EXPOSED);
    put_player(0, 2, 3, 0);
    put_player(1, 5, 5, 2);
    put_player(2, 23, 23, 1);
    put_cpu(0, 0, 0, 0);
    put_cpu(1, 20, 21, 1);
    put_cpu(2, 5, 5, 2);
    player_units[1].hp = 3;
    player_units[1].acted = 1;
    cpu_units[0].hp = 1;
    // A gap: slot 0 of the player fell.
    player_units[0].alive = 0;
    // Clearing alive is not enough: the cell still names slot 0, and the board has to agree with
    // the units. Slot 0 then has no line in the save, while slots 1 and 2 keep their numbers.
    board[2][3].player_unit = NO_UNIT;
    sync_counters();
    player_funds = 4;
    cpu_funds = 9;
    map_index = 2;
    music_on = 0;
    track_cursor = 5;
    // A shuffled order in which each track from 0 to 7 stands once. The text carries it after the
    // switch and the cursor: "music 0 5 3 5 1 7 2 6 0 4".
    const int order[TRACK_COUNT] = {3, 5, 1, 7, 2, 6, 0, 4};
    for (int t = 0; t < TRACK_COUNT; ++t) track_order[t] = order[t];
}

std::string text_of(const BattleSave& s) {
    char text[SAVE_MAX_BYTES];
    // A result of 0 or less means no text was made; the test then fails here and goes on with an
    // empty string instead of a wrong length.
    const int n = format_save(s, text, sizeof text);
    EXPECT_GT(n, 0);
    return std::string(text, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::string battle_text(int turn) {
    BattleSave s;
    capture_battle(turn, s);
    return text_of(s);
}

// The text with its checksum line made right again for the bytes before it,
// so that a case reaches the checks behind the checksum.
std::string with_crc(const std::string& body) {
    // Eight lower-case digits padded with zeros, and the terminator, fit in 16 bytes. The sum
    // covers the body up to and including its last LF, but not the crc32 line itself.
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08lx", crc32(0L, reinterpret_cast<const unsigned char*>(body.data()),
                                                   static_cast<unsigned>(body.size())));
    return body + "crc32 " + crc + "\n";
}

std::string body_of(const std::string& text) {
    // The checksum line is of fixed length, 6 + 8 + 1 = 15 bytes, so it is cut off by length
    // without being read. The text must end in such a line.
    return text.substr(0, text.size() - std::string("crc32 00000000\n").size());
}

// Replaces the first occurrence of a line (without its LF) in the body.
std::string swap_line(const std::string& body, const std::string& from, const std::string& to) {
    // The LF in the search pins the end of the line, not its start. "turn 3" does not match "turn
    // 31", but a mere tail of a line could match inside another one, so callers pass whole lines.
    const std::size_t at = body.find(from + "\n");
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return body;
    return body.substr(0, at) + to + "\n" + body.substr(at + from.size() + 1);
}

// Gives a test a save folder with no save in any slot, the report to standard error off and the
// rename working. The two switches are globals, so both SetUp and TearDown set them: a test left
// early by an ASSERT must not hand its setting on.
class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        save_report_to_stderr = false;
        kit_files_stop_before_rename(false);
        remove_saves();
    }
    void TearDown() override {
        save_report_to_stderr = true;
        kit_files_stop_before_rename(false);
        remove_saves();
    }
    static void remove_saves() {
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
            // A name that does not exist is no error for remove. An empty folder, a pipe or a link
            // goes too, and of a link only the link itself, which the test of odd things at the
            // save's name needs.
            std::filesystem::remove(slot_path(slot));
            std::filesystem::remove(slot_path(slot) + ".tmp");
        }
    }
};

// ---- the text ---------------------------------------------------------------

TEST(SaveText, RoundTripGivesBackEveryKeptValueIntoAPoisonedState) {
    lay_out_battle();
    // Both snapshots come from kept_state, one before the state is poisoned and one after the
    // load, so a value that apply_battle forgets keeps its poison and shows.
    const Kept before = kept_state();
    BattleSave saved;
    capture_battle(17, saved);
    const std::string text = text_of(saved);

    poison_state();
    BattleSave read{};
    SaveProblem why{};
    ASSERT_TRUE(parse_save(text.data(), static_cast<int>(text.size()), SCENARIOS, read, why)) << why.detail;
    // Compares the whole struct, entries past the unit counts included, so capture_battle and
    // parse_save must leave these alike as well.
    EXPECT_EQ(std::memcmp(&read, &saved, sizeof read), 0);
    EXPECT_EQ(read.turn, 17);
    apply_battle(read);
    EXPECT_EQ(kept_state(), before);
    EXPECT_EQ(selection_active, 0);
    EXPECT_EQ(player_units[1].acted, 1);
    EXPECT_EQ(cpu_units[0].hp, 1);
    EXPECT_EQ(player_units[0].alive, 0);
    EXPECT_EQ(board[5][5].player_unit, 1);
    EXPECT_EQ(board[5][5].cpu_unit, 2);
}

TEST(SaveText, StartsWithItsMagicAndVersionAndEndsWithItsChecksum) {
    lay_out_battle();
    const std::string text = battle_text(3);
    EXPECT_EQ(text.rfind("ZORVANE2 SAVE\nversion 1\nscenario 3\nturn 3\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nmusic 0 5 3 5 1 7 2 6 0 4\n"), std::string::npos);
    // After the slot come type, hit points, acted, x and y: slot 1 is type 2 with 3 points left,
    // has acted and stands at 5,5. Two lines stand for three placed units because slot 0 fell.
    EXPECT_NE(text.find("\nunits player 2\nunit 1 2 3 1 5 5\nunit 2 1 8 0 23 23\nunits cpu 3\n"), std::string::npos);
    // Ties the helpers to the format: if with_crc and format_save disagreed about the sum, the
    // edited cases below would all be stopped by the checksum and never reach their own check.
    EXPECT_EQ(with_crc(body_of(text)), text);
}

// ---- refusals -----------------------------------------------------------------

struct BadCase {
    std::string name;
    std::string (*make)(const std::string& good);  // the file's bytes from a good save's text
    std::string headline;
};

std::string edited(const std::string& good, const std::string& from, const std::string& to) {
    // Takes the checksum line off, changes one line and computes the sum anew. The refusal then
    // has to come from the check of that line's content.
    return with_crc(swap_line(body_of(good), from, to));
}

// Two kinds of damage. Cases that work on the raw text no longer end in the right checksum line;
// those made with edited or with_crc do, and must be caught by another check. Offsets follow the
// first line: no_magic replaces its 13 characters, and 14 also takes in the LF, so cut_after_magic
// keeps that line alone. Only the higher version has a headline of its own, which tells the player
// that the save is of a newer version rather than broken.
const BadCase BAD_CASES[] = {
    {"empty", [](const std::string&) { return std::string(); }, "セーブが壊れています"},
    {"no_magic", [](const std::string& g) { return "ZORVANE SAVE" + g.substr(13); }, "セーブが壊れています"},
    {"cut_after_magic", [](const std::string& g) { return g.substr(0, 14); }, "セーブが壊れています"},
    {"cut_in_half", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "セーブが壊れています"},
    {"cut_before_checksum", [](const std::string& g) { return body_of(g); }, "セーブが壊れています"},
    {"last_lf_missing", [](const std::string& g) { return g.substr(0, g.size() - 1); }, "セーブが壊れています"},
    {"cut_a_unit_line", [](const std::string& g) { return with_crc(body_of(g).substr(0, body_of(g).size() - 13)); },
     "セーブが壊れています"},
    {"checksum_off", [](const std::string& g) { return body_of(g) + "crc32 00000000\n"; }, "セーブが壊れています"},
    {"checksum_upper_case",
     [](const std::string& g) {
         std::string t = g;
         // The last nine bytes are the eight digits and the LF, so this touches the digits only.
         for (std::size_t i = t.size() - 9; i < t.size() - 1; ++i) t[i] = static_cast<char>(std::toupper(t[i]));
         // A sum without any of the letters a to f has nothing to raise; a G, which is no
         // hexadecimal digit, is then used so that the case still differs from the good save.
         return t == g ? body_of(g) + "crc32 0000000G\n" : t;
     },
     "セーブが壊れています"},
    {"future_version", [](const std::string& g) { return edited(g, "version 1", "version 2"); }, "新しい版のセーブです"},
    {"version_zero", [](const std::string& g) { return edited(g, "version 1", "version 0"); }, "セーブが壊れています"},
    {"scenario_beyond_the_count",
     [](const std::string& g) { return edited(g, "scenario 3", "scenario 7"); }, "セーブが壊れています"},
    {"scenario_zero", [](const std::string& g) { return edited(g, "scenario 3", "scenario 0"); }, "セーブが壊れています"},
    {"turn_zero", [](const std::string& g) { return edited(g, "turn 3", "turn 0"); }, "セーブが壊れています"},
    {"negative_turn", [](const std::string& g) { return edited(g, "turn 3", "turn -3"); }, "セーブが壊れています"},
    {"huge_turn", [](const std::string& g) { return edited(g, "turn 3", "turn 99999999999"); }, "セーブが壊れています"},
    {"leading_zero", [](const std::string& g) { return edited(g, "turn 3", "turn 03"); }, "セーブが壊れています"},
    {"towns_off_the_board_count",
     [](const std::string& g) { return edited(g, "towns 1 2", "towns 1 3"); }, "セーブが壊れています"},
    {"funds_beyond_the_towns",
     [](const std::string& g) { return edited(g, "funds 4 9", "funds 4 577"); }, "セーブが壊れています"},
    {"music_on_two", [](const std::string& g) { return edited(g, "music 0 5 3 5 1 7 2 6 0 4", "music 2 5 3 5 1 7 2 6 0 4"); },
     "セーブが壊れています"},
    {"track_twice", [](const std::string& g) { return edited(g, "music 0 5 3 5 1 7 2 6 0 4", "music 0 5 3 5 1 7 2 6 0 3"); },
     "セーブが壊れています"},
    {"track_cursor_8",
     [](const std::string& g) { return edited(g, "music 0 5 3 5 1 7 2 6 0 4", "music 0 8 3 5 1 7 2 6 0 4"); },
     "セーブが壊れています"},
    {"terrain_code_9",
     [](const std::string& g) {
         // The row keeps its length and only its last digit changes, so the code is refused and
         // not the width; the next case does the reverse.
         return edited(g, "terrain 111111111111111111111114", "terrain 111111111111111111111119");
     },
     "セーブが壊れています"},
    {"terrain_row_short",
     [](const std::string& g) { return edited(g, "terrain 111111111111111111111114", "terrain 11111111111111111111111"); },
     "セーブが壊れています"},
    {"unit_type_3", [](const std::string& g) { return edited(g, "unit 1 2 3 1 5 5", "unit 1 3 3 1 5 5"); },
     "セーブが壊れています"},
    {"x_24", [](const std::string& g) { return edited(g, "unit 1 2 3 1 5 5", "unit 1 2 3 1 24 5"); },
     "セーブが壊れています"},
    {"y_24", [](const std::string& g) { return edited(g, "unit 1 2 3 1 5 5", "unit 1 2 3 1 5 24"); },
     "セーブが壊れています"},
    {"slot_36", [](const std::string& g) { return edited(g, "unit 2 1 8 0 23 23", "unit 36 1 8 0 23 23"); },
     "セーブが壊れています"},
    {"hp_above_the_type", [](const std::string& g) { return edited(g, "unit 1 2 3 1 5 5", "unit 1 2 11 1 5 5"); },
     "セーブが壊れています"},
    {"hp_zero", [](const std::string& g) { return edited(g, "unit 1 2 3 1 5 5", "unit 1 2 0 1 5 5"); },
     "セーブが壊れています"},
    {"acted_two", [](const std::string& g) { return edited(g, "unit 1 2 3 1 5 5", "unit 1 2 3 2 5 5"); },
     "セーブが壊れています"},
    {"unit_count_37", [](const std::string& g) { return edited(g, "units player 2", "units player 37"); },
     "セーブが壊れています"},
    {"unit_count_above_the_lines",
     [](const std::string& g) { return edited(g, "units player 2", "units player 3"); }, "セーブが壊れています"},
    {"same_slot_twice", [](const std::string& g) { return edited(g, "unit 2 1 8 0 23 23", "unit 1 1 8 0 23 23"); },
     "セーブが壊れています"},
    // The board registration: two units of one side named for one cell.
    {"two_units_on_one_cell", [](const std::string& g) { return edited(g, "unit 2 1 8 0 23 23", "unit 2 1 8 0 5 5"); },
     "セーブが壊れています"},
    {"sides_swapped", [](const std::string& g) { return edited(g, "units player 2", "units cpu 2"); },
     "セーブが壊れています"},
    {"double_space", [](const std::string& g) { return edited(g, "turn 3", "turn  3"); }, "セーブが壊れています"},
    {"crlf_line", [](const std::string& g) { return edited(g, "turn 3", "turn 3\r"); }, "セーブが壊れています"},
    {"line_after_the_units", [](const std::string& g) { return with_crc(body_of(g) + "unit 3 0 6 0 1 1\n"); },
     "セーブが壊れています"},
    {"too_long", [](const std::string& g) { return g + std::string(SAVE_MAX_BYTES, '\n'); }, "セーブが壊れています"},
};

class SaveRefusal : public SaveFolder, public ::testing::WithParamInterface<BadCase> {};

// Through the whole way in: the file in the save folder, F9's loader, the
// state of the running battle. Refused, the battle untouched, the file kept.
TEST_P(SaveRefusal, IsRefusedAndLeavesTheBattleAndTheFileAlone) {
    lay_out_battle();
    // load_saved_battle is given no scenario count, so the global is set to the one the parser
    // tests use: 3 is in range and 7 is not.
    map_count = SCENARIOS;
    const std::string good = battle_text(3);
    const std::string bad = GetParam().make(good);
    ASSERT_NE(bad, good);
    write_bytes(slot_path(SAVE_SLOT_QUICK), bad);

    // Replaces the saved battle by a different one, a single unit at 7,7. Were the running battle
    // still the saved one, a load that wrongly went through could leave the state equal and go
    // unnoticed.
    test_board::clear_board(TERRAIN_OPEN);
    reset_units();
    put_player(1, 7, 7);
    sync_counters();
    const Kept before = kept_state();
    int turn = 12;
    SaveProblem why{};
    EXPECT_FALSE(load_saved_battle(turn, why));
    EXPECT_EQ(why.headline, GetParam().headline) << why.detail;
    EXPECT_NE(why.detail[0], '\0');
    EXPECT_EQ(turn, 12);
    EXPECT_EQ(kept_state(), before);
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_QUICK)), bad);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, SaveRefusal, ::testing::ValuesIn(BAD_CASES), battle_test::CaseName());

TEST(SaveText, ACaseTableEntryStartsFromAGoodSave) {
    lay_out_battle();
    const std::string good = battle_text(3);
    BattleSave out{};
    SaveProblem why{};
    EXPECT_TRUE(parse_save(good.data(), static_cast<int>(good.size()), SCENARIOS, out, why)) << why.detail;
    // The edits in the table find their lines: a case that changed nothing
    // would pass for the wrong reason.
    for (const BadCase& c : BAD_CASES) EXPECT_NE(c.make(good), good) << c.name;
}

// The fuzzer starts from these; a seed it refuses would leave the checks
// behind the checksum unexplored.
TEST(SaveText, TheFuzzersSeedSavesAreGoodSaves) {
    for (const char* name : {"save1", "save2"}) {
        const std::string text = read_bytes(std::string(ZV_SOURCE_DIR "/tools/fuzz/save_corpus/") + name);
        BattleSave out{};
        SaveProblem why{};
        EXPECT_TRUE(parse_save(text.data(), static_cast<int>(text.size()), SCENARIOS, out, why))
            << name << ": " << why.detail;
        EXPECT_EQ(text_of(out), text) << name;
    }
}

// One byte changed anywhere in a right-sized file, to three other values.
TEST(SaveText, AnyOneByteChangedIsRefusedAndOutIsUntouched) {
    lay_out_battle();
    const std::string good = battle_text(3);
    BattleSave sentinel;
    // A fixed pattern in every byte, so that a write to out before the refusal can be seen by
    // memcmp.
    std::memset(&sentinel, 0x33, sizeof sentinel);
    for (std::size_t i = 0; i < good.size(); ++i) {
        // None of the patterns is zero, so the byte always changes: 0x01 turns 0 into 1, 0x20
        // turns a into A, 0xFF inverts all bits. A CRC-32 notices every change confined to one
        // byte; in the checksum line itself, a digit turned to upper case names the same sum and
        // must be refused for its form.
        for (int flip : {0x01, 0x20, 0xFF}) {
            std::string bad = good;
            bad[i] = static_cast<char>(static_cast<unsigned char>(bad[i]) ^ flip);
            BattleSave out = sentinel;
            SaveProblem why{};
            ASSERT_FALSE(parse_save(bad.data(), static_cast<int>(bad.size()), SCENARIOS, out, why))
                << "byte " << i << " ^ " << flip;
            ASSERT_EQ(std::memcmp(&out, &sentinel, sizeof out), 0) << "byte " << i;
            ASSERT_NE(why.detail[0], '\0');
        }
    }
}

TEST_F(SaveFolder, AMissingSaveIsSaidAsMissing) {
    lay_out_battle();
    const Kept before = kept_state();
    int turn = 4;
    SaveProblem why{};
    EXPECT_FALSE(load_saved_battle(turn, why));
    EXPECT_STREQ(why.headline, "セーブがありません");
    EXPECT_EQ(kept_state(), before);
}

// Whatever sits at the save's name, F9 answers at once: refused with its
// reason, the battle untouched. A named pipe once held the game in open()
// for ever, deaf even to SIGTERM.
TEST_F(SaveFolder, AnythingButAFileAtTheSavesNameIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder"},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a named pipe"},
        {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a device"},
        {"a sparse gigabyte",
         [](const std::string& p) {
             // resize_file needs a file that exists, so an empty one is made first; it is then
             // stretched without writing data, which is what makes the case cheap.
             std::ofstream{p};
             std::filesystem::resize_file(p, 1u << 30);
         },
         "is larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove_saves();
        c.make(slot_path(SAVE_SLOT_QUICK));
        lay_out_battle();
        map_count = SCENARIOS;
        const Kept before = kept_state();
        // It is there, so F9 tries it and says why, rather than passing it
        // over for the automatic save in silence.
        EXPECT_TRUE(save_exists(SAVE_SLOT_QUICK));
        int turn = 4;
        SaveProblem why{};
        EXPECT_FALSE(load_saved_battle(turn, why));
        EXPECT_STREQ(why.headline, "セーブを読めません");
        EXPECT_NE(std::string(why.detail).find(c.reason), std::string::npos) << why.detail;
        EXPECT_EQ(turn, 4);
        EXPECT_EQ(kept_state(), before);
    }
}

// ---- writing ------------------------------------------------------------------

TEST_F(SaveFolder, WritesTheFileInTheDataFolderAndReadsItBack) {
    lay_out_battle();
    map_count = SCENARIOS;
    BattleSave saved;
    capture_battle(8, saved);
    SaveProblem why{};
    ASSERT_TRUE(write_save(SAVE_SLOT_AUTO, saved, why)) << why.detail;
    const char* home = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(slot_path(SAVE_SLOT_AUTO), std::string(home) + "/zorvane2/autosave.txt");
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_AUTO)), text_of(saved));
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_AUTO) + ".tmp"));
    BattleSave read{};
    ASSERT_TRUE(read_save(SAVE_SLOT_AUTO, SCENARIOS, read, why)) << why.detail;
    EXPECT_EQ(std::memcmp(&read, &saved, sizeof read), 0);
}

TEST_F(SaveFolder, ASaveStoppedBeforeItsRenameLeavesTheOldSaveWhole) {
    lay_out_battle();
    BattleSave old_save;
    capture_battle(5, old_save);
    SaveProblem why{};
    ASSERT_TRUE(write_save(SAVE_SLOT_QUICK, old_save, why));
    const std::string old_text = read_bytes(slot_path(SAVE_SLOT_QUICK));

    // The new battle differs from the old one in funds and turn, 6 against 5, so the texts cannot
    // be mistaken for each other.
    player_funds = 1;
    BattleSave new_save;
    capture_battle(6, new_save);
    // Makes write_save give up with the temporary file written and the real name not yet replaced.
    // Switched off right after the call, because the second write below must go through.
    kit_files_stop_before_rename(true);
    EXPECT_FALSE(write_save(SAVE_SLOT_QUICK, new_save, why));
    kit_files_stop_before_rename(false);

    // The crash left the whole new file beside the old one; the old one is
    // what a restarted game reads.
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_QUICK) + ".tmp"), text_of(new_save));
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_QUICK)), old_text);
    BattleSave read{};
    ASSERT_TRUE(read_save(SAVE_SLOT_QUICK, SCENARIOS, read, why)) << why.detail;
    EXPECT_EQ(read.turn, 5);

    // The next save goes through over the leftover.
    ASSERT_TRUE(write_save(SAVE_SLOT_QUICK, new_save, why));
    ASSERT_TRUE(read_save(SAVE_SLOT_QUICK, SCENARIOS, read, why));
    EXPECT_EQ(read.turn, 6);
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_QUICK) + ".tmp"));
}

// ---- F5 and F9 in the battle --------------------------------------------------

class BattleSaveKeys : public battle_test::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        save_report_to_stderr = false;
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) std::filesystem::remove(slot_path(slot));
        put_terrain(2, 2, TOWN_PLAYER);
        put_terrain(20, 20, TOWN_CPU);
        put_player(0, 5, 5);
        put_cpu(1, 18, 18);
        sync_counters();
        map_index = 0;
        map_count = SCENARIOS;
    }
    void TearDown() override {
        save_report_to_stderr = true;
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) std::filesystem::remove(slot_path(slot));
    }
    // The times of the frames that show the text, in the order drawn: front is its first
    // appearance and back its last, and an empty list means it was never shown.
    static std::vector<int> frames_with(const std::string& text) {
        std::vector<int> at;
        for (const auto& f : fake_frames()) {
            if (has_text(f, text)) at.push_back(battle_test::frame_time(f));
        }
        return at;
    }
};

// A refusal's reason as the note lays it: at spaces where a line has one,
// a word that fits exactly kept on its line, Japanese cut between
// characters, and the last line that has room shortened with "..".
TEST(WrapText, BreaksAtSpacesAndShortensTheLastLine) {
    struct Case {
        const char* text;
        int columns;
        int max_lines;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the file is gone", 8, 3, {"the file", "is gone"}},
        {"abcd efgh", 4, 2, {"abcd", "efgh"}},
        {"ab cd efgh", 5, 3, {"ab cd", "efgh"}},
        {"  leading spaces", 20, 2, {"leading spaces"}},
        {"checksum mismatch: the file was changed", 12, 2, {"checksum", "mismatch: .."}},
        {"セーブが壊れています", 8, 3, {"セーブが", "壊れてい", "ます"}},
        {"セーブが壊れています", 8, 1, {"セーブ.."}},
        {"", 8, 2, {}},
    };
    for (const Case& c : cases) {
        char lines[4][96] = {};
        const int count = wrap_text(c.text, c.columns, lines, c.max_lines);
        std::vector<std::string> got(lines, lines + count);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(BattleSaveKeys, F5SavesAndSaysSoForTwoSeconds) {
    press_key(100, KEY_F5, 300);  // held for many frames: one save
    fake_close_at(3000);
    battle_loop();

    BattleSave read{};
    SaveProblem why{};
    ASSERT_TRUE(read_save(SAVE_SLOT_QUICK, SCENARIOS, read, why)) << why.detail;
    EXPECT_EQ(read.turn, 1);
    EXPECT_EQ(read.unit_count[SIDE_PLAYER], 1);
    EXPECT_EQ(read.units[SIDE_PLAYER][0].x, 5);
    const std::vector<int> shown = frames_with("セーブしました");
    ASSERT_FALSE(shown.empty());
    // Noticed in the pass that read the key at 102 ms, shown from the next
    // frame for 2000 ms.
    EXPECT_GE(shown.front(), 100);
    EXPECT_LT(shown.front(), 140);
    EXPECT_LT(shown.back(), shown.front() + 2000);
    // Frames are discrete, so the last one may come up to 40 ms early: if the first is at 120, the
    // last must lie from 2080 to 2119.
    EXPECT_GE(shown.back(), shown.front() + 2000 - 40);
    for (const auto& f : fake_frames()) {
        const FakeDraw* note = find_text(f, "セーブしました");
        if (note == nullptr) continue;
        EXPECT_GE(note->x, PANEL_LEFT);
        EXPECT_GT(note->y, FUNDS_TEXT_Y + 16);  // below the funds
        EXPECT_LT(note->y + 16, UNIT_NAME_Y);   // above the unit's name
        break;
    }
}

// The battle goes on with its state as it was; the panel and standard error
// say why, and no file appears.
TEST_F(BattleSaveKeys, F5WithNoFolderToSaveInSaysWhyAndChangesNothing) {
    TempDir scratch;
    scratch.write("a_file", "x");
    const std::string old_home = std::getenv("XDG_DATA_HOME");
    // A plain file as the data folder: no folder can be made beneath it, whoever runs the test,
    // root included.
    setenv("XDG_DATA_HOME", (scratch.path() / "a_file").c_str(), 1);
    save_report_to_stderr = true;
    // No track starts, so the music's place stays as it was too.
    music_on = 0;
    press_key(100, KEY_F5);
    fake_close_at(300);
    // Taken after music_on is cleared, as that change belongs to the test and not to the failed
    // save.
    const Kept before = kept_state();
    testing::internal::CaptureStderr();
    battle_loop();
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("XDG_DATA_HOME", old_home.c_str(), 1);
    EXPECT_FALSE(frames_with("セーブできません").empty());
    EXPECT_TRUE(frames_with("セーブしました").empty());
    EXPECT_NE(said.find("zorvane2: cannot save"), std::string::npos) << said;
    EXPECT_EQ(kept_state(), before);
    // The last frame is the battle loop's own, so the failed save did not end the battle or leave
    // another screen up.
    EXPECT_EQ(battle_test::is_loop_frame(fake_frames().back()), true);
}

TEST_F(BattleSaveKeys, F5WithAUnitSelectedSavesNothingAndSaysWhy) {
    battle_test::click_cell(30, 5, 5, MOUSE_LEFT);
    press_key(100, KEY_F5);
    fake_close_at(400);
    battle_loop();
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_QUICK)));
    EXPECT_FALSE(frames_with("セーブできません").empty());
}

TEST_F(BattleSaveKeys, EveryPlayerTurnStartsWithAnAutomaticSave) {
    press_key(100, KEY_SPACE, 10);
    fake_close_at(4000);
    battle_loop();
    BattleSave read{};
    SaveProblem why{};
    ASSERT_TRUE(read_save(SAVE_SLOT_AUTO, SCENARIOS, read, why)) << why.detail;
    EXPECT_EQ(read.turn, 2);
    // Nothing is spent after turn 2 begins, so the funds saved at its start are still the current
    // ones.
    EXPECT_EQ(read.player_funds, player_funds);
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_QUICK)));
}

// A battle on a player's own scenario, which a save cannot name: the kept
// battle stays as it was through a new turn, and F5 says why it saves
// nothing. Starting one asks nothing, as it replaces nothing.
TEST_F(BattleSaveKeys, ABattleOnAPlayersOwnScenarioKeepsNoSave) {
    write_bytes(slot_path(SAVE_SLOT_AUTO), battle_text(8));
    const std::string kept = read_bytes(slot_path(SAVE_SLOT_AUTO));
    map_index = SCENARIOS;  // the first of the player's own, after the shipped ones
    press_key(100, KEY_F5);
    press_key(400, KEY_SPACE, 10);
    fake_close_at(4000);
    battle_loop();
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_AUTO)), kept);
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_QUICK)));
    EXPECT_FALSE(frames_with("自作のシナリオです").empty());
    EXPECT_GE(turn_shown(fake_frames().back()), 2);  // a turn went by, unsaved

    fake_reset();
    EXPECT_TRUE(may_start_new_battle());
    EXPECT_TRUE(fake_questions().empty());
    map_index = 0;
    EXPECT_FALSE(may_start_new_battle());  // no answer given: No, over the kept battle
    EXPECT_EQ(fake_questions().size(), 1u);
}

TEST_F(BattleSaveKeys, F9AsksAndNoLeavesTheBattle) {
    press_key(50, KEY_F5);
    press_key(200, KEY_SPACE, 10);
    // Well after the computer's turn, whose walks take 600 ms a step.
    press_key(4000, KEY_F9);
    fake_answers({0});
    fake_close_at(4500);
    battle_loop();
    ASSERT_EQ(fake_questions().size(), 1u);
    // The newest kept battle is the turn's automatic save, F5's is older.
    EXPECT_EQ(fake_questions()[0].text, "自動セーブ (第2ターン)\nに戻りますか？");
    EXPECT_EQ(fake_questions()[0].caption, "システム");
    EXPECT_EQ(turn_shown(fake_frames().back()), 2);
}

TEST_F(BattleSaveKeys, F9YesGoesBackToTheSavedTurnAndBoard) {
    press_key(50, KEY_F5);
    // After the save, newer than the turn's automatic one, the player's unit
    // moves a step.
    battle_test::click_cell(100, 5, 5, MOUSE_LEFT);
    battle_test::click_cell(150, 6, 5, MOUSE_RIGHT);
    press_key(600, KEY_F9);
    fake_answers({1});
    fake_close_at(1000);
    BattleSave at_f5;
    bool captured = false;
    fake_on_present([&] {
        if (!captured && kit_now_ms() > 100) {
            capture_battle(1, at_f5);
            captured = true;
        }
    });
    battle_loop();
    fake_on_present({});
    ASSERT_TRUE(captured);
    BattleSave now;
    capture_battle(1, now);
    EXPECT_EQ(std::memcmp(&now, &at_f5, sizeof now), 0);
    EXPECT_EQ(turn_shown(fake_frames().back()), 1);
    EXPECT_FALSE(frames_with("再開しました").empty());
    ASSERT_EQ(fake_questions().size(), 1u);
    EXPECT_EQ(fake_questions()[0].text, "クイックセーブ (第1ターン)\nに戻りますか？");
    EXPECT_EQ(player_units[0].x, 5);
}

// ---- F9 on map selection --------------------------------------------------------

class MapSelectResume : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        dir_.write_lines("mapnum.txt", {"3"});
        std::vector<std::string> terrain(BOARD_SIZE, std::string(BOARD_SIZE, '1'));
        std::vector<std::string> placing(BOARD_SIZE, std::string(BOARD_SIZE, '0'));
        terrain[0][0] = '7';
        terrain[23][23] = '8';
        // The one unit of the placing files. The test of a broken save looks for it at 1,1 to see
        // that the loaded scenario is still there.
        placing[1][1] = '1';
        for (int n = 1; n <= 3; ++n) {
            dir_.write_lines("map" + std::to_string(n) + ".txt", terrain);
            dir_.write_lines("unit" + std::to_string(n) + ".txt", placing);
        }
        fake_reset();
        init_directions();
        reset_units();
        map_count = 3;
        map_index = 0;
        fake_close_at(3000);
        // A resumed battle goes on in the battle loop, with the real view.
        install_presentation();
    }
    TempDir dir_;
};

TEST_F(MapSelectResume, ShowsWhatThereIsToResumeAndF9StartsItAtItsTurn) {
    lay_out_battle();
    map_index = 1;
    BattleSave saved;
    capture_battle(12, saved);
    SaveProblem why{};
    ASSERT_TRUE(write_save(SAVE_SLOT_AUTO, saved, why));
    // Moved away from the saved scenario, so the 1 found after F9 can only have come from the
    // save.
    map_index = 0;

    press_key(250, KEY_F9);
    EXPECT_TRUE(map_select_screen());
    const auto frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    const auto& first = frames.front();
    EXPECT_TRUE(has_text(first, "F9 で再開 (自動)"));
    EXPECT_TRUE(has_text(first, "map2.txt 第12ターン"));
    EXPECT_EQ(map_index, 1);
    BattleSave now;
    capture_battle(12, now);
    EXPECT_EQ(std::memcmp(&now, &saved, sizeof now), 0);
    // The first start takes up the turn that F9 left waiting and uses it up; a later start is a
    // new battle at turn 1.
    start_battle_screen();
    EXPECT_EQ(battle_screen.turn, 12);
    start_battle_screen();
    EXPECT_EQ(battle_screen.turn, 1);  // once only
}

TEST_F(MapSelectResume, TheNewerQuickSaveIsOfferedAndTheBattleGoesOnFromIt) {
    lay_out_battle();
    map_index = 0;
    BattleSave s;
    capture_battle(4, s);
    SaveProblem why{};
    ASSERT_TRUE(write_save(SAVE_SLOT_AUTO, s, why));
    s.turn = 9;
    ASSERT_TRUE(write_save(SAVE_SLOT_QUICK, s, why));
    const std::string auto_text = read_bytes(slot_path(SAVE_SLOT_AUTO));
    press_key(250, KEY_F9);
    EXPECT_TRUE(map_select_screen());
    EXPECT_TRUE(has_text(fake_frames().front(), "F9 で再開 (クイック)"));
    EXPECT_TRUE(has_text(fake_frames().front(), "map1.txt 第 9ターン"));

    // The battle goes on at turn 9; the quick save may hold the middle of
    // that turn, so it is no turn's start to keep as the automatic save.
    fake_clear_draws();
    fake_close_at(kit_now_ms() + 100);
    battle_loop();
    EXPECT_EQ(turn_shown(fake_frames().back()), 9);
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_AUTO)), auto_text);
}

// In English the resume line names the key, the kind of save and the turn,
// inside the room the Japanese line has; a refusal reads in English too.
TEST_F(MapSelectResume, TheResumeLineInEnglishFitsItsPlace) {
    const english_layout::EnglishTexts english;
    ASSERT_TRUE(english.ok);
    lay_out_battle();
    map_index = 1;
    BattleSave saved;
    capture_battle(12, saved);
    SaveProblem why{};
    ASSERT_TRUE(write_save(SAVE_SLOT_AUTO, saved, why));
    map_index = 0;
    fake_close_at(250);
    EXPECT_FALSE(map_select_screen());
    const auto frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    const auto& frame = frames.front();
    EXPECT_TRUE(has_text(frame, "F9: resume (auto)"));
    EXPECT_TRUE(has_text(frame, "map2.txt turn 12"));
    english_layout::check_frame(frame, "the resume line");

    std::string text = battle_text(6);
    text[40] = static_cast<char>(text[40] ^ 1);
    write_bytes(slot_path(SAVE_SLOT_QUICK), text);
    fake_reset();
    fake_close_at(250);
    EXPECT_FALSE(map_select_screen());
    const auto refused = fake_frames();
    ASSERT_FALSE(refused.empty());
    // The automatic save above still loads: it is offered, the broken quick
    // save named.
    EXPECT_TRUE(has_text(refused.front(), "F9: resume (auto)"));
    EXPECT_TRUE(has_text(refused.front(), "The quick save is broken"));
    english_layout::check_frame(refused.front(), "a refused save");
}

TEST_F(MapSelectResume, ABrokenSaveIsSaidAndF9LeavesTheChoiceAlone) {
    lay_out_battle();
    std::string text = battle_text(6);
    // Byte 40 is the digit of the turn: the first three lines take 14 + 10 + 11 = 35 bytes and
    // "turn " five more. The flipped bit turns 6 into 7, a well-formed turn, so only the checksum
    // can tell that the file is damaged.
    text[40] = static_cast<char>(text[40] ^ 1);
    map_index = 0;
    write_bytes(slot_path(SAVE_SLOT_QUICK), text);

    press_key(250, KEY_F9);
    // A refused F9 stays on map selection, so the window has to close to end the screen, and the
    // result is false as no battle was chosen.
    fake_close_at(600);
    EXPECT_FALSE(map_select_screen());
    EXPECT_TRUE(has_text(fake_frames().front(), "セーブが壊れています"));
    // The scenario on show is still the one map selection loaded.
    EXPECT_EQ(map_index, 0);
    EXPECT_EQ(player_units[0].x, 1);
    EXPECT_EQ(board[1][1].player_unit, 0);
    // The refused save must leave no turn behind for the next battle: it starts at 1, not at 6 or
    // 7.
    start_battle_screen();
    EXPECT_EQ(battle_screen.turn, 1);
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_QUICK)), text);
}

// ---- which kept battle F9 offers ------------------------------------------------

// What a slot holds in a case: nothing, a battle that loads, or a damaged
// file (one byte of its turn changed, the checksum then wrong).
enum class Held { none, good, damaged };

struct KeptCase {
    const char* name;
    Held quick;
    Held automatic;
    bool quick_newer;  // when both files are there
    // What map selection says, and what F9 there and in the battle loads:
    // the turn (quick saves hold turn 5, automatic ones turn 8), 0 for none.
    std::vector<std::string> lines;
    int loads;
};

const KeptCase KEPT_CASES[] = {
    {"None", Held::none, Held::none, false, {}, 0},
    {"QuickOnly", Held::good, Held::none, false, {"F9 で再開 (クイック)", "map1.txt 第 5ターン"}, 5},
    {"AutomaticOnly", Held::none, Held::good, false, {"F9 で再開 (自動)", "map1.txt 第 8ターン"}, 8},
    {"BothQuickNewer", Held::good, Held::good, true, {"F9 で再開 (クイック)", "map1.txt 第 5ターン"}, 5},
    {"BothAutomaticNewer", Held::good, Held::good, false, {"F9 で再開 (自動)", "map1.txt 第 8ターン"}, 8},
    {"QuickDamagedAndNewer", Held::damaged, Held::good, true,
     {"F9 で再開 (自動)", "map1.txt 第 8ターン", "クイックセーブは壊れています"}, 8},
    {"AutomaticDamagedAndNewer", Held::good, Held::damaged, false,
     {"F9 で再開 (クイック)", "map1.txt 第 5ターン", "自動セーブは壊れています"}, 5},
    {"QuickDamagedAndOlder", Held::damaged, Held::good, false,
     {"F9 で再開 (自動)", "map1.txt 第 8ターン", "クイックセーブは壊れています"}, 8},
    {"BothDamaged", Held::damaged, Held::damaged, true, {"セーブが壊れています", "書き換えられたか壊れてい", "ます"}, 0},
};

class KeptBattlesTable : public MapSelectResume, public ::testing::WithParamInterface<KeptCase> {
protected:
    void SetUp() override {
        MapSelectResume::SetUp();
        save_report_to_stderr = false;
    }
    void TearDown() override {
        save_report_to_stderr = true;
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) std::filesystem::remove(slot_path(slot));
    }
    static void keep(int slot, Held held, int turn, std::filesystem::file_time_type when) {
        if (held == Held::none) return;
        std::string text = battle_text(turn);
        // The turn's digit, under the checksum.
        if (held == Held::damaged) text[text.find("turn ") + 5] = '7';
        write_bytes(slot_path(slot), text);
        std::filesystem::last_write_time(slot_path(slot), when);
    }
};

TEST_P(KeptBattlesTable, F9OffersAndLoadsTheNewestThatLoadsAndNamesADamagedOne) {
    const KeptCase c = GetParam();
    lay_out_battle();
    map_index = 0;
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto older = now - std::chrono::hours(1);
    keep(SAVE_SLOT_QUICK, c.quick, 5, c.quick_newer ? now : older);
    keep(SAVE_SLOT_AUTO, c.automatic, 8, c.quick_newer ? older : now);
    const std::string quick_bytes = read_bytes(slot_path(SAVE_SLOT_QUICK));

    // What map selection shows before anything is pressed, in its lines.
    press_key(250, KEY_F9);
    fake_close_at(400);
    const bool started = map_select_screen();
    const auto frames = fake_frames();
    ASSERT_FALSE(frames.empty());
    const auto& first = frames.front();
    std::vector<std::string> shown;
    for (const FakeDraw& d : first) {
        if (d.op == FakeOp::text && d.x == RESUME_LINE_X && d.y >= RESUME_LINE_Y) shown.push_back(d.text);
    }
    EXPECT_EQ(shown, c.lines);
    // F9 there resumes the offered battle at its turn, or leaves the
    // scenario on show as it was.
    EXPECT_EQ(started, c.loads != 0);
    if (c.loads != 0) {
        start_battle_screen();
        EXPECT_EQ(battle_screen.turn, c.loads);
    }

    // The battle's F9: the same battle, or the same refusal.
    int turn = 1;
    SaveProblem why{};
    EXPECT_EQ(load_saved_battle(turn, why), c.loads != 0);
    EXPECT_EQ(turn, c.loads != 0 ? c.loads : 1);
    if (c.loads == 0 && c.quick != Held::none) {
        EXPECT_STREQ(why.headline, "セーブが壊れています");
    }
    // Nothing was changed or removed by looking.
    EXPECT_EQ(read_bytes(slot_path(SAVE_SLOT_QUICK)), quick_bytes);
}

INSTANTIATE_TEST_SUITE_P(States, KeptBattlesTable, ::testing::ValuesIn(KEPT_CASES), battle_test::CaseName());

// Starting a new battle over an unfinished one asks first; No stays on the
// screen, Yes starts. An ended battle is not offered any more.
TEST_F(MapSelectResume, ANewBattleOverAKeptOneAsksFirst) {
    save_report_to_stderr = false;
    lay_out_battle();
    map_index = 0;
    write_bytes(slot_path(SAVE_SLOT_AUTO), battle_text(8));
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        fake_reset();
        fake_answers({answer});
        // The start box, clicked.
        fake_mouse_at(0, START_BOX_LEFT + 8, START_BAND_TOP + 8);
        fake_buttons_at(250, MOUSE_LEFT);
        fake_buttons_at(280, 0);
        fake_close_at(600);
        EXPECT_EQ(map_select_screen(), answer == 1);
        ASSERT_EQ(fake_questions().size(), 1u);
        EXPECT_EQ(fake_questions()[0].text, "途中の戦闘 (第8ターン) を\n新しい戦闘で置き換えますか？");
    }
    save_report_to_stderr = true;
}

TEST_F(MapSelectResume, ABattleThatEndedIsNotOfferedAgain) {
    save_report_to_stderr = false;
    lay_out_battle();
    map_index = 0;
    // The battle was taken from the quick save, and its last town falls.
    write_bytes(slot_path(SAVE_SLOT_AUTO), battle_text(6));
    std::filesystem::last_write_time(slot_path(SAVE_SLOT_AUTO),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    write_bytes(slot_path(SAVE_SLOT_QUICK), battle_text(6));
    int turn = 0;
    SaveProblem why{};
    ASSERT_TRUE(load_saved_battle(turn, why));
    resume_battle_at(turn);
    board[20][21].terrain = TOWN_PLAYER;
    board[21][21].terrain = TOWN_PLAYER;
    cpu_towns = 0;
    player_towns += 2;
    fake_close_at(kit_now_ms() + 300);
    battle_loop();
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_QUICK)));
    EXPECT_FALSE(std::filesystem::exists(slot_path(SAVE_SLOT_AUTO)));
    save_report_to_stderr = true;
}

// ---- a save folder that cannot be written ---------------------------------------

class UnwritableFolder : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        old_home_ = std::getenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        // Before the base class's clean-up, which asks for the slots' paths again and has to find
        // them in the tests' usual folder.
        setenv("XDG_DATA_HOME", old_home_.c_str(), 1);
        SaveFolder::TearDown();
    }
    std::string old_home_;
};

TEST_F(UnwritableFolder, MissingOrReadOnlyFolderGivesTheMessageAndNothingElse) {
    TempDir scratch;
    scratch.write("a_file", "x");
    struct Place {
        const char* name;
        std::string home;
    };
    std::vector<Place> places = {{"under_a_file", (scratch.path() / "a_file").string()}};
    // A folder without write permission; root writes there anyway, and then
    // a place of the system's that nobody may write stands in.
    const std::filesystem::path locked = scratch.path() / "locked";
    std::filesystem::create_directories(locked / "zorvane2");
    // Read and enter, but not write: the folder is found, yet no file can be created in it.
    chmod((locked / "zorvane2").c_str(), 0555);
    places.push_back({"read_only", access((locked / "zorvane2").c_str(), W_OK) != 0 ? locked.string() : "/sys/kernel"});

    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        setenv("XDG_DATA_HOME", p.home.c_str(), 1);
        lay_out_battle();
        const Kept before = kept_state();
        BattleSave s;
        capture_battle(2, s);
        SaveProblem why{};
        EXPECT_FALSE(write_save(SAVE_SLOT_QUICK, s, why));
        EXPECT_STREQ(why.headline, "セーブできません");
        EXPECT_NE(why.detail[0], '\0');
        EXPECT_EQ(kept_state(), before);
        int turn = 2;
        EXPECT_FALSE(load_saved_battle(turn, why));
        EXPECT_EQ(kept_state(), before);
        EXPECT_EQ(turn, 2);
    }
    // Write permission comes back so that the scratch folder can be removed afterwards with what
    // is in it.
    chmod((locked / "zorvane2").c_str(), 0755);
    // Not even a temporary file may remain from the failed write.
    EXPECT_TRUE(std::filesystem::is_empty(locked / "zorvane2"));
}

}  // namespace
}  // namespace save_test
