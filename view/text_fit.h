// Text laid into a box of so many half-width columns, as the kit's fixed
// pitch draws it: texts that come from files (a scenario's name and
// description) can be any length.
#pragma once

// The bytes of the longest start of text made of whole characters that
// takes at most `columns` half-width columns.
int fitting_bytes(const char* text, int columns);

// The first line of text wrapped at `columns`: its bytes, broken after the
// last space that fits when the text goes on (words stay whole, as English
// wants), else after the last character that fits (Japanese has no spaces).
// *next is where the following line starts, its leading spaces skipped.
int wrapped_line_bytes(const char* text, int columns, int* next);
