// Files, the same for the SDL kit and the test double: scenario files and
// saves are read and written through exactly this code in tests and in play,
// and every loader of the SDL kit opens its files through kit_open_regular.
// Scenario files are small (a few hundred bytes), so each is read whole when
// opened. Writing is POSIX: SDL's file streams cannot sync or rename.
//
// Whatever sits at the name, opening never blocks, never grows without bound
// and never throws: only a regular file within its kind's cap is read. A
// folder, a named pipe or a device in place of a game file is a player's (or
// an attacker's) mistake, and is refused with the reason.
#include "kit/kit.h"
#include "kit/file_open.h"
#include "kit/file_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct OpenFile {
    bool in_use = false;
    std::vector<unsigned char> bytes;
    std::size_t pos = 0;
};

std::vector<OpenFile> open_files;  // handle h lives at index h - 1
char failure[KIT_REFUSAL_BYTES];

bool stop_before_rename = false;
int stop_at_step = 0;  // KIT_WRITE_GOES_ON

constexpr char DATA_FOLDER_NAME[] = "zorvane2";

// mkdir -p: each missing folder of the path, parents first.
int make_folders(char* path) {
    for (char* p = path + 1;; ++p) {
        if (*p != '/' && *p != '\0') continue;
        const char kept = *p;
        *p = '\0';
        const int made = mkdir(path, 0700);
        const int err = errno;
        *p = kept;
        if (made != 0 && err != EEXIST) {
            errno = err;
            return -1;
        }
        if (kept == '\0') break;
    }
    struct stat st {};
    if (stat(path, &st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

int write_all(int fd, const char* bytes, int size) {
    int done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += static_cast<int>(n);
    }
    return 0;
}

// The folder part of a path ("." when it has none), for syncing the folder
// after a rename: the rename is only durable once the folder is on disk.
int sync_folder_of(const char* path) {
    std::string folder(path);
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -1;
    const int r = fsync(fd);
    const int err = errno;
    close(fd);
    errno = err;
    return r;
}

OpenFile* file_of(int handle) {
    if (handle < 1 || handle > static_cast<int>(open_files.size())) return nullptr;
    OpenFile& f = open_files[handle - 1];
    return f.in_use ? &f : nullptr;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

}  // namespace

const char* kit_file_failure() { return failure; }

int kit_open_file(const char* path) {
    failure[0] = '\0';
    OpenFile f;
    if (!kit_read_regular(path, KIT_TEXT_MAX_BYTES, f.bytes, failure, sizeof failure)) return 0;
    f.in_use = true;
    // The mark says only that the text is UTF-8, which the game's files are
    // anyway; left in, it would read as three bytes of the first line.
    static const unsigned char BOM[] = {0xEF, 0xBB, 0xBF};
    if (f.bytes.size() >= sizeof BOM && std::memcmp(f.bytes.data(), BOM, sizeof BOM) == 0) f.pos = sizeof BOM;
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
    const std::vector<unsigned char>& b = f->bytes;
    if (f->pos >= b.size()) return -1;  // nothing left: the buffer stays as it was
    auto line_end_at = [&](std::size_t i) { return i + 1 < b.size() && b[i] == '\r' && b[i + 1] == '\n'; };
    std::size_t length = 0;
    const std::size_t room = static_cast<std::size_t>(size - 1);
    while (f->pos < b.size() && !line_end_at(f->pos) && length < room) {
        buffer[length++] = static_cast<char>(b[f->pos++]);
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

void kit_files_stop_before_rename(bool stop) { stop_before_rename = stop; }
void kit_files_stop_at(int step) { stop_at_step = step; }

namespace {

// $XDG_variable/zorvane2, or ~/fallback/zorvane2 when the variable is unset
// or not absolute (the XDG base directory rules say a relative one is
// invalid and must be ignored); made with its parents.
int player_folder(const char* variable, const char* fallback, char* out, int size) {
    if (out == nullptr || size < 1) {
        errno = EINVAL;
        return -1;
    }
    const char* xdg = std::getenv(variable);
    const char* home = std::getenv("HOME");
    int n = 0;
    if (xdg != nullptr && xdg[0] == '/') {
        n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", xdg, DATA_FOLDER_NAME);
    } else if (home != nullptr && home[0] == '/') {
        n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s/%s", home, fallback, DATA_FOLDER_NAME);
    } else {
        out[0] = '\0';
        errno = ENOENT;
        return -1;
    }
    if (n < 0 || n >= size) {
        out[0] = '\0';
        errno = ENAMETOOLONG;
        return -1;
    }
    return make_folders(out);
}

}  // namespace

int kit_data_folder(char* out, int size) { return player_folder("XDG_DATA_HOME", ".local/share", out, size); }

int kit_config_folder(char* out, int size) { return player_folder("XDG_CONFIG_HOME", ".config", out, size); }

int kit_make_folders(const char* path) {
    if (path == nullptr || path[0] != '/' || std::strlen(path) >= 4096) {
        errno = EINVAL;
        return -1;
    }
    std::string copy(path);
    return make_folders(copy.data());
}

int kit_read_file(const char* path, char* buffer, int size) {
    failure[0] = '\0';
    if (buffer == nullptr || size < 0) {
        errno = EINVAL;
        return -1;
    }
    const int fd = kit_open_regular(path, KIT_TEXT_MAX_BYTES, failure, sizeof failure);
    if (fd < 0) return -1;
    int done = 0;
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            std::snprintf(failure, sizeof failure, "cannot be read (%s)", std::strerror(err));
            close(fd);
            errno = err;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    close(fd);
    return done;
}

int kit_write_file(const char* path, const char* bytes, int size) {
    if (path == nullptr || (bytes == nullptr && size > 0) || size < 0) {
        errno = EINVAL;
        return -1;
    }
    const std::string tmp = std::string(path) + ".tmp";
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // fsync before the rename: without it a crash soon after could leave the
    // new name pointing at a file whose bytes never reached the disk.
    // The test hook's crash in the middle of the writing or before the sync:
    // what the disk then holds is a .tmp file cut short or unsynced.
    if (stop_at_step == KIT_WRITE_STOPS_IN_WRITE || stop_at_step == KIT_WRITE_STOPS_BEFORE_SYNC) {
        const int written = stop_at_step == KIT_WRITE_STOPS_IN_WRITE ? size / 2 : size;
        const int err = write_all(fd, bytes, written);
        close(fd);
        errno = err == 0 ? EINTR : errno;
        return -1;
    }
    if (write_all(fd, bytes, size) != 0 || fsync(fd) != 0) {
        const int err = errno != 0 ? errno : EIO;
        close(fd);
        unlink(tmp.c_str());
        errno = err;
        return -1;
    }
    if (close(fd) != 0) {
        const int err = errno;
        unlink(tmp.c_str());
        errno = err;
        return -1;
    }
    if (stop_before_rename || stop_at_step == KIT_WRITE_STOPS_BEFORE_RENAME) {
        errno = EINTR;
        return -1;
    }
    if (rename(tmp.c_str(), path) != 0) {
        const int err = errno;
        unlink(tmp.c_str());
        errno = err;
        return -1;
    }
    // The new file is in place; a folder that cannot be synced only makes
    // the rename less certain to survive a power cut, and is not reported.
    sync_folder_of(path);
    return 0;
}

long long kit_file_time(const char* path) {
    struct stat st{};
    if (path == nullptr || stat(path, &st) != 0) return -1;
    constexpr long long NS_PER_S = 1000000000LL;
    return static_cast<long long>(st.st_mtim.tv_sec) * NS_PER_S + static_cast<long long>(st.st_mtim.tv_nsec);
}

int kit_remove_file(const char* path) {
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (unlink(path) != 0) return -1;
    sync_folder_of(path);
    return 0;
}

int kit_open_regular(const char* path, long long max_bytes, char* why, std::size_t why_size) {
    auto refuse = [&](int err, const char* reason) {
        if (why != nullptr && why_size > 0) std::snprintf(why, why_size, "%s", reason);
        errno = err;
        return -1;
    };
    auto too_large = [&] {
        char reason[64];
        std::snprintf(reason, sizeof reason, "is larger than %lld bytes", max_bytes);
        return refuse(EFBIG, reason);
    };
    // What stat or open said of a name that cannot be opened.
    auto cannot_open = [&](int err) {
        if (err == ENOENT) return refuse(err, "does not exist");
        char reason[KIT_REFUSAL_BYTES];
        std::snprintf(reason, sizeof reason, "cannot be opened (%s)", std::strerror(err));
        return refuse(err, reason);
    };
    if (path == nullptr || path[0] == '\0') return refuse(EINVAL, "no file name");
    // Looked at before it is opened: opening a device can do things of its
    // own (a tape rewinds), and the kind is known without opening anything.
    struct stat st {};
    if (stat(path, &st) != 0) return cannot_open(errno);
    if (!S_ISREG(st.st_mode)) return refuse(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, kind_of(st.st_mode));
    if (st.st_size > max_bytes) return too_large();
    // O_NONBLOCK: should the name have been swapped for a named pipe since it
    // was looked at, the open still returns at once, and the check below
    // refuses it. It changes nothing for a regular file.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return cannot_open(errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_bytes) {
        close(fd);
        if (!S_ISREG(st.st_mode)) return refuse(EINVAL, kind_of(st.st_mode));
        return too_large();
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool kit_read_regular(const char* path, long long max_bytes, std::vector<unsigned char>& bytes, char* why,
                      std::size_t why_size) {
    bytes.clear();
    const int fd = kit_open_regular(path, max_bytes, why, why_size);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    // st_size is only a hint (a file may grow while it is read), so the read
    // itself stops at the cap too.
    unsigned char chunk[16 * 1024];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            if (why != nullptr && why_size > 0) std::snprintf(why, why_size, "cannot be read (%s)", std::strerror(err));
            close(fd);
            bytes.clear();
            errno = err;
            return false;
        }
        if (static_cast<long long>(bytes.size()) + n > max_bytes) {
            if (why != nullptr && why_size > 0) std::snprintf(why, why_size, "is larger than %lld bytes", max_bytes);
            close(fd);
            bytes.clear();
            errno = EFBIG;
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return true;
}
