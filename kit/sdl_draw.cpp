// The frame: clearing, showing, colours and boxes, and the frame's list of
// drawing that lets a picture at rest cost nothing.
//
// Every screen draws its whole picture again in every frame, and most
// frames of a screen nobody touches are the picture before them. So drawing
// is not rasterised as it is asked for: each call adds an operation to the
// frame's list, and kit_present rasterises the list into the picture and
// shows it only when it differs from the list of the frame on screen (or the
// window needs the picture again). A frame like the last one costs the
// recording of its list, no pixel and no present; a frame that differs from
// it in a few places has only those places drawn again.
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
    long long rasterised_in_part = 0;  // of those, frames drawn again in part only
};

FrameLists frame;
// Moves on whenever a texture that a list may name changes its pixels or is
// destroyed (and its address may be given to a new one): a list is the same
// picture as another only within one epoch.
unsigned long long texture_epoch = 0;

// Draws one operation. A texture's blend mode is set by the copies alone,
// so a run of copies from one texture in one mode (the terrain's 576 tiles)
// sets it once: `blend_set_on` and `blend_set` carry that from one call to
// the next.
void draw_op(const FrameOp& op, SDL_Texture*& blend_set_on, std::uint8_t& blend_set) {
    SDL_Renderer* r = sdl_kit.renderer;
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
            {
                // The rectangle's four one-pixel sides as filled boxes: the
                // pixels of SDL_RenderDrawRect, which goes through line
                // drawing at about twice the cost.
                const SDL_Rect sides[4] = {{dst.x, dst.y, dst.w, 1},
                                           {dst.x, dst.y + dst.h - 1, dst.w, 1},
                                           {dst.x, dst.y + 1, 1, dst.h - 2},
                                           {dst.x + dst.w - 1, dst.y + 1, 1, dst.h - 2}};
                SDL_RenderFillRects(r, sides, dst.h > 2 ? 4 : 2);
            }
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

// The clear under a frame's drawing. Filling the whole picture costs about
// a quarter of a frame, and most of it is then covered by the board's
// tiles: every pixel of an unscaled copy without blending, or of an opaque
// box, is set whatever lay under it, so the clear fills only the blocks of
// the picture that no such operation of ops[1, to) covers whole. What is
// drawn blended over a covered block before the cover reads pixels that
// the cover then replaces, so the picture is the one a full clear gives.
constexpr int CLEAR_BLOCK = 16;

// Where `op` sets every pixel whatever lay under it; false for none.
bool covers(const FrameOp& op, SDL_Rect* r) {
    if (op.blended != 0 || op.dst_w <= 0 || op.dst_h <= 0) return false;
    if (op.kind == OpKind::fill) {
        *r = dst_of(op);
        return true;
    }
    if (op.kind != OpKind::copy || op.whole_dst != 0 || op.whole_src != 0 || op.src_w != op.dst_w ||
        op.src_h != op.dst_h || op.src_x < 0 || op.src_y < 0) {
        return false;
    }
    // A source reaching past the texture is cut, and the copy with it.
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(op.texture, nullptr, nullptr, &w, &h) != 0 || op.src_x + op.src_w > w ||
        op.src_y + op.src_h > h) {
        return false;
    }
    *r = dst_of(op);
    return true;
}

