/*
 * Turns a battle record into a line-based text file and back, and tells which of the kept battles
 * can be resumed. Writing goes from write_save through format_save, which puts a checksum over
 * everything before the last line; reading goes from read_save through parse_save, where a Reader
 * checks each line in the order format_save wrote it. Both sides must therefore change together,
 * along with SAVE_VERSION. Each refusal fills a SaveProblem with untranslated text for the screens
 * and an English detail for standard error. write_save and read_save keep their text in static
 * buffers, so calls to one of them must not overlap.
 */
#include "game/save.h"

#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/state.h"
#include "kit/kit.h"

// Silences only the lines on standard error; the SaveProblem handed to the caller is filled either
// way.
bool save_report_to_stderr = true;

namespace {

// format_save writes this as one line, while parse_save compares the two words separately, because
// Reader cuts lines at spaces. A change here has to be made there too.
constexpr std::string_view MAGIC = "ZORVANE2 SAVE";
// The trailing space is part of the key, so the hex digits start at index CRC_KEY.size() of the
// checksum line.
constexpr std::string_view CRC_KEY = "crc32 ";
constexpr int CRC_LINE_BYTES = 6 + 8 + 1;  // "crc32 " + 8 hex digits + LF
constexpr int PATH_BYTES = 1024;
// Indexed by slot. The order carries meaning: look_at_kept_battles gives a tie in time to the
// lower slot.
constexpr const char* SLOT_FILE_NAMES[SAVE_SLOT_COUNT] = {"quicksave.txt", "autosave.txt"};
// These words are part of the file format: format_save writes them and read_units demands them, so
// a renamed side makes existing saves unreadable.
constexpr const char* SIDE_NAMES[SAVE_SIDE_COUNT] = {"player", "cpu"};
// The funds never exceed the towns a side can hold: one per cell.
constexpr int MAX_COUNT = BOARD_SIZE * BOARD_SIZE;
// More digits than any value we keep needs; a longer run of digits would only
// risk overflowing the conversion.
constexpr int MAX_DIGITS = 6;

// This and the reasons below hold the untranslated text; for a reason, the translation is looked
// up in save_reason_text when it is shown.
constexpr const char* HEADLINE_BROKEN = kit_tr_later("セーブが壊れています");

// The short reasons the screens show, in the player's language; the detail,
// in English and whole, goes to standard error.
constexpr const char* REASON_LINE = kit_tr_later("%d 行目が正しくありません");
constexpr const char* REASON_EMPTY = kit_tr_later("ファイルが空です");
constexpr const char* REASON_NOT_A_SAVE = kit_tr_later("セーブのファイルではありません");
constexpr const char* REASON_CUT_SHORT = kit_tr_later("ファイルが途中で切れています");
constexpr const char* REASON_CHANGED = kit_tr_later("書き換えられたか壊れています");
constexpr const char* REASON_NEWER = kit_tr_later("この版では読めません");
constexpr const char* REASON_NO_FOLDER = kit_tr_later("セーブのフォルダを作れません");
constexpr const char* REASON_TOO_BIG = kit_tr_later("戦闘がセーブに収まりません");
constexpr const char* REASON_WRITE = kit_tr_later("ファイルを書けません");
constexpr const char* REASON_READ = kit_tr_later("ファイルを読めません");

// The headline and the detail are copied, and cut if too long, but the reason is kept as a bare
// pointer. It has to be a string that outlives the SaveProblem, such as the constants above, never
// a local buffer. The number matters only to a reason with a %d in it.
void set_problem(SaveProblem& why, const char* headline, const char* reason, const char* detail, int number = 0) {
    std::snprintf(why.headline, sizeof why.headline, "%s", headline);
    std::snprintf(why.detail, sizeof why.detail, "%s", detail);
    why.reason = reason;
    why.reason_number = number;
}

// zlib's crc32 called with Z_NULL returns the starting value, which the second call then runs over
// the bytes.
std::uint32_t crc_of(const char* bytes, int size) {
    const uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

// Walks the text line by line. Every check names the line it failed on, so a
// refusal on standard error points at the place in the file.
struct Reader {
    // The text not yet read. It and the fields are views into the caller's bytes, so those must
    // stay in place while the Reader is in use.
    std::string_view rest;
    // Zero before the first call of next, then the number of the line being read, counted from 1.
    int line = 0;
    // The longest line, the music's, has its key, two values and the tracks, which makes
    // SAVE_TRACK_COUNT + 3 fields. The one to spare lets a line with a single extra value reach
    // keyed, which can name the line's key in its complaint. Each call of next overwrites the
    // fields.
    std::string_view fields[SAVE_TRACK_COUNT + 4] = {};
    int field_count = 0;
    // Must be set before the first read, since fail writes through it unconditionally.
    SaveProblem* why = nullptr;

    // Returns false in every case, so that a check can record its problem and leave in one
    // statement.
    bool fail(const char* what) {
        char detail[sizeof why->detail];
        std::snprintf(detail, sizeof detail, "line %d: %s", line, what);
        set_problem(*why, HEADLINE_BROKEN, REASON_LINE, detail, line);
        return false;
    }

    // The next line cut into its fields; false at the end of the text, for a
    // line without its LF, and for empty fields (two spaces, a leading or a
    // trailing space).
    bool next(const char* expected) {
        // Counted before anything is checked, so that a missing line is reported under the number
        // it would have had.
        ++line;
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            char what[96];
            std::snprintf(what, sizeof what, "the file ends where \"%s\" should be", expected);
            return fail(what);
        }
        std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        field_count = 0;
        // "turn 12" gives the fields "turn" and "12". In "turn  12" the second pass finds a space
        // at once, so the field is empty and the line is refused. At the last field find returns
        // npos, and substr then takes all that is left.
        for (;;) {
            const std::size_t space = text.find(' ');
            const std::string_view f = text.substr(0, space);
            if (f.empty()) return fail("empty field or stray space");
            if (field_count == static_cast<int>(std::size(fields))) return fail("too many fields");
            fields[field_count++] = f;
            if (space == std::string_view::npos) break;
            text.remove_prefix(space + 1);
        }
        return true;
    }

    // A line "key v1 v2 ... vn" with exactly n values.
    bool keyed(std::string_view key, int n) {
        // A string_view need not end in a NUL, so the key is copied for the messages that print it
        // with %s.
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.*s", static_cast<int>(key.size()), key.data());
        if (!next(expected)) return false;
        if (fields[0] != key) {
            char what[96];
            std::snprintf(what, sizeof what, "\"%s\" expected", expected);
            return fail(what);
        }
        // The key itself is field 0, hence n + 1.
        if (field_count != n + 1) {
            char what[96];
            std::snprintf(what, sizeof what, "\"%s\" needs %d values", expected, n);
            return fail(what);
        }
        return true;
    }

    // Field i as a number within lo..hi, written as the game writes it.
    bool number(int i, const char* name, int lo, int hi, std::int32_t& out) {
        const std::string_view f = fields[i];
        char what[96];
        // "0" passes, but "007", "+5" and "-1" do not, so each value has one spelling only and no
        // negative number can be read. Looking at f[0] relies on next having refused empty fields.
        bool digits = f.size() <= MAX_DIGITS && (f.size() == 1 || f[0] != '0');
        for (char c : f) digits = digits && c >= '0' && c <= '9';
        if (!digits) {
            std::snprintf(what, sizeof what, "%s is not a number", name);
            return fail(what);
        }
        int v = 0;
        // At most six digits come this far, so v ends at 999999 at the highest and cannot overflow
        // an int.
        for (char c : f) v = v * 10 + (c - '0');
        if (v < lo || v > hi) {
            std::snprintf(what, sizeof what, "%s %d outside %d..%d", name, v, lo, hi);
            return fail(what);
        }
        out = v;
        return true;
    }
};

// Reads one side's heading and then as many unit lines as it announces. The count is held to
// MAX_UNITS before it bounds the loop that fills s.units.
bool read_units(Reader& r, int side, BattleSave& s) {
    if (!r.keyed("units", 2)) return false;
    if (r.fields[1] != SIDE_NAMES[side]) {
        char what[64];
        std::snprintf(what, sizeof what, "units of \"%s\" expected", SIDE_NAMES[side]);
        return r.fail(what);
    }
    if (!r.number(2, "unit count", 0, MAX_UNITS, s.unit_count[side])) return false;
    bool taken[BOARD_SIZE][BOARD_SIZE] = {};
    for (int i = 0; i < s.unit_count[side]; ++i) {
        SavedUnit& u = s.units[side][i];
        if (!r.keyed("unit", 6)) return false;
        // The order of these checks matters: the type is confirmed to be in range before
        // unit_types is indexed with it for the highest hp. Moving the hp check forward would
        // index the table with an unchecked number from the file.
        if (!r.number(1, "slot", 0, MAX_UNITS - 1, u.slot) || !r.number(2, "unit type", 0, UNIT_TYPE_COUNT - 1, u.type) ||
            !r.number(3, "hp", 1, unit_types[u.type].max_hp, u.hp) || !r.number(4, "acted", 0, 1, u.acted) ||
            !r.number(5, "x", 0, BOARD_SIZE - 1, u.x) || !r.number(6, "y", 0, BOARD_SIZE - 1, u.y)) {
            return false;
        }
        // Rising slots: each slot once, so the board's field names one unit.
        if (i > 0 && u.slot <= s.units[side][i - 1].slot) return r.fail("slots not rising");
        // Both coordinates have passed their range checks above, so they can index the array.
        if (taken[u.x][u.y]) return r.fail("a second unit of the side on one cell");
        taken[u.x][u.y] = true;
    }
    return true;
}

// Takes the lines in exactly the order format_save writes them. It may leave s half filled on
// failure, which is why parse_save hands it a scratch record.
bool read_content(Reader& r, int scenario_limit, BattleSave& s) {
    if (!r.keyed("scenario", 1) || !r.number(1, "scenario", 1, scenario_limit, s.scenario)) return false;
    if (!r.keyed("turn", 1) || !r.number(1, "turn", 1, SAVE_MAX_TURN, s.turn)) return false;
    if (!r.keyed("towns", 2) || !r.number(1, "player towns", 0, MAX_COUNT, s.player_towns) ||
        !r.number(2, "cpu towns", 0, MAX_COUNT, s.cpu_towns)) {
        return false;
    }
    if (!r.keyed("funds", 2) || !r.number(1, "player funds", 0, MAX_COUNT, s.player_funds) ||
        !r.number(2, "cpu funds", 0, MAX_COUNT, s.cpu_funds)) {
        return false;
    }
    if (!r.keyed("music", 2 + SAVE_TRACK_COUNT) || !r.number(1, "music on", 0, 1, s.music_on) ||
        !r.number(2, "track cursor", 0, SAVE_TRACK_COUNT - 1, s.track_cursor)) {
        return false;
    }
    // SAVE_TRACK_COUNT values, all within 0 to SAVE_TRACK_COUNT - 1 and none twice, can only be a
    // complete ordering, so no separate check for a missing track is needed.
    bool seen[SAVE_TRACK_COUNT] = {};
    for (int t = 0; t < SAVE_TRACK_COUNT; ++t) {
        // Fields 0 to 2 are the key, the music switch and the cursor; the order starts at field 3.
        if (!r.number(3 + t, "track", 0, SAVE_TRACK_COUNT - 1, s.track_order[t])) return false;
        if (seen[s.track_order[t]]) return r.fail("a track twice in the music's order");
        seen[s.track_order[t]] = true;
    }
    // Counts the cells of every terrain code, though only the two kinds of owned town are compared
    // afterwards.
    int towns[TERRAIN_COUNT] = {};
    for (int y = 0; y < BOARD_SIZE; ++y) {
        if (!r.keyed("terrain", 1)) return false;
        const std::string_view row = r.fields[1];
        if (row.size() != BOARD_SIZE) return r.fail("a terrain row of other than 24 cells");
        for (int x = 0; x < BOARD_SIZE; ++x) {
            if (row[x] < '0' || row[x] >= '0' + TERRAIN_COUNT) return r.fail("a terrain code outside 0..8");
            // The file holds the board row by row, one line for each y, while the array is indexed
            // by x first.
            s.terrain[x][y] = row[x] - '0';
            ++towns[s.terrain[x][y]];
        }
    }
    // The counts are stored apart from the board, so each can be within its range and still
    // contradict it.
    if (towns[TOWN_PLAYER] != s.player_towns || towns[TOWN_CPU] != s.cpu_towns) {
        return r.fail("the town counts differ from the towns on the board");
    }
    for (int side = 0; side < SAVE_SIDE_COUNT; ++side) {
        if (!read_units(r, side, s)) return false;
    }
    // parse_save has already cut off the checksum line, so after the last unit nothing may be
    // left.
    if (!r.rest.empty()) return r.fail("more lines than a save has");
    return true;
}

// One line of text, appended with its LF; false when the room runs out.
struct Writer {
    char* out;
    int size;
    // Stays below size as long as every line has fitted; used == size marks a failure, after which
    // line refuses everything.
    int used = 0;

