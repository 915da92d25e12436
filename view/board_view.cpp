#include "view/board_view.h"

#include <cstring>

#include "kit/kit.h"
#include "view/assets.h"
#include "view/layout.h"

int panel_note = PANEL_NOTE_NONE;
std::uint8_t selection_active;
std::int32_t selected_x;
std::int32_t selected_y;
std::int32_t cursor_stamp;
bool board_cursor_shown;
std::int32_t board_cursor_x;
std::int32_t board_cursor_y;

namespace {

// The text size every operation hands back: the panels and the screens that
// draw around us are laid out for it.
constexpr int TEXT_SIZE = 16;
constexpr int UNIT_HP_TEXT_SIZE = 14;
constexpr int END_MARK_TEXT_SIZE = 10;
// "END" sits along the bottom of the cell, under the hit points.
constexpr int END_MARK_OFFSET_Y = 23;
constexpr int WALK_PHASE_MS = 300;
constexpr int CURSOR_SHOWN_MS = 500;
constexpr int CURSOR_CYCLE_MS = 1000;

constexpr int SPRITE_COLUMNS = 6;
constexpr int WALK_ROW = 1;  // rows 1 and 2 are the two walking phases

KitColor white() { return kit_rgb(255, 255, 255); }

// Sprite sheet: column 2 x type + side, row 0 standing, rows 1 + blink walking.
int sprite_handle(int side, int type, int row) {
    return unit_sprites[SPRITE_COLUMNS * row + 2 * type + side];
}

// The Board and the VisionBoard both carry a terrain code per cell; the walk
// and the skipping of code 0 (the cleared background shows there) are the same
// for every terrain layer, only the choice of tile differs.
template <typename Cell, typename PickTile>
void draw_tiles(const Cell (&grid)[BOARD_SIZE][BOARD_SIZE], PickTile pick_tile) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const Cell& cell = grid[x][y];
            if (cell.terrain == TERRAIN_VOID) continue;
            kit_draw_image(x * CELL_PIXELS, y * CELL_PIXELS, terrain_tiles[pick_tile(cell)], 0);
        }
    }
}

template <typename Cell>
void draw_plain_terrain(const Cell (&grid)[BOARD_SIZE][BOARD_SIZE]) {
    draw_tiles(grid, [](const Cell& cell) { return cell.terrain; });
}

// A unit picture with its hit points over the top-left corner.
void draw_sprite_with_hp(const Unit& u, int handle) {
    kit_set_text_size(UNIT_HP_TEXT_SIZE);
    kit_draw_image(u.x * CELL_PIXELS, u.y * CELL_PIXELS, handle, 1);
    kit_draw_text_f(u.x * CELL_PIXELS, u.y * CELL_PIXELS, white(), "%d", u.hp);
}

// The walking picture. The phase only turns when a frame is drawn, so with the
// move animations' 600 ms steps it changes at every step but the first.
void draw_walking(Unit& u, int side) {
    if (kit_now_ms() - u.stamp_ms > WALK_PHASE_MS) {
        u.blink = 1 - u.blink;
        u.stamp_ms = kit_now_ms();
    }
    draw_sprite_with_hp(u, sprite_handle(side, u.type, WALK_ROW + u.blink));
    kit_set_text_size(TEXT_SIZE);
}

void draw_cpu_if_seen(const Unit& u) {
    if (u.alive && u.visible) draw_cpu_unit(u);
}

// The terrain under the pointer: its name, what entering it costs the
// player's units and how it scales the damage a unit standing on it takes,
// read from the rule tables themselves. Impassable ground has no move cost
// and nobody stands on it to take damage.
void draw_terrain_note() {
    int x = 0;
    int y = 0;
    if (!pointed_cell(&x, &y)) return;
    const int terrain = board[x][y].terrain;
    const char* name = kit_tr(terrain_names[terrain]);
    if (terrain_cost[terrain] == IMPASSABLE_COST) {
        kit_draw_text_f(NOTE_X, NOTE_Y, white(), kit_tr("%s 通行不可"), name);
        return;
    }
    kit_draw_text_f(NOTE_X, NOTE_Y, white(), kit_tr("%s 移動%d 被害×%.1f"), name, -terrain_cost[terrain],
                    static_cast<double>(terrain_factor[terrain]));
}

