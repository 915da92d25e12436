// The view's side of the presentation hooks (battle/presentation.h).
#pragma once

// Points the rules' hooks at the real sound, attack scenes and walk frames.
// The main routine calls it before the first screen; so does every test
// program, before its first test.
void install_presentation();
