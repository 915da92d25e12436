// The yes/no question, drawn over the game's own window with a small frame
// loop of its own. A system message box would block the window's event loop
// for as long as it is open: the window manager then marks the game as not
// responding, and a close request or a signal waits for the answer.
#include "kit/input_snapshot.h"
#include "kit/kit.h"
#include "kit/sdl_internal.h"
#include "kit/sdl_test_hooks.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int ANSWER_NO = 0;
constexpr int ANSWER_YES = 1;
constexpr int NO_ANSWER_YET = -1;

// The box, centred in the window.
constexpr int BOX_W = 360;
constexpr int BOX_H = 156;
constexpr int CAPTION_H = 24;
constexpr int ICON_SIZE = 32;
constexpr int BUTTON_W = 100;
constexpr int BUTTON_H = 28;
constexpr int BUTTON_GAP = 24;
constexpr int TEXT_SIZE = 16;
constexpr int ICON_TEXT_SIZE = 24;
// Drawn again at least this often, and at every event (a question at rest
// is not shown again unless its window needs it).
constexpr int IDLE_REDRAW_MS = 100;

enum class Button { yes, no };

struct Layout {
    SDL_Rect box;
    SDL_Rect yes;
    SDL_Rect no;
};

Layout layout() {
    Layout l{};
    l.box = SDL_Rect{(sdl_kit.width - BOX_W) / 2, (sdl_kit.height - BOX_H) / 2, BOX_W, BOX_H};
    const int buttons_y = l.box.y + BOX_H - BUTTON_H - 16;
    const int buttons_x = l.box.x + (BOX_W - 2 * BUTTON_W - BUTTON_GAP) / 2;
    l.yes = SDL_Rect{buttons_x, buttons_y, BUTTON_W, BUTTON_H};
    l.no = SDL_Rect{buttons_x + BUTTON_W + BUTTON_GAP, buttons_y, BUTTON_W, BUTTON_H};
    return l;
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

void fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha = 255) {
    sdl_frame_fill(r, red, green, blue, alpha);
}

