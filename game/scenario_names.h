// A scenario's name and one-line description in each of the game's
// languages, kept in a small text file beside its two files: namesN.txt
// beside mapN.txt and unitN.txt for a shipped scenario, names.txt in a
// player's scenario folder. The scenario files themselves stay as they are,
// so any build of the game still plays them; a scenario without a names
// file shows by its file names, as it always did.
//
// The file is UTF-8 text, a line each (CR LF or LF):
//
//     # a comment
//     ja.name=平原の戦い
//     ja.about=...
//     en.name=Open Field
//     en.about=...
//
// It comes from anywhere (a shared scenario, an editor), so nothing in it is
// trusted: a line that is not LANG.name= or LANG.about= for a language of
// the game, or whose text is not well-formed UTF-8 or holds a control
// character, is passed over; a text longer than its field is cut at the
// last whole character that fits; spaces around a text are dropped; a later
// line for the same field replaces an earlier one. Only the first
// SCENARIO_NAMES_FILE_BYTES of a file are read.
#pragma once

#include "game/languages.h"

// A name takes one panel line, a description a few: these are bytes, room
// for a name of 21 full-width characters and a description of 80.
constexpr int SCENARIO_TITLE_BYTES = 64;
constexpr int SCENARIO_ABOUT_BYTES = 240;
constexpr int SCENARIO_NAMES_FILE_BYTES = 4096;
constexpr char PLAYER_NAMES_FILE[] = "names.txt";

// Indexed by the language's place in GAME_LANGUAGES; "" where the file has
// none.
struct ScenarioNames {
    char name[GAME_LANGUAGE_COUNT][SCENARIO_TITLE_BYTES + 1];
    char about[GAME_LANGUAGE_COUNT][SCENARIO_ABOUT_BYTES + 1];
};

// The language's place in GAME_LANGUAGES, or -1 when the game has no texts
// for it.
int game_language_slot(const char* code);

// What became of a line that did not give its text whole, for a scenario's
// author: the game shows what it can use and says nothing, the scenario
// checker names each of these by file and line.
enum ScenarioNamesProblemKind : unsigned char {
    NAMES_NOT_A_FIELD,       // no LANG.FIELD= at its start: passed over
    NAMES_UNKNOWN_LANGUAGE,  // a language the game has no texts for: passed over
    NAMES_UNKNOWN_FIELD,     // neither name nor about: passed over
    NAMES_BAD_TEXT,          // malformed UTF-8 or a control character: passed over
    NAMES_TEXT_CUT,          // longer than its field: cut
    NAMES_REPLACED,          // a field an earlier line gave: that text is replaced
    NAMES_FILE_CUT,          // past SCENARIO_NAMES_FILE_BYTES: this line and the rest not read
};

struct ScenarioNamesProblem {
    int line;  // from 1
    ScenarioNamesProblemKind kind;
};

// The first MAX_NAMES_PROBLEMS of them, in the file's order, and how many
// there were.
constexpr int MAX_NAMES_PROBLEMS = 16;
struct ScenarioNamesProblems {
    ScenarioNamesProblem list[MAX_NAMES_PROBLEMS];
    int count;
    int total;
};

// One line of English for a problem, in out (or a fixed text).
const char* scenario_names_problem_text(const ScenarioNamesProblem& p, char* out, int size);

// The file's bytes (size of them, NULs and all) into names, which is
// cleared first; what it could not use whole into problems, when given
// (cleared first).
void parse_scenario_names(const char* text, int size, ScenarioNames& names,
                          ScenarioNamesProblems* problems = nullptr);
// The file's text for names, NUL-terminated, CR LF line ends, empty fields
// left out; its length, or -1 when out is too small.
int scenario_names_text(const ScenarioNames& names, char* out, int size);
bool scenario_names_empty(const ScenarioNames& names);

// Takes one text as a line of the file would: cut to a field of `bytes`
// bytes at a character boundary, spaces around it dropped. false (and out
// left empty) when it is not well-formed UTF-8 or holds a control character.
// cut, when given: whether the field's bytes left some of the text out.
bool clean_scenario_text(const char* text, int length, char* out, int bytes, bool* cut = nullptr);

// Typing into a field of `bytes` bytes (text holds at most that many): the
// whole characters of typed that fit go on its end, unless typed holds a
// control character or is not well-formed UTF-8 (then none); the bytes
// taken.
int append_scenario_text(char* text, int bytes, const char* typed);
// Takes off text's last character (all its bytes).
void drop_last_character(char* text);

// What a screen in `language` shows: that language's text, else the first
// of the game's languages that has one (the author's words in a language
// the player may not read say more than a file name does), else "".
const char* shown_scenario_name(const ScenarioNames& names, const char* language);
const char* shown_scenario_about(const ScenarioNames& names, const char* language);

// Reads a names file; false (names empty) when there is none or it cannot be
// read. Never fails otherwise: what it cannot use is passed over (and put in
// problems, when given).
bool read_scenario_names(const char* path, ScenarioNames& names, ScenarioNamesProblems* problems = nullptr);
// Replaces the file as a whole (a crash leaves the old one or the new one);
// names with nothing in them remove it, so the scenario shows by its file
// names again. false with errno set when it cannot be written.
bool write_scenario_names(const char* path, const ScenarioNames& names);

// The names file of shipped scenario `index` (0-based), beside its two files.
void scenario_names_file_name(int index, char* out, int size);
