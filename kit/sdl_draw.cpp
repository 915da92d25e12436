// The frame: clearing, showing, colours and boxes, and the frame's list of
// drawing that lets a picture at rest cost nothing.
//
// Every screen draws its whole picture again in every frame, and most
// frames of a screen nobody touches are the picture before them. So drawing
// is not rasterised as it is asked for: each call adds an operation to the
// frame's list, and kit_present rasterises the list into the picture and
// shows it only when it differs from the list of the frame on screen (or the
// window needs the picture again). A frame like the last one costs the
// recording of its list, no pixel and no present.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

enum class OpKind : std::uint8_t { clear, fill, outline, copy, glyph };

// One drawing operation, with everything its pixels depend on except the
// pixels of its texture (see `texture_epoch`). Small and without padding:
// a battle frame holds some 1,500 of them, recorded, compared and replayed
// in every frame that changes, which must cost no more than drawing did.
struct FrameOp {
    SDL_Texture* texture = nullptr;
    std::int32_t dst_x = 0;
    std::int32_t dst_y = 0;
    std::int32_t dst_w = 0;
    std::int32_t dst_h = 0;
    // Inside a texture, whose sides the kit keeps within 4096.
    std::int16_t src_x = 0;
    std::int16_t src_y = 0;
    std::int16_t src_w = 0;
    std::int16_t src_h = 0;
    OpKind kind = OpKind::clear;
    std::uint8_t blended = 0;  // SDL_BLENDMODE_BLEND, else none
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    std::uint8_t whole_src = 0;  // copy: the whole texture
    std::uint8_t whole_dst = 0;  // copy: over the whole picture
};
// Lists are compared byte for byte.
static_assert(std::has_unique_object_representations_v<FrameOp>);

SDL_Rect dst_of(const FrameOp& op) { return SDL_Rect{op.dst_x, op.dst_y, op.dst_w, op.dst_h}; }

SDL_BlendMode blend_of(const FrameOp& op) { return op.blended != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE; }

void set_dst(FrameOp& op, const SDL_Rect& r) {
    op.dst_x = r.x;
    op.dst_y = r.y;
    op.dst_w = r.w;
    op.dst_h = r.h;
}

struct FrameLists {
    // What has been drawn since the last present (or the last clear), and
    // how much of it is already in the picture (a read of the back buffer,
    // or a texture about to change, rasterises what came before).
    std::vector<FrameOp> pending;
    std::size_t rasterised = 0;
    // Part of pending was rasterised with a texture's old pixels: the
    // picture is not what the list would draw now.
    bool pending_mixed = false;
    // The list of the picture on screen, and the texture epoch it was
    // rasterised in. Not valid when the picture came from anything else
    // than one list from a clear on (a frame drawn over the last one, a lost
    // target, a mixed list).
    std::vector<FrameOp> shown;
    unsigned long long shown_epoch = 0;
    bool shown_valid = false;
    // The window needs the picture shown again (exposed, resized, a new
    // mode); the picture itself is whole.
    bool window_stale = true;
    // The picture's pixels are gone (its render target was reset): it must
    // be rasterised again from its list.
    bool picture_lost = false;
    long long presented = 0;
    long long rasterised_frames = 0;
};

FrameLists frame;
// Moves on whenever a texture that a list may name changes its pixels or is
// destroyed (and its address may be given to a new one): a list is the same
// picture as another only within one epoch.
unsigned long long texture_epoch = 0;

// Rasterises ops[from, to). A texture's blend mode is set by the copies
// alone, so a run of copies from one texture in one mode (the terrain's
// 576 tiles) sets it once.
void rasterise(const std::vector<FrameOp>& ops, std::size_t from, std::size_t to) {
    SDL_Renderer* r = sdl_kit.renderer;
    SDL_Texture* blend_set_on = nullptr;
    std::uint8_t blend_set = 0;
    for (std::size_t i = from; i < to; ++i) {
        const FrameOp& op = ops[i];
        const SDL_Rect dst = dst_of(op);
        switch (op.kind) {
            case OpKind::clear:
                SDL_SetRenderDrawColor(r, op.red, op.green, op.blue, 255);
                SDL_RenderClear(r);
                break;
            case OpKind::fill:
                SDL_SetRenderDrawBlendMode(r, blend_of(op));
                SDL_SetRenderDrawColor(r, op.red, op.green, op.blue, op.alpha);
                SDL_RenderFillRect(r, &dst);
                break;
            case OpKind::outline:
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, op.red, op.green, op.blue, 255);
                SDL_RenderDrawRect(r, &dst);
                break;
            case OpKind::copy: {
                if (op.texture != blend_set_on || op.blended != blend_set) {
                    SDL_SetTextureBlendMode(op.texture, blend_of(op));
                    blend_set_on = op.texture;
                    blend_set = op.blended;
                }
                const SDL_Rect src{op.src_x, op.src_y, op.src_w, op.src_h};
                SDL_RenderCopy(r, op.texture, op.whole_src != 0 ? nullptr : &src, op.whole_dst != 0 ? nullptr : &dst);
                break;
            }
            case OpKind::glyph:
                SDL_SetTextureColorMod(op.texture, op.red, op.green, op.blue);
                SDL_RenderCopy(r, op.texture, nullptr, &dst);
                break;
        }
    }
}

void record(const FrameOp& op) { frame.pending.push_back(op); }

void start_pending() {
    frame.pending.clear();
    frame.rasterised = 0;
    frame.pending_mixed = false;
}

