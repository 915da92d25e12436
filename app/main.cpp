#include "app/screens.h"
#include "kit/kit.h"

int main() {
    // Before the kit, the GL driver, the mixer or the movie start a thread of
    // their own: each takes its stack size from the defaults at its start.
    kit_set_thread_defaults();
    return run_game();
}
