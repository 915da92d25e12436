// Text in the default font (IPA Gothic, found through fontconfig), laid out
// glyph by glyph on a fixed pitch, with every rendered glyph kept as a
// texture: a frame redraws all its text, and rasterising it again each time
// would cost more than the rest of the frame together.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/sdl_internal.h"
#include "kit/text_cells.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A generic "monospace:lang=ja" query picks another face, whose half-width
// characters are not half the size: ask for the family by name and refuse a
// substitute.
constexpr const char* FONT_FAMILY = "IPAGothic";
constexpr int MIN_TEXT_SIZE = 1;
constexpr int MAX_TEXT_SIZE = 256;

// A glyph drawn in a colour through the white texture is coloured by SDL
// pixel by pixel as it is copied, at some four times the cost of a copy of
// ink already in the colour. A glyph without soft edges (the pixel style:
// every pixel all ink or none) comes out the same either way, the ink in
// exactly the colour, so such a glyph keeps copies of itself inked in the
// colours it is drawn in, up to a few; other colours still go through the
// white one.
constexpr std::size_t INKED_COLOURS = 8;

struct InkedGlyph {
    KitColor color = 0;
    SDL_Texture* texture = nullptr;
};

struct Glyph {
    SDL_Texture* texture = nullptr;  // white ink; coloured at drawing time
    int w = 0;
    int h = 0;
    int left = 0;  // where the pen stands inside the texture
    // The white ink as pixels, for inking copies; null when some pixel is
    // partly ink.
    SDL_Surface* hard_ink = nullptr;
    std::vector<InkedGlyph> inked;
};

void free_glyph(Glyph& g) {
    if (g.texture != nullptr) SDL_DestroyTexture(g.texture);
    if (g.hard_ink != nullptr) SDL_FreeSurface(g.hard_ink);
    for (const InkedGlyph& i : g.inked) SDL_DestroyTexture(i.texture);
    g = Glyph{};
}

// The glyph's white ink as 0xAARRGGBB pixels, when each is all ink or none.
SDL_Surface* hard_ink_of(SDL_Surface* s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return nullptr;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0 && row[x] != 0xFFFFFFFFu) {
                SDL_FreeSurface(argb);
                return nullptr;
            }
        }
    }
    return argb;
}

// The glyph's texture for ink of `color`, and the colour the copy still
// takes (white when the texture is inked already).
SDL_Texture* texture_for(Glyph& g, KitColor* color) {
    const KitColor white = 0xFFFFFF;
    if (*color == white || g.hard_ink == nullptr) return g.texture;
    for (const InkedGlyph& i : g.inked) {
        if (i.color == *color) {
            *color = white;
            return i.texture;
        }
    }
    if (g.inked.size() == INKED_COLOURS) return g.texture;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(g.hard_ink, SDL_PIXELFORMAT_ARGB8888, 0);
    if (copy == nullptr) return g.texture;
    for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(copy->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            if ((row[x] >> 24) != 0) row[x] = 0xFF000000u | (*color & 0xFFFFFF);
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_kit.renderer, copy);
    SDL_FreeSurface(copy);
    if (t == nullptr) return g.texture;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    g.inked.push_back(InkedGlyph{*color, t});
    *color = white;
    return t;
}

struct TextState {
    std::string family = FONT_FAMILY;
    int size = 16;
    int style = 0;
    bool font_looked_up = false;
    std::string font_path;  // empty: no font, no text
    // One face per (size, anti-aliased): the hinting differs between the two
    // styles, and changing it on a shared face would throw away its cache.
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    bool started = false;
};

TextState text;
bool font_failure_reported = false;  // once per run, however often the kit restarts
long long glyph_rasterisations = 0;

void report_font_failure(const char* what) {
    if (font_failure_reported) return;
    font_failure_reported = true;
    std::fprintf(stderr, "kit: %s; text will not be drawn\n", what);
}

std::string find_font_file(const std::string& wanted) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return {};
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    if (pattern != nullptr) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match != nullptr) {
            bool family_ok = false;
            FcChar8* family = nullptr;
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
                if (wanted == reinterpret_cast<const char*>(family)) family_ok = true;
            }
            FcChar8* file = nullptr;
            if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                path = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

bool anti_aliased(int style) { return style >= 2; }

TTF_Font* font_for(int size, int style) {
    const int key = size * 2 + (anti_aliased(style) ? 1 : 0);
    auto it = text.fonts.find(key);
    if (it != text.fonts.end()) return it->second;
    // Through the kit's own opening, as every file it reads: fontconfig's
    // answer is a name like any other. The face reads the file as it needs
    // glyphs and closes it with itself.
    char refused[KIT_REFUSAL_BYTES] = "cannot be opened";
    const int fd = kit_open_regular(text.font_path.c_str(), KIT_FONT_MAX_BYTES, refused, sizeof refused);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (file == nullptr && fd >= 0) close(fd);
    SDL_RWops* rw = file == nullptr ? nullptr : SDL_RWFromFP(file, SDL_TRUE);
    if (rw == nullptr && file != nullptr) std::fclose(file);
    TTF_Font* f = rw == nullptr ? nullptr : TTF_OpenFontRW(rw, 1, size);
    if (f == nullptr) {
        std::string what = "cannot open the font " + text.font_path + ": " + (rw == nullptr ? refused : TTF_GetError());
        report_font_failure(what.c_str());
        text.font_path.clear();
        return nullptr;
    }
    // Light-subpixel hinting moves the advances off the grid; mono and
    // normal keep IPA Gothic's exact half and full sizes.
    TTF_SetFontHinting(f, anti_aliased(style) ? TTF_HINTING_NORMAL : TTF_HINTING_MONO);
    text.fonts.emplace(key, f);
    return f;
}