    __attribute__((format(printf, 2, 3))) bool line(const char* format, ...) {
        if (used >= size) return false;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + used, static_cast<std::size_t>(size - used), format, args);
        va_end(args);
        // vsnprintf needs room for n characters and a NUL, whose place the LF then takes. With 10
        // bytes left, n = 8 is accepted and leaves one byte free, while n = 9 is refused although
        // text and LF would just fit. That spare byte keeps used below size after each success, so
        // the failure mark stays unambiguous.
        if (n < 0 || n + 1 >= size - used) {
            used = size;
            return false;
        }
        used += n;
        // Overwrites the NUL, so the finished text is not a C string; callers must go by its
        // length.
        out[used++] = '\n';
        return true;
    }
};

void report(const char* what, const char* path, const SaveProblem& why) {
    if (save_report_to_stderr) std::fprintf(stderr, "zorvane2: %s %s: %s\n", what, path, why.detail);
}

}  // namespace

// Returns the number of bytes written, or -1 if they do not fit. The values are written as they
// are, without the range checks that reading applies.
int format_save(const BattleSave& s, char* out, int size) {
    Writer w{out, size};
    w.line("%.*s", static_cast<int>(MAGIC.size()), MAGIC.data());
    w.line("version %d", SAVE_VERSION);
    w.line("scenario %d", s.scenario);
    w.line("turn %d", s.turn);
    w.line("towns %d %d", s.player_towns, s.cpu_towns);
    w.line("funds %d %d", s.player_funds, s.cpu_funds);
    const std::int32_t* o = s.track_order;
    w.line("music %d %d %d %d %d %d %d %d %d %d", s.music_on, s.track_cursor, o[0], o[1], o[2], o[3], o[4], o[5],
           o[6], o[7]);
    for (int y = 0; y < BOARD_SIZE; ++y) {
        char row[BOARD_SIZE + 1];
        // One character per cell, which works only while every terrain code is a single digit.
        for (int x = 0; x < BOARD_SIZE; ++x) row[x] = static_cast<char>('0' + s.terrain[x][y]);
        row[BOARD_SIZE] = '\0';
        w.line("terrain %s", row);
    }
    for (int side = 0; side < SAVE_SIDE_COUNT; ++side) {
        w.line("units %s %d", SIDE_NAMES[side], s.unit_count[side]);
        for (int i = 0; i < s.unit_count[side]; ++i) {
            const SavedUnit& u = s.units[side][i];
            w.line("unit %d %d %d %d %d %d", u.slot, u.type, u.hp, u.acted, u.x, u.y);
        }
    }
    // The results of the single lines are ignored above because a failure sticks in the Writer;
    // this one test catches them all.
    if (w.used >= size) return -1;
    // Covers every byte so far, including the LF of the last unit or heading line. The checksum is
    // printed in lower case and padded to 8 digits, the only form parse_save accepts.
    const std::uint32_t crc = crc_of(out, w.used);
    if (!w.line("crc32 %08x", static_cast<unsigned>(crc))) return -1;
    return w.used;
}

