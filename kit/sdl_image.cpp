// Images: loading (format recognised by content), cutting into tiles, drawing.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <SDL_image.h>

#include <memory>
#include <vector>

namespace {

// One handle's picture: a rectangle of a texture. The tiles of a grid share
// one texture, which lives as long as any of its tiles. A movie is an image
// too, whose texture takes the current frame whenever the handle is drawn;
// releasing the record stops and frees the movie.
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
    return im.texture ? &im : nullptr;
}

// Decodes by the file's content (PNG, JPEG, ...): the game's files all end in
// ".dat", so the extension says nothing.
SDL_Surface* load_surface(const char* path) {
    if (path == nullptr) return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (rw == nullptr) return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (loaded == nullptr) return nullptr;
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
    std::shared_ptr<SDL_Texture> texture;
    auto movie = sdl_movie_open(path, texture);
    if (!movie) return -1;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture.get(), nullptr, nullptr, &w, &h);
    return add_image(std::move(texture), SDL_Rect{0, 0, w, h}, std::move(movie));
}

}  // namespace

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
    *im = SdlImage{};
    return 0;
}

int kit_draw_image(int x, int y, int handle, int transparent) {
    SdlImage* im = image_of(handle);
    if (im == nullptr || sdl_kit.renderer == nullptr) return -1;
    SDL_Texture* t = im->texture.get();
    if (im->movie) sdl_movie_show_current(*im->movie, t);
    SDL_SetTextureBlendMode(t, transparent != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_Rect dest{x, y, im->source.w, im->source.h};
    SDL_RenderCopy(sdl_kit.renderer, t, &im->source, &dest);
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
