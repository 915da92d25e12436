/*
 * Reads, checks, edits and writes the small UTF-8 file of a scenario's names and descriptions.
 * Reading splits the bytes into lines, each line into language, field and text, and stores a text
 * only after it has passed the UTF-8 check that typed input goes through too. Lines that cannot be
 * used whole are noted in an optional problem list and never stop the parse. Writing goes the
 * other way, one line for each filled field. Reading and writing each keep a static buffer, so
 * calls to the same one must not overlap.
 */
#include "game/scenario_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/kit.h"

namespace {

// The length of the well-formed UTF-8 character at text[0] (at most `left`
// bytes there), or 0 when it is malformed, overlong, a surrogate, beyond
// U+10FFFF or a control character (C0, DEL or C1).
int character_bytes(const unsigned char* text, int left) {
    const unsigned char b = text[0];
    if (b < 0x20 || b == 0x7F) return 0;
    if (b < 0x80) return 1;
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    // The lead byte's high bits give the number of bytes that follow, and least is the smallest
    // value that needs that many. E5 B9 B3 starts with c = 5, then takes in 0x39 and 0x33 to give
    // 0x5E73.
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
        least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
        least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // The character needs extra + 1 bytes. A three-byte lead with two bytes left has extra = 2 and
    // is refused here, before the loop could read past the end.
    if (extra >= left) return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (text[i] & 0x3F);
    }
    // Below least means overlong: C0 AF decodes to 0x2F, which fits in one byte.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    if (c >= 0x80 && c <= 0x9F) return 0;
    return extra + 1;
}

// With 20 problems the list keeps the first 16 and count stops there, while total reaches 20.
void note(ScenarioNamesProblems* problems, int line, ScenarioNamesProblemKind kind) {
    if (problems == nullptr) return;
    if (problems->count < MAX_NAMES_PROBLEMS) problems->list[problems->count++] = ScenarioNamesProblem{line, kind};
    ++problems->total;
}

// A field's text from its line, into `field` (of `bytes` bytes and its NUL):
// what became of it, for the author.
template <int N>
void take_text(const char* value, int length, char (&field)[N], int line, ScenarioNamesProblems* problems) {
    char text[N] = {};  // copied whole: nothing of an earlier text stays past the new end
    bool cut = false;
    // A refused text leaves the field as it was, so a good earlier line survives a bad later one.
    if (!clean_scenario_text(value, length, text, N - 1, &cut)) {
        note(problems, line, NAMES_BAD_TEXT);
        return;
    }
    // Looked at before the copy below overwrites the field. One line can be noted as both replaced
    // and cut. An empty text is accepted as well: "en.name=" after a filled en.name clears it.
    if (field[0] != '\0') note(problems, line, NAMES_REPLACED);
    if (cut) note(problems, line, NAMES_TEXT_CUT);
    std::memcpy(field, text, sizeof text);
}

// The key ends at the first '=' and the language at the first '.' before it, so the text may hold
// more of both. "en.name=A=B.C" gives key_length 7, code_length 2, the field "name" and the text
// "A=B.C". Empty lines and comments pass without a note.
void take_line(const char* line, int length, ScenarioNames& names, int number, ScenarioNamesProblems* problems) {
    if (length == 0 || line[0] == '#') return;
    const void* eq = std::memchr(line, '=', static_cast<std::size_t>(length));
    const void* dot = eq == nullptr ? nullptr : std::memchr(line, '.', static_cast<std::size_t>(
                                                                           static_cast<const char*>(eq) - line));
    if (dot == nullptr) {
        note(problems, number, NAMES_NOT_A_FIELD);
        return;
    }
    const int key_length = static_cast<int>(static_cast<const char*>(eq) - line);
    const int code_length = static_cast<int>(static_cast<const char*>(dot) - line);
    char code[8] = {};
    // The code must leave room for its NUL, which comes from the zeroed array, so at most 7 bytes
    // are copied. A longer one is reported as an unknown language without a lookup.
    if (code_length <= 0 || code_length >= static_cast<int>(sizeof code)) {
        note(problems, number, code_length <= 0 ? NAMES_NOT_A_FIELD : NAMES_UNKNOWN_LANGUAGE);
        return;
    }
    std::memcpy(code, line, static_cast<std::size_t>(code_length));
    const int slot = game_language_slot(code);
    if (slot < 0) {
        note(problems, number, NAMES_UNKNOWN_LANGUAGE);
        return;
    }
    const char* field = line + code_length + 1;
    const int field_length = key_length - code_length - 1;
    const char* value = line + key_length + 1;
    const int value_length = length - key_length - 1;
    // The length is compared first, so "names" does not pass for "name" and memcmp stays within
    // the key.
    if (field_length == 4 && std::memcmp(field, "name", 4) == 0) {
        take_text(value, value_length, names.name[slot], number, problems);
    } else if (field_length == 5 && std::memcmp(field, "about", 5) == 0) {
        take_text(value, value_length, names.about[slot], number, problems);
    } else {
        note(problems, number, NAMES_UNKNOWN_FIELD);
    }
}

