#include <cstdint>

#include "ai/cpu_turn.h"
#include "app/battle.h"
#include "app/board_cursor.h"
#include "app/screens.h"
#include "app/settings.h"
#include "game/state.h"
#include "kit/kit.h"
#include "move/paths.h"
#include "move/reach.h"
#include "move/vision.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/cpu_watch.h"
#include "view/layout.h"

namespace {

constexpr int FRAME_MS = 17;
constexpr int PLAY_FROM_START = 1;
constexpr int CURSOR_TARGET = 1;

// Pixel to cell. Integer division alone would fold a pointer a few pixels
// left of or above the window (reported while a button is held and the
// pointer dragged out) onto column or row 0.
int pixel_to_cell(int p) { return p < 0 ? -1 : p / CELL_PIXELS; }

bool over_board(int px, int py) { return px >= 0 && px < BOARD_PIXELS && py >= 0 && py < BOARD_PIXELS; }

// The mouse, or the keyboard's and the pad's clicks at the board cursor.
bool left_held() { return (order_buttons() & MOUSE_LEFT) != 0; }

void pointer_cell(int& cx, int& cy) {
    int px = 0;
    int py = 0;
    order_pointer(px, py);
    cx = pixel_to_cell(px);
    cy = pixel_to_cell(py);
}

void play_effect(int effect) { kit_play_sound(sound_effects[effect], PLAY_BACKGROUND, PLAY_FROM_START); }

// A frame lasts at least 17 ms from its start. The rest of it is slept, not
// spent polling the clock: the player spends most of a battle thinking, and a
// polling wait would hold a whole processor core for all that time.
void wait_rest_of_frame(int t0) {
    const int left = FRAME_MS - (kit_now_ms() - t0);
    if (left > 0) kit_wait_ms(left);
}

void deselect(int& pick_state) {
    pick_state = PICK_UNIT;
    selection_active = 0;
}

void draw_target_markers(const Unit& u) {
    for (int t = 0; t < u.target_count; ++t) {
        kit_draw_image(u.targets[t].x * CELL_PIXELS, u.targets[t].y * CELL_PIXELS, cursor_frames[CURSOR_TARGET], 1);
        // The marker's corner lies over the target's hit points, the number
        // the player picks a target by: it is written again on top.
        const Unit& target = cpu_units[u.targets[t].index];
        if (target.alive != 0 && target.visible != 0 && target.x == u.targets[t].x && target.y == u.targets[t].y) {
            draw_unit_hp(target);
        }
    }
}

void draw_turn_bar() {
    kit_draw_box(0, BAR_TOP, BOARD_PIXELS, BOARD_PIXELS, kit_rgb(0, 0, 255), 1);
    kit_draw_text(BAR_TEXT_X, BAR_TOP, kit_tr("ターン進行"), kit_rgb(255, 255, 255));
}

bool in_reach_list(int x, int y) {
    for (int i = 0; i < reach_count; ++i) {
        if (reach_list[i].x == x && reach_list[i].y == y) return true;
    }
    return false;
}

// A left click on one of the player's units that may still act selects it.
bool select_unit(int& pick_state, int& selected_unit) {
    if (!left_held()) return false;
    int px = 0;
    int py = 0;
    order_pointer(px, py);
    if (!over_board(px, py)) return false;
    const int cx = px / CELL_PIXELS;
    const int cy = py / CELL_PIXELS;
    const int slot = board[cx][cy].player_unit;
    if (slot == NO_UNIT) return false;
    // Remembered even for a unit that has acted: the info panel keeps naming
    // the last unit clicked, but it only shows while a selection is active.
    selected_unit = slot;
    Unit& u = player_units[slot];
    if (u.acted == 1) return false;
    play_effect(SE_CLICK);
    pick_state = PICK_DESTINATION;
    selection_active = 1;
    selected_x = cx;
    selected_y = cy;
    cursor_stamp = kit_now_ms();
    // The target markers show who stands next to the unit now; they are not
    // refreshed until the unit is selected again.
    list_adjacent_cpu_units(u);
    return true;
}

// The order for the selected unit: a right click on the unit cancels, on an
// adjacent enemy attacks from where the unit stands, on a cell in reach
// moves (true); anywhere else, or Enter, cancels.
bool choose_destination(std::int32_t& dest_x, std::int32_t& dest_y, int sx, int sy, int turn, int& pick_state) {
    const int u = board[sx][sy].player_unit;
    if ((order_buttons() & MOUSE_RIGHT) != 0) {
        int cx = 0;
        int cy = 0;
        pointer_cell(cx, cy);
        dest_x = cx;
        dest_y = cy;
        if (dest_x == sx && dest_y == sy) {
            deselect(pick_state);
            return false;
        }
        if (is_attackable_cell(dest_x, dest_y, sx, sy)) {
            resolve_player_attack(board[dest_x][dest_y].cpu_unit, u, turn);
            // Set even when the unit fell in the exchange; a reinforcement
            // that takes the slot clears it again.
            player_units[u].acted = 1;
            deselect(pick_state);
            return false;
        }
        // Flooded afresh: the list must describe this unit on this cell,
        // whatever has run since the selection.
        flood_player(sx, sy, player_units[u].move);
        const bool found = in_reach_list(dest_x, dest_y);
        deselect(pick_state);
        if (found) return true;
    }
    if (kit_key_down(KEY_ENTER)) deselect(pick_state);
    return false;
}

// After a move with enemies next to the unit: a left click on one of them
// attacks, a left click anywhere else or Enter gives the attack up.
// -1 when the window is closing. The choice is shown before anything is
// read: the input of the walk's frames was given before the player could
// choose, and goes with them.
int attack_choice(int u, int dest_x, int dest_y, int turn, int& pick_state) {
    panel_note = PANEL_NOTE_ATTACK;
    for (;;) {
        const int t0 = kit_now_ms();
        draw_attack_choice_frame(turn, u);
        kit_present();
        wait_rest_of_frame(t0);
        if (kit_process_messages() == -1) return -1;
        read_board_cursor();

        if (left_held()) {
            int cx = 0;
            int cy = 0;
            pointer_cell(cx, cy);
            panel_note = PANEL_NOTE_TERRAIN;
            if (is_attackable_cell(cx, cy, dest_x, dest_y)) {
                resolve_player_attack(board[cx][cy].cpu_unit, u, turn);
            }
            break;
        }
        if (kit_key_down(KEY_ENTER)) break;
    }
    panel_note = PANEL_NOTE_TERRAIN;
    player_units[u].acted = 1;
    deselect(pick_state);
    return 0;
}

// The move accepted by choose_destination, captures and the optional attack
// included. -1 when the window is closing.
int carry_out_move(std::int32_t& dest_x, std::int32_t& dest_y, int turn, int& pick_state) {
    const int u = board[selected_x][selected_y].player_unit;
    Unit& unit = player_units[u];
    // A destination taken from the reach list always has a route; should it
    // not, the unit stays where it is rather than jump to the clicked cell.
    if (!march_unit(PLAYER_SIDE, u, dest_x, dest_y, turn)) return 0;
    if (list_adjacent_cpu_units(unit) && attack_choice(u, dest_x, dest_y, turn, pick_state) == -1) return -1;
    unit.acted = 1;
    return 0;
}

// -1 when the window closed during the computer's turn, or the player
// chose to quit in it: the turn is left unfinished, with no end-of-turn
// bookkeeping, and a quit stops the music as Esc's Yes does in the loop.
int end_player_turn(int& turn, int& pick_state) {
    panel_note = PANEL_NOTE_CPU_TURN;
    cpu_watch = CpuWatch{};
    const int played = run_cpu_turn(turn);
    panel_note = PANEL_NOTE_TERRAIN;
    const bool quit = cpu_watch.quit;
    // What the player asked for in the computer's turn ends with it.
    cpu_watch = CpuWatch{};
    if (played == -1) {
        if (quit) kit_stop_sound(current_track);
        return -1;
    }
    end_turn(turn);
    // A new turn starts with nothing selected.
    deselect(pick_state);
    return 0;
}

}  // namespace

