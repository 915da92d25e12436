// The shipped content as the real libraries see it: every picture decoded by
// SDL_image with the size and cut the game cuts it into, every sound decoded
// by SDL_mixer with a length that fits the moment it is played in, the
// scenario files in the shape their loader needs, and the whole folder small
// enough to ship.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "view/image_files.h"
#include "view/layout.h"

namespace {

const std::string CONTENT = ZV_SOURCE_DIR "/content/";

struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw != nullptr) {
            // one known layout for reading pixels back
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            has_alpha = SDL_ISPIXELFORMAT_ALPHA(raw->format->format);
            SDL_FreeSurface(raw);
        }
    }
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    std::uint8_t alpha(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        return row[x * 4 + 3];
    }
    // Opaque pixels in the w x h rectangle at (x, y).
    int opaque(int x, int y, int w, int h) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += alpha(i, j) >= 200 ? 1 : 0;
        return n;
    }
    bool has_alpha = false;
};

// Sizes follow from the cuts the game loads them with: 9 x 2 terrain tiles,
// 6 x 3 sprites and 3 cursors of 32 x 32, six battle panels of 320 x 144
// stacked in one column. The funds icon must fit between its place and the
// number below and beside it.

TEST(ContentImages, DecodeWithTheSizeOfTheirCutAndAnAlphaChannel) {
    for (const ImageSheet& c : IMAGE_SHEETS) {
        SCOPED_TRACE(c.path);
        Surface img(CONTENT + c.path);
        ASSERT_NE(img.s, nullptr) << IMG_GetError();
        EXPECT_EQ(img.s->w, sheet_width(c));
        EXPECT_EQ(img.s->h, sheet_height(c));
        EXPECT_TRUE(img.has_alpha);
    }
}

TEST(ContentImages, FundsIconFitsBesideItsNumber) {
    Surface img(CONTENT + MONEY_IMAGE);
    ASSERT_NE(img.s, nullptr) << IMG_GetError();
    EXPECT_TRUE(img.has_alpha);
    EXPECT_GE(img.s->w, 16);
    EXPECT_LE(img.s->w, FUNDS_TEXT_X - STATUS_X);  // where the number starts
    EXPECT_GE(img.s->h, 16);
    EXPECT_LE(img.s->h, 48);
    // drawn opaque on the panel: a see-through pixel would show garbage
    EXPECT_EQ(img.opaque(0, 0, img.s->w, img.s->h), img.s->w * img.s->h);
}

TEST(ContentImages, TerrainTilesAndPanelsAreSolid) {
    // both are drawn without transparency, so every pixel must be opaque
    for (const ImageSheet& sheet : {TERRAIN_SHEET, PANEL_SHEET}) {
        SCOPED_TRACE(sheet.path);
        Surface img(CONTENT + sheet.path);
        ASSERT_NE(img.s, nullptr);
        const int w = sheet_width(sheet);
        const int h = sheet_height(sheet);
        EXPECT_EQ(img.opaque(0, 0, w, h), w * h);
    }
}

TEST(ContentImages, EverySpriteStandsOnAClearBackgroundWithRoomForItsNumber) {
    Surface units(CONTENT + UNIT_SHEET.path);
    ASSERT_NE(units.s, nullptr);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 6; ++col) {
            SCOPED_TRACE(testing::Message() << "sprite row " << row << " column " << col);
            const int x = col * 32;
            const int y = row * 32;
            const int body = units.opaque(x, y, 32, 32);
            // a soldier, not an empty cell and not a filled square
            EXPECT_GT(body, 120);
            EXPECT_LT(body, 32 * 32 / 2);
            EXPECT_EQ(units.alpha(x, y), 0);
            EXPECT_EQ(units.alpha(x + 31, y), 0);
            // the hit points are printed over the top-left corner
            EXPECT_LE(units.opaque(x, y, 10, 10), 10);
        }
    }
}

TEST(ContentImages, CursorsShowTheBoardThroughAndTheCombatMarkerDoesNot) {
    Surface cur(CONTENT + CURSOR_SHEET.path);
    ASSERT_NE(cur.s, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // the unit under the cursor must stay visible
        EXPECT_EQ(cur.opaque(frame * 32 + 8, 8, 16, 16), 0);
        EXPECT_GT(cur.opaque(frame * 32, 0, 32, 32), 30);
    }
    EXPECT_EQ(cur.opaque(64, 0, 32, 32), 32 * 32);
}

