// The language: chosen from --lang or the locale, and the texts through the
// kit's one translation call with the catalogues the build made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "kit/kit.h"

namespace {

// The catalogues come from the build folder, not from an installed copy. Below this folder
// gettext's layout applies: a language's folder, then LC_MESSAGES, then zorvane2.mo, which is the
// path the named pipe further down takes.
const std::string LOCALE_DIR = std::string(ZV_BINARY_DIR) + "/locale";

// Takes the list by value, so putting the program's name in front leaves the caller's table as it
// was. {"--lang", "ja"} goes in as three arguments. No null pointer follows the last one, so the
// parser has to stop by the count.
LaunchOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zorvane2");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(Language, LangOptionTakesOnlyTheGamesLanguages) {
    struct Case {
        std::vector<const char*> args;
        // Null in the rows that expect a usage error; an empty string is a play for which no
        // language was given.
        const char* language;        // for a play
        const char* error_fragment;  // for a usage error
    };
    // Names are matched whole and in lower case, and of two options the later one wins. A language
    // that is missing and one that is empty give the same error.
    const std::vector<Case> cases = {
        {{}, "", nullptr},
        {{"--lang=en"}, "en", nullptr},
        {{"--lang", "ja"}, "ja", nullptr},
        {{"--lang=en", "--lang=ja"}, "ja", nullptr},
        {{"--lang=en", "--fullscreen", "--data=x"}, "en", nullptr},
        {{"--lang=de"}, nullptr, "unknown language 'de'"},
        {{"--lang=en_US"}, nullptr, "unknown language 'en_US'"},
        {{"--lang=EN"}, nullptr, "unknown language 'EN'"},
        {{"--lang="}, nullptr, "'--lang' needs a language"},
        {{"--lang"}, nullptr, "'--lang' needs a language"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(" ") + a;
        SCOPED_TRACE("zorvane2" + shown);
        const LaunchOptions o = parse(c.args);
        // The fragment decides which kind of row this is. The language is null in the error rows,
        // so it may be compared only in the other branch.
        if (c.error_fragment != nullptr) {
            EXPECT_EQ(o.action, LaunchAction::usage_error);
            EXPECT_NE(o.error.find(c.error_fragment), std::string::npos) << o.error;
        } else {
            EXPECT_EQ(o.action, LaunchAction::play);
            EXPECT_EQ(o.language, c.language);
        }
    }
}

TEST(Language, LocaleNamesTheLanguageAsGettextReadsIt) {
    struct Case {
        LocaleVariables vars;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* expected;
    };
    // The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. If there
    // is none, or it is C, the answer is ja and LANGUAGE is not heeded. Otherwise LANGUAGE is
    // walked from the left: in "de:fr:en_GB:ja" de and fr are passed over and en_GB counts as en,
    // ahead of ja. With "de:fr" nothing matches, and the locale itself decides. "eng_XX" shows
    // that the whole code before the underscore must match, not its first two letters.
    const std::vector<Case> cases = {
        {{nullptr, nullptr, nullptr, nullptr}, "ja"},
        {{nullptr, nullptr, nullptr, "C"}, "ja"},
        {{nullptr, nullptr, nullptr, "POSIX"}, "ja"},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, "ja"},
        {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, "en"},
        {{nullptr, nullptr, nullptr, "en_GB.ISO-8859-1@euro"}, "en"},
        {{nullptr, nullptr, nullptr, "en"}, "en"},
        {{nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, "ja"},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "ja"},
        {{nullptr, nullptr, nullptr, "eng_XX"}, "ja"},
        // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
        {{nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, "ja"},
        {{nullptr, "", "en_US.UTF-8", "ja_JP.UTF-8"}, "en"},
        {{nullptr, nullptr, "", "en_US.UTF-8"}, "en"},
        {{nullptr, "C", nullptr, "en_US.UTF-8"}, "ja"},
        // LANGUAGE first, the first language the game has, but not in C.
        {{"en", nullptr, nullptr, "ja_JP.UTF-8"}, "en"},
        {{"de:fr:en_GB:ja", nullptr, nullptr, "de_DE.UTF-8"}, "en"},
        {{"de:fr", nullptr, nullptr, "en_US.UTF-8"}, "en"},
        {{"de", nullptr, nullptr, "de_DE.UTF-8"}, "ja"},
        {{"", nullptr, nullptr, "en_US.UTF-8"}, "en"},
        {{"en", nullptr, nullptr, "C"}, "ja"},
        {{"en", nullptr, nullptr, nullptr}, "ja"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* v : {c.vars.language, c.vars.lc_all, c.vars.lc_messages, c.vars.lang}) {
            // A std::string may not be built from a null pointer, so an unset variable gets a word
            // of its own, which also tells it from an empty one.
            shown += v == nullptr ? "(unset) " : std::string(v).append(" ");
        }
        SCOPED_TRACE("LANGUAGE LC_ALL LC_MESSAGES LANG: " + shown);
        EXPECT_STREQ(language_from_locale(c.vars), c.expected);
    }
}

// Every test leaves the texts as written, as the rest of the suite expects.
class TranslationTest : public ::testing::Test {
protected:
    // The language in use outlives a test. GoogleTest runs this even when an ASSERT has left the
    // test early.
    void TearDown() override { kit_text_start("", ""); }
};

TEST_F(TranslationTest, EnglishCatalogueTranslatesTextsNamesAndFormats) {
    ASSERT_EQ(kit_text_start("en", LOCALE_DIR.c_str()), 1);
    // The key is the Japanese text itself, full-width spaces included. A format keeps its %2d in
    // translation, since the caller still fills it in, and a text without an entry comes back
    // unchanged.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"はい", "Yes"},
        {"いいえ", "No"},
        {"ターン進行", "End turn"},
        {"民　兵", "Militia"},
        {"中立の街", "Free town"},
        {"第 %2dターン", "Turn %2d"},
        {"not a message of the game", "not a message of the game"},
    };
    for (const auto& [msgid, english] : cases) {
        EXPECT_STREQ(kit_tr(msgid), english) << msgid;
    }
}

