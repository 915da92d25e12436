// The kit's one way of opening a file it reads, for every loader of the kit
// (text files and saves, pictures, sounds, the movie, the font). The game
// never includes this: it reaches files through kit.h.
//
// A file's name may lead anywhere: a folder, a named pipe (opening one for
// reading waits for a writer for ever), a device (/dev/zero never ends), or
// a file far larger than anything the game ships. Each of these is refused
// with a reason before it can block, exhaust memory or keep a decoder busy;
// the caps per kind are in kit.h.
#pragma once

#include <cstddef>
#include <vector>

// Room for a reason, in words that follow the file's name.
constexpr std::size_t KIT_REFUSAL_BYTES = 128;

// A descriptor open for reading (close-on-exec, blocking reads) on a regular
// file of at most max_bytes, or -1 with the reason in why and errno set
// (ENOENT for a missing file). Never blocks: the name is looked at before it
// is opened, and opened without waiting, so a pipe is never waited on and a
// device never opened.
int kit_open_regular(const char* path, long long max_bytes, char* why, std::size_t why_size);

// The whole of such a file in bytes. The read is bounded too: a file that
// grows past max_bytes while it is read is refused. False with the reason in
// why (and errno set) otherwise.
bool kit_read_regular(const char* path, long long max_bytes, std::vector<unsigned char>& bytes, char* why,
                      std::size_t why_size);