template <int N>
const char* shown(const char (&texts)[GAME_LANGUAGE_COUNT][N], const char* language) {
    // A null or unknown language is no error: slot is -1 and the search below takes the first
    // filled text.
    const int slot = game_language_slot(language);
    if (slot >= 0 && texts[slot][0] != '\0') return texts[slot];
    for (const auto& text : texts) {
        if (text[0] != '\0') return text;
    }
    return "";
}

}  // namespace

int game_language_slot(const char* code) {
    if (code == nullptr) return -1;
    for (int i = 0; i < GAME_LANGUAGE_COUNT; ++i) {
        if (std::strcmp(code, GAME_LANGUAGES[i]) == 0) return i;
    }
    return -1;
}

// out needs bytes + 1 bytes, for the NUL. It is emptied first, so a refusal further down leaves it
// empty. Only the ASCII space is trimmed; a full-width one counts as text. A text of nothing but
// spaces is accepted and gives "".
bool clean_scenario_text(const char* text, int length, char* out, int bytes, bool* cut) {
    out[0] = '\0';
    if (cut != nullptr) *cut = false;
    while (length > 0 && text[0] == ' ') {
        ++text;
        --length;
    }
    while (length > 0 && text[length - 1] == ' ') --length;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Checked whole, also past the cut: a line with a control character
    // anywhere is no text of the game's.
    for (int at = 0; at < length;) {
        const int n = character_bytes(p + at, length - at);
        if (n == 0) return false;
        at += n;
    }
    int kept = 0;
    while (kept < length) {
        // n cannot be 0 here, since the loop above has passed every character; a 0 would never end
        // this one. With bytes = 4, two ASCII letters and a three-byte character stop at kept = 2,
        // because 2 + 3 is over 4.
        const int n = character_bytes(p + kept, length - kept);
        if (kept + n > bytes) break;
        kept += n;
    }
    if (cut != nullptr) *cut = kept < length;
    // A cut may leave a space at the new end.
    while (kept > 0 && text[kept - 1] == ' ') --kept;
    std::memcpy(out, text, static_cast<std::size_t>(kept));
    out[kept] = '\0';
    return true;
}

// All of typed is checked before text is touched, so bad input changes nothing. text needs room
// for bytes + 1. Spaces are kept, unlike in clean_scenario_text, so that a word can follow one
// typed earlier. With 63 of 64 bytes used, a three-byte character does not fit and 0 is returned.
int append_scenario_text(char* text, int bytes, const char* typed) {
    const auto* p = reinterpret_cast<const unsigned char*>(typed);
    const int length = static_cast<int>(std::strlen(typed));
    for (int at = 0; at < length;) {
        const int n = character_bytes(p + at, length - at);
        if (n == 0) return 0;
        at += n;
    }
    int used = static_cast<int>(std::strlen(text));
    int taken = 0;
    while (taken < length) {
        const int n = character_bytes(p + taken, length - taken);
        if (used + n > bytes) break;
        std::memcpy(text + used, typed + taken, static_cast<std::size_t>(n));
        used += n;
        taken += n;
    }
    text[used] = '\0';
    return taken;
}

void drop_last_character(char* text) {
    std::size_t n = std::strlen(text);
    if (n == 0) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte and cuts there. For "a" and a
    // three-byte character, n goes from 4 to 3, 2 and 1, which leaves "a".
    do {
        --n;
    } while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80);
    text[n] = '\0';
}

// Callers must use the returned pointer, not out: the fixed messages leave out unwritten.
const char* scenario_names_problem_text(const ScenarioNamesProblem& p, char* out, int size) {
    const auto n = static_cast<std::size_t>(size);
    switch (p.kind) {
        case NAMES_NOT_A_FIELD:
            return "not a LANG.name= or LANG.about= line: passed over";
        case NAMES_UNKNOWN_LANGUAGE: {
            std::size_t used = 0;
            used += static_cast<std::size_t>(std::snprintf(out, n, "a language the game has no texts for (it has"));
            // used adds up the lengths snprintf wanted and can pass n when out is small. The test
            // ends the loop before n - used, which is unsigned, could wrap round.
            for (int i = 0; i < GAME_LANGUAGE_COUNT && used < n; ++i) {
                used += static_cast<std::size_t>(
                    std::snprintf(out + used, n - used, "%s %s", i == 0 ? "" : ",", GAME_LANGUAGES[i]));
            }
            if (used < n) std::snprintf(out + used, n - used, "): passed over");
            return out;
        }
        case NAMES_UNKNOWN_FIELD:
            return "neither name nor about: passed over";
        case NAMES_BAD_TEXT:
            return "not well-formed UTF-8, or a control character (a tab among them): passed over";
        case NAMES_TEXT_CUT:
            std::snprintf(out, n, "longer than its field (a name holds %d bytes, a description %d): cut",
                          SCENARIO_TITLE_BYTES, SCENARIO_ABOUT_BYTES);
            return out;
        case NAMES_REPLACED:
            return "a field an earlier line gave: this line's text replaces it";
        case NAMES_FILE_CUT:
            std::snprintf(out, n, "past the first %d bytes of the file: this line and the rest are not read",
                          SCENARIO_NAMES_FILE_BYTES);
            return out;
    }
    return "";
}

