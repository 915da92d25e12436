/*
 * Gives every hook a do-nothing default, so the rules call them without null checks.
 */
#include "battle/presentation.h"

namespace {

void play_nothing(int, int) {}

int show_no_scene(const Side&, const Unit&, const Unit&, int, int, int) { return 0; }

void begin_no_walk(const Side&, int) {}

int show_no_step(const Side&, int, int, bool) { return 0; }

int see_no_window() { return 0; }

}  // namespace

// Constant-initialised, so the hooks are callable even during static initialisation elsewhere.
Presentation presentation{play_nothing, show_no_scene, begin_no_walk, show_no_step, see_no_window};