// On failure out is left untouched and why is filled; on success why is not written, so callers
// should look at it only after a false.
bool parse_save(const char* bytes, int size, int scenario_limit, BattleSave& out, SaveProblem& why) {
    if (bytes == nullptr || size <= 0) {
        set_problem(why, HEADLINE_BROKEN, REASON_EMPTY, "the file is empty");
        return false;
    }
    if (size > SAVE_MAX_BYTES) {
        set_problem(why, HEADLINE_BROKEN, REASON_NOT_A_SAVE, "the file is too long to be a save");
        return false;
    }
    const std::string_view text(bytes, static_cast<std::size_t>(size));
    // The magic and the version come before the checksum: a save of a later
    // version may keep its checksum differently, and deserves to be called
    // what it is rather than broken.
    Reader r;
    r.rest = text;
    r.why = &why;
    if (!r.next("ZORVANE2 SAVE")) return false;
    if (r.field_count != 2 || r.fields[0] != "ZORVANE2" || r.fields[1] != "SAVE") {
        set_problem(why, HEADLINE_BROKEN, REASON_NOT_A_SAVE, "not a ZORVANE 2 save (no magic line)");
        return false;
    }
    std::int32_t version = 0;
    // The upper limit is the largest number that MAX_DIGITS lets through.
    if (!r.keyed("version", 1) || !r.number(1, "version", 1, 999999, version)) return false;
    if (version > SAVE_VERSION) {
        char detail[sizeof why.detail];
        std::snprintf(detail, sizeof detail, "save version %d is newer than this game's %d", version, SAVE_VERSION);
        set_problem(why, kit_tr_later("新しい版のセーブです"), REASON_NEWER, detail);
        return false;
    }
    // Only versions from 1 up to just below SAVE_VERSION get here, as newer ones have been turned
    // away above.
    if (version != SAVE_VERSION) return r.fail("unknown save version");

    // The checksum line is the last; the file must end with its LF.
    if (r.rest.size() < CRC_LINE_BYTES || r.rest.substr(r.rest.size() - CRC_LINE_BYTES, CRC_KEY.size()) != CRC_KEY ||
        r.rest.back() != '\n') {
        set_problem(why, HEADLINE_BROKEN, REASON_CUT_SHORT, "the file is cut short (no checksum line at its end)");
        return false;
    }
    // In a file of 500 bytes the checksum line starts at 485, and the checksum is taken over bytes
    // 0 to 484.
    const std::size_t crc_at = text.size() - CRC_LINE_BYTES;
    const std::string_view crc_line = text.substr(crc_at);
    std::uint32_t stored = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = crc_line[CRC_KEY.size() + static_cast<std::size_t>(i)];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            set_problem(why, HEADLINE_BROKEN, REASON_CHANGED, "the checksum line is not 8 hex digits");
            return false;
        }
        // Each digit pushes the earlier ones up by four bits: "1f" at the end of a row of zeros
        // gives 1, then 1 * 16 + 15 = 31. Eight digits fill the 32 bits exactly.
        stored = stored << 4 | static_cast<std::uint32_t>(digit);
    }
    if (crc_of(bytes, static_cast<int>(crc_at)) != stored) {
        set_problem(why, HEADLINE_BROKEN, REASON_CHANGED, "checksum mismatch: the file was changed or damaged");
        return false;
    }

    // The content is read into a scratch record: out is only written once
    // every value has been checked.
    BattleSave scratch{};
    // The rest begins after the version line and was found to hold at least a checksum line, so
    // this subtraction cannot wrap around.
    r.rest = r.rest.substr(0, r.rest.size() - CRC_LINE_BYTES);
    if (!read_content(r, scenario_limit, scratch)) return false;
    out = scratch;
    return true;
}