void frame_rect(const SDL_Rect& r, int thickness, Uint8 red, Uint8 green, Uint8 blue) {
    for (int i = 0; i < thickness; ++i) {
        const SDL_Rect edge{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
        sdl_frame_outline(edge, red, green, blue);
    }
}

// A blue disc with a white question mark: drawn, so that it needs no image
// file and no symbol font.
void draw_icon(int x, int y) {
    const int r = ICON_SIZE / 2;
    for (int dy = -r; dy < r; ++dy) {
        int half = 0;
        while ((half + 1) * (half + 1) + (dy + 0.5) * (dy + 0.5) <= r * r) ++half;
        const SDL_Rect row{x + r - half, y + r + dy, 2 * half, 1};
        fill(row, 40, 90, 200);
    }
    kit_set_text_size(ICON_TEXT_SIZE);
    // A half-width character is half the size wide.
    kit_draw_text(x + r - ICON_TEXT_SIZE / 4, y + (ICON_SIZE - ICON_TEXT_SIZE) / 2, "?", kit_rgb(255, 255, 255));
}

void draw_button(const SDL_Rect& r, const char* label, bool focused) {
    fill(r, 225, 225, 225);
    if (focused) {
        frame_rect(r, 3, 30, 80, 200);
    } else {
        frame_rect(r, 1, 110, 110, 110);
    }
    kit_set_text_size(TEXT_SIZE);
    const int label_w = kit_text_columns(label) * TEXT_SIZE / 2;
    kit_draw_text(r.x + (r.w - label_w) / 2, r.y + (r.h - TEXT_SIZE) / 2, label, kit_rgb(0, 0, 0));
}

// The picture the question is drawn over: the last frame the game showed, as
// far as the renderer still holds it (the software renderer always does; a
// driver that flips buffers may hold an older frame). None: plain black.
SDL_Texture* copy_of_the_screen() {
    sdl_frame_flush();
    const int w = sdl_kit.width;
    const int h = sdl_kit.height;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(sdl_kit.renderer, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(sdl_kit.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t == nullptr) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    return t;
}

void draw_question(SDL_Texture* behind, const char* text, const char* caption, Button focus) {
    sdl_frame_clear(0, 0, 0);
    if (behind != nullptr) {
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(behind, &blend);
        sdl_frame_copy(behind, nullptr, nullptr, blend);
    }
    fill(SDL_Rect{0, 0, sdl_kit.width, sdl_kit.height}, 0, 0, 0, 128);

    const Layout l = layout();
    fill(l.box, 240, 240, 240);
    frame_rect(l.box, 1, 60, 60, 60);
    fill(SDL_Rect{l.box.x + 1, l.box.y + 1, l.box.w - 2, CAPTION_H}, 40, 70, 140);
    kit_set_text_size(TEXT_SIZE);
    kit_draw_text(l.box.x + 8, l.box.y + (CAPTION_H - TEXT_SIZE) / 2 + 1, caption, kit_rgb(255, 255, 255));
    const int icon_x = l.box.x + 20;
    const int icon_y = l.box.y + CAPTION_H + 20;
    draw_icon(icon_x, icon_y);
    kit_set_text_size(TEXT_SIZE);
    kit_draw_text(icon_x + ICON_SIZE + 16, icon_y + (ICON_SIZE - TEXT_SIZE) / 2, text, kit_rgb(0, 0, 0));
    draw_button(l.yes, kit_tr("はい"), focus == Button::yes);
    draw_button(l.no, kit_tr("いいえ"), focus == Button::no);
    // Shown as a frame of the game is, scaled into the window, but not
    // counted as one: the game's input rule is about its own frames.
    sdl_frame_present();
}

// One event of the question: the answer it gives, or NO_ANSWER_YET.
int answer_to(const SDL_Event& e, Button& focus, bool& yes_pressed) {
    const Layout l = layout();
    switch (e.type) {
        case SDL_QUIT:
            sdl_kit.closing = true;
            return ANSWER_NO;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                // Taken as a request, it is the next frame's to answer.
                if (!kit_input_window_close()) sdl_kit.closing = true;
                return ANSWER_NO;
            }
            return NO_ANSWER_YET;
        case SDL_KEYDOWN:
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_ESCAPE: return ANSWER_NO;
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER:
                case SDL_SCANCODE_SPACE: return focus == Button::yes ? ANSWER_YES : ANSWER_NO;
                case SDL_SCANCODE_LEFT:
                case SDL_SCANCODE_RIGHT:
                case SDL_SCANCODE_TAB: focus = focus == Button::yes ? Button::no : Button::yes; return NO_ANSWER_YET;
                default: return NO_ANSWER_YET;
            }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (sdl_pad_answer(e)) {
                case SDL_PAD_CHOOSE: return focus == Button::yes ? ANSWER_YES : ANSWER_NO;
                case SDL_PAD_NO: return ANSWER_NO;
                case SDL_PAD_MOVE_FOCUS: focus = focus == Button::yes ? Button::no : Button::yes; return NO_ANSWER_YET;
                default: return NO_ANSWER_YET;
            }
        case SDL_MOUSEBUTTONDOWN:
            // A click is a press and a release on the same button; a press
            // alone chooses nothing, as in the system's own boxes.
            if (e.button.button == SDL_BUTTON_LEFT) {
                yes_pressed = inside(l.yes, e.button.x, e.button.y);
                if (yes_pressed) focus = Button::yes;
                if (inside(l.no, e.button.x, e.button.y)) focus = Button::no;
            }
            return NO_ANSWER_YET;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return NO_ANSWER_YET;
            if (yes_pressed && inside(l.yes, e.button.x, e.button.y)) return ANSWER_YES;
            if (focus == Button::no && inside(l.no, e.button.x, e.button.y)) return ANSWER_NO;
            yes_pressed = false;
            return NO_ANSWER_YET;
        default:
            return NO_ANSWER_YET;
    }
}

}  // namespace

int kit_ask_yes_no(const char* text, const char* caption) {
    if (!sdl_kit.started || sdl_kit.renderer == nullptr) return ANSWER_NO;
    // A close already asked for is answered at once.
    if (sdl_kit.closing) return ANSWER_NO;
    const int size = sdl_text_size();
    const int style = sdl_text_style();
    kit_set_text_style(2);
    SDL_Texture* behind = copy_of_the_screen();

    Button focus = Button::no;  // No is the default: a habitual Return keeps the game
    bool yes_pressed = false;
    int answer = NO_ANSWER_YET;
    while (answer == NO_ANSWER_YET) {
        draw_question(behind, text != nullptr ? text : "", caption != nullptr ? caption : "", focus);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, IDLE_REDRAW_MS) == 0) continue;
        do {
            // A pad plugged in or pulled out meanwhile is still opened or closed.
            if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
                sdl_pad_event(e);
            } else if (!sdl_window_event(e)) {
                answer = answer_to(e, focus, yes_pressed);
            }
        } while (answer == NO_ANSWER_YET && SDL_PollEvent(&e) != 0);
        sdl_sound_sweep();
    }

    if (behind != nullptr) {
        sdl_frame_texture_changing(behind);
        SDL_DestroyTexture(behind);
    }
    kit_set_text_size(size);
    kit_set_text_style(style);
    // Presses and releases made in the question belong to it: the Esc that
    // opened it, or the Return that answered, must not act in the game.
    sdl_input_forget();
    return answer;
}

void kit_sdl_question_button(int answer, int* x, int* y) {
    const Layout l = layout();
    const SDL_Rect& r = answer == ANSWER_YES ? l.yes : l.no;
    if (x != nullptr) *x = r.x + r.w / 2;
    if (y != nullptr) *y = r.y + r.h / 2;
}
