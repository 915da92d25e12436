// Taps of keys and gamepad buttons scripted on the test double's timeline,
// one after another: for the screens that answer to both.
#pragma once

#include <utility>
#include <vector>

#include "kit/fake_kit.h"

// A key by its scan code, or a pad's button (true) by its PAD_ number.
using Tap = std::pair<int, bool>;

// Each tap held for 10 ms, the first at at_ms, then one every step_ms.
inline void script_taps(const std::vector<Tap>& taps, int at_ms, int step_ms) {
    for (const auto& [code, pad] : taps) {
        if (pad) {
            fake_pad_at(at_ms, code, true);
            fake_pad_at(at_ms + 10, code, false);
        } else {
            fake_key_at(at_ms, code, true);
            fake_key_at(at_ms + 10, code, false);
        }
        at_ms += step_ms;
    }
}
