// Every control of the game, in one table: what the help screen lists, row
// by row, with the mouse's, the keyboard's and the gamepad's way of doing it
// ("" where there is none). A new key or button gets its row here, and the
// same words in the README's controls and the manual page.
#pragma once

#include "kit/kit.h"

struct ControlRow {
    const char* action;
    const char* mouse;
    const char* keys;
    const char* pad;
    // A control of the scenario editor: the help lists these apart, under
    // the editor's name.
    bool editor = false;
};

// Each column fits its room on the help screen (view/layout.h, HELP_*_X) in
// every language; the help screen's English test checks that it does.
extern const ControlRow CONTROLS[];
extern const int CONTROL_COUNT;