void clear_uncovered(const std::vector<FrameOp>& ops, std::size_t to) {
    const int width = sdl_kit.width;
    const int height = sdl_kit.height;
    const int cols = (width + CLEAR_BLOCK - 1) / CLEAR_BLOCK;
    const int rows = (height + CLEAR_BLOCK - 1) / CLEAR_BLOCK;
    static std::vector<std::uint8_t> covered;
    covered.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    // A block's first pixel and the end of its pixels, within the picture.
    const auto block_start = [](int from) { return (from + CLEAR_BLOCK - 1) / CLEAR_BLOCK; };
    const auto block_end = [](int to_pixel, int size, int count) {
        return to_pixel >= size ? count : to_pixel / CLEAR_BLOCK;
    };
    for (std::size_t i = 1; i < to; ++i) {
        SDL_Rect r;
        if (!covers(ops[i], &r)) continue;
        const int x0 = block_start(std::max(r.x, 0));
        const int x1 = block_end(r.x + r.w, width, cols);
        const int y0 = block_start(std::max(r.y, 0));
        const int y1 = block_end(r.y + r.h, height, rows);
        for (int by = y0; by < y1; ++by) {
            for (int bx = x0; bx < x1; ++bx) covered[static_cast<std::size_t>(by * cols + bx)] = 1;
        }
    }
    SDL_Renderer* renderer = sdl_kit.renderer;
    const FrameOp& clear = ops.front();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, clear.red, clear.green, clear.blue, 255);
    // Each row's runs of open blocks, a run joined to the one above it when
    // they span the same columns (the panel beside the board is one box).
    std::vector<SDL_Rect> open;
    std::vector<SDL_Rect> above;
    const auto put = [&](const std::vector<SDL_Rect>& boxes) {
        for (const SDL_Rect& b : boxes) {
            const SDL_Rect inside{b.x * CLEAR_BLOCK, b.y * CLEAR_BLOCK,
                                  std::min(b.w * CLEAR_BLOCK, width - b.x * CLEAR_BLOCK),
                                  std::min(b.h * CLEAR_BLOCK, height - b.y * CLEAR_BLOCK)};
            SDL_RenderFillRect(renderer, &inside);
        }
    };
    for (int by = 0; by < rows; ++by) {
        open.clear();
        for (int bx = 0; bx < cols;) {
            if (covered[static_cast<std::size_t>(by * cols + bx)] != 0) {
                ++bx;
                continue;
            }
            const int start = bx;
            while (bx < cols && covered[static_cast<std::size_t>(by * cols + bx)] == 0) ++bx;
            open.push_back(SDL_Rect{start, by, bx - start, 1});
        }
        std::vector<SDL_Rect> finished;
        for (SDL_Rect& a : above) {
            bool joined = false;
            for (SDL_Rect& o : open) {
                if (o.x == a.x && o.w == a.w && o.h == 1 && o.y == by) {
                    o = SDL_Rect{a.x, a.y, a.w, a.h + 1};
                    joined = true;
                    break;
                }
            }
            if (!joined) finished.push_back(a);
        }
        put(finished);
        std::swap(above, open);
    }
    put(above);
}

// Rasterises ops[from, to).
void rasterise(const std::vector<FrameOp>& ops, std::size_t from, std::size_t to) {
    SDL_Texture* blend_set_on = nullptr;
    std::uint8_t blend_set = 0;
    // Straight into a window, the clear covers the window beyond the picture.
    if (from == 0 && to > 0 && ops.front().kind == OpKind::clear && sdl_kit.picture != nullptr) {
        clear_uncovered(ops, to);
        from = 1;
    }
    for (std::size_t i = from; i < to; ++i) draw_op(ops[i], blend_set_on, blend_set);
}

// Redrawing a frame in part. When a frame's list differs from the list of
// the picture on screen in a few operations only (a cell painted, a number
// changed), the pixels outside the places those operations cover are the
// picture's already: only those places are drawn again, each from the
// frame's clear on with the renderer clipped to it. Every operation draws
// inside its own rectangle, and clipping an unscaled copy, a box or a clear
// leaves the pixels inside the clip as a whole drawing makes them, so the
// picture is the same as the whole frame drawn afresh.
constexpr std::size_t MAX_PLACES = 16;
// Places nearer than this are drawn as one (a line of text is one place).
constexpr int PLACE_GAP = 8;

struct Places {
    SDL_Rect rect[MAX_PLACES];
    std::size_t count = 0;
    bool whole = false;  // too many, too large, or a change no rectangle holds
};

bool near_or_over(const SDL_Rect& a, const SDL_Rect& b) {
    const SDL_Rect grown{a.x - PLACE_GAP, a.y - PLACE_GAP, a.w + 2 * PLACE_GAP, a.h + 2 * PLACE_GAP};
    return SDL_HasIntersection(&grown, &b) == SDL_TRUE;
}

void add_place(Places& p, SDL_Rect r) {
    if (p.whole || r.w <= 0 || r.h <= 0) return;
    // A place taken into another may now reach a third: merge until none does.
    for (std::size_t i = 0; i < p.count;) {
        if (near_or_over(p.rect[i], r)) {
            SDL_UnionRect(&p.rect[i], &r, &r);
            p.rect[i] = p.rect[--p.count];
            i = 0;
        } else {
            ++i;
        }
    }
    if (p.count == MAX_PLACES) {
        p.whole = true;
        return;
    }
    p.rect[p.count++] = r;
}

// Where an operation may change pixels; false for one that may change any.
bool place_of(const FrameOp& op, SDL_Rect* r) {
    if (op.kind == OpKind::clear || (op.kind == OpKind::copy && op.whole_dst != 0)) return false;
    *r = dst_of(op);
    return true;
}

// An operation whose pixels inside a clip are those it draws unclipped.
// A scaled copy is not: SDL steps through its source from the clip's edge.
bool clips_exactly(const FrameOp& op) {
    if (op.kind != OpKind::copy) return true;
    return op.whole_src == 0 && op.whole_dst == 0 && op.src_w == op.dst_w && op.src_h == op.dst_h;
}

