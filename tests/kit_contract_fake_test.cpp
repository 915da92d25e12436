// The kit's contract on the test double (the same tests run on the SDL kit in
// tests/kit/kit_contract_sdl_test.cpp).
#include "tests/contract/kit_contract.h"

#include "kit/fake_kit.h"

namespace {

bool start_fake() {
    fake_reset();
    // Long enough to pause in, short enough to wait out on the virtual clock.
    fake_set_movie_length(2000);
    return kit_init() == 0 && kit_set_screen_mode(1024, 768, 32, 60) == 0 && kit_draw_to_back_buffer() == 0;
}

// Everything recorded since the last clear, one draw a line.
std::string fake_frame() {
    const std::vector<FakeDraw>& draws = fake_draws();
    std::size_t from = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (draws[i].op == FakeOp::clear) from = i + 1;
    }
    std::string out;
    for (std::size_t i = from; i < draws.size(); ++i) {
        const FakeDraw& d = draws[i];
        out += std::to_string(static_cast<int>(d.op)) + " " + std::to_string(d.x) + "," + std::to_string(d.y) + " " +
               std::to_string(d.x2) + "," + std::to_string(d.y2) + " h" + std::to_string(d.handle) + " t" +
               std::to_string(d.transparent) + " f" + std::to_string(d.filled) + " c" + std::to_string(d.color) +
               " s" + std::to_string(d.text_size) + "/" + std::to_string(d.text_style) + " [" + d.text + "]\n";
    }
    return out;
}

// The double plays any image whose name says demo as a movie; it reads no
// file.
std::string fake_movie() { return "data/graphics/demo.dat"; }

const KitContractSetup FAKE_KIT{"test_double", start_fake, fake_frame, fake_movie};

}  // namespace

INSTANTIATE_TEST_SUITE_P(FakeKit, KitContract, testing::Values(&FAKE_KIT));
