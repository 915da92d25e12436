// A scenario's names file: what a line gives, what is passed over safely,
// which language a screen shows, the file written and read back, and the
// shipped six's names against the panel that shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/scenario_names.h"
#include "kit/kit.h"
#include "tests/temp_dir.h"
#include "view/layout.h"
#include "view/text_fit.h"

namespace {

constexpr int JA = 0;
constexpr int EN = 1;

ScenarioNames parse(const std::string& bytes) {
    ScenarioNames n;
    std::memset(&n, 0x55, sizeof n);  // whatever was there before is cleared
    parse_scenario_names(bytes.data(), static_cast<int>(bytes.size()), n);
    return n;
}

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

TEST(ScenarioNames, EachLineGivesItsFieldOrIsPassedOver) {
    struct Case {
        const char* what;
        std::string file;
        std::string ja_name, ja_about, en_name, en_about;
    };
    const std::string long_ja = repeat("あ", 30);  // 90 bytes
    const Case cases[] = {
        {"all four, CR LF", "ja.name=平原\r\nja.about=広い草原\r\nen.name=Field\r\nen.about=A meadow.\r\n", "平原",
         "広い草原", "Field", "A meadow."},
        {"LF only, no end at the last line", "en.name=Field\nen.about=A meadow.", "", "", "Field", "A meadow."},
        {"a byte-order mark at the start", "\xEF\xBB\xBF" "en.name=Field\r\n", "", "", "Field", ""},
        {"comments, empty lines, spaces around the text", "# names\r\n\r\nen.name =  x\r\nen.name=  Field  \r\n", "",
         "", "Field", ""},
        {"a language the game has not, a field it has not", "fr.name=Champ\r\nen.title=T\r\nen.names=N\r\n", "", "",
         "", ""},
        {"no '=', no '.', an empty language", "en.name Field\r\nenname=Field\r\n.name=Field\r\n", "", "", "", ""},
        {"a later line replaces an earlier one", "en.name=One\r\nen.name=Two\r\n", "", "", "Two", ""},
        {"an empty text clears", "en.name=One\r\nen.name=\r\n", "", "", "", ""},
        {"an '=' inside the text is text", "en.about=a=b\r\n", "", "", "", "a=b"},
        // Refused lines leave what an earlier line gave.
        {"a tab", "en.name=Ok\r\nen.name=a\tb\r\n", "", "", "Ok", ""},
        {"escape (a terminal's control)", "en.name=Ok\r\nen.name=\x1b[31mred\r\n", "", "", "Ok", ""},
        {"DEL", "en.name=Ok\r\nen.name=a\x7f\r\n", "", "", "Ok", ""},
        {"a C1 control (U+0085)", "en.name=Ok\r\nen.name=a\xC2\x85\r\n", "", "", "Ok", ""},
        {"a lone CR inside the line", "en.name=Ok\r\nen.name=a\rb\r\n", "", "", "Ok", ""},
        {"a NUL inside the line", std::string("en.name=Ok\r\nen.name=a\0b\r\n", 25), "", "", "Ok", ""},
        {"a continuation byte alone", "en.name=Ok\r\nen.name=a\x80\r\n", "", "", "Ok", ""},
        {"a character cut short", "en.name=Ok\r\nen.name=\xE3\x81\r\n", "", "", "Ok", ""},
        {"a character cut by the end of the file", "en.name=\xE3\x81", "", "", "", ""},
        {"an overlong '/'", "en.name=Ok\r\nen.name=\xC0\xAF\r\n", "", "", "Ok", ""},
        {"a surrogate", "en.name=Ok\r\nen.name=\xED\xA0\x80\r\n", "", "", "Ok", ""},
        {"beyond U+10FFFF", "en.name=Ok\r\nen.name=\xF4\x90\x80\x80\r\n", "", "", "Ok", ""},
        {"a bad line does not spoil the next", "ja.name=\xFF\r\nja.name=良い\r\n", "良い", "", "", ""},
        {"a long name is cut at the last whole character", "ja.name=" + long_ja + "\r\n", repeat("あ", 21), "", "",
         ""},
        {"a long description likewise", "en.about=" + repeat("a", 300) + "\r\n", "", "", "", repeat("a", 240)},
        {"a cut that leaves a space at its end drops it", "en.name=" + repeat("a", 63) + " b\r\n", "", "",
         repeat("a", 63), ""},
        {"a four-byte character is one", "en.name=\xF0\x9F\x8F\xB0\r\n", "", "", "\xF0\x9F\x8F\xB0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScenarioNames n = parse(c.file);
        EXPECT_EQ(n.name[JA], c.ja_name);
        EXPECT_EQ(n.about[JA], c.ja_about);
        EXPECT_EQ(n.name[EN], c.en_name);
        EXPECT_EQ(n.about[EN], c.en_about);
    }
}

TEST(ScenarioNames, GarbageNeverReadsPastItsBytes) {
    // Every byte value, no NUL at the end, no line end: a parse reads only
    // the bytes it is given (AddressSanitizer's run would see it otherwise).
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (std::size_t cut = 0; cut <= all.size(); cut += 17) {
        const std::string piece = "en.name=" + all.substr(cut);
        auto* copy = new char[piece.size()];
        std::memcpy(copy, piece.data(), piece.size());
        ScenarioNames n;
        parse_scenario_names(copy, static_cast<int>(piece.size()), n);
        EXPECT_STREQ(n.name[EN], "");
        delete[] copy;
    }
}

TEST(ScenarioNames, AScreenShowsItsLanguageElseTheOneThereIsElseNothing) {
    ScenarioNames n = parse("ja.name=平原\r\nja.about=草原\r\nen.about=A meadow.\r\n");
    EXPECT_STREQ(shown_scenario_name(n, "en"), "平原");  // no English name: the author's own
    EXPECT_STREQ(shown_scenario_about(n, "en"), "A meadow.");
    EXPECT_STREQ(shown_scenario_name(n, "ja"), "平原");
    EXPECT_STREQ(shown_scenario_about(n, "ja"), "草原");
    EXPECT_STREQ(shown_scenario_name(n, "fr"), "平原");
    EXPECT_STREQ(shown_scenario_name(n, nullptr), "平原");
    const ScenarioNames none = parse("");
    EXPECT_STREQ(shown_scenario_name(none, "ja"), "");
    EXPECT_STREQ(shown_scenario_about(none, "en"), "");
    EXPECT_TRUE(scenario_names_empty(none));
    EXPECT_FALSE(scenario_names_empty(n));
}

TEST(ScenarioNames, WrittenAndReadBackWhole) {
    TempDir dir;
    ScenarioNames n = parse("ja.name=" + repeat("城", 21) + "\r\nja.about=" + repeat("堀", 80) + "\r\nen.name=" +
                            repeat("F", 64) + "\r\nen.about=" + repeat("w", 240) + "\r\n");
    ASSERT_TRUE(write_scenario_names("names.txt", n));
    ScenarioNames back;
    ASSERT_TRUE(read_scenario_names("names.txt", back));
    for (int slot = 0; slot < GAME_LANGUAGE_COUNT; ++slot) {
        ASSERT_STRNE(n.name[slot], "");
        EXPECT_STREQ(back.name[slot], n.name[slot]);
        EXPECT_STREQ(back.about[slot], n.about[slot]);
    }
    // Names with nothing in them remove the file: the scenario shows by its
    // file names again.
    ASSERT_TRUE(write_scenario_names("names.txt", parse("")));
    EXPECT_FALSE(std::filesystem::exists("names.txt"));
    EXPECT_FALSE(read_scenario_names("names.txt", back));
    EXPECT_TRUE(scenario_names_empty(back));
    EXPECT_TRUE(write_scenario_names("names.txt", parse("")));  // none to remove is no failure
}

TEST(ScenarioNames, AHugeFileIsReadToItsCapWithoutAPieceOfALine) {
    TempDir dir;
    // The name's line starts 30 bytes before the cap and ends past it: its
    // first part is no line.
    std::string bytes = "en.about=kept\r\n" + repeat("#", SCENARIO_NAMES_FILE_BYTES - 15 - 2 - 30) + "\r\n";
    bytes += "en.name=" + repeat("x", 100) + "\r\n";
    ASSERT_EQ(bytes.find("en.name="), static_cast<std::size_t>(SCENARIO_NAMES_FILE_BYTES - 30));
    dir.write("names.txt", bytes);
    ScenarioNames n;
    ASSERT_TRUE(read_scenario_names("names.txt", n));
    EXPECT_STREQ(n.about[EN], "kept");
    EXPECT_STREQ(n.name[EN], "");
    // A file the kit refuses (a folder in its place) reads as none.
    std::filesystem::create_directory("folder.txt");
    EXPECT_FALSE(read_scenario_names("folder.txt", n));
}

// What the checker tells an author: each line the game does not take whole,
// by its number, and nothing for the lines it takes.
TEST(ScenarioNames, EachLineNotTakenWholeIsReportedByItsNumber) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<ScenarioNamesProblem> want;
    };
    const Case cases[] = {
        {"good lines, comments and empty lines", "# x\r\n\r\nja.name=平原\r\nen.about= A meadow. \r\n", {}},
        {"no '=', no '.', an empty language, a key with a space",
         "en.name Field\r\nenname=Field\r\n.name=Field\r\nen.name =x\n",
         {{1, NAMES_NOT_A_FIELD}, {2, NAMES_NOT_A_FIELD}, {3, NAMES_NOT_A_FIELD}, {4, NAMES_UNKNOWN_FIELD}}},
        {"languages the game has not", "fr.name=Champ\r\nfrench.name=Champ\r\nlanguage.name=x\r\n",
         {{1, NAMES_UNKNOWN_LANGUAGE}, {2, NAMES_UNKNOWN_LANGUAGE}, {3, NAMES_UNKNOWN_LANGUAGE}}},
        {"fields it has not", "en.title=T\r\nen.names=N\r\n", {{1, NAMES_UNKNOWN_FIELD}, {2, NAMES_UNKNOWN_FIELD}}},
        {"bad text", "en.name=a\tb\r\nja.about=\xE3\x81\r\n", {{1, NAMES_BAD_TEXT}, {2, NAMES_BAD_TEXT}}},
        {"too long, and just long enough",
         "en.name=" + repeat("a", 65) + "\r\nja.name=" + repeat("あ", 21) + "\r\nen.about=" + repeat("w", 240) + "  \r\n",
         {{1, NAMES_TEXT_CUT}}},
        {"a field given twice, and a bad second line that replaces nothing",
         "en.name=One\r\nen.name=\x1b[1m\r\nen.name=Two\r\n", {{2, NAMES_BAD_TEXT}, {3, NAMES_REPLACED}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioNames n;
        ScenarioNamesProblems p;
        std::memset(&p, 0x55, sizeof p);  // cleared first
        parse_scenario_names(c.file.data(), static_cast<int>(c.file.size()), n, &p);
        ASSERT_EQ(p.count, static_cast<int>(c.want.size()));
        EXPECT_EQ(p.total, p.count);
        for (int i = 0; i < p.count; ++i) {
            EXPECT_EQ(p.list[i].line, c.want[static_cast<std::size_t>(i)].line) << i;
            EXPECT_EQ(p.list[i].kind, c.want[static_cast<std::size_t>(i)].kind) << i;
        }
    }
    // Past the list's room the problems are counted, not kept.
    std::string many;
    for (int i = 0; i < MAX_NAMES_PROBLEMS + 5; ++i) many += "xx.name=?\r\n";
    ScenarioNames n;
    ScenarioNamesProblems p;
    parse_scenario_names(many.data(), static_cast<int>(many.size()), n, &p);
    EXPECT_EQ(p.count, MAX_NAMES_PROBLEMS);
    EXPECT_EQ(p.total, MAX_NAMES_PROBLEMS + 5);
    EXPECT_EQ(p.list[MAX_NAMES_PROBLEMS - 1].line, MAX_NAMES_PROBLEMS);
    char text[160];
    EXPECT_STREQ(scenario_names_problem_text(p.list[0], text, sizeof text),
                 "a language the game has no texts for (it has ja, en): passed over");
}

// A file past the cap says where the reading stopped; a file of exactly the
// cap is read whole, its last line too.
TEST(ScenarioNames, TheCapIsReportedAtTheFirstLineNotRead) {
    TempDir dir;
    std::string bytes = "en.about=kept\r\n" + repeat("#", SCENARIO_NAMES_FILE_BYTES - 15 - 2 - 30) + "\r\n";
    bytes += "en.name=" + repeat("x", 100) + "\r\n";
    dir.write("names.txt", bytes);
    ScenarioNames n;
    ScenarioNamesProblems p;
    ASSERT_TRUE(read_scenario_names("names.txt", n, &p));
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.list[0].line, 3);
    EXPECT_EQ(p.list[0].kind, NAMES_FILE_CUT);

    std::string exact = "en.about=kept\r\n" + repeat("#", SCENARIO_NAMES_FILE_BYTES - 15 - 2 - 12) + "\r\n";
    exact += "en.name=last";  // no line end: the file's last byte is the cap's
    ASSERT_EQ(exact.size(), static_cast<std::size_t>(SCENARIO_NAMES_FILE_BYTES));
    dir.write("exact.txt", exact);
    ASSERT_TRUE(read_scenario_names("exact.txt", n, &p));
    EXPECT_EQ(p.total, 0);
    EXPECT_STREQ(n.name[EN], "last");
}

TEST(ScenarioNames, TypingTakesWholeCharactersUpToTheField) {
    struct Case {
        const char* what;
        std::string before;
        std::string typed;
        int bytes;
        std::string after;
    };
    const Case cases[] = {
        {"plain text", "ab", "cd", 8, "abcd"},
        {"cut at the field", "abc", "defgh", 5, "abcde"},
        {"a character that does not fit whole stays out", "abcd", "あ", 6, "abcd"},
        {"Japanese", "", "平原", 6, "平原"},
        {"a control character drops the piece", "ab", "c\x1b", 8, "ab"},
        {"malformed text drops the piece", "ab", "\xE3\x81", 8, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char text[SCENARIO_ABOUT_BYTES + 1] = {};
        std::snprintf(text, sizeof text, "%s", c.before.c_str());
        append_scenario_text(text, c.bytes, c.typed.c_str());
        EXPECT_EQ(text, c.after);
    }
    char text[16] = "a平";
    drop_last_character(text);
    EXPECT_STREQ(text, "a");
    drop_last_character(text);
    drop_last_character(text);
    EXPECT_STREQ(text, "");
}

// The lines a description takes in map selection's panel.
std::vector<std::string> wrapped(const char* text, int columns) {
    std::vector<std::string> lines;
    while (*text != '\0') {
        int next = 0;
        const int n = wrapped_line_bytes(text, columns, &next);
        lines.emplace_back(text, static_cast<std::size_t>(n));
        EXPECT_GT(next, 0);
        text += next;
    }
    return lines;
}

TEST(ScenarioNames, ADescriptionWrapsAtSpacesOrAnyJapaneseCharacter) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(wrapped("A first battle on a wide meadow", 12), (Lines{"A first", "battle on a", "wide meadow"}));
    EXPECT_EQ(wrapped("abcdefghijklmnop", 6), (Lines{"abcdef", "ghijkl", "mnop"}));
    // Six columns hold three full-width characters; "。" never starts a line.
    EXPECT_EQ(wrapped("広い草原の戦い", 6), (Lines{"広い草", "原の戦", "い"}));
    EXPECT_EQ(wrapped("広い草。原", 6), (Lines{"広い", "草。原"}));
    EXPECT_EQ(fitting_bytes("平原の初陣", 5), 6);  // two whole characters
}

// The shipped six have a name and a description in every language, and
// each fits map selection's panel: the name one line, the description its
// lines, measured as the kit draws them.
TEST(ScenarioNames, TheShippedSixHaveTheirsAndFitThePanel) {
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE("scenario " + std::to_string(index + 1));
        char file[32];
        scenario_names_file_name(index, file, sizeof file);
        EXPECT_STREQ(file, ("names" + std::to_string(index + 1) + ".txt").c_str());
        ScenarioNames n;
        ASSERT_TRUE(read_scenario_names((std::string(ZV_SOURCE_DIR "/content/") + file).c_str(), n));
        for (int slot = 0; slot < GAME_LANGUAGE_COUNT; ++slot) {
            SCOPED_TRACE(GAME_LANGUAGES[slot]);
            ASSERT_STRNE(n.name[slot], "");
            ASSERT_STRNE(n.about[slot], "");
            EXPECT_LE(kit_text_columns(n.name[slot]), SCENARIO_TEXT_COLUMNS);
            EXPECT_LE(wrapped(n.about[slot], SCENARIO_TEXT_COLUMNS).size(),
                      static_cast<std::size_t>(SCENARIO_ABOUT_LINES));
        }
        EXPECT_STRNE(n.name[JA], n.name[EN]);
    }
}

}  // namespace
