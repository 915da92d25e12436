// One of the shipped scenarios loaded as the map selection loads it, for the
// tests that play or check the game's own content.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "game/scenario.h"
#include "game/state.h"

namespace shipped {

// The loaders read from the working directory, as the game does in content/;
// the test's own directory is given back afterwards.
inline void load_shipped_scenario(int index) {
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(ZV_SOURCE_DIR "/content"), 0);
    map_index = index;
    load_map();
    reset_units();
    load_units();
    ASSERT_EQ(chdir(previous), 0);
}

}  // namespace shipped
