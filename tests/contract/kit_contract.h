// The kit's contract, checked against both kits: the same tests
// (tests/contract/kit_contract.cpp) are compiled into the game's tests, where
// they run on the test double, and into the SDL kit's tests, where they run on
// the real kit, headless. Each side instantiates them with its own small
// setup below; a behaviour one kit has and the other lacks fails on one side.
//
// Only what both kits promise in kit/kit.h and what the game relies on is
// here; what only one kit can show (pixels, the virtual clock) stays in that
// kit's own tests.
#pragma once

#include <gtest/gtest.h>

#include "kit/kit.h"

#include <ostream>
#include <string>

struct KitContractSetup {
    const char* name;  // one word: it ends every test's name
    // Starts a fresh kit ready to draw (window, back buffer, sound); false
    // when this machine cannot.
    bool (*start)();
    // What the frame drawn since the last kit_clear_screen looks like, as a
    // string: equal strings mean the same picture. The double compares what
    // it recorded, the SDL kit the pixels.
    std::string (*frame)();
    // What the window shows now, after the last kit_present, as a string
    // comparable with frame()'s: equal when the window shows that picture.
    std::string (*shown)();
    // How many frames the window has been shown so far. A kit may leave a
    // frame like the one on screen unshown; a frame that changes the
    // picture it must show.
    long long (*presented)();
    // A short movie this kit can load and play to its end (a couple of
    // seconds), or "" when there is none: those tests are skipped.
    std::string (*movie_path)();
    // Input given now, as a player gives it: the kit sees it at its next
    // message check or wait, never at one before. A button by its bit of
    // kit_mouse_buttons, a key by its scan code.
    void (*button)(int bit, bool down);
    void (*key)(int scan_code, bool down);
    // A gamepad's button by kit.h's PAD_ number; false when this kit has no
    // pad to give it with here (the pad's cases are then skipped).
    bool (*pad)(int button, bool down);
    // Text typed now (UTF-8), as the keyboard and its input method give it.
    void (*type)(const char* text);
    // The pointer moved to (x, y) now; a button given after it goes down or
    // up there.
    void (*pointer)(int x, int y);
    // The window's own close (its close button) now, and a quit from outside
    // the window (a signal).
    void (*close_window)();
    void (*quit)();
};

// Names the kit in test names and messages (rather than an address, which
// would change from build to build).
inline void PrintTo(const KitContractSetup* setup, std::ostream* os) { *os << setup->name; }

class KitContract : public testing::TestWithParam<const KitContractSetup*> {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string frame() const { return GetParam()->frame(); }
    std::string shown() const { return GetParam()->shown(); }
    long long presented() const { return GetParam()->presented(); }
    void give_button(int bit, bool down) const { GetParam()->button(bit, down); }
    void give_key(int scan_code, bool down) const { GetParam()->key(scan_code, down); }
    bool give_pad(int button, bool down) const { return GetParam()->pad(button, down); }
    void give_text(const char* text) const { GetParam()->type(text); }
    void give_pointer(int x, int y) const { GetParam()->pointer(x, y); }
    void give_close() const { GetParam()->close_window(); }
    void give_quit() const { GetParam()->quit(); }
    // A fresh kit, for a case after one that closed it.
    void restart() const {
        kit_end();
        ASSERT_TRUE(GetParam()->start());
    }
    bool started_ = false;
};
