#include "app/command_line.h"
#include "app/screens.h"
#include "kit/kit.h"

int main(int argc, char** argv) {
    // Before the kit, the GL driver, the mixer or the movie start a thread of
    // their own: each takes its stack size from the defaults at its start.
    kit_set_thread_defaults();
    const int status = prepare_launch(argc, argv, {ZV_VERSION, ZV_BUILD_CONTENT_DIR, ZV_INSTALLED_DATA_DIR,
                                                         ZV_INSTALLED_LOCALE_DIR});
    if (status != LAUNCH_PLAY) return status;
    kit_text_start(start_language.c_str(), start_locale_dir.c_str());
    return run_game();
}
