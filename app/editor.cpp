#include "app/editor.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/battle.h"
#include "app/board_cursor.h"
#include "app/screens.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/layout.h"
#include "view/text_fit.h"

EditorScreen editor;

namespace {

// As smooth as the battle: a drag follows the pointer frame by frame.
constexpr int FRAME_MS = 17;

// PC scan codes of the editor's keys.
constexpr int KEY_0 = 11;
constexpr int KEY_1 = 2;  // 1..9 are 2..10
constexpr int KEY_Q = 16;
constexpr int KEY_W = 17;
constexpr int KEY_E = 18;
constexpr int KEY_Y = 21;
constexpr int KEY_P = 25;
constexpr int KEY_A = 30;
constexpr int KEY_S = 31;
constexpr int KEY_D = 32;
constexpr int KEY_F = 33;
constexpr int KEY_R = 19;
constexpr int KEY_T = 20;
constexpr int KEY_N = 49;
constexpr int KEY_M = 50;
constexpr int KEY_BACKSPACE = 14;
constexpr int KEY_LEFT_CTRL = 29;
constexpr int KEY_RIGHT_CTRL = 0x9D;
constexpr int KEY_LEFT_SHIFT = 42;
constexpr int KEY_RIGHT_SHIFT = 54;

// The palette's unit swatches, per side, with their keys.
constexpr int UNIT_KEYS[2][UNIT_TYPE_COUNT] = {{KEY_Q, KEY_W, KEY_E}, {KEY_A, KEY_S, KEY_D}};
constexpr const char* UNIT_KEY_NAMES[2][UNIT_TYPE_COUNT] = {{"Q", "W", "E"}, {"A", "S", "D"}};

// The commands at the panel's foot, a line each.
enum Command { COMMAND_SAVE, COMMAND_TRY, COMMAND_UNDO, COMMAND_REDO, COMMAND_LEAVE, COMMAND_HELP, COMMAND_COUNT };
constexpr const char* COMMAND_TEXTS[COMMAND_COUNT] = {
    kit_tr_later("保存        Ctrl+S"),
    kit_tr_later("試しに戦う  T"),
    kit_tr_later("元に戻す    Ctrl+Z"),
    kit_tr_later("やり直し    Ctrl+Y"),
    kit_tr_later("終了        Esc"),
    kit_tr_later("ヘルプ      H"),
};

// What each warning is called in the panel: short, with the cell after it.
constexpr const char* WARNING_LABELS[WARN_KIND_COUNT] = {
    kit_tr_later("自軍の街がない"),       kit_tr_later("敵軍の街がない"),   kit_tr_later("ユニットが多すぎる"),
    kit_tr_later("通れない所にユニット"), kit_tr_later("他軍の街にユニット"), kit_tr_later("行けない街"),
    kit_tr_later("地形の穴"),
};

KitColor white() { return kit_rgb(255, 255, 255); }

bool ctrl_held() { return kit_key_down(KEY_LEFT_CTRL) || kit_key_down(KEY_RIGHT_CTRL); }
bool shift_held() { return kit_key_down(KEY_LEFT_SHIFT) || kit_key_down(KEY_RIGHT_SHIFT); }

void board_of(const ScenarioGrid& g, EditorBoard& out) {
    std::memcpy(out.terrain, g.terrain, sizeof out.terrain);
    std::memcpy(out.units, g.units, sizeof out.units);
}

void grid_of(const EditorBoard& b, ScenarioGrid& out) {
    std::memcpy(out.terrain, b.terrain, sizeof out.terrain);
    std::memcpy(out.units, b.units, sizeof out.units);
}

bool same_board(const EditorBoard& a, const ScenarioGrid& g) {
    return std::memcmp(a.terrain, g.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.units, g.units, sizeof a.units) == 0;
}

void push(EditorHistory& h, const EditorBoard& b) {
    if (h.count == EDITOR_HISTORY_STEPS) {
        h.first = (h.first + 1) % EDITOR_HISTORY_STEPS;
        --h.count;
    }
    h.boards[(h.first + h.count) % EDITOR_HISTORY_STEPS] = b;
    ++h.count;
}

bool pop(EditorHistory& h, EditorBoard& out) {
    if (h.count == 0) return false;
    --h.count;
    out = h.boards[(h.first + h.count) % EDITOR_HISTORY_STEPS];
    return true;
}

void grid_changed() {
    editor.changed = true;
    editor.draft_due = true;
    editor.saved_note = 0;
    check_scenario(editor.grid, editor.check);
}

// A finished step: the board before it goes on the undo list, and what was
// undone before can no longer be redone.
void end_step(const EditorBoard& before) {
    if (same_board(before, editor.grid)) return;
    push(editor.undo, before);
    editor.redo.count = 0;
    grid_changed();
}

void remove_unit(int x, int y) { editor.grid.units[x][y] = 0; }

// Right button: takes the unit off the cell; on a cell without one, with a
// terrain chosen, picks up the cell's terrain into the palette.
void right_click_at(int x, int y) {
    if (editor.grid.units[x][y] != 0) {
        remove_unit(x, y);
    } else if (editor.pick == EditorPick::terrain) {
        editor.terrain = editor.grid.terrain[x][y];
    }
}

// Every cell on the line from the last cell to this one, ends included,
// each touching the one before (at least by a corner): a pointer that moved
// several cells between two frames has passed all of them.
template <typename Visit>
void cells_between(int x0, int y0, int x1, int y1, Visit visit) {
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

int swatch_x(int column) { return EDITOR_SWATCH_LEFT + column * EDITOR_SWATCH_STEP; }

bool inside(int px, int py, int left, int top, int right, int bottom) {
    return px >= left && px < right && py >= top && py < bottom;
}

int command_y(int command) { return EDITOR_COMMANDS_Y + command * EDITOR_LINE_PIXELS; }

void choose_terrain(int code) {
    editor.pick = EditorPick::terrain;
    editor.terrain = static_cast<std::int8_t>(code);
}

void choose_unit(int side, int type) {
    editor.pick = EditorPick::unit;
    editor.unit = static_cast<std::int8_t>(unit_code(side, type));
}

// What a frame's input led to: stay, leave the editor, the window is
// closing, or a trial battle was played (its frames were not ours).
// The palette in the order the gamepad's shoulders step through it: the
// terrain codes 0..8, then the player's three types and the CPU's.
constexpr int PALETTE_ENTRIES = TERRAIN_COUNT + 2 * UNIT_TYPE_COUNT;

int palette_entry() {
    if (editor.pick == EditorPick::terrain) return editor.terrain;
    return TERRAIN_COUNT + (unit_code_side(editor.unit) == SIDE_PLAYER ? 0 : UNIT_TYPE_COUNT) +
           unit_code_type(editor.unit);
}

void choose_entry(int entry) {
    entry = (entry + PALETTE_ENTRIES) % PALETTE_ENTRIES;
    if (entry < TERRAIN_COUNT) {
        choose_terrain(entry);
    } else {
        const int u = entry - TERRAIN_COUNT;
        choose_unit(u < UNIT_TYPE_COUNT ? SIDE_PLAYER : SIDE_CPU, u % UNIT_TYPE_COUNT);
    }
}

// The keyboard and the gamepad in the mouse's place on the board: the arrows,
// the keypad, the d-pad and the stick move the board cursor; Space or Z (the
// pad's A) held is the left button at the cursor, X (B) the right one, so a
// move with it held paints on the way. A move of the mouse or a button of
// it hands the lead back to the mouse. The buttons and the pointer the board
// then reads, into buttons, px and py.
void cursor_input(int& buttons, int& px, int& py) {
    static int mouse_x = -1;
    static int mouse_y = -1;
    static Repeat repeat;
    if (px != mouse_x || py != mouse_y || buttons != 0) {
        mouse_x = px;
        mouse_y = py;
        board_cursor_shown = false;
        if (px >= 0 && py >= 0 && px < BOARD_PIXELS && py < BOARD_PIXELS) {
            board_cursor_x = px / CELL_PIXELS;
            board_cursor_y = py / CELL_PIXELS;
        }
    }
    const HeldDirection d = held_direction();
    if (repeat_moves(repeat, d)) {
        if (board_cursor_shown) {
            board_cursor_x = std::clamp(board_cursor_x + d.dx, 0, BOARD_SIZE - 1);
            board_cursor_y = std::clamp(board_cursor_y + d.dy, 0, BOARD_SIZE - 1);
        }
        board_cursor_shown = true;
    }
    const bool left = kit_key_down(KEY_SPACE) || (kit_key_down(KEY_Z) && !ctrl_held()) || kit_pad_down(PAD_A);
    const bool right = kit_key_down(KEY_X) || kit_pad_down(PAD_B);
    if ((left || right) && !board_cursor_shown && buttons == 0) board_cursor_shown = true;
    if (!board_cursor_shown) return;
    buttons = (left ? MOUSE_LEFT : 0) | (right ? MOUSE_RIGHT : 0);
    px = board_cursor_x * CELL_PIXELS + CELL_PIXELS / 2;
    py = board_cursor_y * CELL_PIXELS + CELL_PIXELS / 2;
}

// closing: the window closes with the work as it stands (a draft keeps
// it); closed: the player let the window close, the work saved or given up;
// tried, helped: back from a trial battle's or the help's frames.
enum class Leave { stay, leave, closing, closed, tried, helped };

// A battle on the scenario as it stands, loaded from its files by the
// game's own loaders exactly as map selection would load it once saved;
// then back to the work as it was (the battle never touches the editor's
// record). The two files go to the data folder beside the saves, under
// names no scenario can have. false when the window is closing.
bool try_battle() {
    char folder[SCENARIO_PATH_BYTES];
    char paths[2][SCENARIO_PATH_BYTES + 16];
    if (kit_data_folder(folder, sizeof folder) != 0) {
        editor.saved_note = -1;
        return true;
    }
    std::snprintf(paths[0], sizeof paths[0], "%s/trial-map.txt", folder);
    std::snprintf(paths[1], sizeof paths[1], "%s/trial-unit.txt", folder);
    if (!write_scenario_files(paths[0], paths[1], editor.grid) || load_map_file(paths[0]) != 0) {
        editor.saved_note = -1;
        return true;
    }
    reset_units();
    load_units_file(paths[1]);
    // The battle's screens cannot ask: a close there is final, and the
    // draft keeps the work.
    kit_take_window_close(0);
    battle_trial = true;
    battle_loop();
    battle_trial = false;
    // Closing stays closing: the window's answer is the same from then on.
    if (kit_process_messages() == -1) return false;
    kit_take_window_close(1);
    return true;
}

// The three answers to leaving with unsaved work, in their buttons' order.
enum Answer { ANSWER_SAVE, ANSWER_DISCARD, ANSWER_CANCEL, ANSWER_COUNT, ANSWER_CLOSING = -1 };
constexpr const char* ANSWER_TEXTS[ANSWER_COUNT] = {
    kit_tr_later("保存する S"),
    kit_tr_later("破棄する D"),
    kit_tr_later("やめる Esc"),
};

int answer_button_left(int a) { return EDITOR_ASK_BUTTON_LEFT + a * EDITOR_ASK_BUTTON_STEP; }

void draw_question(int chosen) {
    kit_draw_box(EDITOR_ASK_LEFT, EDITOR_ASK_TOP, EDITOR_ASK_RIGHT, EDITOR_ASK_BOTTOM, kit_rgb(0, 0, 0), 1);
    kit_draw_box(EDITOR_ASK_LEFT, EDITOR_ASK_TOP, EDITOR_ASK_RIGHT, EDITOR_ASK_BOTTOM, white(), 0);
    kit_draw_text(EDITOR_ASK_LEFT + 16, EDITOR_ASK_TEXT_Y, kit_tr("保存していない変更があります。"), white());
    for (int a = 0; a < ANSWER_COUNT; ++a) {
        const int left = answer_button_left(a);
        const int right = left + EDITOR_ASK_BUTTON_WIDTH;
        kit_draw_box(left, EDITOR_ASK_BUTTON_TOP, right, EDITOR_ASK_BUTTON_BOTTOM,
                     a == chosen ? kit_rgb(0, 0, 255) : kit_rgb(64, 64, 64), 1);
        if (a == chosen) kit_draw_box(left, EDITOR_ASK_BUTTON_TOP, right, EDITOR_ASK_BUTTON_BOTTOM, kit_rgb(255, 255, 0), 0);
        kit_draw_text(left + 8, EDITOR_ASK_BUTTON_TOP + 4, kit_tr(ANSWER_TEXTS[a]), white());
    }
}

// Asks in the game's window, in frames of its own over the editor's
// picture: a click on a button, its key, or Left/Right and Enter. Cancel
// is chosen at first, so a habitual Enter loses nothing. A close of the
// window meanwhile sets close_asked: the question stands, and an answer
// that leaves closes the window.
int ask_save_discard_cancel(bool& close_asked) {
    int chosen = ANSWER_CANCEL;
    bool own_snapshot = false;
    for (;;) {
        const int t0 = kit_now_ms();
        if (own_snapshot) {
            const int buttons = kit_mouse_buttons();
            int px = -1;
            int py = -1;
            kit_mouse_pos(&px, &py);
            for (int a = 0; a < ANSWER_COUNT; ++a) {
                const int left = answer_button_left(a);
                if ((buttons & MOUSE_LEFT) != 0 && (editor.buttons_before & MOUSE_LEFT) == 0 &&
                    inside(px, py, left, EDITOR_ASK_BUTTON_TOP, left + EDITOR_ASK_BUTTON_WIDTH,
                           EDITOR_ASK_BUTTON_BOTTOM)) {
                    return a;
                }
            }
            editor.buttons_before = buttons;
            if (kit_key_pressed(KEY_S)) return ANSWER_SAVE;
            if (kit_key_pressed(KEY_D)) return ANSWER_DISCARD;
            if (kit_key_pressed(KEY_ESC) || kit_pad_pressed(PAD_B) || pad_quit_pressed()) return ANSWER_CANCEL;
            if (kit_key_pressed(KEY_ENTER) || kit_key_pressed(KEY_SPACE) || kit_pad_pressed(PAD_A)) return chosen;
            if (kit_pad_pressed(PAD_LEFT) && chosen > 0) --chosen;
            if (kit_pad_pressed(PAD_RIGHT) && chosen < ANSWER_COUNT - 1) ++chosen;
            if (kit_key_pressed(KEY_LEFT) && chosen > 0) --chosen;
            if (kit_key_pressed(KEY_RIGHT) && chosen < ANSWER_COUNT - 1) ++chosen;
        }
        draw_editor_picture();
        draw_question(chosen);
        kit_present();
        const int left = FRAME_MS - (kit_now_ms() - t0);
        if (left > 0) kit_wait_ms(left);
        if (kit_process_messages() == -1) return ANSWER_CLOSING;
        own_snapshot = true;
        if (kit_window_close_requested()) close_asked = true;
    }
}

// Leaving with work unsaved asks first: save and leave (a save that fails
// stays, its note saying so), leave without it, or stay. window_close: the
// window's close asks; leaving then lets the window close.
Leave may_leave(bool window_close = false);

// Backspace in a text being typed repeats while held, as it does in any
// text field. A Backspace already held when the typing starts waits for
// its next press.
Repeat backspace_repeat;

void start_typing_backspace() { backspace_repeat.next_ms = INT_MAX; }

void start_naming() {
    start_typing_backspace();
    editor.naming = true;
    editor.name_taken = false;
    std::snprintf(editor.typing, sizeof editor.typing, "%s", editor.name);
    kit_text_input(1);
}

void stop_naming() {
    editor.naming = false;
    kit_text_input(0);
}

char* words_field(EditorText which) {
    const int slot = editor_words_slot();
    return which == EditorText::name ? editor.names.name[slot] : editor.names.about[slot];
}

int words_bytes(EditorText which) { return which == EditorText::name ? SCENARIO_TITLE_BYTES : SCENARIO_ABOUT_BYTES; }

void start_words(EditorText which) {
    start_typing_backspace();
    editor.words = which;
    std::snprintf(editor.words_typing, sizeof editor.words_typing, "%s", words_field(which));
    kit_text_input(1);
}

void stop_words() {
    editor.words = EditorText::none;
    kit_text_input(0);
}

bool typing_any() { return editor.naming || editor.words != EditorText::none; }

// The help over the editor's picture, in frames of its own. A close of the
// window while it shows asks here, as one over the editor does.
Leave show_help() {
    const int how = help_screen(draw_editor_picture);
    if (how == -1) return Leave::closing;
    if (how == 1) {
        const Leave what = may_leave(true);
        if (what != Leave::stay) return what;
    }
    return Leave::helped;
}

Leave may_leave(bool window_close) {
    bool close_asked = window_close;
    if (editor.changed) {
        switch (ask_save_discard_cancel(close_asked)) {
            case ANSWER_SAVE:
                if (!editor_save()) return Leave::stay;
                break;
            case ANSWER_DISCARD:
                break;
            case ANSWER_CLOSING:
                return Leave::closing;
            default:
                return Leave::stay;
        }
    }
    if (!close_asked) return Leave::leave;
    kit_let_window_close();
    return Leave::closed;
}

// A left press in the panel: a swatch, a tool or a command.
Leave panel_press(int px, int py) {
    for (int code = 0; code < TERRAIN_COUNT; ++code) {
        const int x = swatch_x(code % EDITOR_SWATCHES_PER_ROW);
        const int y = EDITOR_TERRAIN_ROW_Y + (code / EDITOR_SWATCHES_PER_ROW) * EDITOR_ROW_STEP;
        if (inside(px, py, x, y, x + EDITOR_SWATCH_PIXELS, y + EDITOR_SWATCH_PIXELS)) choose_terrain(code);
    }
    for (int side = SIDE_PLAYER; side <= SIDE_CPU; ++side) {
        const int y = side == SIDE_PLAYER ? EDITOR_PLAYER_ROW_Y : EDITOR_CPU_ROW_Y;
        for (int type = 0; type < UNIT_TYPE_COUNT; ++type) {
            const int x = swatch_x(type);
            if (inside(px, py, x, y, x + EDITOR_SWATCH_PIXELS, y + EDITOR_SWATCH_PIXELS)) choose_unit(side, type);
        }
    }
    const int tool_bottom = EDITOR_TOOL_Y + EDITOR_TOOL_HEIGHT;
    if (inside(px, py, EDITOR_PEN_LEFT, EDITOR_TOOL_Y, EDITOR_PEN_RIGHT, tool_bottom)) editor.tool = EditorTool::pen;
    if (inside(px, py, EDITOR_FILL_LEFT, EDITOR_TOOL_Y, EDITOR_FILL_RIGHT, tool_bottom)) editor.tool = EditorTool::fill;
    if (inside(px, py, EDITOR_TEXT_X, EDITOR_NAME_Y, SCREEN_WIDTH, EDITOR_NAME_Y + EDITOR_LINE_PIXELS) && !typing_any()) {
        start_naming();
    }
    if (inside(px, py, EDITOR_TEXT_X, EDITOR_SHOWN_NAME_Y, SCREEN_WIDTH, EDITOR_SHOWN_NAME_Y + EDITOR_LINE_PIXELS) &&
        !typing_any()) {
        start_words(EditorText::name);
    }
    if (inside(px, py, EDITOR_TEXT_X, EDITOR_ABOUT_Y, SCREEN_WIDTH, EDITOR_ABOUT_Y + EDITOR_LINE_PIXELS) &&
        !typing_any()) {
        start_words(EditorText::about);
    }
    for (int c = 0; c < COMMAND_COUNT; ++c) {
        if (!inside(px, py, EDITOR_TEXT_X, command_y(c), SCREEN_WIDTH, command_y(c) + EDITOR_LINE_PIXELS)) continue;
        if (c == COMMAND_SAVE) editor_save();
        if (c == COMMAND_TRY) return try_battle() ? Leave::tried : Leave::closing;
        if (c == COMMAND_UNDO) editor_undo();
        if (c == COMMAND_REDO) editor_redo();
        if (c == COMMAND_LEAVE) return may_leave();
        if (c == COMMAND_HELP) return show_help();
    }
    return Leave::stay;
}

// A frame of naming: the characters a folder's name may hold are taken, up
// to the longest name; others are passed over.
void naming_keys() {
    char typed[64];
    kit_typed_text(typed, sizeof typed);
    std::size_t n = std::strlen(editor.typing);
    for (const char* c = typed; *c != '\0'; ++c) {
        const char one[2] = {*c, '\0'};
        if (n < static_cast<std::size_t>(SCENARIO_NAME_MAX) && scenario_name_valid(one)) {
            editor.typing[n++] = *c;
            editor.typing[n] = '\0';
        }
    }
    if (repeat_key(backspace_repeat, KEY_BACKSPACE) && n > 0) editor.typing[--n] = '\0';
    editor.name_taken = std::strcmp(editor.typing, editor.name) != 0 && player_scenario_exists(editor.typing);
    if (kit_key_pressed(KEY_ENTER) && scenario_name_valid(editor.typing) && !editor.name_taken) {
        if (std::strcmp(editor.typing, editor.name) != 0) {
            std::snprintf(editor.name, sizeof editor.name, "%s", editor.typing);
            // Not saved under this name yet.
            editor.changed = true;
            editor.saved_note = 0;
        }
        stop_naming();
    }
}

// A frame of typing the name or the description shown: any text but
// control characters, up to its field's bytes in whole characters;
// Backspace takes off the last character (held, one after another), Enter
// keeps the text (its spaces around dropped), which is a change to save.
void words_keys() {
    char typed[64];
    kit_typed_text(typed, sizeof typed);
    const int room = words_bytes(editor.words);
    append_scenario_text(editor.words_typing, room, typed);
    if (repeat_key(backspace_repeat, KEY_BACKSPACE)) drop_last_character(editor.words_typing);
    if (kit_key_pressed(KEY_ENTER)) {
        char* field = words_field(editor.words);
        char kept[sizeof editor.words_typing];
        clean_scenario_text(editor.words_typing, static_cast<int>(std::strlen(editor.words_typing)), kept, room);
        if (std::strcmp(kept, field) != 0) {
            std::memcpy(field, kept, std::strlen(kept) + 1);
            editor.changed = true;
            editor.draft_due = true;
            editor.saved_note = 0;
        }
        stop_words();
    }
}

Leave keys() {
    if (editor.naming) {
        naming_keys();
        return Leave::stay;
    }
    if (editor.words != EditorText::none) {
        words_keys();
        return Leave::stay;
    }
    if (kit_key_pressed(KEY_R)) {
        start_naming();
        return Leave::stay;
    }
    if (!ctrl_held() && (kit_key_pressed(KEY_N) || kit_key_pressed(KEY_M))) {
        start_words(kit_key_pressed(KEY_N) ? EditorText::name : EditorText::about);
        return Leave::stay;
    }
    if (ctrl_held()) {
        if (kit_key_pressed(KEY_Z)) shift_held() ? editor_redo() : editor_undo();
        if (kit_key_pressed(KEY_Y)) editor_redo();
        if (kit_key_pressed(KEY_S)) editor_save();
        return Leave::stay;
    }
    // H or the pad's Y, as in the battle and map selection; never while a
    // text is typed above, where H is a letter.
    if (help_pressed()) return show_help();
    if (kit_key_pressed(KEY_T)) return try_battle() ? Leave::tried : Leave::closing;
    if (kit_key_pressed(KEY_0)) choose_terrain(0);
    for (int code = 1; code < TERRAIN_COUNT; ++code) {
        if (kit_key_pressed(KEY_1 + code - 1)) choose_terrain(code);
    }
    for (int side = SIDE_PLAYER; side <= SIDE_CPU; ++side) {
        for (int type = 0; type < UNIT_TYPE_COUNT; ++type) {
            if (kit_key_pressed(UNIT_KEYS[side][type])) choose_unit(side, type);
        }
    }
    if (kit_pad_pressed(PAD_LEFT_SHOULDER)) choose_entry(palette_entry() - 1);
    if (kit_pad_pressed(PAD_RIGHT_SHOULDER)) choose_entry(palette_entry() + 1);
    if (kit_pad_pressed(PAD_X)) editor.tool = editor.tool == EditorTool::pen ? EditorTool::fill : EditorTool::pen;
    if (kit_pad_pressed(PAD_START)) editor_save();
    if (kit_key_pressed(KEY_P)) editor.tool = EditorTool::pen;
    if (kit_key_pressed(KEY_F)) editor.tool = EditorTool::fill;
    return Leave::stay;
}

bool on_board_pixel(int px, int py) { return px >= 0 && py >= 0 && px < BOARD_PIXELS && py < BOARD_PIXELS; }

// The board's share of a frame's pointer: a press starts a stroke (a fill
// is a stroke of one cell) at the cell it went down on (qx, qy), a held
// button carries it along every cell passed since, a release ends it as
// one step.
void board_pointer(int buttons, int px, int py, int qx, int qy) {
    const bool on = on_board_pixel(px, py);
    const int cx = on ? px / CELL_PIXELS : -1;
    const int cy = on ? py / CELL_PIXELS : -1;
    const int pressed = buttons & ~editor.buttons_before;

    if (editor.stroke_button != 0 && (buttons & editor.stroke_button) == 0) {
        editor.stroke_button = 0;
        end_step(editor.before_stroke);
    }
    bool just_pressed = false;
    if (editor.stroke_button == 0 && on_board_pixel(qx, qy) && (pressed & (MOUSE_LEFT | MOUSE_RIGHT)) != 0) {
        editor.stroke_button = (pressed & MOUSE_LEFT) != 0 ? MOUSE_LEFT : MOUSE_RIGHT;
        board_of(editor.grid, editor.before_stroke);
        // The pointer may have moved on between the press and this frame:
        // the stroke starts where the button went down.
        editor.last_x = qx / CELL_PIXELS;
        editor.last_y = qy / CELL_PIXELS;
        just_pressed = true;
        if (editor.stroke_button == MOUSE_LEFT && editor.tool == EditorTool::fill && editor.pick == EditorPick::terrain) {
            editor_fill(editor.last_x, editor.last_y);
            return;
        }
    }
    if (editor.stroke_button == 0) return;
    if (editor.stroke_button == MOUSE_LEFT && editor.tool == EditorTool::fill && editor.pick == EditorPick::terrain) {
        return;  // a fill is done at its press
    }
    const auto paint = [](int x, int y) {
        if (editor.stroke_button == MOUSE_LEFT) {
            editor_apply(x, y);
        } else {
            right_click_at(x, y);
        }
    };
    if (!on) {
        // Pressed on the board and gone off it by this frame: the press's
        // cell still takes the stroke.
        if (just_pressed) {
            paint(editor.last_x, editor.last_y);
            check_scenario(editor.grid, editor.check);
        }
        editor.last_x = -1;
        return;
    }
    const int from_x = editor.last_x < 0 ? cx : editor.last_x;
    const int from_y = editor.last_x < 0 ? cy : editor.last_y;
    cells_between(from_x, from_y, cx, cy, paint);
    editor.last_x = cx;
    editor.last_y = cy;
    check_scenario(editor.grid, editor.check);
}

void draw_key(int x, int y, const char* key) { kit_draw_text(x + EDITOR_SWATCH_PIXELS + 2, y + 8, key, white()); }

void draw_chosen_frame(int x, int y) {
    kit_draw_box(x - 2, y - 2, x + EDITOR_SWATCH_PIXELS + 2, y + EDITOR_SWATCH_PIXELS + 2, kit_rgb(255, 255, 0), 0);
}

void draw_palette() {
    const KitColor grey = kit_rgb(128, 128, 128);
    for (int code = 0; code < TERRAIN_COUNT; ++code) {
        const int x = swatch_x(code % EDITOR_SWATCHES_PER_ROW);
        const int y = EDITOR_TERRAIN_ROW_Y + (code / EDITOR_SWATCHES_PER_ROW) * EDITOR_ROW_STEP;
        if (code == TERRAIN_VOID) {
            // Void draws no tile: its swatch says so.
            kit_draw_box(x, y, x + EDITOR_SWATCH_PIXELS, y + EDITOR_SWATCH_PIXELS, grey, 0);
            kit_draw_text(x, y + 8, kit_tr("なし"), grey);
        } else {
            kit_draw_image(x, y, terrain_tiles[code], 0);
        }
        char key[2] = {static_cast<char>('0' + code), '\0'};
        draw_key(x, y, key);
        if (editor.pick == EditorPick::terrain && editor.terrain == code) draw_chosen_frame(x, y);
    }
    for (int side = SIDE_PLAYER; side <= SIDE_CPU; ++side) {
        const int y = side == SIDE_PLAYER ? EDITOR_PLAYER_ROW_Y : EDITOR_CPU_ROW_Y;
        for (int type = 0; type < UNIT_TYPE_COUNT; ++type) {
            const int x = swatch_x(type);
            kit_draw_image(x, y, terrain_tiles[TERRAIN_OPEN], 0);
            draw_unit_sprite(x, y, side, type);
            draw_key(x, y, UNIT_KEY_NAMES[side][type]);
            if (editor.pick == EditorPick::unit && editor.unit == unit_code(side, type)) draw_chosen_frame(x, y);
        }
        kit_draw_text(swatch_x(3), y + 8, side == SIDE_PLAYER ? kit_tr("自軍") : kit_tr("敵軍"),
                      side == SIDE_PLAYER ? kit_rgb(0, 0, 255) : kit_rgb(255, 0, 0));
    }
    const KitColor yellow = kit_rgb(255, 255, 0);
    const int bottom = EDITOR_TOOL_Y + EDITOR_TOOL_HEIGHT;
    kit_draw_box(EDITOR_PEN_LEFT, EDITOR_TOOL_Y, EDITOR_PEN_RIGHT, bottom,
                 editor.tool == EditorTool::pen ? yellow : grey, 0);
    kit_draw_text(EDITOR_PEN_LEFT + 4, EDITOR_TOOL_Y + 2, kit_tr("ペン  P"), white());
    kit_draw_box(EDITOR_FILL_LEFT, EDITOR_TOOL_Y, EDITOR_FILL_RIGHT, bottom,
                 editor.tool == EditorTool::fill ? yellow : grey, 0);
    kit_draw_text(EDITOR_FILL_LEFT + 4, EDITOR_TOOL_Y + 2, kit_tr("塗りつぶし F"), white());
}

// How much of text a panel line shows in `room` columns: all of it, or as
// much as leaves room for the ".." that marks where it is cut.
int shown_bytes(const char* text, int room, bool& cut) {
    const int n = fitting_bytes(text, room);
    cut = text[n] != '\0';
    return cut ? fitting_bytes(text, room - 2) : n;
}

// One of the two lines of the words map selection shows: its label, as
// much of the text as the panel holds (".." where it is cut) and its key, as
// the name's line has them; while typed, the end of the text being typed
// (where the typing goes on) and the cursor, in yellow.
void draw_words_line(EditorText which, int y, const char* label, const char* key) {
    const int label_columns = kit_text_columns(label) + 1;
    char line[SCENARIO_ABOUT_BYTES + 16];
    if (editor.words == which) {
        const char* text = editor.words_typing;
        const int room = EDITOR_TEXT_COLUMNS - label_columns - 1;
        while (kit_text_columns(text) > room) {
            int bytes = 1;
            while ((static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
            text += bytes;
        }
        std::snprintf(line, sizeof line, "%s %s_", label, text);
        kit_draw_text(EDITOR_TEXT_X, y, line, kit_rgb(255, 255, 0));
        return;
    }
    const char* text = words_field(which);
    const int room = EDITOR_TEXT_COLUMNS - label_columns - 2 - kit_text_columns(key);
    bool cut = false;
    const int shown = shown_bytes(text, room, cut);
    std::snprintf(line, sizeof line, "%s %.*s%s  %s", label, shown, text, cut ? ".." : "", key);
    kit_draw_text(EDITOR_TEXT_X, y, line, white());
}

const char* terrain_label(int code) {
    return code == TERRAIN_VOID ? kit_tr("0 何も描かない") : kit_tr(terrain_names[code]);
}

// The name, its mark of unsaved work and its key: a long name is cut
// short (".." at its end, as the words lines have it) so that the line
// stays within the panel.
void draw_name_line() {
    const char* format = kit_tr("名前: %s%s  R");
    const char* mark = editor.changed ? " *" : "";
    char line[128];
    // The room the line leaves the name: its width without one.
    std::snprintf(line, sizeof line, format, "", mark);
    bool cut = false;
    const int kept = shown_bytes(editor.name, EDITOR_TEXT_COLUMNS - kit_text_columns(line), cut);
    char shown[SCENARIO_NAME_MAX + 3];
    std::snprintf(shown, sizeof shown, "%.*s%s", kept, editor.name, cut ? ".." : "");
    std::snprintf(line, sizeof line, format, shown, mark);
    kit_draw_text(EDITOR_TEXT_X, EDITOR_NAME_Y, line, white());
}

void draw_lines() {
    // What the left button does.
    if (editor.pick == EditorPick::terrain) {
        kit_draw_text_f(EDITOR_TEXT_X, EDITOR_CHOSEN_Y, white(), kit_tr("地形: %s"), terrain_label(editor.terrain));
    } else {
        const int side = unit_code_side(editor.unit);
        kit_draw_text_f(EDITOR_TEXT_X, EDITOR_CHOSEN_Y, white(), kit_tr("%s: %s"),
                        side == SIDE_PLAYER ? kit_tr("自軍") : kit_tr("敵軍"),
                        kit_tr(unit_types[unit_code_type(editor.unit)].name));
    }
    kit_draw_text(EDITOR_TEXT_X, EDITOR_CHOSEN_Y + EDITOR_LINE_PIXELS, kit_tr("右: ユニット削除/地形を取る"), white());

    // The cell under the pointer.
    int cx = 0;
    int cy = 0;
    if (pointed_cell(&cx, &cy)) {
        kit_draw_text_f(EDITOR_TEXT_X, EDITOR_POINTER_Y, white(), kit_tr("マス (%d, %d)"), cx + 1, cy + 1);
        kit_draw_text(EDITOR_TEXT_X, EDITOR_POINTER_Y + EDITOR_LINE_PIXELS, terrain_label(editor.grid.terrain[cx][cy]),
                      white());
        const int code = editor.grid.units[cx][cy];
        if (code != 0) {
            const int side = unit_code_side(code);
            kit_draw_text_f(EDITOR_TEXT_X, EDITOR_POINTER_Y + 2 * EDITOR_LINE_PIXELS,
                            side == SIDE_PLAYER ? kit_rgb(0, 0, 255) : kit_rgb(255, 0, 0), kit_tr("%s: %s"),
                            side == SIDE_PLAYER ? kit_tr("自軍") : kit_tr("敵軍"),
                            kit_tr(unit_types[unit_code_type(code)].name));
        }
    }

    // The checks.
    const KitColor orange = kit_rgb(255, 160, 0);
    if (editor.check.total == 0) {
        kit_draw_text(EDITOR_TEXT_X, EDITOR_CHECKS_Y, kit_tr("チェック: 問題なし"), white());
    } else {
        kit_draw_text_f(EDITOR_TEXT_X, EDITOR_CHECKS_Y, orange, kit_tr("チェック: %d件"), editor.check.total);
        const int shown = editor.check.count < EDITOR_CHECK_LINES ? editor.check.count : EDITOR_CHECK_LINES;
        for (int i = 0; i < shown; ++i) {
            const ScenarioWarning& w = editor.check.warnings[i];
            const int y = EDITOR_CHECKS_Y + (i + 1) * EDITOR_LINE_PIXELS;
            const KitColor color = w.side == SIDE_PLAYER ? white() : kit_rgb(255, 128, 128);
            if (w.x < 0) {
                kit_draw_text(EDITOR_TEXT_X, y, kit_tr(WARNING_LABELS[w.kind]), color);
            } else {
                kit_draw_text_f(EDITOR_TEXT_X, y, color, "%s (%d, %d)", kit_tr(WARNING_LABELS[w.kind]), w.x + 1, w.y + 1);
            }
        }
    }

    draw_words_line(EditorText::name, EDITOR_SHOWN_NAME_Y, kit_tr("表題:"), "N");
    draw_words_line(EditorText::about, EDITOR_ABOUT_Y, kit_tr("説明:"), "M");
    if (editor.words != EditorText::none) {
        kit_draw_text(EDITOR_TEXT_X, EDITOR_NOTE_Y, kit_tr("Enter: 決定  Esc: やめる"), white());
    }
    if (editor.naming) {
        kit_draw_text_f(EDITOR_TEXT_X, EDITOR_NAME_Y, kit_rgb(255, 255, 0), kit_tr("名前: %s_"), editor.typing);
        const char* hint = editor.name_taken ? kit_tr("その名前のシナリオがあります") : kit_tr("Enter: 決定  Esc: やめる");
        kit_draw_text(EDITOR_TEXT_X, EDITOR_NOTE_Y, hint, editor.name_taken ? kit_rgb(255, 0, 0) : white());
    } else {
        draw_name_line();
    }
    for (int c = 0; c < COMMAND_COUNT; ++c) kit_draw_text(EDITOR_TEXT_X, command_y(c), kit_tr(COMMAND_TEXTS[c]), white());
    if (typing_any()) return;
    if (editor.saved_note == 1) kit_draw_text(EDITOR_TEXT_X, EDITOR_NOTE_Y, kit_tr("保存しました"), white());
    if (editor.saved_note == -1) kit_draw_text(EDITOR_TEXT_X, EDITOR_NOTE_Y, kit_tr("保存できません"), kit_rgb(255, 0, 0));
}

}  // namespace

void draw_editor_frame() {
    draw_editor_picture();
    kit_present();
}

void draw_editor_picture() {
    kit_clear_screen();
    kit_set_text_size(16);
    draw_grid_terrain(editor.grid);
    draw_grid_units(editor.grid);
    // The cells the checks name, framed in orange over the tiles.
    const KitColor orange = kit_rgb(255, 160, 0);
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            if (!editor.check.named[x][y]) continue;
            kit_draw_box(x * CELL_PIXELS, y * CELL_PIXELS, (x + 1) * CELL_PIXELS, (y + 1) * CELL_PIXELS, orange, 0);
        }
    }
    draw_board_cursor();
    kit_draw_text(EDITOR_TEXT_X, EDITOR_TITLE_Y, kit_tr("シナリオ作成"), kit_rgb(255, 255, 0));
    draw_palette();
    draw_lines();
}

namespace {

// The draft's three files in the data folder: the two scenario files and
// the name. false when there is no data folder.
bool draft_paths(char (&map_path)[SCENARIO_PATH_BYTES + 32], char (&unit_path)[SCENARIO_PATH_BYTES + 32],
                 char (&name_path)[SCENARIO_PATH_BYTES + 32]) {
    char folder[SCENARIO_PATH_BYTES];
    if (kit_data_folder(folder, sizeof folder) != 0) return false;
    std::snprintf(map_path, sizeof map_path, "%s/editor-draft-map.txt", folder);
    std::snprintf(unit_path, sizeof unit_path, "%s/editor-draft-unit.txt", folder);
    std::snprintf(name_path, sizeof name_path, "%s/editor-draft-name.txt", folder);
    return true;
}

// The draft's names file beside its three: none when the work has no names.
void draft_names_path(const char* map_path, char (&out)[SCENARIO_PATH_BYTES + 32]) {
    std::snprintf(out, sizeof out, "%.*s-names.txt", static_cast<int>(std::strlen(map_path) - std::strlen("-map.txt")),
                  map_path);
}

void keep_draft() {
    char paths[3][SCENARIO_PATH_BYTES + 32];
    if (!draft_paths(paths[0], paths[1], paths[2])) return;
    char names_path[SCENARIO_PATH_BYTES + 32];
    draft_names_path(paths[0], names_path);
    // The name first: a draft is whole once its unit file is there.
    if (kit_write_file(paths[2], editor.name, static_cast<int>(std::strlen(editor.name))) != 0 ||
        !write_scenario_names(names_path, editor.names) || !write_scenario_files(paths[0], paths[1], editor.grid)) {
        std::fprintf(stderr, "zorvane2: the editor's draft cannot be kept: %s\n", std::strerror(errno));
    }
    editor.draft_due = false;
    editor.draft_written_ms = kit_now_ms();
}

void drop_draft() {
    char paths[3][SCENARIO_PATH_BYTES + 32];
    if (!draft_paths(paths[0], paths[1], paths[2])) return;
    // The unit file first: without it what is left is no draft.
    std::remove(paths[1]);
    std::remove(paths[0]);
    std::remove(paths[2]);
    char names_path[SCENARIO_PATH_BYTES + 32];
    draft_names_path(paths[0], names_path);
    std::remove(names_path);
}

// The draft a close left, into start and name; false when there is none
// whole.
bool read_draft(ScenarioGrid& start, char (&name)[SCENARIO_NAME_MAX + 1], ScenarioNames& names) {
    char paths[3][SCENARIO_PATH_BYTES + 32];
    if (!draft_paths(paths[0], paths[1], paths[2])) return false;
    char text[SCENARIO_NAME_MAX + 1] = {};
    const int n = kit_read_file(paths[2], text, SCENARIO_NAME_MAX);
    if (n <= 0) return false;
    text[n] = '\0';
    if (!scenario_name_valid(text)) return false;
    const int probe = kit_open_file(paths[1]);
    if (probe == 0) return false;
    kit_close_file(probe);
    if (!load_scenario_grid(paths[0], paths[1], start)) return false;
    std::snprintf(name, sizeof name, "%s", text);
    char names_path[SCENARIO_PATH_BYTES + 32];
    draft_names_path(paths[0], names_path);
    read_scenario_names(names_path, names);
    return true;
}

}  // namespace

int editor_words_slot() {
    const int slot = game_language_slot(kit_text_language());
    return slot >= 0 ? slot : 0;
}

void editor_begin(const char* name, const ScenarioGrid* start, const ScenarioNames* names) {
    std::memset(&editor, 0, sizeof editor);
    if (names != nullptr) editor.names = *names;
    if (start != nullptr) {
        editor.grid = *start;
    } else {
        std::memset(editor.grid.terrain, TERRAIN_OPEN, sizeof editor.grid.terrain);
    }
    std::memset(editor.grid.unreadable, 0, sizeof editor.grid.unreadable);
    std::snprintf(editor.name, sizeof editor.name, "%s", name);
    editor.pick = EditorPick::terrain;
    editor.terrain = TERRAIN_OPEN;
    editor.unit = static_cast<std::int8_t>(unit_code(SIDE_PLAYER, 0));
    editor.tool = EditorTool::pen;
    editor.last_x = -1;
    editor.last_y = -1;
    check_scenario(editor.grid, editor.check);
}

void editor_apply(int x, int y) {
    if (editor.pick == EditorPick::terrain) {
        editor.grid.terrain[x][y] = editor.terrain;
    } else {
        editor.grid.units[x][y] = editor.unit;
    }
}

void editor_fill(int x, int y) {
    const int from = editor.grid.terrain[x][y];
    const int to = editor.terrain;
    if (from == to) return;
    static std::int8_t queue_x[BOARD_SIZE * BOARD_SIZE];
    static std::int8_t queue_y[BOARD_SIZE * BOARD_SIZE];
    int head = 0;
    int tail = 0;
    editor.grid.terrain[x][y] = static_cast<std::int8_t>(to);
    queue_x[tail] = static_cast<std::int8_t>(x);
    queue_y[tail++] = static_cast<std::int8_t>(y);
    // Four neighbours, not the game's eight: a diagonal line of mountains
    // drawn to bound an area holds a fill.
    constexpr int STEPS[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (head < tail) {
        const int cx = queue_x[head];
        const int cy = queue_y[head++];
        for (const auto& s : STEPS) {
            const int nx = cx + s[0];
            const int ny = cy + s[1];
            if (!on_board(nx, ny) || editor.grid.terrain[nx][ny] != from) continue;
            editor.grid.terrain[nx][ny] = static_cast<std::int8_t>(to);
            queue_x[tail] = static_cast<std::int8_t>(nx);
            queue_y[tail++] = static_cast<std::int8_t>(ny);
        }
    }
}

namespace {

// Undo and redo alike: the board comes back from one list, and the board it
// replaces goes onto the other.
void step_back(EditorHistory& from, EditorHistory& to) {
    EditorBoard b;
    if (!pop(from, b)) return;
    EditorBoard now;
    board_of(editor.grid, now);
    push(to, now);
    grid_of(b, editor.grid);
    grid_changed();
}

}  // namespace

void editor_undo() { step_back(editor.undo, editor.redo); }
void editor_redo() { step_back(editor.redo, editor.undo); }

bool editor_save() {
    const bool saved =
        save_player_scenario(editor.name, editor.grid) && save_player_scenario_names(editor.name, editor.names);
    if (!saved) {
        std::fprintf(stderr, "zorvane2: the scenario %s cannot be saved: %s\n", editor.name, std::strerror(errno));
    }
    editor.saved_note = saved ? 1 : -1;
    if (saved) editor.changed = false;
    return saved;
}

namespace {

Leave run_editor_frames();

}  // namespace

bool editor_screen(const char* name, const ScenarioGrid* start, bool unsaved, const ScenarioNames* names) {
    editor_begin(name, start, names);
    editor.changed = unsaved;
    // The window's close asks here, as leaving does; a quit from outside
    // the window stays final.
    kit_take_window_close(1);
    const Leave how = run_editor_frames();
    kit_take_window_close(0);
    // Whichever way it ends, typed text is not taken any more.
    kit_text_input(0);
    // Left or let close, the work is saved or given up; closing without an
    // answer, what is not saved stays.
    if (how != Leave::closing || !editor.changed) {
        drop_draft();
    } else {
        keep_draft();
    }
    return how == Leave::leave;
}

namespace {

Leave run_editor_frames() {
    kit_mouse_wheel(1);
    kit_set_text_style(0);
    // The buttons are read from this screen's own frames only: before the
    // first one, a button still down from the screen before is no press.
    bool own_snapshot = false;
    for (;;) {
        const int t0 = kit_now_ms();
        if (own_snapshot) {
            const int buttons = kit_mouse_buttons();
            int px = -1;
            int py = -1;
            kit_mouse_pos(&px, &py);
            const int pressed = buttons & ~editor.buttons_before;
            // Where this frame's press went down: the pointer may have moved
            // on before the frame read it.
            int qx = px;
            int qy = py;
            kit_mouse_press_pos((pressed & MOUSE_LEFT) != 0 ? MOUSE_LEFT : MOUSE_RIGHT, &qx, &qy);
            Leave what = Leave::stay;
            if ((pressed & MOUSE_LEFT) != 0 && qx >= PANEL_LEFT && editor.stroke_button == 0) {
                what = panel_press(qx, qy);
            }
            if (what == Leave::stay) {
                int board_buttons = buttons;
                cursor_input(board_buttons, px, py);
                // The board cursor's buttons press where it stands.
                if (board_cursor_shown) {
                    qx = px;
                    qy = py;
                }
                board_pointer(board_buttons, px, py, qx, qy);
                editor.buttons_before = board_buttons;
                what = keys();
            }
            if (what == Leave::leave || what == Leave::closing || what == Leave::closed) return what;
            if (what == Leave::tried || what == Leave::helped) {
                // Back from the battle or the help: the next input is read
                // from our own next frame, with nothing held over from
                // theirs. A stroke under way when they opened ends there, a
                // step of its own.
                own_snapshot = false;
                editor.buttons_before = MOUSE_LEFT | MOUSE_RIGHT;
                if (editor.stroke_button != 0) {
                    editor.stroke_button = 0;
                    end_step(editor.before_stroke);
                }
                continue;
            }
        }

        if (editor.draft_due && kit_now_ms() - editor.draft_written_ms >= EDITOR_DRAFT_MS) keep_draft();
        draw_editor_frame();
        const int left = FRAME_MS - (kit_now_ms() - t0);
        if (left > 0) kit_wait_ms(left);
        if (kit_process_messages() == -1) return Leave::closing;
        // The snapshot just taken is of the frame this loop presented.
        own_snapshot = true;
        const bool close_asked = kit_window_close_requested() == 1;
        if (close_asked || ((kit_key_pressed(KEY_ESC) || pad_quit_pressed()) && !typing_any())) {
            const Leave what = may_leave(close_asked);
            if (what != Leave::stay) return what;
            // The question's frames were its own.
            own_snapshot = false;
            continue;
        }
        if (kit_key_pressed(KEY_ESC) || pad_quit_pressed()) {
            if (editor.naming) stop_naming();
            if (editor.words != EditorText::none) stop_words();
        }
    }
}

// The first of stem, stem2, stem3, ... that no scenario has yet ("scenario"
// counts from 1).
void free_name(const char* stem, bool number_first, char* out, std::size_t size) {
    for (int n = 1; n < 1000; ++n) {
        char candidate[64];
        if (n == 1 && !number_first) {
            std::snprintf(candidate, sizeof candidate, "%s", stem);
        } else {
            std::snprintf(candidate, sizeof candidate, "%s%d", stem, n);
        }
        std::snprintf(out, size, "%.*s", SCENARIO_NAME_MAX, candidate);
        if (!player_scenario_exists(out)) return;
    }
}

}  // namespace

int open_editor(const char* what) {
    char name[SCENARIO_NAME_MAX + 1];
    static ScenarioGrid start;
    static ScenarioNames names;
    if (read_draft(start, name, names)) {
        if (kit_ask_yes_no(kit_tr("保存されなかった作業があります。元に戻しますか？"), kit_tr("シナリオ作成")) == 1) {
            return editor_screen(name, &start, true, &names) ? 1 : 0;
        }
        if (kit_process_messages() == -1) return 0;
        drop_draft();
    }
    const bool number = what[0] != '\0' && std::strspn(what, "0123456789") == std::strlen(what);
    if (what[0] == '\0') {
        free_name("scenario", true, name, sizeof name);
        return editor_screen(name, nullptr) ? 1 : 0;
    }
    if (number) {
        const int n = std::atoi(what);
        if (n < 1 || n > map_count) {
            std::fprintf(stderr, "zorvane2: there is no scenario %s to edit (the game has 1 to %d)\n", what, map_count);
            return -1;
        }
        char map_name[SCENARIO_PATH_BYTES];
        char unit_name[SCENARIO_PATH_BYTES];
        scenario_map_name(n - 1, map_name, sizeof map_name);
        scenario_unit_name(n - 1, unit_name, sizeof unit_name);
        // A copy: what cannot be read of it opens as the loaders read it.
        load_scenario_grid(map_name, unit_name, start);
        // Its names go with the copy.
        char names_name[SCENARIO_PATH_BYTES];
        scenario_names_file_name(n - 1, names_name, sizeof names_name);
        read_scenario_names(names_name, names);
        char stem[SCENARIO_NAME_MAX + 1];
        std::snprintf(stem, sizeof stem, "map%d-copy", n);
        free_name(stem, false, name, sizeof name);
        return editor_screen(name, &start, false, &names) ? 1 : 0;
    }
    std::snprintf(name, sizeof name, "%s", what);
    char map_path[SCENARIO_PATH_BYTES];
    char unit_path[SCENARIO_PATH_BYTES];
    if (player_scenario_exists(name) && player_scenario_paths(name, map_path, unit_path, sizeof map_path)) {
        load_scenario_grid(map_path, unit_path, start);
        char names_path[SCENARIO_PATH_BYTES];
        if (!player_scenario_names_path(name, names_path, sizeof names_path) || !read_scenario_names(names_path, names)) {
            std::memset(&names, 0, sizeof names);
        }
        return editor_screen(name, &start, false, &names) ? 1 : 0;
    }
    return editor_screen(name, nullptr) ? 1 : 0;
}
