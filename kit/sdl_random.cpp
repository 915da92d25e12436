// Random numbers: one generator, seeded from the clock when the kit starts,
// so that the music order and the reinforcements differ from run to run.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <chrono>
#include <random>

namespace {

std::mt19937 generator;

}  // namespace

void sdl_random_seed_from_clock() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    generator.seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
}

void sdl_random_seed(unsigned seed) { generator.seed(seed); }

int kit_random(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n)(generator);
}
