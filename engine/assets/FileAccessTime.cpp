/*
 * Converts between the system clock and the seconds and nanoseconds that stat and utimensat use
 * for a file's access time.
 */
#include "engine/assets/FileAccessTime.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Engine {

std::optional<FileAccessTime::Clock::time_point> FileAccessTime::Get(
    const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    auto since =
        std::chrono::seconds(info.st_atim.tv_sec) + std::chrono::nanoseconds(info.st_atim.tv_nsec);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(since));
}

bool FileAccessTime::Set(const std::filesystem::path& file, Clock::time_point when) {
    const auto since = when.time_since_epoch();
    // Rounds down, not toward zero, because tv_nsec may not be negative: 1.5 seconds before the
    // epoch becomes -2 seconds plus 500000000 nanoseconds.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    struct timespec times[2] = {};
    times[0].tv_sec = static_cast<time_t>(seconds.count());
    times[0].tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    times[1].tv_nsec = UTIME_OMIT; // keep the modification time
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

} // namespace Engine
