// How closely the title's demo movie, decoded by the kit, shows what the game
// drew: every frame against the frame the recorder filmed, in parts of the
// screen (the panel's status lines and its unit lines, the whole panel, the
// board).
//
//   FRAMES=/tmp/demo.rgb tools/make_demo.sh   (films the movie again, the
//       same frames, and keeps them)
//   build/sdl_movie_fidelity /tmp/demo.rgb content/data/graphics/demo.dat [OTHER.ogv ...]
//       [--png FRAME PREFIX]
//
// For each movie: its size, and per part the PSNR over all compared frames,
// the largest error of a channel, the share of pixels off by more than 16
// and by more than 48 in some channel, and the distinct colours of a frame
// (mean over the frames; the game's own frame beside it). The frames faded
// in and out by the encoder are left out. --png writes the panel's status
// and unit lines of one frame, filmed and decoded, four times enlarged.
#include "kit/sdl_test_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
// The recorder's fades at its 15 frames a second: 0.6 s in, 1.2 s out of 36.
constexpr long long FIRST_FRAME = 9;
constexpr long long END_FRAME = 540 - 18;

struct Part {
    const char* name;
    const char* file_name;  // for --png; nullptr: not written
    int x0, y0, x1, y1;
};

constexpr Part PARTS[] = {
    {"status lines", "status", 816, 8, 944, 136},
    // White on black while a unit is selected, black otherwise.
    {"unit lines", "unit", 816, 440, 944, 560},
    {"panel", nullptr, 768, 0, 1024, 768},
    {"board", nullptr, 0, 0, 768, 768},
};
constexpr int PART_COUNT = sizeof PARTS / sizeof PARTS[0];

struct Tally {
    double squared = 0;
    long long samples = 0;
    int worst = 0;
    long long off16 = 0;
    long long off48 = 0;
    double colours = 0;
    double source_colours = 0;
};

struct Run {
    std::FILE* frames = nullptr;
    std::vector<std::uint8_t> source;  // rgb24, the recorder's
    std::vector<std::uint8_t> seen_colour = std::vector<std::uint8_t>(1u << 24);
    std::vector<std::uint32_t> touched;
    Tally tally[PART_COUNT];
    long long compared = 0;
    bool short_frames = false;
    long long png_frame = -1;
    std::string png_prefix;
};

std::uint32_t source_pixel(const Run& r, int x, int y) {
    const std::size_t o = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 3;
    return static_cast<std::uint32_t>(r.source[o]) << 16 | static_cast<std::uint32_t>(r.source[o + 1]) << 8 |
           r.source[o + 2];
}

template <typename PixelAt>
long long distinct_colours(Run& r, const Part& p, PixelAt pixel_at) {
    for (int y = p.y0; y < p.y1; ++y) {
        for (int x = p.x0; x < p.x1; ++x) {
            const std::uint32_t c = pixel_at(x, y) & 0xFFFFFFu;
            if (r.seen_colour[c] == 0) {
                r.seen_colour[c] = 1;
                r.touched.push_back(c);
            }
        }
    }
    const long long n = static_cast<long long>(r.touched.size());
    for (std::uint32_t c : r.touched) r.seen_colour[c] = 0;
    r.touched.clear();
    return n;
}

void write_crop(const char* path, const Part& p, std::uint32_t (*pixel_at)(const void*, int, int), const void* from) {
    constexpr int ZOOM = 4;
    const int w = (p.x1 - p.x0) * ZOOM;
    const int h = (p.y1 - p.y0) * ZOOM;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | pixel_at(from, p.x0 + x / ZOOM, p.y0 + y / ZOOM);
    }
    if (kit_sdl_write_png(path, w, h, out.data()) != 0) std::fprintf(stderr, "cannot write %s\n", path);
}

