#include "app/board_cursor.h"
#include "app/screens.h"
#include "app/settings.h"

#include <cstdio>
#include <cstring>

#include "app/editor.h"
#include "game/scenario.h"
#include "game/scenario_files.h"
#include "game/scenario_names.h"
#include "game/state.h"
#include "kit/kit.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/layout.h"
#include "view/text_fit.h"

namespace {

constexpr int FRAME_MS = 100;
constexpr int NAME_BYTES = 32;
constexpr char WHISTLE_PATH[] = "data/se/tm2_whistle000.dat";
// E opens the editor on the scenario browsed, N on a new one.
constexpr int KEY_EDIT = 18;
constexpr int KEY_NEW = 49;

// Why the chosen scenario cannot be loaded, one line per file that failed
// ("map3.txt does not exist"); empty lines when it loaded.
char broken_lines[2][NAME_BYTES + sizeof scenario_failure.reason];

void note_failure(char* line, std::size_t size) {
    if (scenario_failure.file[0] == '\0') {
        line[0] = '\0';
    } else {
        std::snprintf(line, size, "%s %s", scenario_failure.file, scenario_failure.reason);
    }
}

bool scenario_broken() { return broken_lines[0][0] != '\0' || broken_lines[1][0] != '\0'; }

// Why the chosen scenario, though it loads, is decided at the battle's first
// check (a side without towns). Only a warning: unlike a broken scenario it
// still starts, and plays as written.
FirstTurnEnd first_turn;

// Each change reloads from the files, so the preview is always the real
// starting position of the chosen scenario. A file that went missing or was
// replaced by something unreadable leaves an empty board and a note in the
// preview: the player can browse on, but not start it.
// The player's own scenarios follow the shipped ones, from map_count on.
int own_index() { return map_index - map_count; }

// The chosen scenario's name and description, read with its files; empty
// when it has no names file.
ScenarioNames names;

void load_names(bool own) {
    char path[SCENARIO_PATH_BYTES] = {};
    if (own) {
        if (!player_scenario_names_path(player_scenario_names[own_index()], path, sizeof path)) path[0] = '\0';
    } else {
        scenario_names_file_name(map_index, path, sizeof path);
    }
    if (path[0] == '\0' || !read_scenario_names(path, names)) std::memset(&names, 0, sizeof names);
}

void load_scenario() {
    char paths[2][SCENARIO_PATH_BYTES] = {};
    const bool own = own_index() >= 0;
    if (own) player_scenario_paths(player_scenario_names[own_index()], paths[0], paths[1], SCENARIO_PATH_BYTES);
    load_names(own);
    own ? load_map_file(paths[0]) : load_map();
    note_failure(broken_lines[0], sizeof broken_lines[0]);
    first_turn = first_turn_end();
    reset_units();
    own ? load_units_file(paths[1]) : load_units();
    note_failure(broken_lines[1], sizeof broken_lines[1]);
}

void step_scenario(int delta) {
    kit_play_sound(sound_effects[SE_CLICK], PLAY_BACKGROUND, 1);
    map_index += delta;
    // Compared with >= and < 0 rather than == so that an index that is
    // somehow out of range still lands on a scenario that exists.
    const int total = map_count + player_scenario_count;
    if (map_index >= total) map_index = 0;
    if (map_index < 0) map_index = total > 0 ? total - 1 : 0;
    load_scenario();
}

enum class Press { nothing, step, start, edit, create };

// Everything right of the board is one button: above the step band's bottom
// it steps (left button forward, right button back), inside the start band
// it starts with either button. Both band edges are exclusive: the start
// box's top edge line does not count.
Press press_at(int x, int y) {
    if (x <= PANEL_LEFT) return Press::nothing;
    if (y < STEP_BAND_BOTTOM) return Press::step;
    if (y > START_BAND_TOP && y < START_BAND_BOTTOM) return Press::start;
    if (y >= SCENARIO_EDIT_LINE_Y && y < SCENARIO_EDIT_LINE_Y + SCENARIO_EDIT_LINE_PIXELS) return Press::edit;
    if (y >= SCENARIO_NEW_LINE_Y && y < SCENARIO_NEW_LINE_Y + SCENARIO_EDIT_LINE_PIXELS) return Press::create;
    return Press::nothing;
}

// The whistle plays on into the battle; nobody waits for it.
bool start_battle() {
    kit_play_sound_file(WHISTLE_PATH, PLAY_BACKGROUND);
    return true;
}

// Half-width characters a line of the note box holds between its indents of
// one full-width character each; a full-width character takes two.
constexpr int NOTE_LINE_HALF_WIDTHS = (BROKEN_RIGHT - BROKEN_LEFT - 2 * BROKEN_LINE_PIXELS) / (BROKEN_LINE_PIXELS / 2);

// Draws a note line cut at the last whole character that fits, so that a
// longer reason (or, later, a translated one) never runs past the box. Every
// character outside ASCII counts as full-width: half-width katakana would be
// cut a little early, never late.
void draw_note_line(int y, const char* text, KitColor color) {
    char fitted[4 * NOTE_LINE_HALF_WIDTHS + 1];
    std::size_t kept = 0;
    int width = 0;
    for (std::size_t i = 0; text[i] != '\0';) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t bytes = 1;
        // A lead byte and the continuation bytes after it make one character.
        while (lead >= 0x80 && bytes < 4 && (static_cast<unsigned char>(text[i + bytes]) & 0xC0) == 0x80) ++bytes;
        const int advance = lead < 0x80 ? 1 : 2;
        if (width + advance > NOTE_LINE_HALF_WIDTHS) break;
        std::memcpy(fitted + kept, text + i, bytes);
        kept += bytes;
        width += advance;
        i += bytes;
    }
    fitted[kept] = '\0';
    kit_draw_text(BROKEN_LEFT + BROKEN_LINE_PIXELS, y, fitted, color);
}

