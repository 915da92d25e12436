#include "view/cpu_watch.h"

#include <cstdint>

#include "game/state.h"
#include "kit/kit.h"

CpuWatch cpu_watch;

namespace {

// The battle's own keys keep their meaning, or none in this turn, rather
// than cut a walk short: Enter and Space are orders of the player's turn,
// and Space held to end turn after turn must not hurry each one; F1 and F2
// are the music's, F5 and F9 the saves'; F11 and Alt+Enter switch the
// window (Alt: 56 and 56 + 0x80, F11: 87, the numeric pad's Enter: 28 +
// 0x80). The board cursor's and the help's keys (arrows, Z, X, Tab, H) give
// no orders while the computer plays, and finish what is on screen like any
// other.
constexpr int KEY_ALT = 56;
constexpr int KEY_RIGHT_ALT = 0x80 + KEY_ALT;
constexpr int KEY_F11 = 87;
constexpr int KEY_PAD_ENTER = 0x80 + KEY_ENTER;
constexpr int OWN_KEYS[] = {KEY_ESC, KEY_ENTER, KEY_PAD_ENTER, KEY_SPACE, KEY_F1, KEY_F2,
                            KEY_F3,  KEY_F5,    KEY_F9,        KEY_F11,   KEY_ALT, KEY_RIGHT_ALT};

bool own_key(int code) {
    for (const int k : OWN_KEYS) {
        if (k == code) return true;
    }
    return false;
}

bool any_other_key() {
    int codes[16] = {};
    const int n = kit_keys_pressed(codes, 16);
    for (int i = 0; i < n; ++i) {
        if (!own_key(codes[i])) return true;
    }
    return false;
}

}  // namespace

void watch_cpu_frame() {
    // Once per press, as in the player's turn: the loop's next frame sees a
    // press made here as held, not pressed, and does not switch it back.
    if (kit_key_pressed(KEY_F3) == 1) quick_cpu_moves = static_cast<std::uint8_t>(1 - quick_cpu_moves);
    // Esc also cuts short what is on screen and whatever else this unit
    // would show: the player who wants to leave is asked as soon as the
    // unit's part is played.
    // The gamepad's Back is its Esc.
    if (kit_key_pressed(KEY_ESC) == 1 || kit_pad_pressed(PAD_BACK) == 1) cpu_watch.quit_asked = true;
    // Alt+Enter is the window's, whichever of the two came first.
    const bool window_keys = kit_key_down(KEY_ALT) == 1 || kit_key_down(KEY_RIGHT_ALT) == 1;
    // A, B and X are the gamepad's clicks; Start, Y and the moves of the
    // cursor keep theirs.
    const bool pad_click = kit_pad_pressed(PAD_A) == 1 || kit_pad_pressed(PAD_B) == 1 || kit_pad_pressed(PAD_X) == 1;
    if (kit_mouse_pressed() != 0 || pad_click || (!window_keys && any_other_key())) {
        cpu_watch.finish_current = true;
        // The press has done its part. A finish ends the showing at the
        // press, so the button is often still down when the computer's
        // turn ends: held on, a click on the turn bar would end the
        // player's next turn, one on a unit select it.
        kit_forget_input();
    }
}

int wait_cpu_frame(int ms) {
    kit_wait_ms_or_press(ms);
    if (kit_process_messages() == -1) return -1;
    const bool finished_before = cpu_watch.finish_current;
    watch_cpu_frame();
    return !finished_before && cpu_watch.finish_current && !cpu_watch.quit_asked ? 1 : 0;
}

int show_finished_cpu_frame() {
    kit_present();
    if (kit_process_messages() == -1) return -1;
    watch_cpu_frame();
    return 0;
}

void cpu_showing_begins() { cpu_watch.finish_current = false; }

bool cpu_showing_cut() { return cpu_watch.finish_current || cpu_watch.quit_asked; }

int ask_cpu_turn_quit() {
    if (!cpu_watch.quit_asked) return 0;
    cpu_watch.quit_asked = false;
    if (kit_ask_yes_no(kit_tr("終了しますか？"), kit_tr("システム")) != 1) return 0;
    cpu_watch.quit = true;
    return -1;
}