bool pending_like_shown() {
    const FrameLists& f = frame;
    return f.pending.size() == f.shown.size() &&
           std::memcmp(f.pending.data(), f.shown.data(), f.pending.size() * sizeof(FrameOp)) == 0;
}

}  // namespace

void sdl_frame_clear(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // A clear covers everything drawn before it in this frame: the frame's
    // list starts here.
    start_pending();
    FrameOp op;
    op.kind = OpKind::clear;
    op.red = red;
    op.green = green;
    op.blue = blue;
    record(op);
}

void sdl_frame_fill(const SDL_Rect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                    std::uint8_t alpha) {
    FrameOp op;
    op.kind = OpKind::fill;
    set_dst(op, rect);
    op.blended = alpha == 255 ? 0 : 1;
    op.red = red;
    op.green = green;
    op.blue = blue;
    op.alpha = alpha;
    record(op);
}

void sdl_frame_outline(const SDL_Rect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    FrameOp op;
    op.kind = OpKind::outline;
    set_dst(op, rect);
    op.red = red;
    op.green = green;
    op.blue = blue;
    record(op);
}

void sdl_frame_copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst, SDL_BlendMode blend) {
    FrameOp op;
    op.kind = OpKind::copy;
    op.texture = texture;
    op.blended = blend == SDL_BLENDMODE_BLEND ? 1 : 0;
    op.whole_src = src == nullptr ? 1 : 0;
    op.whole_dst = dst == nullptr ? 1 : 0;
    if (src != nullptr) {
        op.src_x = static_cast<std::int16_t>(src->x);
        op.src_y = static_cast<std::int16_t>(src->y);
        op.src_w = static_cast<std::int16_t>(src->w);
        op.src_h = static_cast<std::int16_t>(src->h);
    }
    if (dst != nullptr) set_dst(op, *dst);
    record(op);
}

void sdl_frame_glyph(SDL_Texture* texture, const SDL_Rect& dst, std::uint32_t color) {
    FrameOp op;
    op.kind = OpKind::glyph;
    op.texture = texture;
    set_dst(op, dst);
    op.red = kit_red(color);
    op.green = kit_green(color);
    op.blue = kit_blue(color);
    record(op);
}

void sdl_frame_flush() {
    FrameLists& f = frame;
    if (f.picture_lost) {
        // Whatever was rasterised went with the target.
        f.rasterised = 0;
        f.picture_lost = false;
        f.shown_valid = false;
    }
    rasterise(f.pending, f.rasterised, f.pending.size());
    f.rasterised = f.pending.size();
}

void sdl_frame_texture_changing(SDL_Texture* texture) {
    // What was drawn with the old pixels is drawn with them, as it would
    // have been had it been rasterised at once.
    sdl_frame_flush();
    for (const FrameOp& op : frame.pending) {
        if (op.texture != nullptr && (texture == nullptr || op.texture == texture)) frame.pending_mixed = true;
    }
    ++texture_epoch;
}

void sdl_frame_window_stale() {
    frame.window_stale = true;
    // Drawn straight into the window, the picture goes with it.
    if (sdl_kit.picture == nullptr) frame.picture_lost = true;
}

void sdl_frame_picture_lost() { frame.picture_lost = true; }

void sdl_frame_present() {
    FrameLists& f = frame;
    const bool from_clear = !f.pending.empty() && f.pending.front().kind == OpKind::clear;
    const bool on_screen_already =
        f.pending.empty() ||
        (from_clear && f.shown_valid && f.shown_epoch == texture_epoch && !f.pending_mixed && pending_like_shown());
    if (on_screen_already && !f.picture_lost) {
        // The picture holds this frame already. A read of the back buffer
        // may have begun rasterising it again: then finish, so that it is
        // whole.
        if (f.rasterised > 0) sdl_frame_flush();
        if (f.window_stale) {
            f.window_stale = false;
            sdl_show_picture();
            ++f.presented;
        }
        start_pending();
        return;
    }
    if (f.picture_lost && !from_clear) f.pending_mixed = true;  // the frame was to be drawn over what is gone
    sdl_frame_flush();
    ++f.rasterised_frames;
    sdl_show_picture();
    ++f.presented;
    f.window_stale = false;
    if (!f.pending.empty()) {
        std::swap(f.shown, f.pending);
        f.shown_epoch = texture_epoch;
        f.shown_valid = from_clear && !f.pending_mixed;
    }
    start_pending();
}

void sdl_frame_reset() {
    start_pending();
    frame.shown.clear();
    frame.shown_valid = false;
    frame.window_stale = true;
    frame.picture_lost = false;
    ++texture_epoch;
}

long long sdl_frames_presented() { return frame.presented; }
long long sdl_frames_rasterised() { return frame.rasterised_frames; }

int kit_clear_screen() {
    if (sdl_kit.renderer == nullptr) return -1;
    sdl_frame_clear(0, 0, 0);
    return 0;
}

int kit_present() {
    if (sdl_kit.renderer == nullptr) return -1;
    sdl_call_present_hook();
    sdl_frame_present();
    sdl_input_frame_presented();
    return 0;
}

KitColor kit_rgb(int r, int g, int b) {
    auto channel = [](int v) { return static_cast<KitColor>(std::clamp(v, 0, 255)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

int kit_draw_box(int x1, int y1, int x2, int y2, KitColor color, int filled) {
    if (sdl_kit.renderer == nullptr) return -1;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return 0;  // the far edges are excluded: nothing is left
    const SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    if (filled != 0) {
        sdl_frame_fill(rect, kit_red(color), kit_green(color), kit_blue(color), 255);
    } else {
        sdl_frame_outline(rect, kit_red(color), kit_green(color), kit_blue(color));
    }
    return 0;
}