bool save_path(int slot, char* out, int size) {
    if (slot < 0 || slot >= SAVE_SLOT_COUNT || out == nullptr || size < 1) return false;
    char folder[PATH_BYTES];
    if (kit_data_folder(folder, sizeof folder) != 0) return false;
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", folder, SLOT_FILE_NAMES[slot]);
    // snprintf returns the length it wanted, so n >= size means the path was cut; using it could
    // name a different file.
    return n > 0 && n < size;
}

bool write_save(int slot, const BattleSave& save, SaveProblem& why) {
    char path[PATH_BYTES];
    // Cleared so that an error left by some earlier call is not reported as the cause. If
    // save_path fails without setting errno, as for a path that is too long, ENOENT stands in
    // below.
    errno = 0;
    if (!save_path(slot, path, sizeof path)) {
        char detail[sizeof why.detail];
        std::snprintf(detail, sizeof detail, "no save folder: %s", std::strerror(errno != 0 ? errno : ENOENT));
        set_problem(why, kit_tr_later("セーブできません"), REASON_NO_FOLDER, detail);
        report("cannot save to the folder of", SLOT_FILE_NAMES[slot], why);
        return false;
    }
    // Static to keep the whole buffer off the stack.
    static char text[SAVE_MAX_BYTES];
    const int n = format_save(save, text, sizeof text);
    if (n < 0) {
        set_problem(why, kit_tr_later("セーブできません"), REASON_TOO_BIG, "the battle does not fit a save");
        report("cannot save", path, why);
        return false;
    }
    if (kit_write_file(path, text, n) != 0) {
        set_problem(why, kit_tr_later("セーブできません"), REASON_WRITE, std::strerror(errno));
        report("cannot save", path, why);
        return false;
    }
    return true;
}

