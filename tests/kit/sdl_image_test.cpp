// Images the game is handed that it must not trust: the size a file declares
// is read from its header and checked before anything is decoded.
#include "tests/kit/sdl_kit_fixture.h"

#include <sys/resource.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class SdlImageTest : public SdlKitTest {};

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// One PNG chunk: length, type, data, CRC of type and data.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    const auto* bytes = reinterpret_cast<const Bytef*>(body.data());
    put32(png, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(body.size()))));
}

std::string png_header(std::uint32_t w, std::uint32_t h) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    chunk(png, "IHDR", ihdr);
    return png;
}

// A complete, valid PNG of w x h grey pixels, all black: its rows compress
// about a thousandfold, so a picture of gigabytes fits in a few hundred
// kilobytes. Made in slices, so the test itself never holds the picture.
std::string png_bomb(std::uint32_t w, std::uint32_t h) {
    std::string png = png_header(w, h);
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    const std::vector<unsigned char> row(w + 1, 0);  // the filter byte, then the pixels
    std::string packed;
    std::vector<unsigned char> out(1 << 16);
    for (std::uint32_t y = 0; y <= h; ++y) {
        const bool last = y == h;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct HeaderCase {
    const char* what;
    std::string bytes;
    int kind, w, h;
};

TEST_F(SdlImageTest, DeclaredSizeIsReadFromTheHeader) {
    const std::string soi("\xFF\xD8", 2);
    const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00", 9) + std::string(9, '\0');
    const std::string dht = std::string("\xFF\xC4\x00\x05", 4) + std::string(3, '\x01');
    auto sof = [](char marker, int w, int h) {
        std::string s = std::string("\xFF", 1) + marker + std::string("\x00\x11\x08", 3);
        for (int v : {h >> 8, h & 0xFF, w >> 8, w & 0xFF}) s += static_cast<char>(v);
        return s + std::string(10, '\0');
    };
    const HeaderCase cases[] = {
        {"PNG", png_header(320, 144), 0, 320, 144},
        {"PNG declaring 30000 x 30000", png_header(30000, 30000), 0, 30000, 30000},
        {"PNG side beyond 2^31", png_header(0xFFFFFFFFu, 1), 0, 0x7FFFFFFF, 1},
        {"baseline JPEG behind APP0", soi + app0 + sof('\xC0', 640, 480), 1, 640, 480},
        {"progressive JPEG behind a table", soi + dht + sof('\xC2', 5000, 16), 1, 5000, 16},
        {"fill bytes before a marker", soi + "\xFF" + sof('\xC1', 32, 64), 1, 32, 64},
        {"JPEG whose data starts before any frame", soi + std::string("\xFF\xDA\x00\x02", 4), -1, 0, 0},
        {"JPEG cut inside its frame header", soi + sof('\xC0', 640, 480).substr(0, 6), -1, 0, 0},
        {"PNG cut before IHDR's size", png_header(10, 10).substr(0, 20), -1, 0, 0},
        {"GIF", "GIF89a\x10\x00\x10\x00", -1, 0, 0},
        {"nothing", "", -1, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0;
        int h = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(kit_sdl_image_declared_size(bytes, static_cast<int>(c.bytes.size()), &w, &h), c.kind);
        if (c.kind != -1) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

// The largest side the game can use loads; one pixel more is refused like a
// corrupt file, as an image and as a grid.
TEST_F(SdlImageTest, PicturesOverTheSideLimitAreRefused) {
    const std::vector<std::uint32_t> line(KIT_IMAGE_MAX_SIDE + 1, 0xFF204060u);
    const std::string fits = path("fits.png");
    const std::string wide = path("wide.png");
    const std::string tall = path("tall.png");
    ASSERT_EQ(kit_sdl_write_png(fits.c_str(), KIT_IMAGE_MAX_SIDE, 1, line.data()), 0);
    ASSERT_EQ(kit_sdl_write_png(wide.c_str(), KIT_IMAGE_MAX_SIDE + 1, 1, line.data()), 0);
    ASSERT_EQ(kit_sdl_write_png(tall.c_str(), 1, KIT_IMAGE_MAX_SIDE + 1, line.data()), 0);
    EXPECT_GT(kit_load_image(fits.c_str()), 0);
    int tiles[2];
    EXPECT_EQ(kit_load_image_grid(fits.c_str(), 2, 2, 1, 32, 1, tiles), 0);
    for (const std::string& p : {wide, tall}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(kit_load_image(p.c_str()), -1);
        EXPECT_EQ(kit_load_image_grid(p.c_str(), 2, 2, 1, 1, 1, tiles), -1);
        EXPECT_EQ(tiles[0], -1);
    }
}

// A 12000 x 12000 picture in a few hundred kilobytes: decoded, it would take
// over half a gigabyte. It is refused without the process's peak memory
// growing by anything like that.
TEST_F(SdlImageTest, ImageBombIsRefusedWithoutDecoding) {
    constexpr std::uint32_t SIDE = 12000;
    const std::string bomb = write_file("bomb.dat", png_bomb(SIDE, SIDE));
    ASSERT_LT(std::filesystem::file_size(bomb), 1u << 20);
    const long before = peak_kilobytes();
    EXPECT_EQ(kit_load_image(bomb.c_str()), -1);
    int tiles[18];
    EXPECT_EQ(kit_load_image_grid(bomb.c_str(), 18, 9, 2, 32, 32, tiles), -1);
    const long grown = peak_kilobytes() - before;
    // The picture's grey pixels alone are 144 MB, its 32-bit copy 576 MB.
    EXPECT_LT(grown, 32 * 1024) << "peak memory grew by " << grown << " KB";
}

}  // namespace
