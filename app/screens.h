// The screens outside the battle and the main routine.
#pragma once

// True to go on to map selection, false to quit.
bool title_screen();
// True when a battle was chosen (the loaded scenario is the one to play),
// false when the player quits or the window is closing.
bool map_select_screen();
// The whole program: start-up, the screens, shut-down. The exit status.
int run_game();
