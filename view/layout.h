// The screen's layout: every place on the 1024 x 768 picture that the game
// draws at or reads the pointer at, named once. The screens, the tests and
// the demo recorder all take their coordinates from here, so a moved line
// moves everywhere at once. Plain numbers only: nothing here may depend on
// anything above the game state.
//
// The panels' lines are laid out for text size 16 in the fixed-pitch font:
// 8 pixels per half-width character, 16 per full-width one.
#pragma once

#include "game/state.h"

// ---- the picture and the board -------------------------------------------------

// What the game draws; the kit scales it into a window of any size.
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

constexpr int CELL_PIXELS = 32;
// The board is square and fills the picture's height, from (0, 0).
constexpr int BOARD_PIXELS = BOARD_SIZE * CELL_PIXELS;
static_assert(BOARD_PIXELS == SCREEN_HEIGHT, "the board fills the picture's height");

// Everything right of the board is the side panel.
constexpr int PANEL_LEFT = BOARD_PIXELS;

// "読み込み中..." while start-up loads the content.
constexpr int LOADING_TEXT_X = 450;
constexpr int LOADING_TEXT_Y = 360;

// ---- the status panel (battle, game over) ----------------------------------------

constexpr int STATUS_X = 832;
constexpr int STATUS_TURN_Y = 16;
constexpr int STATUS_PLAYER_TOWNS_Y = 40;
constexpr int STATUS_PLAYER_UNITS_Y = 64;
// The CPU's block shows its towns only.
constexpr int STATUS_CPU_TOWNS_Y = 112;
constexpr int FUNDS_ICON_Y = 288;
constexpr int FUNDS_TEXT_X = 896;
constexpr int FUNDS_TEXT_Y = 304;

// The note in the panel's empty area between the towns' lines (down to
// y 128) and the funds icon: one or two lines, the quick-move mark below it.
constexpr int NOTE_X = STATUS_X;
constexpr int NOTE_Y = 160;
constexpr int NOTE_LINE_PIXELS = 24;
constexpr int QUICK_MARK_Y = 232;

// The selected unit: its name, its picture on its terrain, attack and hit
// points (those two at STATUS_X).
constexpr int UNIT_NAME_X = 856;
constexpr int UNIT_NAME_Y = 448;
constexpr int UNIT_PICTURE_X = 864;
constexpr int UNIT_PICTURE_Y = 480;
constexpr int UNIT_ATTACK_Y = 512;
constexpr int UNIT_HP_Y = 536;

// The note about the latest save or refusal, under the funds. 31 half-width
// characters fit between SAVE_NOTE_X and the picture's right edge.
constexpr int SAVE_NOTE_X = 776;
constexpr int SAVE_NOTE_Y = 352;
constexpr int SAVE_NOTE_LINE_PIXELS = 20;

// ---- the turn bar -------------------------------------------------------------------

// The bar covers the lower 16 pixel rows of the board's last row; a left
// click strictly below BAR_TOP (and left of the panel) ends the turn.
constexpr int BAR_TOP = 752;
constexpr int BAR_TEXT_X = 320;

// ---- map selection -----------------------------------------------------------------

// The whole panel is one button: above STEP_BAND_BOTTOM it steps through the
// scenarios, strictly between START_BAND_TOP and START_BAND_BOTTOM it starts
// the battle. The drawn start box is narrower than its band.
constexpr int STEP_BAND_BOTTOM = 176;
constexpr int START_BAND_TOP = 288;
constexpr int START_BAND_BOTTOM = 304;
constexpr int SCENARIO_TEXT_X = 816;
// A scenario with a names file: its name (in yellow) and its description,
// wrapped over a few lines, above its file names, in the step band: 24
// half-width characters, which end 16 pixels short of the picture's right
// edge (a margin, and the help box's edge when it opens over the panel).
constexpr int SCENARIO_TEXT_COLUMNS = 24;
constexpr int SCENARIO_TITLE_Y = 24;
constexpr int SCENARIO_ABOUT_Y = 48;
constexpr int SCENARIO_ABOUT_LINES = 5;
constexpr int SCENARIO_ABOUT_LINE_PIXELS = 18;
constexpr int SCENARIO_MAP_NAME_Y = 144;
constexpr int SCENARIO_UNIT_NAME_Y = 160;
static_assert(SCENARIO_ABOUT_Y + (SCENARIO_ABOUT_LINES - 1) * SCENARIO_ABOUT_LINE_PIXELS + 16 <= SCENARIO_MAP_NAME_Y,
              "the description ends above the file names");
