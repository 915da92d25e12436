// The floor of an idle battle screen: a bare SDL2 loop that redraws the
// 24 x 24 terrain tiles of the first scenario every 17 ms into a 1024 x 768
// window and sleeps out the rest of each frame. The game redraws at least
// this much on every frame, so the processor time it takes while nobody
// plays cannot go much below what this loop takes on the same display;
// bench/idle_load.sh measures both in one run.
//
//   sdl_idle_floor [SECONDS]    run from content/; 0 or nothing: until closed
//
// It uses SDL itself, not the kit, so that nothing of the game's own
// layering is in the floor.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int BOARD_CELLS = 24;
constexpr int TILE = 32;
constexpr Uint32 FRAME_MS = 17;

// Terrain codes of map1.txt row by row; plain ground where the file lacks.
void read_board(int codes[BOARD_CELLS][BOARD_CELLS]) {
    std::ifstream in("map1.txt");
    std::string line;
    for (int y = 0; y < BOARD_CELLS; ++y) {
        if (!std::getline(in, line)) line.clear();
        for (int x = 0; x < BOARD_CELLS; ++x) {
            const bool digit = x < static_cast<int>(line.size()) && line[static_cast<std::size_t>(x)] >= '0' &&
                               line[static_cast<std::size_t>(x)] <= '8';
            codes[y][x] = digit ? line[static_cast<std::size_t>(x)] - '0' : 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_idle_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("idle floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_SHOWN);
    // The same choice of renderer as the game's window: the default one with
    // vertical sync, the software one where that fails.
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (renderer == nullptr && window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Surface* sheet = IMG_Load("data/graphics/geography.dat");
    SDL_Texture* tiles = renderer != nullptr && sheet != nullptr ? SDL_CreateTextureFromSurface(renderer, sheet) : nullptr;
    if (tiles == nullptr) {
        std::fprintf(stderr, "sdl_idle_floor: cannot open the window or the tiles: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(sheet);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("renderer: %s\n", info.name);
    std::fflush(stdout);

    int codes[BOARD_CELLS][BOARD_CELLS];
    read_board(codes);
    const Uint64 end = seconds > 0 ? SDL_GetTicks64() + static_cast<Uint64>(seconds) * 1000 : 0;
    for (;;) {
        const Uint32 t0 = SDL_GetTicks();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int y = 0; y < BOARD_CELLS; ++y) {
            for (int x = 0; x < BOARD_CELLS; ++x) {
                const int c = codes[y][x];
                if (c == 0) continue;  // the void shows the cleared background, as on the board
                const SDL_Rect src{(c % 9) * TILE, 0, TILE, TILE};
                const SDL_Rect dst{x * TILE, y * TILE, TILE, TILE};
                SDL_RenderCopy(renderer, tiles, &src, &dst);
            }
        }
        SDL_RenderPresent(renderer);
        const Uint32 spent = SDL_GetTicks() - t0;
        if (spent < FRAME_MS) SDL_Delay(FRAME_MS - spent);
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e) != 0) {
            if (e.type == SDL_QUIT) quit = true;
        }
        if (quit || (end != 0 && SDL_GetTicks64() >= end)) break;
    }
    SDL_DestroyTexture(tiles);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
