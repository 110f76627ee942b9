#pragma once
// Sdk::JsonLinesFile: the desktop's record of what the system sends to an outside service (analytics
// events, crash reports, notifications, vibrations): one compact JSON object per line, appended to a file
// in the data folder, so a person can read what the app reports. Thread-safe (one lock per file object);
// a line that cannot be written is lost and the caller goes on, as a report must never fail the app.
#include <filesystem>
#include <mutex>

#include "engine/json/JsonDocument.h"

namespace Sdk {

class JsonLinesFile {
public:
    explicit JsonLinesFile(std::filesystem::path path) : path_(std::move(path)) {}

    void Append(const Engine::Json& record);
    const std::filesystem::path& path() const { return path_; }

    // Milliseconds since 1970 of the wall clock, the "time" of each desktop record.
    static int64_t NowMilliseconds();

private:
    std::filesystem::path path_;
    std::mutex mutex_;
};

} // namespace Sdk