TEST_F(TranslationTest, JapaneseAndTheLanguageBackGiveTheTextsAsWritten) {
    ASSERT_EQ(kit_text_start("en", LOCALE_DIR.c_str()), 1);
    // Proves that English was really in use; without it the checks after the switch would pass
    // even if nothing had ever been translated.
    ASSERT_STREQ(kit_tr("はい"), "Yes");
    EXPECT_STREQ(kit_text_language(), "en");
    EXPECT_EQ(kit_text_start("ja", LOCALE_DIR.c_str()), 1);
    EXPECT_STREQ(kit_tr("はい"), "はい");
    EXPECT_STREQ(kit_tr("第 %2dターン"), "第 %2dターン");
    EXPECT_STREQ(kit_text_language(), "ja");
    EXPECT_EQ(kit_text_start("", ""), 0);
    EXPECT_STREQ(kit_tr("はい"), "はい");
    EXPECT_STREQ(kit_text_language(), "ja");
}

TEST_F(TranslationTest, MissingCatalogueFallsBackToJapaneseWithOneLine) {
    // A named pipe in the catalogue's place is refused before gettext could
    // wait on it for ever.
    const std::string pipe_dir = std::filesystem::temp_directory_path() / ("zv_locale_" + std::to_string(getpid()));
    // The process id in the folder's name keeps test programs running side by side apart; mkfifo
    // fails on a path that already exists.
    std::filesystem::create_directories(pipe_dir + "/en/LC_MESSAGES");
    ASSERT_EQ(mkfifo((pipe_dir + "/en/LC_MESSAGES/zorvane2.mo").c_str(), 0600), 0);
    struct Case {
        const char* language;
        std::string dir;
        const char* reason;
    };
    // Three ways to fail: no such folder, a real folder without that language, and a catalogue
    // path that is not a regular file.
    const std::vector<Case> cases = {
        {"en", "/nonexistent/locale", "does not exist"},
        {"xx", LOCALE_DIR, "does not exist"},
        {"en", pipe_dir, "is a named pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " in " + c.dir);
        ASSERT_EQ(kit_text_start("en", LOCALE_DIR.c_str()), 1);  // a language in use before
        // Capturing begins only after the successful start above, so the text holds what the
        // failing start alone wrote.
        testing::internal::CaptureStderr();
        EXPECT_EQ(kit_text_start(c.language, c.dir.c_str()), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(kit_tr("はい"), "はい");
        // The texts stay Japanese, and so does what the game says is in use.
        EXPECT_STREQ(kit_text_language(), "ja");
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("the texts stay Japanese"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    std::filesystem::remove_all(pipe_dir);
    // Japanese is its own fallback: nothing to say.
    testing::internal::CaptureStderr();
    // Returns 0 as the failures above do, because no catalogue was found, but writes nothing.
    EXPECT_EQ(kit_text_start("ja", "/nonexistent/locale"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TextColumns, CountsHalfWidthCellsOfTheWidestLine) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"", 0},
        {"Yes", 3},
        {"はい", 4},
        {"体　力  %2d", 11},
        {"被害×", 6},
        {"ｶﾀｶﾅ", 4},
        {"ab\ncdef\ng", 4},
        {"\xff" "a", 3},
    };
    for (const auto& [text, columns] : cases) {
        EXPECT_EQ(kit_text_columns(text), columns) << text;
    }
}

}  // namespace
