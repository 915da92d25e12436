// The yes/no question, through SDL's message box.
#include "kit/kit.h"
#include "kit/sdl_internal.h"

#include <cstdio>

namespace {

constexpr int ANSWER_NO = 0;
constexpr int ANSWER_YES = 1;

bool failure_reported = false;

}  // namespace

int kit_ask_yes_no(const char* text, const char* caption, int default_answer) {
    // SDL offers no question-mark icon; the information icon is the nearest.
    // Return answers the default button and Esc answers No, as the system's
    // own question does.
    const Uint32 return_key = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape_key = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const bool yes_default = default_answer == ANSWER_YES;
    const SDL_MessageBoxButtonData buttons[] = {
        {yes_default ? return_key : 0u, ANSWER_YES, "Yes"},
        {escape_key | (yes_default ? 0u : return_key), ANSWER_NO, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;  // no owner window
    box.title = caption != nullptr ? caption : "";
    box.message = text != nullptr ? text : "";
    box.numbuttons = 2;
    box.buttons = buttons;
    int answer = ANSWER_NO;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        if (!failure_reported) {
            failure_reported = true;
            std::fprintf(stderr, "kit: cannot show the question (%s); answering No\n", SDL_GetError());
        }
        answer = ANSWER_NO;
    }
    // Presses and releases made in the box belong to the box: the Esc that
    // opened it must not read as held in the next frame and ask again.
    if (sdl_kit.started) {
        sdl_pump_events();
        sdl_input_reset();
    }
    return answer == ANSWER_YES ? 1 : 0;
}