BattleScreen battle_screen;

void start_battle_screen() {
    const int resumed = battle_screen.resume_turn;
    battle_screen = BattleScreen{};
    battle_screen.turn = 1;
    // A selection left over from a battle that was quit must not show.
    selection_active = 0;
    panel_note = PANEL_NOTE_TERRAIN;
    start_board_cursor();
    if (resumed > 0) resume_battle_screen(resumed);
}

void resume_battle_screen(int turn) {
    battle_screen.turn = turn;
    battle_screen.quick_is_ours = resumed_from_quick_save();
    battle_screen.pick_state = PICK_UNIT;
    battle_screen.autosaved_turn = turn;
    selection_active = 0;
}

namespace {

void play_battle();

void draw_battle_under_help() {
    draw_battle_frame(battle_screen.turn, battle_screen.pick_state, battle_screen.selected_unit);
}

}  // namespace

// The panel's note belongs to the battle: every screen outside it shows the
// panel as it always was.
void battle_loop() {
    start_battle_screen();
    play_battle();
    panel_note = PANEL_NOTE_NONE;
}

namespace {

void play_battle() {
    BattleScreen& screen = battle_screen;
    int& turn = screen.turn;
    int& pick_state = screen.pick_state;
    int& selected_unit = screen.selected_unit;
    bool& own_snapshot = screen.own_snapshot;
    std::int32_t dest_x = 0;
    std::int32_t dest_y = 0;

    for (;;) {
        // At the start of a player turn, before any order of it.
        autosave_battle(turn);
        // Orders first: the whole move, walk and attack choice included,
        // happens inside this one pass.
        if (own_snapshot && pick_state == PICK_UNIT && select_unit(pick_state, selected_unit)) {
            flood_player(selected_x, selected_y, player_units[selected_unit].move);
        }
        if (own_snapshot && pick_state == PICK_DESTINATION &&
            choose_destination(dest_x, dest_y, selected_x, selected_y, turn, pick_state) &&
            carry_out_move(dest_x, dest_y, turn, pick_state) == -1) {
            return;
        }

        const int t0 = kit_now_ms();
        draw_battle_frame(turn, pick_state, selected_unit);

        // Tested before the present, so the battle's last frame is the game
        // over screen itself. Both sides without towns is a defeat.
        if (player_towns == 0 || cpu_towns == 0) {
            game_lost = player_towns == 0 ? 1 : 0;
            panel_note = PANEL_NOTE_NONE;
            forget_ended_battle();
            game_over_screen(turn);
            return;
        }
        kit_present();
        wait_rest_of_frame(t0);
        if (kit_process_messages() == -1) return;
        own_snapshot = true;
        read_board_cursor();
        if (help_pressed()) {
            if (help_screen(draw_battle_under_help) == -1) return;
            // The help's frames had their own input.
            own_snapshot = false;
            continue;
        }

        if ((kit_key_down(KEY_ESC) || pad_quit_pressed()) && kit_ask_yes_no(kit_tr("終了しますか？"), kit_tr("システム")) == 1) {
            kit_stop_sound(current_track);
            return;
        }
        battle_save_keys();
        if (kit_key_down(KEY_F1)) music_on = static_cast<std::uint8_t>(1 - music_on);
        if (music_on == 0) kit_stop_sound(current_track);
        // Read here, in the loop's own frame, and by the computer's turn in
        // its frames (view/cpu_watch.cpp). Once per press: read as state
        // like every key, a press held over several frames would switch it
        // back and forth.
        if (kit_key_pressed(KEY_F3) == 1) quick_cpu_moves = static_cast<std::uint8_t>(1 - quick_cpu_moves);
        keep_settings();

        // Both read before either acts: held keys and buttons count on every
        // pass, one whole turn per pass for as long as they stay down, two
        // when both are down in the same frame.
        const bool space = kit_key_down(KEY_SPACE) != 0 || pad_end_turn_pressed();
        bool bar = false;
        if (left_held()) {
            int px = 0;
            int py = 0;
            order_pointer(px, py);
            bar = px < BOARD_PIXELS && py > BAR_TOP;
        }
        // Before the turn ends, so that it reads F1 in the frame the loop read
        // it in: the two reads agree and F1 always leaves the music off.
        music_step();
        // A close during the computer's turn ends the battle there: no end of
        // turn, no further frame.
        if (space && end_player_turn(turn, pick_state) == -1) return;
        if (bar && end_player_turn(turn, pick_state) == -1) return;
        if (space || bar) own_snapshot = false;
    }
}

}  // namespace

void draw_battle_frame(int turn, int pick_state, int selected_unit) {
    kit_clear_screen();
    if (pick_state == PICK_UNIT) {
        draw_terrain(vision_board);
    } else {
        draw_terrain_reach(board);
    }
    draw_units();
    draw_selection_cursor();
    draw_unit_info(player_units[selected_unit]);
    if (pick_state == PICK_DESTINATION) draw_target_markers(player_units[selected_unit]);
    draw_board_cursor();
    draw_status_panel(turn);
    draw_save_note();
    draw_turn_bar();
}

void draw_attack_choice_frame(int turn, int unit) {
    kit_clear_screen();
    draw_terrain(board);
    draw_units();
    draw_target_markers(player_units[unit]);
    draw_board_cursor();
    draw_status_panel(turn);
}
