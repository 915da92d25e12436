// The view's side of the presentation hooks (battle/presentation.h).
#pragma once

// Points the rules' hooks at the real sound, attack scenes, walk steps and
// window. The main routine calls it before the first screen; the tests of
// the screens and of the view call it themselves (the rules' tests record
// what the rules show instead).
void install_presentation();