void parse_scenario_names(const char* text, int size, ScenarioNames& names, ScenarioNamesProblems* problems) {
    std::memset(&names, 0, sizeof names);
    if (problems != nullptr) std::memset(problems, 0, sizeof *problems);
    if (text == nullptr || size <= 0) return;
    int at = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) at = 3;
    for (int number = 1; at < size; ++number) {
        const void* nl = std::memchr(text + at, '\n', static_cast<std::size_t>(size - at));
        const int end = nl != nullptr ? static_cast<int>(static_cast<const char*>(nl) - text) : size;
        int length = end - at;
        // Drops the CR of a CR LF end, so both kinds of line end give the same text; left in, it
        // would be refused as a control character.
        if (length > 0 && text[at + length - 1] == '\r') --length;
        take_line(text + at, length, names, number, problems);
        // A last line without '\n' has end = size, so at becomes size + 1 and the loop ends.
        at = end + 1;
    }
}

int scenario_names_text(const ScenarioNames& names, char* out, int size) {
    int used = std::snprintf(out, static_cast<std::size_t>(size),
                             "# ZORVANE 2 scenario names: LANG.name and LANG.about (UTF-8)\r\n");
    if (used < 0 || used >= size) return -1;
    for (int slot = 0; slot < GAME_LANGUAGE_COUNT; ++slot) {
        for (int f = 0; f < 2; ++f) {
            const char* text = f == 0 ? names.name[slot] : names.about[slot];
            if (text[0] == '\0') continue;
            const int n = std::snprintf(out + used, static_cast<std::size_t>(size - used), "%s.%s=%s\r\n",
                                        GAME_LANGUAGES[slot], f == 0 ? "name" : "about", text);
            // n leaves out the NUL, so with 100 bytes left a line of 99 fits and one of 100 does
            // not. On -1 out holds only part of the text.
            if (n < 0 || n >= size - used) return -1;
            used += n;
        }
    }
    return used;
}

bool scenario_names_empty(const ScenarioNames& names) {
    for (int slot = 0; slot < GAME_LANGUAGE_COUNT; ++slot) {
        if (names.name[slot][0] != '\0' || names.about[slot][0] != '\0') return false;
    }
    return true;
}

const char* shown_scenario_name(const ScenarioNames& names, const char* language) {
    return shown(names.name, language);
}

const char* shown_scenario_about(const ScenarioNames& names, const char* language) {
    return shown(names.about, language);
}

bool read_scenario_names(const char* path, ScenarioNames& names, ScenarioNamesProblems* problems) {
    // One byte more than is read, to tell a file of exactly the cap from a
    // longer one.
    static char text[SCENARIO_NAMES_FILE_BYTES + 1];
    // Cleared before the read, because a failed read returns without reaching the parser.
    std::memset(&names, 0, sizeof names);
    if (problems != nullptr) std::memset(problems, 0, sizeof *problems);
    int n = kit_read_file(path, text, sizeof text);
    if (n < 0) return false;
    const bool cut = n > SCENARIO_NAMES_FILE_BYTES;
    if (cut) {
        // Cut by the cap: the last line read may be a piece of a longer one.
        n = SCENARIO_NAMES_FILE_BYTES;
        while (n > 0 && text[n - 1] != '\n') --n;
    }
    parse_scenario_names(text, n, names, problems);
    if (cut && problems != nullptr) {
        const auto lines = std::count(text, text + n, '\n');
        note(problems, static_cast<int>(lines) + 1, NAMES_FILE_CUT);
    }
    return true;
}

bool write_scenario_names(const char* path, const ScenarioNames& names) {
    if (scenario_names_empty(names)) {
        // A file that was not there counts as removed, since the aim is only that none is left.
        if (kit_remove_file(path) == 0 || errno == ENOENT) return true;
        return false;
    }
    // The text and its NUL must fit, so a written file stays below the size at which reading would
    // cut it. A text that does not fit is refused before the old file is touched.
    static char text[SCENARIO_NAMES_FILE_BYTES];
    const int n = scenario_names_text(names, text, sizeof text);
    if (n < 0) {
        errno = ENAMETOOLONG;
        return false;
    }
    return kit_write_file(path, text, n) == 0;
}

// Files are numbered from 1: index 0 gives "names1.txt".
void scenario_names_file_name(int index, char* out, int size) {
    std::snprintf(out, static_cast<std::size_t>(size), "%s%d%s", "names", index + 1, ".txt");
}
