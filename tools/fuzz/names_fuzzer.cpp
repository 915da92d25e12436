// The names file's parser under libFuzzer: whatever bytes a scenario's
// names file holds, the parser must read none past them, and every text it
// keeps must be terminated inside its field, well-formed UTF-8 without a
// control character or a space at either end, and come back the same when
// written and read again, the file the game writes without a line it would
// pass over or cut. Map selection's wrapping of the texts must end
// and keep each line inside the panel.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "game/scenario_names.h"
#include "kit/kit.h"
#include "view/layout.h"
#include "view/text_fit.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "names fuzzer: %s\n", what);
    std::abort();
}

void check_text(const char* text, int bytes) {
    check(std::memchr(text, '\0', static_cast<std::size_t>(bytes) + 1) != nullptr, "a text not terminated in its field");
    const int n = static_cast<int>(std::strlen(text));
    char again[SCENARIO_ABOUT_BYTES + 1];
    check(clean_scenario_text(text, n, again, bytes), "a kept text that is no clean text");
    check(std::strcmp(again, text) == 0, "a kept text that cleaning changes");
    // The panel's lines: each inside the panel, each a step on.
    for (const char* rest = text; *rest != '\0';) {
        int next = 0;
        const int line = wrapped_line_bytes(rest, SCENARIO_TEXT_COLUMNS, &next);
        check(next > 0 && next <= static_cast<int>(std::strlen(rest)), "a wrapped line that does not move on");
        char shown[SCENARIO_ABOUT_BYTES + 1];
        std::snprintf(shown, sizeof shown, "%.*s", line, rest);
        check(kit_text_columns(shown) <= SCENARIO_TEXT_COLUMNS, "a wrapped line wider than the panel");
        rest += next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(SCENARIO_NAMES_FILE_BYTES)) return 0;
    // An exact copy, so that AddressSanitizer sees a read past the bytes.
    std::vector<char> bytes(data, data + size);
    ScenarioNames names;
    ScenarioNamesProblems problems;
    parse_scenario_names(bytes.data(), static_cast<int>(size), names, &problems);
    // The account of the problems changes nothing of what is taken, and
    // names lines of the file, in order.
    ScenarioNames unreported;
    parse_scenario_names(bytes.data(), static_cast<int>(size), unreported);
    check(std::memcmp(&names, &unreported, sizeof names) == 0, "reporting problems changes the names");
    check(problems.count == (problems.total < MAX_NAMES_PROBLEMS ? problems.total : MAX_NAMES_PROBLEMS),
          "problems counted and kept disagree");
    const int lines = 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    for (int i = 0; i < problems.count; ++i) {
        check(problems.list[i].line >= 1 && problems.list[i].line <= lines, "a problem on a line the file lacks");
        check(i == 0 || problems.list[i].line >= problems.list[i - 1].line, "problems out of the file's order");
    }
    for (int slot = 0; slot < GAME_LANGUAGE_COUNT; ++slot) {
        check_text(names.name[slot], SCENARIO_TITLE_BYTES);
        check_text(names.about[slot], SCENARIO_ABOUT_BYTES);
    }
    static char text[SCENARIO_NAMES_FILE_BYTES];
    const int n = scenario_names_text(names, text, sizeof text);
    check(n > 0, "the names do not fit their file");
    ScenarioNames back;
    parse_scenario_names(text, n, back, &problems);
    // What the game writes, it reads back whole: no line passed over or cut.
    check(problems.total == 0, "the game's own names file has a problem");
    for (int slot = 0; slot < GAME_LANGUAGE_COUNT; ++slot) {
        check(std::strcmp(back.name[slot], names.name[slot]) == 0, "a name written and read back differs");
        check(std::strcmp(back.about[slot], names.about[slot]) == 0, "a description written and read back differs");
    }
    return 0;
}