void draw_panel_note() {
    switch (panel_note) {
        case PANEL_NOTE_TERRAIN:
            draw_terrain_note();
            // What a click does to the selected unit: moving is a right
            // click, which a player who left-clicks a cell would not guess.
            if (selection_active) {
                kit_draw_text(NOTE_X, NOTE_Y + NOTE_LINE_PIXELS, kit_tr("右クリック: 移動・攻撃"), white());
                kit_draw_text(NOTE_X, NOTE_Y + 2 * NOTE_LINE_PIXELS, kit_tr("Enter: 取り消し"), white());
            }
            break;
        case PANEL_NOTE_CPU_TURN:
            kit_draw_text(NOTE_X, NOTE_Y, kit_tr("CPU のターン"), white());
            // Where the player waits is where the key that shortens the wait
            // is named; once on, the mark below says so.
            if (quick_cpu_moves == 0) kit_draw_text(NOTE_X, NOTE_Y + NOTE_LINE_PIXELS, kit_tr("F3 で早送り"), white());
            break;
        case PANEL_NOTE_ATTACK:
            kit_draw_text(NOTE_X, NOTE_Y, kit_tr("攻撃する敵を左クリック"), white());
            kit_draw_text(NOTE_X, NOTE_Y + NOTE_LINE_PIXELS, kit_tr("Enter: 攻撃しない"), white());
            break;
        default:
            break;
    }
    if (quick_cpu_moves != 0) kit_draw_text(NOTE_X, QUICK_MARK_Y, kit_tr("CPU 早送り (F3)"), white());
}

}  // namespace

bool pointed_cell(int* x, int* y) {
    if (board_cursor_shown) {
        *x = board_cursor_x;
        *y = board_cursor_y;
        return true;
    }
    int px = -1;
    int py = -1;
    kit_mouse_pos(&px, &py);
    if (px < 0 || py < 0 || px >= BOARD_PIXELS || py >= BOARD_PIXELS) return false;
    *x = px / CELL_PIXELS;
    *y = py / CELL_PIXELS;
    return true;
}

void draw_terrain(const Board& grid) { draw_plain_terrain(grid); }

void draw_terrain(const VisionBoard& grid) { draw_plain_terrain(grid); }

void draw_terrain_reach(const Board& grid) {
    draw_tiles(grid, [](const BoardCell& cell) {
        return cell.reach < 0 ? TERRAIN_COUNT + cell.terrain : cell.terrain;
    });
}

void draw_units() {
    // The fog is recomputed here and nowhere else on the drawing side, so
    // what the player sees is always the sight of this very frame.
    update_vision();
    for (int s = 0; s < MAX_UNITS; ++s) {
        draw_player_unit(player_units[s]);
        draw_cpu_if_seen(cpu_units[s]);
    }
}

void draw_units_with_walker(int walker_slot, bool walker_is_player) {
    update_vision();
    for (int s = 0; s < MAX_UNITS; ++s) {
        if (s == walker_slot && walker_is_player) {
            draw_player_unit_walking(player_units[s]);
        } else {
            draw_player_unit(player_units[s]);
        }
        if (s == walker_slot && !walker_is_player) {
            draw_cpu_unit_walking(cpu_units[s]);
        } else {
            draw_cpu_if_seen(cpu_units[s]);
        }
    }
}

void draw_player_unit(const Unit& u) {
    if (u.alive) {
        draw_sprite_with_hp(u, sprite_handle(SIDE_PLAYER, u.type, 0));
        if (u.acted == 1) {
            kit_set_text_size(END_MARK_TEXT_SIZE);
            kit_draw_text(u.x * CELL_PIXELS, u.y * CELL_PIXELS + END_MARK_OFFSET_Y, "END", white());
        }
    }
    kit_set_text_size(TEXT_SIZE);
}

void draw_cpu_unit(const Unit& u) {
    draw_sprite_with_hp(u, sprite_handle(SIDE_CPU, u.type, 0));
    kit_set_text_size(TEXT_SIZE);
}

// Drawn whatever `alive` says: the walker is the unit being moved.
void draw_player_unit_walking(Unit& u) { draw_walking(u, SIDE_PLAYER); }

// A hidden walker keeps its phase until it comes into view.
void draw_cpu_unit_walking(Unit& u) {
    if (!u.visible) return;
    draw_walking(u, SIDE_CPU);
}

void draw_unit_hp(const Unit& u) {
    kit_set_text_size(UNIT_HP_TEXT_SIZE);
    kit_draw_text_f(u.x * CELL_PIXELS, u.y * CELL_PIXELS, white(), "%d", u.hp);
    kit_set_text_size(TEXT_SIZE);
}