bool op_equal(const FrameOp& a, const FrameOp& b) { return std::memcmp(&a, &b, sizeof(FrameOp)) == 0; }

// The places where `now` may differ from the picture of `before`: what the
// operations of either list that the other lacks cover. The lists are walked
// side by side; where they part, the nearest operation at which they meet
// again (a few drawn more or fewer, as when a line of text grows) is looked
// for within a short reach, else the two operations count as one changed.
constexpr std::size_t REJOIN_REACH = 48;

Places changed_places(const std::vector<FrameOp>& now, const std::vector<FrameOp>& before) {
    Places p;
    const auto add = [&](const FrameOp& op) {
        SDL_Rect r;
        if (place_of(op, &r)) {
            add_place(p, r);
        } else {
            p.whole = true;
        }
    };
    // Past this many comparisons the lists have little in common.
    std::size_t budget = 8 * (now.size() + before.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < now.size() && j < before.size() && !p.whole) {
        if (op_equal(now[i], before[j])) {
            ++i;
            ++j;
            continue;
        }
        bool rejoined = false;
        for (std::size_t k = 1; k <= REJOIN_REACH && !rejoined; ++k) {
            if (budget < 2) {
                p.whole = true;
                return p;
            }
            budget -= 2;
            if (i + k < now.size() && op_equal(now[i + k], before[j])) {
                for (; k > 0; --k) add(now[i++]);
                rejoined = true;
            } else if (j + k < before.size() && op_equal(now[i], before[j + k])) {
                for (; k > 0; --k) add(before[j++]);
                rejoined = true;
            }
        }
        if (!rejoined) {
            add(now[i++]);
            add(before[j++]);
        }
    }
    for (; i < now.size() && !p.whole; ++i) add(now[i]);
    for (; j < before.size() && !p.whole; ++j) add(before[j]);
    return p;
}

// Draws `ops` (from a clear) again inside each place, or returns false,
// having drawn nothing, when the whole frame is to be drawn instead.
bool rasterise_places(const std::vector<FrameOp>& ops, Places p) {
    const SDL_Rect picture{0, 0, sdl_kit.width, sdl_kit.height};
    long long area = 0;
    for (std::size_t k = 0; k < p.count; ++k) {
        if (SDL_IntersectRect(&p.rect[k], &picture, &p.rect[k]) == SDL_FALSE) p.rect[k] = SDL_Rect{0, 0, 0, 0};
        area += static_cast<long long>(p.rect[k].w) * p.rect[k].h;
    }
    // Past half the picture, drawing it whole costs no more.
    if (p.whole || 2 * area > static_cast<long long>(picture.w) * picture.h) return false;
    for (std::size_t k = 0; k < p.count; ++k) {
        for (std::size_t i = 1; i < ops.size(); ++i) {
            SDL_Rect r;
            if (!place_of(ops[i], &r)) return false;
            SDL_Rect inside;
            const bool meets = SDL_IntersectRect(&r, &p.rect[k], &inside) == SDL_TRUE;
            if (meets && !clips_exactly(ops[i]) && !SDL_RectEquals(&inside, &r)) return false;
        }
    }
    SDL_Renderer* r = sdl_kit.renderer;
    const FrameOp& clear = ops.front();
    for (std::size_t k = 0; k < p.count; ++k) {
        const SDL_Rect& place = p.rect[k];
        if (place.w <= 0 || place.h <= 0) continue;
        SDL_RenderSetClipRect(r, &place);
        // A clear fills the whole target whatever the clip: fill the place.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, clear.red, clear.green, clear.blue, 255);
        SDL_RenderFillRect(r, &place);
        SDL_Texture* blend_set_on = nullptr;
        std::uint8_t blend_set = 0;
        for (std::size_t i = 1; i < ops.size(); ++i) {
            const SDL_Rect dst = dst_of(ops[i]);
            if (SDL_HasIntersection(&dst, &place) == SDL_TRUE) draw_op(ops[i], blend_set_on, blend_set);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    return true;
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
    // The picture holds the list on screen, in this epoch, and nothing of
    // this frame is in it yet: only what changed need be drawn.
    const bool in_part = from_clear && f.rasterised == 0 && !f.picture_lost && !f.pending_mixed && f.shown_valid &&
                         f.shown_epoch == texture_epoch && sdl_kit.picture != nullptr &&
                         rasterise_places(f.pending, changed_places(f.pending, f.shown));
    if (in_part) {
        f.rasterised = f.pending.size();
        ++f.rasterised_in_part;
    } else {
        sdl_frame_flush();
    }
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
long long sdl_frames_rasterised_in_part() { return frame.rasterised_in_part; }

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

// Each channel saturates instead of spilling into its neighbour: kit_rgb(300, -5, 16) gives
// 0xFF0010.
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
