// The small movies of the SDL kit's tests, made once per test run by
// tests/kit/make_movie_clips.sh: ctest runs it first (fixture MovieClips) and
// says where through ZV_MOVIE_CLIPS, so the tests, each in its own process,
// only read them. A run of the test program by hand, without ctest, makes
// them once for that process into a scratch folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace movie_clips_detail {

inline bool ready(const std::filesystem::path& dir) { return std::filesystem::exists(dir / "ready"); }

struct ScratchClips {
    std::filesystem::path dir;
    ScratchClips() {
        dir = std::filesystem::temp_directory_path() / ("zv_movie_clips_" + std::to_string(getpid()));
        const std::string cmd = std::string("sh '") + ZV_SOURCE_DIR + "/tests/kit/make_movie_clips.sh' '" +
                                dir.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) dir.clear();
    }
    ~ScratchClips() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

inline std::filesystem::path clip_dir() {
    const char* from_ctest = std::getenv("ZV_MOVIE_CLIPS");
    if (from_ctest != nullptr && ready(from_ctest)) return from_ctest;
    static const ScratchClips scratch;
    return !scratch.dir.empty() && ready(scratch.dir) ? scratch.dir : std::filesystem::path();
}

}  // namespace movie_clips_detail

// The clip's path, or "" when the clips could not be made here (no ffmpeg
// with libtheora and libvorbis).
inline std::string movie_clip_path(const std::string& name) {
    const std::filesystem::path dir = movie_clips_detail::clip_dir();
    return dir.empty() ? std::string() : (dir / name).string();
}