constexpr int START_BOX_LEFT = SCENARIO_TEXT_X;
// The editor's two lines between the names and the start box, each a button
// as tall as its line: E edits the scenario shown, N makes a new one.
constexpr int SCENARIO_EDIT_LINE_Y = 208;
constexpr int SCENARIO_NEW_LINE_Y = 232;
constexpr int SCENARIO_EDIT_LINE_PIXELS = 20;
constexpr int START_BOX_RIGHT = 902;
// The note on a scenario that cannot be loaded, across the preview's middle:
// a box four lines of 16 high, its three lines indented by one character.
constexpr int BROKEN_LEFT = 32;
constexpr int BROKEN_RIGHT = 736;
constexpr int BROKEN_TOP = 344;
constexpr int BROKEN_LINE_PIXELS = 16;
// The line about a saved battle to resume, under the start box. 25
// half-width characters fit between RESUME_LINE_X and the right edge.
constexpr int RESUME_LINE_X = SCENARIO_TEXT_X;
constexpr int RESUME_LINE_Y = 336;
constexpr int RESUME_LINE_PIXELS = 20;

// ---- the title ------------------------------------------------------------------------

constexpr int TITLE_TEXT_X = 200;
constexpr int TITLE_TEXT_Y = 100;
// Two buttons, one above the other. A button is pressed and highlighted while
// the pointer is strictly inside its band: top < y < top + TITLE_BUTTON_HEIGHT.
constexpr int TITLE_BUTTON_LEFT = 330;
constexpr int TITLE_BUTTON_RIGHT = 460;
constexpr int TITLE_BUTTON_HEIGHT = 35;
constexpr int TITLE_START_TOP = 450;
constexpr int TITLE_QUIT_TOP = 550;

// ---- the battle scene -------------------------------------------------------------------

// The two terrain panels side by side, their labels and damage lines over
// them, and the two sprites closing in from their starting points.
constexpr int SCENE_ATTACKER_PANEL_X = 64;
constexpr int SCENE_DEFENDER_PANEL_X = 384;
constexpr int SCENE_PANEL_Y = 320;
constexpr int SCENE_LABEL_X = 272;
constexpr int SCENE_LABEL_Y = 330;
constexpr int SCENE_DAMAGE_Y = 354;
constexpr int SCENE_ATTACKER_START_X = 288;
constexpr int SCENE_DEFENDER_START_X = 440;
constexpr int SCENE_SPRITE_Y = 384;

// ---- game over -------------------------------------------------------------------------------

// The white box over the board's middle and "勝　利" or "敗　北" in it.
constexpr int RESULT_BOX_LEFT = 264;
constexpr int RESULT_BOX_TOP = 304;
constexpr int RESULT_BOX_RIGHT = 504;
constexpr int RESULT_BOX_BOTTOM = 384;
constexpr int RESULT_TEXT_X = 329;
constexpr int RESULT_TEXT_Y = 324;

// ---- the help screen ---------------------------------------------------------------------

// A dark box over the whole picture, the board faintly behind it. At text
// size 16 a half-width character is 8 pixels wide.
constexpr int HELP_LEFT = 16;
constexpr int HELP_TOP = 16;
constexpr int HELP_RIGHT = 1008;
static_assert(SCENARIO_TEXT_X + SCENARIO_TEXT_COLUMNS * 8 <= HELP_RIGHT, "a scenario's words stay under the help box");
constexpr int HELP_BOTTOM = 752;
constexpr int HELP_LINE_PIXELS = 20;
constexpr int HELP_TITLE_X = 32;
constexpr int HELP_TITLE_Y = 26;
constexpr int HELP_HEADER_Y = 60;
// The controls, one row per line from HELP_HEADER_Y on: what it does, then
// the mouse's, the keyboard's and the gamepad's way, each column's text
// ending a half-width character (HELP_COLUMN_GAP) before the next column
// starts, so that two cells never read as one.
constexpr int HELP_ACTION_X = 40;
constexpr int HELP_MOUSE_X = 216;
constexpr int HELP_KEYS_X = 352;
constexpr int HELP_PAD_X = 480;
constexpr int HELP_CONTROLS_RIGHT = 624;
constexpr int HELP_COLUMN_GAP = 8;
// The rule tables right of the controls: the terrain, then the unit types,
// a column for the name and narrow ones for the numbers.
constexpr int HELP_TABLE_X = 640;
constexpr int HELP_TABLE_NUMBER_X = 760;
constexpr int HELP_TABLE_COLUMN_PIXELS = 48;
constexpr int HELP_UNITS_Y = 282;
// The rules in brief under the controls, across the whole box; under them
// the scenario editor's controls in the controls' columns.
constexpr int HELP_RULES_X = 32;
constexpr int HELP_RULES_Y = 404;
constexpr int HELP_EDITOR_Y = 552;
// The controls' 16 rows end at 396, the rules' six at 540, the editor's
// nine at 748: each block under its heading, clear of the next, inside the
// box. The closing line stands right of the editor's last row, under the
// rule tables.
constexpr int HELP_CLOSE_X = HELP_TABLE_X;
constexpr int HELP_CLOSE_Y = HELP_EDITOR_Y + 9 * HELP_LINE_PIXELS;
static_assert(HELP_CLOSE_Y + 16 <= HELP_BOTTOM, "the closing line ends inside the box");