bool read_save(int slot, int scenario_limit, BattleSave& out, SaveProblem& why) {
    char path[PATH_BYTES];
    errno = 0;
    if (!save_path(slot, path, sizeof path)) {
        char detail[sizeof why.detail];
        std::snprintf(detail, sizeof detail, "no save folder: %s", std::strerror(errno != 0 ? errno : ENOENT));
        set_problem(why, kit_tr_later("セーブを読めません"), REASON_NO_FOLDER, detail);
        report("cannot read the save", SLOT_FILE_NAMES[slot], why);
        return false;
    }
    // One byte more than a save may hold, to tell a long file from a full one.
    static char text[SAVE_MAX_BYTES + 1];
    const int n = kit_read_file(path, text, sizeof text);
    if (n < 0) {
        // Read before any further call can change errno. A missing file gets an empty reason, for
        // which save_reason_text shows nothing, since the headline already says it all.
        const bool missing = errno == ENOENT;
        set_problem(why, missing ? kit_tr_later("セーブがありません") : kit_tr_later("セーブを読めません"),
                    missing ? "" : REASON_READ, kit_file_failure());
        report("cannot read the save", path, why);
        return false;
    }
    if (!parse_save(text, n, scenario_limit, out, why)) {
        report("refused the save", path, why);
        return false;
    }
    return true;
}

