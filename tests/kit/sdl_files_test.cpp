// Reading scenario files line by line, as the loaders call it.
#include "tests/kit/sdl_kit_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace {

struct LineCase {
    const char* what;
    std::string bytes;
    int size;
    // What successive calls return and store (0: the piece ends its line,
    // 1: the line goes on); after them, -1.
    std::vector<std::pair<int, std::string>> lines;
};

class SdlFilesTest : public SdlKitTest {};

TEST_F(SdlFilesTest, ReadLineCases) {
    const std::string forty(40, 'x');
    const std::string thirty_one(31, '7');
    const LineCase cases[] = {
        {"CR LF ends each line", "123\r\n456\r\n", 32, {{0, "123"}, {0, "456"}}},
        {"a lone LF is an ordinary byte", "12\n34\r\n5", 32, {{0, "12\n34"}, {0, "5"}}},
        {"a lone CR too", "1\r2\r\n", 32, {{0, "1\r2"}}},
        {"no line end after the last line", "abc\r\ndef", 32, {{0, "abc"}, {0, "def"}}},
        {"40 characters come back as 31 and then 9", forty + "\r\nend\r\n", 32,
         {{1, std::string(31, 'x')}, {0, std::string(9, 'x')}, {0, "end"}}},
        {"exactly 31 characters leave no empty line behind", thirty_one + "\r\nnext\r\n", 32,
         {{0, thirty_one}, {0, "next"}}},
        {"a long last line without a line end", forty, 32, {{1, std::string(31, 'x')}, {0, std::string(9, 'x')}}},
        {"an empty line", "\r\n\r\nz", 32, {{0, ""}, {0, ""}, {0, "z"}}},
        {"empty file", "", 32, {}},
        {"a UTF-8 byte-order mark at the start is skipped", "\xEF\xBB\xBF" "3\r\n", 6, {{0, "3"}}},
        {"only at the start", "1\r\n\xEF\xBB\xBF" "2", 32, {{0, "1"}, {0, "\xEF\xBB\xBF" "2"}}},
        {"the count file's 6-byte buffer", "12\r\n", 6, {{0, "12"}}},
        {"a CR LF right after a full buffer", "abcde\r\nf", 6, {{0, "abcde"}, {0, "f"}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int handle = kit_open_file(write_file("lines.txt", c.bytes).c_str());
        ASSERT_NE(handle, 0);
        std::vector<char> buffer(static_cast<std::size_t>(c.size), '?');
        for (const auto& [result, text] : c.lines) {
            ASSERT_EQ(kit_read_line(buffer.data(), c.size, handle), result);
            EXPECT_EQ(std::string(buffer.data()), text);
        }
        // At the end: -1, and the buffer keeps what the last call stored.
        const std::vector<char> before = buffer;
        EXPECT_EQ(kit_read_line(buffer.data(), c.size, handle), -1);
        EXPECT_EQ(buffer, before);
        EXPECT_EQ(kit_read_line(buffer.data(), c.size, handle), -1);
        EXPECT_EQ(kit_close_file(handle), 0);
    }
}

TEST_F(SdlFilesTest, MissingFileAndClosedHandle) {
    EXPECT_EQ(kit_open_file(path("absent.txt").c_str()), 0);
    const int handle = kit_open_file(write_file("one.txt", "1\r\n").c_str());
    ASSERT_NE(handle, 0);
    ASSERT_EQ(kit_close_file(handle), 0);
    char buffer[8] = "keep";
    EXPECT_EQ(kit_read_line(buffer, 8, handle), -1);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(kit_close_file(handle), -1);
}

// Whatever sits at a name, opening gives 0 at once with the reason, and
// never throws, blocks on a pipe or reads an endless device.
TEST_F(SdlFilesTest, OnlyRegularFilesOfAtMost64KilobytesOpen) {
    std::filesystem::create_directory(path("folder.txt"));
    ASSERT_EQ(mkfifo(path("pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/urandom", path("link.txt"));
    struct Case {
        const char* what;
        std::string path;
        const char* reason;  // nullptr: the file opens
    };
    const Case cases[] = {
        {"a missing file", path("absent.txt"), "does not exist"},
        {"a folder", path("folder.txt"), "is a folder, not a file"},
        {"a named pipe without a writer", path("pipe.txt"), "is a named pipe, not a file"},
        {"an endless device", "/dev/zero", "is a device, not a file"},
        {"a link to a device", path("link.txt"), "is a device, not a file"},
        {"one byte over the limit", write_file("big.txt", std::string(KIT_TEXT_MAX_BYTES + 1, '1')),
         "is larger than 65536 bytes"},
        {"exactly the limit", write_file("full.txt", std::string(KIT_TEXT_MAX_BYTES, '1')), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int handle = -1;
        EXPECT_NO_THROW(handle = kit_open_file(c.path.c_str()));
        if (c.reason == nullptr) {
            ASSERT_NE(handle, 0);
            EXPECT_STREQ(kit_file_failure(), "");
            // All of it was read: 2114 full pieces of 31 bytes, then 2.
            char piece[32];
            int pieces = 0;
            while (kit_read_line(piece, sizeof piece, handle) != -1) ++pieces;
            EXPECT_EQ(pieces, KIT_TEXT_MAX_BYTES / 31 + 1);
            EXPECT_EQ(kit_close_file(handle), 0);
            continue;
        }
        EXPECT_EQ(handle, 0);
        EXPECT_NE(std::string(kit_file_failure()).find(c.reason), std::string::npos) << kit_file_failure();
    }
    // A success clears the reason of the failure before it.
    ASSERT_EQ(kit_open_file("/dev/zero"), 0);
    const int handle = kit_open_file(write_file("ok.txt", "1\r\n").c_str());
    EXPECT_NE(handle, 0);
    EXPECT_STREQ(kit_file_failure(), "");
    kit_close_file(handle);
}

// Every loader of the kit opens its file the one safe way: whatever sits at
// the name, the load gives -1 at once and says why on standard error; it
// never blocks on a pipe, never reads an endless device and never takes a
// file far beyond its kind's size into memory.
TEST_F(SdlFilesTest, EveryLoaderRefusesWhatIsNotAFileOfItsKindsSize) {
    struct Loader {
        const char* what;
        long long cap;
        std::function<int(const std::string&)> load;  // -1 when refused
    };
    const Loader loaders[] = {
        {"picture", KIT_PICTURE_MAX_BYTES, [](const std::string& p) { return kit_load_image(p.c_str()); }},
        {"tiles", KIT_PICTURE_MAX_BYTES,
         [](const std::string& p) {
             int tiles[2];
             return kit_load_image_grid(p.c_str(), 2, 2, 1, 1, 1, tiles);
         }},
        {"sound", KIT_SOUND_MAX_BYTES, [](const std::string& p) { return kit_load_sound(p.c_str(), 3, -1); }},
        {"one-shot sound", KIT_SOUND_MAX_BYTES, [](const std::string& p) { return kit_play_sound_file(p.c_str(), 1); }},
    };
    std::mt19937 random_bytes(7);
    std::string noise(48 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random_bytes());
    struct Bad {
        const char* what;
        std::function<void(const std::string&, long long cap)> make;
        const char* reason;
    };
    const Bad bads[] = {
        {"a folder", [](const std::string& p, long long) { std::filesystem::create_directory(p); }, "is a folder"},
        {"a named pipe", [](const std::string& p, long long) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "is a named pipe"},
        {"a link to /dev/zero", [](const std::string& p, long long) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a device"},
        // Sparse: the size alone refuses it, nothing is read.
        {"one byte over the cap",
         [](const std::string& p, long long cap) {
             std::ofstream{p};
             std::filesystem::resize_file(p, static_cast<std::uintmax_t>(cap + 1));
         },
         "is larger than"},
        {"random bytes", [&](const std::string& p, long long) { std::ofstream(p, std::ios::binary) << noise; }, ""},
    };
    int made = 0;
    for (const Loader& l : loaders) {
        for (const Bad& b : bads) {
            SCOPED_TRACE(std::string(l.what) + " as " + b.what);
            // A name of its own each time: a failure is said once per file.
            const std::string name = path("bad" + std::to_string(made++) + ".dat");
            b.make(name, l.cap);
            testing::internal::CaptureStderr();
            EXPECT_EQ(l.load(name), -1);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find(name), std::string::npos) << said;
            EXPECT_NE(said.find(b.reason), std::string::npos) << said;
        }
    }
    // A sound that would be decoded whole before it plays has the effects'
    // cap; only an Ogg Vorbis sound, which streams, has the larger one.
    const std::string long_wav = path("long.wav");
    std::ofstream(long_wav, std::ios::binary) << "RIFF";
    std::filesystem::resize_file(long_wav, static_cast<std::uintmax_t>(KIT_EFFECT_MAX_BYTES + 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(kit_load_sound(long_wav.c_str(), 3, -1), -1);
    EXPECT_EQ(kit_play_sound_file(long_wav.c_str(), 1), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is larger than 1048576 bytes"), std::string::npos) << said;
    // The same loaders take the game's own files, so the refusals above are
    // not a loader that refuses everything (or a kit without sound).
    const std::string content = ZV_SOURCE_DIR "/content/data/";
    EXPECT_GT(kit_load_image((content + "graphics/money.dat").c_str()), 0);
    int tiles[3];
    EXPECT_EQ(kit_load_image_grid((content + "graphics/cursor.dat").c_str(), 3, 3, 1, 32, 32, tiles), 0);
    EXPECT_GT(kit_load_sound((content + "se/se0.dat").c_str(), 3, -1), 0);
    EXPECT_EQ(kit_play_sound_file((content + "se/se0.dat").c_str(), 1), 0);
}

// A movie that is not a movie file of its size is no movie: the title then
// shows none. The magic is read through the same opening as everything else.
TEST_F(SdlFilesTest, AMovieNameThatIsNoFileLoadsNoMovie) {
    std::filesystem::create_directory(path("folder.dat"));
    ASSERT_EQ(mkfifo(path("pipe.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", path("zero.dat"));
    const std::string big = write_file("big.dat", "OggS");
    std::filesystem::resize_file(big, static_cast<std::uintmax_t>(KIT_MOVIE_MAX_BYTES + 1));
    for (const char* name : {"folder.dat", "pipe.dat", "zero.dat", "big.dat"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(kit_load_image(path(name).c_str()), -1);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_GT(kit_load_image(ZV_SOURCE_DIR "/content/data/graphics/demo.dat"), 0);
}

}  // namespace
