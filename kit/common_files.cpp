// Line-oriented file reading, the same for the SDL kit and the test double:
// scenario files are read through exactly this code in tests and in play.
// Files are small (a few hundred bytes), so each is read whole when opened.
#include "kit/kit.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct OpenFile {
    bool in_use = false;
    std::string bytes;
    std::size_t pos = 0;
};

std::vector<OpenFile> open_files;  // handle h lives at index h - 1

OpenFile* file_of(int handle) {
    if (handle < 1 || handle > static_cast<int>(open_files.size())) return nullptr;
    OpenFile& f = open_files[handle - 1];
    return f.in_use ? &f : nullptr;
}

}  // namespace

int kit_open_file(const char* path) {
    if (path == nullptr) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    OpenFile f;
    f.in_use = true;
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return 0;
    for (std::size_t i = 0; i < open_files.size(); ++i) {
        if (!open_files[i].in_use) {
            open_files[i] = std::move(f);
            return static_cast<int>(i) + 1;
        }
    }
    open_files.push_back(std::move(f));
    return static_cast<int>(open_files.size());
}

int kit_read_line(char* buffer, int size, int handle) {
    OpenFile* f = file_of(handle);
    if (f == nullptr || buffer == nullptr || size < 1) return -1;
    const std::string& b = f->bytes;
    if (f->pos >= b.size()) return -1;  // nothing left: the buffer stays as it was
    auto line_end_at = [&](std::size_t i) { return i + 1 < b.size() && b[i] == '\r' && b[i + 1] == '\n'; };
    std::size_t length = 0;
    const std::size_t room = static_cast<std::size_t>(size - 1);
    while (f->pos < b.size() && !line_end_at(f->pos) && length < room) {
        buffer[length++] = b[f->pos++];
    }
    // A line end right after the stored bytes belongs to this line, also when
    // the buffer is full, so a line of exactly size - 1 bytes leaves no empty
    // line behind it. A longer line goes on with the next call.
    buffer[length] = '\0';
    if (line_end_at(f->pos)) {
        f->pos += 2;
        return 0;
    }
    return f->pos < b.size() ? 1 : 0;
}

int kit_close_file(int handle) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return -1;
    *f = OpenFile{};
    return 0;
}
