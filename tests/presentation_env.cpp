// Every test starts from the rules' own hooks, which show nothing and wait
// nothing: a test of a screen or of the view installs the real view itself
// (install_presentation), a rule test the recorder
// (tests/recording_presentation.h), and neither leaks into the next test, so
// a test that needs the view and does not say so fails whatever ran before.
// What the player did during an earlier test's computer turn (a skip, Esc)
// is forgotten too, as the battle loop forgets it at each computer turn (the
// view's own tests call its hooks without one), and quick moves are off, as
// at the start of a game with no settings kept.
#include <gtest/gtest.h>

#include "battle/presentation.h"
#include "game/state.h"
#include "view/cpu_watch.h"

namespace {

// Read during dynamic initialisation, which the standard runs after the
// constant initialisation that gives `presentation` the rules' own hooks,
// and so before any test could have installed others.
const Presentation rules_own_hooks = presentation;

class RulesOwnHooksFirst : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        presentation = rules_own_hooks;
        cpu_watch = CpuWatch{};
        quick_cpu_moves = 0;
    }
};

// Registered before main runs; gtest owns the listener.
const bool rules_own_hooks_first = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RulesOwnHooksFirst);
    return true;
}();

}  // namespace
