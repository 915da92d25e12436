// The one translation call over GNU gettext, the same for the SDL kit and
// the test double.
//
// glibc's gettext ignores LANGUAGE while the messages' locale is "C", and
// it cannot switch to a locale the machine has not generated (en_US.UTF-8
// is often missing where the game runs). So the language is named through
// LANGUAGE, which gettext reads before the locale, with the messages'
// category at least C.UTF-8, which every glibc has and gettext does not
// treat as "C". LC_NUMERIC stays "C": "%.1f" must keep its point.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/text_cells.h"

#include <libintl.h>
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char DOMAIN[] = "zorvane2";

// False until a catalogue is in use: kit_tr then asks gettext nothing, so a
// program that never chose a language draws the Japanese as written.
bool translating = false;
// The language of the catalogue in use; the game's own while there is none.
char language_in_use[16] = "ja";

}  // namespace

int kit_text_start(const char* language, const char* locale_dir) {
    translating = false;
    std::snprintf(language_in_use, sizeof language_in_use, "%s", "ja");
    if (language == nullptr || language[0] == '\0' || locale_dir == nullptr) return 0;
    // gettext opens the catalogue itself, and would wait for ever on a named
    // pipe in its place or read a device to its end: it is looked at the
    // kit's one safe way first, and a refused one is a missing one.
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%s/LC_MESSAGES/%s.mo", locale_dir, language, DOMAIN);
    char refused[KIT_REFUSAL_BYTES];
    const int fd = kit_open_regular(path, KIT_CATALOGUE_MAX_BYTES, refused, sizeof refused);
    if (fd < 0) {
        if (std::strcmp(language, "ja") != 0) {
            std::fprintf(stderr, "zorvane2: the catalogue %s %s; the texts stay Japanese\n", path, refused);
        }
        return 0;
    }
    close(fd);
    setenv("LANGUAGE", language, 1);
    const char* messages = std::setlocale(LC_MESSAGES, "");
    if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    bindtextdomain(DOMAIN, locale_dir);
    bind_textdomain_codeset(DOMAIN, "UTF-8");
    // textdomain also drops what gettext cached under the language before.
    textdomain(DOMAIN);
    // A catalogue that was read answers the empty msgid with its header.
    const char* header = gettext("");
    if (header == nullptr || header[0] == '\0') {
        if (std::strcmp(language, "ja") != 0) {
            std::fprintf(stderr, "zorvane2: no readable catalogue for the language '%s' in %s/%s/LC_MESSAGES; "
                                 "the texts stay Japanese\n", language, locale_dir, language);
        }
        return 0;
    }
    translating = true;
    std::snprintf(language_in_use, sizeof language_in_use, "%s", language);
    return 1;
}

const char* kit_text_language() { return language_in_use; }

const char* kit_tr(const char* msgid) {
    if (!translating || msgid == nullptr || msgid[0] == '\0') return msgid;
    return gettext(msgid);
}

bool full_width(char32_t c) {
    if (c < 0x80) return false;
    if (c >= 0xFF61 && c <= 0xFF9F) return false;
    if (c == 0xA5 || c == 0x203E) return false;
    return true;
}

char32_t next_code_point(const unsigned char*& p) {
    const unsigned char b = *p;
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
        ++p;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        ++p;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    return c;
}

int kit_text_columns(const char* text) {
    int widest = 0;
    int columns = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
        const char32_t c = next_code_point(p);
        if (c == '\n') {
            columns = 0;
            continue;
        }
        if (c == '\r') continue;
        columns += full_width(c) ? 2 : 1;
        if (columns > widest) widest = columns;
    }
    return widest;
}
