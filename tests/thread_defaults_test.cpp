// The process's default thread attributes, as the game sets them first thing
// at start-up.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <thread>

#include "kit/kit.h"

namespace {

// Set before the test runner's main: the whole test program runs as the game
// does, so every flood of every test starts its eight workers under the
// game's defaults.
const int defaults_set = kit_set_thread_defaults();

std::size_t own_stack_size() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    std::size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    return size;
}

TEST(ThreadDefaults, AThreadStartedWithoutAttributesGetsTheKitsStack) {
    ASSERT_EQ(defaults_set, 0);
    std::size_t seen = 0;
    std::thread([&seen] { seen = own_stack_size(); }).join();
    EXPECT_EQ(seen, static_cast<std::size_t>(KIT_THREAD_STACK_BYTES));
}

TEST(ThreadDefaults, SettingThemAgainChangesNothing) {
    EXPECT_EQ(kit_set_thread_defaults(), 0);
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_default_np(&attr), 0);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(size, static_cast<std::size_t>(KIT_THREAD_STACK_BYTES));
}

}  // namespace