void seen(void* user, long long frame, const std::uint32_t* argb) {
    Run& r = *static_cast<Run*>(user);
    if (r.short_frames) return;
    if (std::fread(r.source.data(), 1, r.source.size(), r.frames) != r.source.size()) {
        r.short_frames = true;
        return;
    }
    for (const Part& p : PARTS) {
        if (frame != r.png_frame || p.file_name == nullptr) continue;
        const std::string filmed = r.png_prefix + "_" + p.file_name + "_filmed.png";
        const std::string decoded = r.png_prefix + "_" + p.file_name + "_decoded.png";
        write_crop(
            filmed.c_str(), p,
            [](const void* run, int x, int y) { return source_pixel(*static_cast<const Run*>(run), x, y); }, &r);
        write_crop(
            decoded.c_str(), p,
            [](const void* px, int x, int y) {
                return static_cast<const std::uint32_t*>(px)[y * WIDTH + x] & 0xFFFFFFu;
            },
            argb);
    }
    if (frame < FIRST_FRAME || frame >= END_FRAME) return;
    ++r.compared;
    for (int i = 0; i < PART_COUNT; ++i) {
        const Part& p = PARTS[i];
        Tally& t = r.tally[i];
        for (int y = p.y0; y < p.y1; ++y) {
            for (int x = p.x0; x < p.x1; ++x) {
                const std::uint32_t a = source_pixel(r, x, y);
                const std::uint32_t b = argb[y * WIDTH + x];
                int off = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int e = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
                    t.squared += static_cast<double>(e * e);
                    off = std::max(off, std::abs(e));
                }
                t.samples += 3;
                t.worst = std::max(t.worst, off);
                if (off > 16) ++t.off16;
                if (off > 48) ++t.off48;
            }
        }
        t.colours += static_cast<double>(distinct_colours(r, p, [argb](int x, int y) { return argb[y * WIDTH + x]; }));
        t.source_colours +=
            static_cast<double>(distinct_colours(r, p, [&r](int x, int y) { return source_pixel(r, x, y); }));
    }
}

bool measure(const char* frames_path, const char* movie, long long png_frame, const std::string& png_prefix) {
    Run r;
    r.frames = std::fopen(frames_path, "rb");
    if (r.frames == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", frames_path);
        return false;
    }
    r.source.resize(static_cast<std::size_t>(WIDTH) * HEIGHT * 3);
    r.png_frame = png_frame;
    r.png_prefix = png_prefix;
    int w = 0;
    int h = 0;
    const bool ok = kit_sdl_movie_each_frame(movie, seen, &r, &w, &h) == 0;
    std::fclose(r.frames);
    if (!ok || w != WIDTH || h != HEIGHT || r.compared == 0) {
        std::fprintf(stderr, "%s: not a %d x %d movie the kit decodes\n", movie, WIDTH, HEIGHT);
        return false;
    }
    std::error_code ec;
    std::printf("%s: %.2f MB, %lld frames compared%s\n", movie,
                static_cast<double>(std::filesystem::file_size(movie, ec)) / 1e6, r.compared,
                r.short_frames ? " (the filmed frames ran out first)" : "");
    for (int i = 0; i < PART_COUNT; ++i) {
        const Tally& t = r.tally[i];
        const double mse = t.squared / static_cast<double>(t.samples);
        const double pixels = static_cast<double>(t.samples / 3);
        std::printf(
            "  %-12s PSNR %6.2f dB  worst %3d  off >16: %7.4f %%  off >48: %7.4f %%  colours %6.0f (game %.0f)\n",
            PARTS[i].name, mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0, t.worst,
            100.0 * static_cast<double>(t.off16) / pixels, 100.0 * static_cast<double>(t.off48) / pixels,
            t.colours / static_cast<double>(r.compared), t.source_colours / static_cast<double>(r.compared));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> movies;
    long long png_frame = -1;
    std::string png_prefix;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 2 < argc) {
            png_frame = std::atoll(argv[i + 1]);
            png_prefix = argv[i + 2];
            i += 2;
        } else {
            movies.push_back(argv[i]);
        }
    }
    if (argc < 3 || movies.empty()) {
        std::fprintf(stderr, "usage: %s FILMED_FRAMES MOVIE... [--png FRAME PREFIX]\n", argv[0]);
        return 2;
    }
    bool all = true;
    for (std::size_t m = 0; m < movies.size(); ++m) {
        const std::string prefix = png_prefix.empty() ? "" : png_prefix + "_" + std::to_string(m);
        all = measure(argv[1], movies[m], png_frame, prefix) && all;
    }
    return all ? 0 : 1;
}
