// The frame: clearing, showing, colours and boxes.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <algorithm>

// Clears, draws and shows the frame through the one renderer held in sdl_kit. Without that
// renderer, clearing, drawing a box and presenting return -1 and do nothing.
int kit_clear_screen() {
    if (sdl_kit.renderer == nullptr) return -1;
    SDL_SetRenderDrawColor(sdl_kit.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_kit.renderer);
    return 0;
}

int kit_present() {
    if (sdl_kit.renderer == nullptr) return -1;
    sdl_call_present_hook();
    sdl_show_picture();
    sdl_input_frame_presented();
    return 0;
}

// Each channel saturates instead of spilling into its neighbour: kit_rgb(300, -5, 16) gives
// 0xFF0010.
KitColor kit_rgb(int r, int g, int b) {
    auto channel = [](int v) { return static_cast<KitColor>(std::clamp(v, 0, 255)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

int kit_draw_box(int x1, int y1, int x2, int y2, KitColor color, int filled) {
    if (sdl_kit.renderer == nullptr) return -1;
    // Corners may come in either order: (10, 5) and (4, 9) become a box at (4, 5), 6 wide and 4
    // high.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return 0;  // the far edges are excluded: nothing is left
    SDL_Renderer* r = sdl_kit.renderer;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, kit_red(color), kit_green(color), kit_blue(color), 255);
    const SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    if (filled != 0) {
        SDL_RenderFillRect(r, &rect);
    } else {
        SDL_RenderDrawRect(r, &rect);
    }
    return 0;
}
