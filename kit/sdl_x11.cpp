// The game's window destroyed by another X client. Nothing tells a client
// that its window was destroyed except the errors of its next requests about
// it, and SDL hands those on to Xlib's default handler, which prints them and
// ends the process with status 1. Here the loss of the game's own window is
// taken as a close request instead, and the errors that follow it are
// swallowed; every other error goes on as before. Kept apart from the
// window's file because Xlib's headers define None, Bool, Status and friends
// as macros.
#include "kit/sdl_internal.h"

#include <SDL_syswm.h>

#include <atomic>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The handler found before SDL's video start: Xlib's own, which exits.
ErrorHandler previous_handler = nullptr;
// SDL's main connection and the game's window on it; 0 until the window is
// made, and kept until SDL_Quit has closed the connections.
Display* watched_display = nullptr;
std::atomic<Window> watched_window{0};
// Set by the first error about the game's window: it is gone for good.
std::atomic<bool> window_gone{false};
// Between sdl_x11_watch_window and sdl_x11_destroy_window: the window's
// going is told to the game by one quit event. After the window's destroy
// there is nobody left to tell.
std::atomic<bool> announce_gone{false};

// BadWindow or BadDrawable naming the game's own window proves that it is
// gone: while a window exists its id is a valid window and a valid drawable,
// so neither error can name it for any other reason. Before that, an error
// about another window is a real fault (a stale id in SDL, the input
// method's or the clipboard's own window) and goes on to be reported. After
// it, every error is taken: SDL goes on using ids it got through the gone
// window, and they fail in every way. It reads the window's parent with
// XQueryTree for every ConfigureNotify, ignores that call's failure and asks
// about whatever lay on the stack (BadWindow about an id nobody made); a new
// window surface makes its GC with XCreateGC on the gone window, and freeing
// that GC, which the server never made, gives BadGC. All of them echo the one
// loss, on the game's way out. The test makes no X request, which an error
// handler may not make.
int on_x_error(Display* display, XErrorEvent* error) {
    const Window ours = watched_window.load();
    const bool names_ours = (error->error_code == BadWindow || error->error_code == BadDrawable) &&
                            error->resourceid == ours;
    if (ours != 0 && (names_ours || window_gone.load())) {
        // A quit event, as for a signal: the kit's pump turns it into
        // sdl_kit.closing, and the quit question's own loop, which waits on
        // SDL's queue, ends too instead of waiting for a window that will
        // never send it anything again.
        if (!window_gone.exchange(true) && announce_gone.load()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

// Before SDL's video start, not after it: SDL installs its own handler then
// (it puts the desktop's mode back, then calls the one it found), and puts
// the one it found back at SDL_Quit before closing its two connections. The
// second one sends the window wake-ups while SDL_WaitEventTimeout waits,
// is never synced, and its wake-ups to a gone window come back as BadWindow
// only when it closes. Installed first, this handler is the one SDL calls
// on and the one in place at that close.
void sdl_x11_start() {
    previous_handler = XSetErrorHandler(on_x_error);
}

void sdl_x11_watch_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
    if (info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) return;
    watched_display = info.info.x11.display;
    watched_window = info.info.x11.window;
    window_gone = false;
    announce_gone = true;
}

void sdl_x11_destroy_window(SDL_Window* window) {
    announce_gone = false;
    if (watched_display != nullptr) {
        // SDL hides a window before destroying it, and under X11 it then
        // waits for the server's UnmapNotify with no time limit, if the
        // window is mapped. For a window that is gone the answer to "is it
        // mapped" is whatever lay on the stack (SDL ignores the failed call's
        // status), and no UnmapNotify ever comes: the way out hung for good.
        // SDL's own flags cannot be trusted either by then: the window
        // manager's tidying of the gone window's properties makes SDL read it
        // as shown again. So one UnmapNotify is put at the head of the queue,
        // always, as a window may be destroyed after the last error the game
        // saw. For a live window it answers the wait before the server's own
        // does, which costs nothing, as the window is destroyed next; unused,
        // it is dropped with the connection at SDL_Quit.
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.send_event = True;
        unmapped.xunmap.display = watched_display;
        unmapped.xunmap.event = watched_window.load();
        unmapped.xunmap.window = watched_window.load();
        XPutBackEvent(watched_display, &unmapped);
    }
    SDL_DestroyWindow(window);
}

void sdl_x11_end() {
    XSetErrorHandler(previous_handler);
    previous_handler = nullptr;
    watched_display = nullptr;
    watched_window = 0;
    window_gone = false;
}