// ---------------------------------------------------------------- sound

class ContentSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Seconds of sound in the file once decoded, or -1 when it does not load.
    static double seconds_of(const std::string& file) {
        Mix_Chunk* chunk = Mix_LoadWAV((CONTENT + file).c_str());
        if (chunk == nullptr) {
            ADD_FAILURE() << file << ": " << Mix_GetError();
            return -1;
        }
        int freq = 0;
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        const double bytes = SDL_AUDIO_BITSIZE(format) / 8.0;
        const double s = chunk->alen / (freq * channels * bytes);
        Mix_FreeChunk(chunk);
        return s;
    }
};

struct SoundCase {
    const char* file;
    double min_s;
    double max_s;
};

// Effects are short; the reinforcement call holds the end of the turn until
// it is over, so it must stay under a second and a half.
const SoundCase EFFECTS[] = {
    {"data/se/se0.dat", 0.2, 2.0},  // destruction
    {"data/se/se1.dat", 0.1, 1.5},  // move
    {"data/se/se2.dat", 0.2, 2.0},  // end of turn
    {"data/se/se3.dat", 0.2, 1.5},  // reinforcement
    {"data/se/se4.dat", 0.02, 0.5},  // click
    {"data/se/se5.dat", 0.1, 1.5},  // hit, inside a 3 s battle scene
    {"data/se/tm2_whistle000.dat", 0.3, 3.0},
};

TEST_F(ContentSounds, EffectsLastAsLongAsTheirMomentAllows) {
    for (const SoundCase& c : EFFECTS) {
        const double s = seconds_of(c.file);
        EXPECT_GE(s, c.min_s) << c.file;
        EXPECT_LT(s, c.max_s) << c.file;
    }
}

TEST_F(ContentSounds, MusicRunsLongEnoughToPlayThrough) {
    for (int k = 0; k < 8; ++k) {
        const std::string file = "data/music/bgm" + std::to_string(k) + ".dat";
        const double s = seconds_of(file);
        EXPECT_GE(s, 60.0) << file;
        EXPECT_LE(s, 180.0) << file;
    }
    const SoundCase tunes[] = {
        {"data/music/opening.dat", 30.0, 180.0},
        {"data/music/ending.dat", 10.0, 120.0},
        {"data/music/endingvic.dat", 10.0, 120.0},
    };
    for (const SoundCase& c : tunes) {
        const double s = seconds_of(c.file);
        EXPECT_GE(s, c.min_s) << c.file;
        EXPECT_LE(s, c.max_s) << c.file;
    }
}

// ---------------------------------------------------------------- scenarios and size

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentScenarios, EveryCountedScenarioIsTwentyFourLinesOfDigitsEndingInCrLf) {
    const int count = std::atoi(read_all(CONTENT + "mapnum.txt").c_str());
    ASSERT_GE(count, 6);
    for (int n = 1; n <= count; ++n) {
        for (const char* stem : {"map", "unit"}) {
            const std::string file = stem + std::to_string(n) + ".txt";
            SCOPED_TRACE(file);
            const std::string text = read_all(CONTENT + file);
            // the loader splits lines only at CR LF: a lone LF would merge
            // the whole file into one line
            const std::string line_end = "\r\n";
            std::size_t pos = 0;
            int lines = 0;
            while (pos < text.size()) {
                const std::size_t end = text.find(line_end, pos);
                ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " lacks CR LF";
                const std::string line = text.substr(pos, end - pos);
                ASSERT_EQ(line.size(), 24u) << "line " << lines + 1;
                const char top = stem[0] == 'm' ? '8' : '6';
                for (char c : line) ASSERT_TRUE(c >= '0' && c <= top) << "line " << lines + 1;
                ++lines;
                pos = end + 2;
            }
            EXPECT_EQ(lines, 24);
        }
    }
}

TEST(ContentSize, AllContentTogetherStaysUnderTwentyFiveMegabytes) {
    std::uintmax_t total = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(CONTENT)) {
        if (e.is_regular_file()) total += e.file_size();
    }
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 25u * 1000u * 1000u);
}

}  // namespace
