// The help screen over the board: every control from the one table of
// app/controls.h, and the rules in brief, read from the game's own tables so
// that a changed number changes here too. Its own frame loop: nothing of the
// battle moves while it shows.
#include "app/board_cursor.h"
#include "app/controls.h"
#include "app/screens.h"
#include "game/state.h"
#include "kit/kit.h"
#include "move/vision.h"
#include "view/layout.h"

namespace {

constexpr int FRAME_MS = 50;
constexpr int TEXT_SIZE = 16;
// Every key the kit knows by a scan code (kit.h): 1..255.
constexpr int KEY_CODES = 256;

KitColor white() { return kit_rgb(255, 255, 255); }
KitColor yellow() { return kit_rgb(255, 255, 0); }

void draw_cell(int x, int y, const char* text, KitColor color) {
    if (text[0] != '\0') kit_draw_text(x, y, kit_tr(text), color);
}

void draw_controls() {
    int y = HELP_HEADER_Y;
    kit_draw_text(HELP_ACTION_X, y, kit_tr("操作"), yellow());
    kit_draw_text(HELP_MOUSE_X, y, kit_tr("マウス"), yellow());
    kit_draw_text(HELP_KEYS_X, y, kit_tr("キーボード"), yellow());
    kit_draw_text(HELP_PAD_X, y, kit_tr("ゲームパッド"), yellow());
    int editor_y = HELP_EDITOR_Y;
    kit_draw_text(HELP_ACTION_X, editor_y, kit_tr("シナリオ作成"), yellow());
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        const ControlRow& row = CONTROLS[i];
        int& row_y = row.editor ? editor_y : y;
        row_y += HELP_LINE_PIXELS;
        draw_cell(HELP_ACTION_X, row_y, row.action, white());
        draw_cell(HELP_MOUSE_X, row_y, row.mouse, white());
        draw_cell(HELP_KEYS_X, row_y, row.keys, white());
        draw_cell(HELP_PAD_X, row_y, row.pad, white());
    }
}

int number_x(int column) { return HELP_TABLE_NUMBER_X + column * HELP_TABLE_COLUMN_PIXELS; }

// Each terrain a unit may meet: what entering it costs and how it scales the
// damage taken on it. The void off the map is left out.
void draw_terrain_table() {
    int y = HELP_HEADER_Y;
    kit_draw_text(HELP_TABLE_X, y, kit_tr("地形"), yellow());
    kit_draw_text(number_x(0), y, kit_tr("移動"), yellow());
    kit_draw_text(number_x(1), y, kit_tr("被害"), yellow());
    for (int t = TERRAIN_OPEN; t < TERRAIN_COUNT; ++t) {
        y += HELP_LINE_PIXELS;
        kit_draw_text(HELP_TABLE_X, y, kit_tr(terrain_names[t]), white());
        if (terrain_cost[t] == IMPASSABLE_COST) {
            kit_draw_text(number_x(0), y, kit_tr("通行不可"), white());
            continue;
        }
        kit_draw_text_f(number_x(0), y, white(), "%2d", -terrain_cost[t]);
        kit_draw_text_f(number_x(1), y, white(), "x%.1f", static_cast<double>(terrain_factor[t]));
    }
}

void draw_unit_table() {
    int y = HELP_UNITS_Y;
    kit_draw_text(HELP_TABLE_X, y, kit_tr("兵種"), yellow());
    const char* const headers[] = {kit_tr("攻撃"), kit_tr("体力"), kit_tr("移動"), kit_tr("視界"), kit_tr("費用")};
    for (int c = 0; c < 5; ++c) kit_draw_text(number_x(c), y, headers[c], yellow());
    for (const UnitType& t : unit_types) {
        y += HELP_LINE_PIXELS;
        kit_draw_text(HELP_TABLE_X, y, kit_tr(t.name), white());
        const int values[] = {t.attack, t.max_hp, t.move, sight_budget(), t.cost};
        for (int c = 0; c < 5; ++c) kit_draw_text_f(number_x(c), y, white(), "%2d", values[c]);
    }
}

void draw_rules() {
    const char* const lines[] = {
        kit_tr("勝利: 敵の街をすべて取る。敗北: 自軍の街をすべて失う (両方なければ敗北)。"),
        kit_tr("移動: 地形の移動コストを移動力から払う。街は通るだけで自軍のものになる。"),
        kit_tr("攻撃: 隣の 8 マスの敵と撃ち合う。受ける被害は相手の攻撃力 x 自分の地形の倍率。"),
        kit_tr("街: 毎ターン 1 つにつき資金 1 を払う。資金で空いた自軍の街に援軍が来る。"),
        kit_tr("回復: 自軍の街の上のユニットは毎ターン体力 1 (資金 1 を使う)。"),
        kit_tr("霧: 敵は自軍のユニットと街から見える所だけに見える。"),
    };
    int y = HELP_RULES_Y;
    kit_draw_text(HELP_RULES_X, y, kit_tr("ルール"), yellow());
    for (const char* line : lines) {
        y += HELP_LINE_PIXELS;
        kit_draw_text(HELP_RULES_X, y, line, white());
    }
    kit_draw_text(HELP_CLOSE_X, HELP_CLOSE_Y, kit_tr("何かキーを押すかクリックで閉じる"), yellow());
}

// Anything the player presses: a key, a mouse button or a pad's button.
bool anything_pressed() {
    for (int code = 1; code < KEY_CODES; ++code) {
        if (kit_key_pressed(code) == 1) return true;
    }
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b) {
        if (kit_pad_pressed(b) == 1) return true;
    }
    return false;
}

// Anything still down: the screen waits for it to come up, so that the key
// that closed it (Space, say) does not go on to act in the battle.
bool anything_held() {
    if (kit_mouse_buttons() != 0) return true;
    for (int code = 1; code < KEY_CODES; ++code) {
        if (kit_key_down(code) == 1) return true;
    }
    for (int b = 0; b < KIT_PAD_BUTTONS; ++b) {
        if (kit_pad_down(b) == 1) return true;
    }
    return false;
}

}  // namespace

void draw_help() {
    kit_set_text_size(TEXT_SIZE);
    kit_draw_box(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM, kit_rgb(0, 0, 40), 1);
    kit_draw_box(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM, yellow(), 0);
    kit_draw_text(HELP_TITLE_X, HELP_TITLE_Y, kit_tr("操作とルール"), yellow());
    draw_controls();
    draw_terrain_table();
    draw_unit_table();
    draw_rules();
}

int help_screen(void (*draw_under)()) {
    // A button that was down when the help opened counts only once it has
    // come up: a press is a button going down.
    bool buttons_up = false;
    bool closing = false;
    for (;;) {
        const int t0 = kit_now_ms();
        draw_under();
        if (!closing) draw_help();
        kit_present();
        const int left = FRAME_MS - (kit_now_ms() - t0);
        if (left > 0) kit_wait_ms(left);
        if (kit_process_messages() == -1) return -1;
        // A close the screen under it takes as a request (the editor's)
        // shows in one snapshot only: the help gives way at once, for that
        // screen to answer it.
        if (kit_window_close_requested() == 1) return 1;
        if (closing) {
            if (!anything_held()) return 0;
            continue;
        }
        const bool clicked = buttons_up && kit_mouse_buttons() != 0;
        buttons_up = buttons_up || kit_mouse_buttons() == 0;
        closing = clicked || anything_pressed();
    }
}
