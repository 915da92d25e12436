// The fixed pitch of the kit's text, for both kits: which characters take a
// full cell, how UTF-8 is read, and how many half-width cells a line takes.
#pragma once

// A character takes a full cell when Shift-JIS gives it two bytes: every
// character of the game's texts but ASCII, the half-width katakana and the
// two JIS-Roman letters (yen sign, overline).
bool full_width(char32_t c);

// Next code point of UTF-8 text; a malformed byte reads as U+FFFD and takes
// one byte, so bad text still draws and always ends.
char32_t next_code_point(const unsigned char*& p);
