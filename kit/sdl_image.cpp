// Images: loading (format recognised by content), cutting into tiles, drawing.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/sdl_internal.h"

#include "kit/sdl_test_hooks.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One handle's picture: a rectangle of a texture. The tiles of a grid share
// one texture, which lives as long as any of its tiles. A movie is an image
// too, with no texture of its own here: the movie's takes the current frame
// whenever the handle is drawn; releasing the record stops and frees the
// movie.
struct SdlImage {
    std::shared_ptr<SDL_Texture> texture;
    SDL_Rect source{0, 0, 0, 0};
    std::shared_ptr<SdlMovie> movie;
};

// Handle h lives at index h - 1 - handle_base. Numbers are never given out
// twice in a run, so a deleted handle stays invalid even after later loads
// (the title screen deletes and reloads its demo for as long as it is shown),
// and a handle of an ended kit stays invalid in the next.
std::vector<SdlImage> images;
int handle_base = 0;

SdlImage* image_of(int handle) {
    const long long index = static_cast<long long>(handle) - 1 - handle_base;
    if (index < 0 || index >= static_cast<long long>(images.size())) return nullptr;
    SdlImage& im = images[static_cast<std::size_t>(index)];
    return im.texture || im.movie ? &im : nullptr;
}

// Enough of a file's start to find a JPEG frame header behind the usual
// application segments (a camera's EXIF block with its thumbnail may lie
// beyond it; such a file is refused, which the game's own art never is).
constexpr int HEADER_BYTES = 64 * 1024;

int big_endian16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

