// The screens outside the battle and the main routine.
#pragma once

// True to go on to map selection, false to quit. `after_first_frame`, when
// given, runs once, at the end of the first frame's pass (not at all when
// the screen ends before then): start-up work the title itself does not
// show waits until the player has something to look at.
bool title_screen(void (*after_first_frame)() = nullptr);
// True when a battle was chosen (the loaded scenario is the one to play),
// false when the player quits or the window is closing.
bool map_select_screen();
// Map selection's resume line and F9 (resume.cpp): looks at the save to
// resume when the screen opens; on an F9 press puts the saved battle on the
// board and true (battle_loop then goes on from its turn); draws the line.
void look_for_saved_battle();
bool resume_key_pressed();
// Before a new battle: true when no unfinished battle is kept, or the player
// agrees to replace it (asked in the window).
bool may_start_new_battle();
void draw_resume_line();
// The whole program: start-up, the screens, shut-down. The exit status.
int run_game();
// The help screen over the picture draw_under draws (the battle's frame):
// the controls and the rules in brief, until any key, button or click, and
// then until everything is let go again. 0 when closed so; -1 when the
// window is closing; 1 when a window close taken as a request
// (kit_take_window_close) came meanwhile: the help is gone, and the close is
// the caller's to answer.
int help_screen(void (*draw_under)());
// The help box itself, over whatever was drawn (for the screen and its tests).
void draw_help();
