// Every test starts from the rules' own hooks, which show nothing and wait
// nothing: a test of a screen or of the view installs the real view itself
// (install_presentation), a rule test the recorder
// (tests/recording_presentation.h), and neither leaks into the next test, so
// a test that needs the view and does not say so fails whatever ran before.
#include <gtest/gtest.h>

#include "battle/presentation.h"

namespace {

// Read during dynamic initialisation, which the standard runs after the
// constant initialisation that gives `presentation` the rules' own hooks,
// and so before any test could have installed others.
const Presentation rules_own_hooks = presentation;

class RulesOwnHooksFirst : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { presentation = rules_own_hooks; }
};

// Registered before main runs; gtest owns the listener.
const bool rules_own_hooks_first = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RulesOwnHooksFirst);
    return true;
}();

}  // namespace
