// The movie operations. Movie playback (Ogg Theora) is not in the kit yet:
// kit_load_image refuses a movie file, so no handle is ever a movie and
// every movie operation meets an invalid handle.
#include "kit/kit.h"

int kit_play_movie(int /*handle*/, int /*background*/, int /*loop*/) { return -1; }

int kit_pause_movie(int /*handle*/) { return -1; }

int kit_movie_state(int /*handle*/) { return -1; }