void draw_picture();

// The scenario's own words in the player's language (or the one it has),
// when it has a names file: nothing otherwise, the panel as it always was.
void draw_names() {
    const char* language = kit_text_language();
    const char* title = shown_scenario_name(names, language);
    char line[SCENARIO_ABOUT_BYTES + 1];
    if (title[0] != '\0') {
        const int n = fitting_bytes(title, SCENARIO_TEXT_COLUMNS);
        std::snprintf(line, sizeof line, "%.*s", n, title);
        kit_draw_text(SCENARIO_TEXT_X, SCENARIO_TITLE_Y, line, kit_rgb(255, 255, 0));
    }
    const char* about = shown_scenario_about(names, language);
    for (int i = 0; i < SCENARIO_ABOUT_LINES && about[0] != '\0'; ++i) {
        int next = 0;
        const int n = wrapped_line_bytes(about, SCENARIO_TEXT_COLUMNS, &next);
        std::snprintf(line, sizeof line, "%.*s", n, about);
        kit_draw_text(SCENARIO_TEXT_X, SCENARIO_ABOUT_Y + i * SCENARIO_ABOUT_LINE_PIXELS, line, kit_rgb(255, 255, 255));
        about += next;
    }
}

// The screen's frame: its picture, shown, and the rest of its time.
void draw_frame() {
    draw_picture();
    kit_present();
    kit_wait_ms(FRAME_MS);
}

void draw_picture() {
    const KitColor white = kit_rgb(255, 255, 255);
    char map_name[NAME_BYTES];
    char unit_name[NAME_BYTES];
    scenario_map_name(map_index, map_name, NAME_BYTES);
    scenario_unit_name(map_index, unit_name, NAME_BYTES);

    kit_clear_screen();
    draw_terrain(board);
    draw_units();
    draw_names();
    if (own_index() >= 0) {
        kit_draw_text(SCENARIO_TEXT_X, SCENARIO_MAP_NAME_Y, player_scenario_names[own_index()], white);
        kit_draw_text(SCENARIO_TEXT_X, SCENARIO_UNIT_NAME_Y, kit_tr("自作シナリオ"), white);
    } else {
        kit_draw_text(SCENARIO_TEXT_X, SCENARIO_MAP_NAME_Y, map_name, white);
        kit_draw_text(SCENARIO_TEXT_X, SCENARIO_UNIT_NAME_Y, unit_name, white);
    }
    kit_draw_text(SCENARIO_TEXT_X, SCENARIO_EDIT_LINE_Y, kit_tr("E / X: 編集"), white);
    kit_draw_text(SCENARIO_TEXT_X, SCENARIO_NEW_LINE_Y, kit_tr("N / B: 新規作成"), white);
    kit_draw_box(START_BOX_LEFT, START_BAND_TOP, START_BOX_RIGHT, START_BAND_BOTTOM, kit_rgb(0, 0, 255), 1);
    kit_draw_text(START_BOX_LEFT, START_BAND_TOP, kit_tr("ゲーム開始"), white);
    if (scenario_broken()) {
        constexpr int line = BROKEN_LINE_PIXELS;
        kit_draw_box(BROKEN_LEFT, BROKEN_TOP, BROKEN_RIGHT, BROKEN_TOP + 4 * line, kit_rgb(0, 0, 0), 1);
        const KitColor red = kit_rgb(255, 0, 0);
        kit_draw_text(BROKEN_LEFT + line, BROKEN_TOP + line / 2, kit_tr("このシナリオは読み込めません"), red);
        kit_draw_text(BROKEN_LEFT + line, BROKEN_TOP + line / 2 + line, broken_lines[0], white);
        kit_draw_text(BROKEN_LEFT + line, BROKEN_TOP + line / 2 + 2 * line, broken_lines[1], white);
    } else if (first_turn.reason_count > 0) {
        // The same box and places as a broken scenario's note, one line per
        // reason. Its heading is orange: red says "cannot be loaded" and
        // refuses the start, yellow is the titles' and the resume line's
        // colour, and this scenario can be started.
        constexpr int line = BROKEN_LINE_PIXELS;
        const int bottom = BROKEN_TOP + (2 + first_turn.reason_count) * line;
        kit_draw_box(BROKEN_LEFT, BROKEN_TOP, BROKEN_RIGHT, bottom, kit_rgb(0, 0, 0), 1);
        draw_note_line(BROKEN_TOP + line / 2, kit_tr("このシナリオは最初のターンで勝敗が決まります"), kit_rgb(255, 160, 0));
        for (int i = 0; i < first_turn.reason_count; ++i) {
            draw_note_line(BROKEN_TOP + line / 2 + (1 + i) * line, first_turn.reasons[i], white);
        }
    }
    draw_resume_line();
}