bool save_exists(int slot) {
    char path[PATH_BYTES];
    if (!save_path(slot, path, sizeof path)) return false;
    // Anything at the name counts, also what the kit refuses (a folder, a
    // named pipe): F9 then says why it cannot be read, instead of passing
    // over it in silence.
    char probe[1];
    // Asks for no bytes, as only the outcome counts. errno is looked at only when the read has
    // failed, and every failure but ENOENT means that something is there.
    return kit_read_file(path, probe, 0) == 0 || errno != ENOENT;
}

// Leaves an empty string when there is no reason. The line number is passed for every reason; a
// format without a %d simply ignores the extra argument.
void save_reason_text(const SaveProblem& why, char* out, int size) {
    if (out == nullptr || size < 1) return;
    out[0] = '\0';
    if (why.reason == nullptr || why.reason[0] == '\0') return;
    // Every reason's text has at most one number, the line at fault.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(out, static_cast<std::size_t>(size), kit_tr(why.reason), why.reason_number);
#pragma GCC diagnostic pop
}

// Gives -1 when the path cannot be made.
long long save_written_ns(int slot) {
    char path[PATH_BYTES];
    if (!save_path(slot, path, sizeof path)) return -1;
    return kit_file_time(path);
}

// Reads every slot in full, so a save is offered only after it has passed all checks. With none
// usable, offered stays -1. A refused save still counts as present and keeps its time, which
// newest_refused compares.
void look_at_kept_battles(int scenario_limit, KeptBattles& out) {
    out = KeptBattles{};
    out.offered = -1;
    long long offered_ns = -1;
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        if (!save_exists(slot)) continue;
        out.present[slot] = true;
        out.written_ns[slot] = save_written_ns(slot);
        // Kept apart from out.save, so that a later slot that is refused or older does not disturb
        // the battle already chosen.
        BattleSave save;
        if (!read_save(slot, scenario_limit, save, out.why[slot])) {
            out.refused[slot] = true;
            continue;
        }
        // The newest wins; of two written at the same moment (a clock too
        // coarse to tell), the player's own, which comes first.
        if (out.offered < 0 || out.written_ns[slot] > offered_ns) {
            out.offered = slot;
            out.save = save;
            offered_ns = out.written_ns[slot];
        }
    }
}

// Returns -1 if nothing was refused. With slot 0 refused at time 100 and slot 1 at 200 the answer
// is 1; at equal times the lower slot stays, as the comparison is strict.
int newest_refused(const KeptBattles& kept) {
    int newest = -1;
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        if (kept.refused[slot] && (newest < 0 || kept.written_ns[slot] > kept.written_ns[newest])) newest = slot;
    }
    return newest;
}

void remove_save(int slot) {
    char path[PATH_BYTES];
    if (!save_path(slot, path, sizeof path)) return;
    // A file that is already gone is what the caller wanted, so ENOENT is passed over. Other
    // failures are only reported, not returned.
    if (kit_remove_file(path) != 0 && errno != ENOENT && save_report_to_stderr) {
        std::fprintf(stderr, "zorvane2: cannot remove %s: %s\n", path, std::strerror(errno));
    }
}
