// The scenario editor: a screen of its own where a player paints a board,
// places both sides' units and saves the result as a scenario of the game's
// own format into the player's scenario folder.
#pragma once

#include <cstdint>

#include "game/scenario_checks.h"
#include "game/scenario_files.h"

// What the palette has chosen: a terrain code to paint or a unit to place.
enum class EditorPick : std::int8_t { terrain, unit };
enum class EditorTool : std::int8_t { pen, fill };
enum class EditorText : std::int8_t { none, name, about };

// Undo keeps this many steps; a step is one click, one drag or one fill.
constexpr int EDITOR_HISTORY_STEPS = 256;

struct EditorBoard {
    std::int8_t terrain[BOARD_SIZE][BOARD_SIZE];
    std::int8_t units[BOARD_SIZE][BOARD_SIZE];
};

// A ring of boards: the oldest is dropped when a new step finds it full.
struct EditorHistory {
    EditorBoard boards[EDITOR_HISTORY_STEPS];
    int first;  // the oldest kept
    int count;
};

// Everything the editor keeps between its frames, set up by editor_screen.
struct EditorScreen {
    ScenarioGrid grid;  // what is being made
    ScenarioCheck check;  // the checks of grid, redone after every change
    EditorPick pick;
    std::int8_t terrain;  // the terrain code chosen, 0..8
    std::int8_t unit;     // the unit code chosen, 1..6
    EditorTool tool;
    EditorHistory undo;
    EditorHistory redo;
    // A stroke in progress: the button that holds it (0 none), the board
    // before it, and the cell the pointer was on in the frame before (-1 off
    // the board), from which this frame's cells are drawn as a line so that
    // a quick drag leaves no gap.
    int stroke_button;
    EditorBoard before_stroke;
    int last_x;
    int last_y;
    int buttons_before;  // the buttons of the frame before, for presses
    char name[SCENARIO_NAME_MAX + 1];
    // Naming (R, or a click on the name): the name being typed, taken by
    // Enter, dropped by Esc. Other keys do nothing meanwhile.
    bool naming;
    char typing[SCENARIO_NAME_MAX + 1];
    bool name_taken;  // the name typed is another scenario's: Enter refuses it
    // The scenario's name and description as map selection shows them, kept
    // beside its files; the editor edits those of the language the game
    // speaks (N the name, M the description, or a click on their lines),
    // typed as the name is: Enter takes the text, Esc drops it.
    ScenarioNames names;
    EditorText words;  // which is being typed, if either
    char words_typing[SCENARIO_ABOUT_BYTES + 1];
    bool changed;  // since the latest save (or the start)
    // The latest save's outcome for the note line: 0 none, 1 saved, -1 failed.
    int saved_note;
    // The draft kept against a close that cannot ask: written a little
    // after each change (draft_due), at most every EDITOR_DRAFT_MS.
    bool draft_due;
    int draft_written_ms;
};

extern EditorScreen editor;

// Opens the editor on a copy of `start`, or on an empty meadow (open ground
// everywhere, no towns, no units) when it is null, to be saved under `name`;
// `unsaved`: the work is not saved yet (a draft taken back). Returns when the
// player leaves (true) or the window is closing (false). The window's close
// asks as leaving does (Save / Discard / Cancel) when there is unsaved work,
// and closes at once when there is none.
//
// Work not saved is kept as a draft in the data folder (editor-draft-*.txt)
// a moment after each change and when the window closes without an answer,
// so that a close that cannot ask (a signal, the display gone, a close
// during a trial battle) loses little; leaving the editor, or letting the
// window close by an answer, drops it.
constexpr int EDITOR_DRAFT_MS = 2000;
// `names`: the scenario's names to start from (none when null).
bool editor_screen(const char* name, const ScenarioGrid* start, bool unsaved = false,
                   const ScenarioNames* names = nullptr);

// One whole frame of the editor as it stands, presented: the board with its
// units and marks, the palette and the panel's lines.
void draw_editor_frame();
// The same picture, not presented: for frames that draw over it.
void draw_editor_picture();

// The editing operations a frame's input leads to, for the frame loop and
// the tests: each is one step of undo unless said otherwise.
void editor_begin(const char* name, const ScenarioGrid* start, const ScenarioNames* names = nullptr);
// The language slot (in GAME_LANGUAGES) whose name and description the
// editor edits: the game's language.
int editor_words_slot();
// Paints or places what the palette has chosen on one cell, inside a stroke
// (no step of its own).
void editor_apply(int x, int y);
// Fills the 4-connected area of the terrain at (x, y) with the chosen one.
void editor_fill(int x, int y);
void editor_undo();
void editor_redo();
bool editor_save();

// The editor's way in, from the command line and from map selection: "" a
// new scenario on an empty meadow (named scenario1, scenario2, ... whichever
// is free); digits N a copy of shipped scenario N (named mapN-copy, ...),
// which is never written itself; another name the player's own scenario of
// that name, edited in place (a new one when there is none). A draft left
// by a close is offered first (the question), and taken back on Yes. 1 after the
// player left, 0 when the window is closing, -1 when there is no shipped
// scenario of that number (said on standard error).
int open_editor(const char* what);