// The editor on the scenario browsed (a copy of a shipped one, a player's
// own in place) or on a new one; back here on the scenario it saved, or the
// one browsed. false when the window is closing.
bool edit_from_here(bool create) {
    char what[SCENARIO_NAME_MAX + 1] = "";
    if (!create && own_index() >= 0) {
        std::snprintf(what, sizeof what, "%s", player_scenario_names[own_index()]);
    } else if (!create) {
        std::snprintf(what, sizeof what, "%d", map_index + 1);
    }
    if (open_editor(what) == 0) return false;
    find_player_scenarios();
    for (int i = 0; i < player_scenario_count; ++i) {
        if (std::strcmp(player_scenario_names[i], editor.name) == 0) map_index = map_count + i;
    }
    if (map_index >= map_count + player_scenario_count) map_index = 0;
    load_scenario();
    kit_mouse_wheel(1);
    return true;
}

}  // namespace

bool map_select_screen() {
    find_player_scenarios();
    if (map_index >= map_count + player_scenario_count) map_index = 0;
    // Wheel turns made on earlier screens must not browse here.
    kit_mouse_wheel(1);
    load_scenario();
    look_for_saved_battle();
    kit_set_text_style(0);
    kit_set_text_size(16);
    // The buttons are read from the previous frame's snapshot; before the
    // screen's first frame that would be the snapshot of the screen before
    // (the click that closed the game-over screen, say).
    bool own_snapshot = false;
    // Left and right (held: repeating) browse as the buttons do; the
    // choosing keys start.
    Repeat repeat{};

    for (;;) {
        const int wheel = kit_mouse_wheel(1);
        if (own_snapshot) {
            const HeldDirection d = held_direction();
            if (d.dx != 0 && repeat_moves(repeat, d)) step_scenario(d.dx);
            if (choose_pressed() && !scenario_broken() && may_start_new_battle()) return start_battle();
        }
        const int buttons = own_snapshot ? kit_mouse_buttons() : 0;

        if (buttons & MOUSE_LEFT) {
            int x = 0;
            int y = 0;
            kit_mouse_pos(&x, &y);
            const Press p = press_at(x, y);
            if (p == Press::step) step_scenario(+1);
            if (p == Press::start && !scenario_broken() && may_start_new_battle()) return start_battle();
            if (p == Press::edit || p == Press::create) {
                if (!edit_from_here(p == Press::create)) return false;
                // The editor's frames were its own: read again from ours.
                own_snapshot = false;
                continue;
            }
        }
        if (wheel > 0) {
            step_scenario(+1);
            // Turns made while the scenario was loading do not count.
            kit_mouse_wheel(1);
        }
        if (buttons & MOUSE_RIGHT) {
            int x = 0;
            int y = 0;
            kit_mouse_pos(&x, &y);
            const Press p = press_at(x, y);
            if (p == Press::step) step_scenario(-1);
            if (p == Press::start && !scenario_broken() && may_start_new_battle()) return start_battle();
        }
        if (wheel < 0) {
            step_scenario(-1);
            kit_mouse_wheel(1);
        }

        draw_frame();

        if (kit_process_messages() == -1) return false;
        own_snapshot = true;
        keep_settings();
        if ((kit_key_down(KEY_ESC) || pad_quit_pressed()) && kit_ask_yes_no(kit_tr("終了しますか？"), kit_tr("システム")) == 1) return false;
        if (resume_key_pressed()) return start_battle();
        if (help_pressed()) {
            if (help_screen(draw_picture) == -1) return false;
            // The help's frames had their own input.
            own_snapshot = false;
            continue;
        }
        // The pad's X beside E, its B (free on this screen) beside N.
        const bool create = kit_key_pressed(KEY_NEW) != 0 || kit_pad_pressed(PAD_B) != 0;
        if (create || kit_key_pressed(KEY_EDIT) || kit_pad_pressed(PAD_X)) {
            if (!edit_from_here(create)) return false;
            own_snapshot = false;
        }
    }
}
