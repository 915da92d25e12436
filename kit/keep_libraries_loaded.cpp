// Sanitizer builds only: libraries that the platform's libraries load at run
// time stay loaded to the end of the process.
//
// The GL stack loads its driver (Mesa's swrast_dri.so under Xvfb with
// SDL_RENDER_DRIVER=opengl) when the window's renderer starts and unloads it
// when the window closes, leaving two blocks of 56 bytes that only the
// driver's own globals pointed to. At exit LeakSanitizer then finds them
// unreachable, in an "unknown module" that no suppression can match by name.
// Kept loaded, the driver still reaches its blocks and nothing is reported;
// and a library that did leak would be reported under its own name, for
// tests/e2e/lsan.supp to match.
//
// This definition stands in front of the C library's for every library of
// the process (the executable's symbols are looked up first).
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/) noexcept { return 0; }
