// Files, the same for the SDL kit and the test double: scenario files and
// saves are read and written through exactly this code in tests and in play.
// Scenario files are small (a few hundred bytes), so each is read whole when
// opened. Writing is POSIX: SDL's file streams cannot sync or rename.
//
// Whatever sits at the name, opening never blocks, never grows without bound
// and never throws: only a regular file of at most KIT_FILE_MAX_BYTES is read.
// A folder, a named pipe or a device in place of a scenario file is a player's
// (or an attacker's) mistake, and gives 0 with the reason in kit_file_failure.
#include "kit/kit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
char failure[128];

bool stop_before_rename = false;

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

int fail(const char* reason) {
    std::snprintf(failure, sizeof failure, "%s", reason);
    return 0;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Reads the whole of an open regular file, refusing one that is (or grows
// while read) larger than the limit: st_size is only a hint, so the read
// itself is bounded too.
bool read_bounded(int fd, std::string& bytes) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            std::snprintf(failure, sizeof failure, "cannot be read (%s)", std::strerror(errno));
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > KIT_FILE_MAX_BYTES) {
            std::snprintf(failure, sizeof failure, "is larger than %d bytes", KIT_FILE_MAX_BYTES);
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

const char* kit_file_failure() { return failure; }

int kit_open_file(const char* path) {
    failure[0] = '\0';
    if (path == nullptr) return fail("no file name");
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for
    // a writer forever. It changes nothing for a regular file.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return fail("does not exist");
        std::snprintf(failure, sizeof failure, "cannot be opened (%s)", std::strerror(errno));
        return 0;
    }
    struct stat st {};
    OpenFile f;
    f.in_use = true;
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        std::snprintf(failure, sizeof failure, "cannot be read (%s)", std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        fail(kind_of(st.st_mode));
    } else if (st.st_size > KIT_FILE_MAX_BYTES) {
        std::snprintf(failure, sizeof failure, "is larger than %d bytes", KIT_FILE_MAX_BYTES);
    } else {
        ok = read_bounded(fd, f.bytes);
    }
    close(fd);
    if (!ok) return 0;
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

void kit_files_stop_before_rename(bool stop) { stop_before_rename = stop; }

int kit_data_folder(char* out, int size) {
    if (out == nullptr || size < 1) {
        errno = EINVAL;
        return -1;
    }
    // The XDG base directory rules say a relative XDG_DATA_HOME is
    // invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    int n = 0;
    if (xdg != nullptr && xdg[0] == '/') {
        n = std::snprintf(out, static_cast<std::size_t>(size), "%s/%s", xdg, DATA_FOLDER_NAME);
    } else if (home != nullptr && home[0] == '/') {
        n = std::snprintf(out, static_cast<std::size_t>(size), "%s/.local/share/%s", home, DATA_FOLDER_NAME);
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

int kit_read_file(const char* path, char* buffer, int size) {
    if (path == nullptr || buffer == nullptr || size < 0) {
        errno = EINVAL;
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int done = 0;
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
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
    if (stop_before_rename) {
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
