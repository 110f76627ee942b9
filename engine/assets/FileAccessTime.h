#pragma once
// Engine::FileAccessTime: reads and sets a file's last access time. Mounts often leave it stale
// (relatime, noatime), so code that orders files by use stamps the time itself when it uses a file.
// The modification time is never touched. Any thread.
#include <chrono>
#include <filesystem>
#include <optional>

namespace Engine {

class FileAccessTime {
public:
    using Clock = std::chrono::system_clock;

    // None when the file cannot be read.
    static std::optional<Clock::time_point> Get(const std::filesystem::path& file);
    // False when the file is missing or the time cannot be set.
    static bool Set(const std::filesystem::path& file, Clock::time_point when);
    // Stamps the current time.
    static bool Touch(const std::filesystem::path& file) { return Set(file, Clock::now()); }
};

} // namespace Engine