long long big_endian32(const unsigned char* p) {
    return (static_cast<long long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// A broken or unreadable picture is decoration the game runs without; the
// one line says which file, once per file, however often it is asked for.
void report_unloadable(const char* path, const char* why) {
    static std::set<std::string> reported;
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "kit: cannot load the image %s: %s\n", path, why);
}

// Decodes by the file's content (PNG, JPEG): the game's files all end in
// ".dat", so the extension says nothing. The size a file declares is checked
// before anything is decoded: a small file can declare a picture of
// gigabytes, and decoding it would stall the game, deaf to every signal.
SDL_Surface* load_surface(const char* path) {
    if (path == nullptr) return nullptr;
    std::vector<unsigned char> bytes;
    char refused[KIT_REFUSAL_BYTES];
    if (!kit_read_regular(path, KIT_PICTURE_MAX_BYTES, bytes, refused, sizeof refused)) {
        report_unloadable(path, refused);
        return nullptr;
    }
    int w = 0;
    int h = 0;
    const int head = static_cast<int>(std::min<std::size_t>(bytes.size(), HEADER_BYTES));
    const int kind = kit_sdl_image_declared_size(bytes.data(), head, &w, &h);
    if (kind == -1 || w < 1 || h < 1 || w > KIT_IMAGE_MAX_SIDE || h > KIT_IMAGE_MAX_SIDE) {
        char why[96];
        if (kind == -1) {
            std::snprintf(why, sizeof why, "neither a PNG nor a JPEG picture");
        } else {
            std::snprintf(why, sizeof why, "declares %d x %d pixels, more than %d on a side", w, h,
                          KIT_IMAGE_MAX_SIDE);
        }
        report_unloadable(path, why);
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (loaded == nullptr) {
        report_unloadable(path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

std::shared_ptr<SDL_Texture> make_texture(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_kit.renderer, surface);
    if (t == nullptr) return nullptr;
    return std::shared_ptr<SDL_Texture>(t, SDL_DestroyTexture);
}

int add_image(std::shared_ptr<SDL_Texture> texture, SDL_Rect source, std::shared_ptr<SdlMovie> movie = nullptr) {
    images.push_back(SdlImage{std::move(texture), source, std::move(movie)});
    return handle_base + static_cast<int>(images.size());
}

int load_movie(const char* path) {
    int w = 0;
    int h = 0;
    auto movie = sdl_movie_open(path, w, h);
    if (!movie) return -1;
    return add_image(nullptr, SDL_Rect{0, 0, w, h}, std::move(movie));
}

}  // namespace

int kit_sdl_image_declared_size(const unsigned char* bytes, int size, int* w, int* h) {
    if (bytes == nullptr || w == nullptr || h == nullptr || size < 0) return -1;
    static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG: the signature, then the IHDR chunk (length, "IHDR", width, height).
    if (size >= 24 && std::memcmp(bytes, png_signature, 8) == 0) {
        if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return -1;
        const long long pw = big_endian32(bytes + 16);
        const long long ph = big_endian32(bytes + 20);
        // A PNG side above 2^31 - 1 is invalid; read it as too large.
        *w = pw > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(pw);
        *h = ph > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ph);
        return 0;
    }
    // JPEG: walk the segments from SOI to the first start-of-frame marker
    // (C0..CF except C4 DHT, C8 JPG, CC DAC), which holds the height, then
    // the width, after its length and precision.
    if (size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        int at = 2;
        while (at + 4 <= size) {
            if (bytes[at] != 0xFF) return -1;
            const int marker = bytes[at + 1];
            if (marker == 0xFF) {  // fill byte before a marker
                ++at;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
                at += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return -1;  // the end, or the data, before any frame
            const int length = big_endian16(bytes + at + 2);
            if (length < 2) return -1;
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (length < 7 || at + 9 > size) return -1;
                *h = big_endian16(bytes + at + 5);
                *w = big_endian16(bytes + at + 7);
                return 1;
            }
            at += 2 + length;
        }
        return -1;
    }
    return -1;
}

int kit_load_image(const char* path) {
    if (sdl_kit.renderer == nullptr) return -1;
    if (sdl_movie_file(path)) return load_movie(path);
    SDL_Surface* s = load_surface(path);
    if (s == nullptr) return -1;
    auto texture = make_texture(s);
    const SDL_Rect whole{0, 0, s->w, s->h};
    SDL_FreeSurface(s);
    if (!texture) return -1;
    return add_image(std::move(texture), whole);
}

int kit_load_image_grid(const char* path, int count, int cols, int rows, int w, int h, int* handles) {
    if (handles == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i) handles[i] = -1;
    if (sdl_kit.renderer == nullptr || cols <= 0 || rows <= 0 || w <= 0 || h <= 0) return -1;
    if (count > cols * rows) return -1;
    SDL_Surface* s = load_surface(path);
    if (s == nullptr) return -1;
    // Every tile asked for must lie inside the picture: a short file is a
    // broken file, not a grid with blank tiles.
    const int used_rows = (count + cols - 1) / cols;
    const int used_cols = count < cols ? count : cols;
    const bool fits = used_cols * w <= s->w && used_rows * h <= s->h;
    auto texture = fits ? make_texture(s) : nullptr;
    SDL_FreeSurface(s);
    if (!texture) return -1;
    for (int i = 0; i < count; ++i) {
        handles[i] = add_image(texture, SDL_Rect{(i % cols) * w, (i / cols) * h, w, h});
    }
    return 0;
}

int kit_delete_image(int handle) {
    SdlImage* im = image_of(handle);
    if (im == nullptr) return -1;
    // A movie's texture is its own; any texture may go with it.
    sdl_frame_texture_changing(im->movie ? nullptr : im->texture.get());
    *im = SdlImage{};
    return 0;
}

int kit_draw_image(int x, int y, int handle, int transparent) {
    SdlImage* im = image_of(handle);
    if (im == nullptr || sdl_kit.renderer == nullptr) return -1;
    SDL_Texture* t = im->movie ? sdl_movie_show_current(*im->movie) : im->texture.get();
    const SDL_Rect dest{x, y, im->source.w, im->source.h};
    if (t == nullptr) {
        // A movie before its first picture is black.
        sdl_frame_fill(dest, 0, 0, 0, 255);
        return 0;
    }
    sdl_frame_copy(t, &im->source, &dest, transparent != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return 0;
}

SdlMovie* sdl_image_movie(int handle) {
    SdlImage* im = image_of(handle);
    return im == nullptr ? nullptr : im->movie.get();
}

void sdl_images_end() {
    // Textures belong to the renderer and must go before it does; a movie's
    // worker is stopped and joined with its record.
    handle_base += static_cast<int>(images.size());
    images.clear();
    images.shrink_to_fit();
}
