// Every test program that links the game runs its rules with the real view
// behind them: the sounds, attack scenes and walk frames the tests count and
// time are those the main routine installs.
#include <gtest/gtest.h>

#include "view/presentation_view.h"

namespace {

class PresentationInstalled : public ::testing::Environment {
public:
    void SetUp() override { install_presentation(); }
};

// Registered before main runs; gtest owns the environment.
::testing::Environment* const presentation_installed =
    ::testing::AddGlobalTestEnvironment(new PresentationInstalled);

}  // namespace
