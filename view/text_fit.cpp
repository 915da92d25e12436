#include "view/text_fit.h"

#include <cstring>
#include <initializer_list>

#include "kit/kit.h"

namespace {

// The bytes of the character at text (a malformed byte is one).
int character_length(const char* text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    int bytes = 1;
    while (lead >= 0x80 && bytes < 4 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    return bytes;
}

int character_columns(const char* text, int bytes) {
    char one[5] = {};
    std::memcpy(one, text, static_cast<std::size_t>(bytes));
    return kit_text_columns(one);
}

}  // namespace

int fitting_bytes(const char* text, int columns) {
    int kept = 0;
    int width = 0;
    while (text[kept] != '\0') {
        const int bytes = character_length(text + kept);
        const int advance = character_columns(text + kept, bytes);
        if (width + advance > columns) break;
        width += advance;
        kept += bytes;
    }
    return kept;
}

namespace {

// Japanese punctuation that never starts a line: the character before it
// goes down with it.
bool closing_mark(const char* text) {
    for (const char* mark : {"、", "。", "）", "」", "』", "ー"}) {
        if (std::strncmp(text, mark, std::strlen(mark)) == 0) return true;
    }
    return false;
}

int previous_character(const char* text, int at) {
    --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

int wrapped_line_bytes(const char* text, int columns, int* next) {
    int kept = fitting_bytes(text, columns);
    if (text[kept] != '\0' && text[kept] != ' ') {
        // Back to the last space, unless the line is one long word.
        int space = kept;
        while (space > 0 && text[space - 1] != ' ') --space;
        if (space > 0) {
            kept = space;
        } else if (closing_mark(text + kept)) {
            const int before = previous_character(text, kept);
            if (before > 0) kept = before;
        }
    }
    int end = kept;
    while (end > 0 && text[end - 1] == ' ') --end;
    int after = kept;
    while (text[after] == ' ') ++after;
    // A box too narrow for even one character still moves on.
    if (after == 0 && text[0] != '\0') after = character_length(text);
    *next = after;
    return end;
}
