#include "app/command_line.h"
#include "app/screens.h"

int main(int argc, char** argv) {
    const int status = prepare_launch(argc, argv, {ZV_VERSION, ZV_BUILD_CONTENT_DIR, ZV_INSTALLED_DATA_DIR});
    if (status != LAUNCH_PLAY) return status;
    return run_game();
}