void draw_unit_info(const Unit& u) {
    if (!selection_active) return;
    // The panel lines up its numbers with half-width spaces, which only holds
    // at the size it was laid out for.
    kit_set_text_size(TEXT_SIZE);
    // Translated by its type; a record whose name is not its type's (a save
    // from another build) shows its own bytes.
    const bool type_name = u.type >= 0 && u.type < UNIT_TYPE_COUNT && std::strcmp(u.name, unit_types[u.type].name) == 0;
    kit_draw_text(UNIT_NAME_X, UNIT_NAME_Y, type_name ? kit_tr(unit_types[u.type].name) : u.name, white());
    kit_draw_image(UNIT_PICTURE_X, UNIT_PICTURE_Y, terrain_tiles[board[u.x][u.y].terrain], 0);
    kit_draw_image(UNIT_PICTURE_X, UNIT_PICTURE_Y, sprite_handle(SIDE_PLAYER, u.type, 0), 1);
    kit_draw_text_f(STATUS_X, UNIT_ATTACK_Y, white(), kit_tr("攻撃力  %2d"), u.attack);
    kit_draw_text_f(STATUS_X, UNIT_HP_Y, white(), kit_tr("体　力  %2d/%2d"), u.hp, u.max_hp);
}

void draw_status_panel(int turn) {
    const KitColor yellow = kit_rgb(255, 255, 0);
    const KitColor blue = kit_rgb(0, 0, 255);
    const KitColor red = kit_rgb(255, 0, 0);
    kit_set_text_size(TEXT_SIZE);
    kit_draw_text_f(STATUS_X, STATUS_TURN_Y, yellow, kit_tr("第 %2dターン"), turn);
    kit_draw_text_f(STATUS_X, STATUS_PLAYER_TOWNS_Y, blue, kit_tr("街       %2d"), player_towns);
    kit_draw_text_f(STATUS_X, STATUS_PLAYER_UNITS_Y, blue, kit_tr("ユニット %2d"), player_unit_count);
    // The CPU's block shows its towns only; its units and funds stay hidden.
    kit_draw_text_f(STATUS_X, STATUS_CPU_TOWNS_Y, red, kit_tr("街       %2d"), cpu_towns);
    kit_draw_image(STATUS_X, FUNDS_ICON_Y, money_icon, 0);
    kit_draw_text_f(FUNDS_TEXT_X, FUNDS_TEXT_Y, white(), "  %2d", player_funds);
    draw_panel_note();
}

void draw_board_cursor() {
    if (!board_cursor_shown) return;
    const KitColor yellow = kit_rgb(255, 255, 0);
    const int x = board_cursor_x * CELL_PIXELS;
    const int y = board_cursor_y * CELL_PIXELS;
    // Two pixels thick, inside the cell: the neighbours' hit points stay clear.
    kit_draw_box(x, y, x + CELL_PIXELS, y + CELL_PIXELS, yellow, 0);
    kit_draw_box(x + 1, y + 1, x + CELL_PIXELS - 1, y + CELL_PIXELS - 1, yellow, 0);
}

void draw_selection_cursor() {
    if (!selection_active) return;
    const int now = kit_now_ms();
    if (now - cursor_stamp < CURSOR_SHOWN_MS) {
        kit_draw_image(selected_x * CELL_PIXELS, selected_y * CELL_PIXELS, cursor_frames[0], 1);
        // The bracket's corner lies over the unit's hit points, as the
        // target markers' do: they are written again on top, so that an 8
        // never blinks into a 5.
        const int slot = board[selected_x][selected_y].player_unit;
        if (slot != NO_UNIT && player_units[slot].alive != 0) draw_unit_hp(player_units[slot]);
    }
    if (now - cursor_stamp > CURSOR_CYCLE_MS) cursor_stamp = now;
}

void draw_grid_terrain(const ScenarioGrid& grid) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const int t = grid.terrain[x][y];
            if (t == TERRAIN_VOID) continue;
            kit_draw_image(x * CELL_PIXELS, y * CELL_PIXELS, terrain_tiles[t], 0);
        }
    }
}

void draw_grid_units(const ScenarioGrid& grid) {
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const int code = grid.units[x][y];
            if (code == 0) continue;
            draw_unit_sprite(x * CELL_PIXELS, y * CELL_PIXELS, unit_code_side(code), unit_code_type(code));
        }
    }
}

void draw_unit_sprite(int x, int y, int side, int type) { kit_draw_image(x, y, sprite_handle(side, type, 0), 1); }