Glyph* glyph_for(char32_t c, int size, int style) {
    const std::uint64_t key = (static_cast<std::uint64_t>(c) << 16) | (static_cast<std::uint64_t>(size) << 1) |
                              (anti_aliased(style) ? 1u : 0u);
    auto it = text.glyphs.find(key);
    if (it != text.glyphs.end()) return it->second.texture != nullptr ? &it->second : nullptr;
    Glyph g;
    TTF_Font* font = font_for(size, style);
    if (font != nullptr && TTF_GlyphIsProvided32(font, c) != 0) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = anti_aliased(style) ? TTF_RenderGlyph32_Blended(font, c, white)
                                             : TTF_RenderGlyph32_Solid(font, c, white);
        ++glyph_rasterisations;
        if (s != nullptr) {
            g.texture = SDL_CreateTextureFromSurface(sdl_kit.renderer, s);
            g.w = s->w;
            g.h = s->h;
            if (g.texture != nullptr) g.hard_ink = hard_ink_of(s);
            SDL_FreeSurface(s);
            int minx = 0;
            TTF_GlyphMetrics32(font, c, &minx, nullptr, nullptr, nullptr, nullptr);
            // SDL_ttf widens the surface to the left for ink left of the pen.
            g.left = minx < 0 ? -minx : 0;
            if (g.texture != nullptr) SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A character the font lacks is remembered too, as no ink.
    auto placed = text.glyphs.emplace(key, g).first;
    return placed->second.texture != nullptr ? &placed->second : nullptr;
}

void draw_run(int x, int y, const char* s, KitColor color, int dx, int dy) {
    TTF_Font* font = font_for(text.size, text.style);
    if (font == nullptr) return;
    const int line_skip = TTF_FontLineSkip(font);
    const int half = text.size / 2;
    int pen_x = x;
    int pen_y = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0;) {
        const char32_t c = next_code_point(p);
        if (c == '\n') {
            pen_x = x;
            pen_y += line_skip;
            continue;
        }
        if (c == '\r') continue;
        if (c != ' ' && c != 0x3000) {
            Glyph* g = glyph_for(c, text.size, text.style);
            if (g != nullptr) {
                const SDL_Rect dest{pen_x - g->left + dx, pen_y + dy, g->w, g->h};
                KitColor ink = color;
                SDL_Texture* t = texture_for(*g, &ink);
                sdl_frame_glyph(t, dest, ink);
            }
        }
        pen_x += full_width(c) ? text.size : half;
    }
}

}  // namespace

void sdl_text_start() {
    if (TTF_Init() != 0) {
        report_font_failure("cannot start the font renderer");
        return;
    }
    text.started = true;
    if (!text.font_looked_up) {
        text.font_looked_up = true;
        text.font_path = find_font_file(text.family);
        if (text.font_path.empty()) {
            const std::string what = "font \"" + text.family + "\" not found";
            report_font_failure(what.c_str());
        }
    }
}

void sdl_text_end() {
    for (auto& [key, g] : text.glyphs) free_glyph(g);
    text.glyphs.clear();
    for (auto& [key, f] : text.fonts) TTF_CloseFont(f);
    text.fonts.clear();
    if (text.started) TTF_Quit();
    text.started = false;
    text.size = 16;
    text.style = 0;
}

long long sdl_glyph_rasterisations() { return glyph_rasterisations; }

void sdl_set_font_family(const char* family) {
    text.family = family != nullptr ? family : FONT_FAMILY;
    text.font_looked_up = false;
    text.font_path.clear();
    font_failure_reported = false;
}

int sdl_text_size() { return text.size; }
int sdl_text_style() { return text.style; }

int kit_set_text_size(int pixels) {
    if (pixels < MIN_TEXT_SIZE || pixels > MAX_TEXT_SIZE) return -1;
    text.size = pixels;
    return 0;
}

int kit_set_text_style(int style) {
    if (style < 0) return -1;
    text.style = style;
    return 0;
}

int kit_draw_text(int x, int y, const char* s, KitColor color, KitColor edge_color) {
    if (s == nullptr || sdl_kit.renderer == nullptr || !text.started || text.font_path.empty()) return -1;
    if (edge_color != 0) {
        // The outline is the ink pushed one pixel every way, laid under the
        // whole line first so that it never covers a neighbouring glyph.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) draw_run(x, y, s, edge_color, dx, dy);
            }
        }
    }
    draw_run(x, y, s, color, 0, 0);
    return 0;
}

int kit_draw_text_f(int x, int y, KitColor color, const char* format, ...) {
    if (format == nullptr) return -1;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return -1;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        return kit_draw_text(x, y, small, color);
    }
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    va_end(again);
    return kit_draw_text(x, y, big.data(), color);
}
