#include "battle/presentation.h"

namespace {

void play_nothing(int, int) {}

int show_no_scene(const Side&, const Unit&, const Unit&, int, int, int) { return 0; }

void show_no_frame(const Side&, int, int) {}

}  // namespace

Presentation presentation{play_nothing, show_no_scene, show_no_frame};