// ---- the scenario editor ------------------------------------------------------------------

// The palette stands where the side panels do: rows of 32-pixel swatches,
// each swatch's key in the gap to its right. Terrain codes 0..4 on the first
// row, 5..8 on the second; the player's three unit types, then the CPU's.
constexpr int EDITOR_TITLE_Y = 4;
constexpr int EDITOR_SWATCH_LEFT = 776;
constexpr int EDITOR_SWATCH_STEP = 48;
constexpr int EDITOR_SWATCH_PIXELS = 32;
constexpr int EDITOR_SWATCHES_PER_ROW = 5;
constexpr int EDITOR_TERRAIN_ROW_Y = 28;
constexpr int EDITOR_ROW_STEP = 40;
constexpr int EDITOR_PLAYER_ROW_Y = EDITOR_TERRAIN_ROW_Y + 2 * EDITOR_ROW_STEP;
constexpr int EDITOR_CPU_ROW_Y = EDITOR_PLAYER_ROW_Y + EDITOR_ROW_STEP;
// The two tools, pen and fill, as boxes of text under the swatches.
constexpr int EDITOR_TOOL_Y = EDITOR_CPU_ROW_Y + EDITOR_ROW_STEP + 4;
constexpr int EDITOR_TOOL_HEIGHT = 20;
constexpr int EDITOR_PEN_LEFT = 776;
constexpr int EDITOR_PEN_RIGHT = 888;
constexpr int EDITOR_FILL_LEFT = 896;
constexpr int EDITOR_FILL_RIGHT = 1016;
// Lines of text: what is chosen, the cell under the pointer, the checks.
// 31 half-width characters fit between EDITOR_TEXT_X and the right edge.
constexpr int EDITOR_TEXT_X = 776;
constexpr int EDITOR_TEXT_COLUMNS = (SCREEN_WIDTH - EDITOR_TEXT_X) / 8;
constexpr int EDITOR_LINE_PIXELS = 20;
constexpr int EDITOR_CHOSEN_Y = EDITOR_TOOL_Y + 28;
constexpr int EDITOR_POINTER_Y = EDITOR_CHOSEN_Y + 2 * EDITOR_LINE_PIXELS + 4;
constexpr int EDITOR_CHECKS_Y = EDITOR_POINTER_Y + 3 * EDITOR_LINE_PIXELS + 8;
constexpr int EDITOR_CHECK_LINES = 8;
// The commands at the panel's foot, one line each with its key.
// The name and description map selection shows, above the folder's name.
constexpr int EDITOR_SHOWN_NAME_Y = 536;
constexpr int EDITOR_ABOUT_Y = 560;
constexpr int EDITOR_NAME_Y = 584;
constexpr int EDITOR_COMMANDS_Y = 608;
constexpr int EDITOR_NOTE_Y = 744;
// The question on leaving with unsaved work, over the board's middle: a
// line of text and three buttons side by side (save, discard, cancel).
constexpr int EDITOR_ASK_LEFT = 184;
constexpr int EDITOR_ASK_TOP = 320;
constexpr int EDITOR_ASK_RIGHT = 584;
constexpr int EDITOR_ASK_BOTTOM = 432;
constexpr int EDITOR_ASK_TEXT_Y = 340;
constexpr int EDITOR_ASK_BUTTON_TOP = 392;
constexpr int EDITOR_ASK_BUTTON_BOTTOM = 416;
constexpr int EDITOR_ASK_BUTTON_LEFT = 196;
constexpr int EDITOR_ASK_BUTTON_STEP = 128;
constexpr int EDITOR_ASK_BUTTON_WIDTH = 120;
