/*
 * Writes each record as one line, opening the file anew for each append, so no handle stays open
 * between records.
 */
#include "sdk/platform/JsonLinesFile.h"

#include <chrono>
#include <fstream>

namespace Sdk {

int64_t JsonLinesFile::NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void JsonLinesFile::Append(const Engine::Json& record) {
    try {
        // The text is built before locking; the lock then covers the folder and file work,
        // including the close of the temporary stream.
        const std::string line = Engine::DumpJson(record) + "\n";
        std::lock_guard<std::mutex> guard(mutex_);
        std::error_code ignored;
        if (path_.has_parent_path())
            std::filesystem::create_directories(path_.parent_path(), ignored);
        std::ofstream(path_, std::ios::app | std::ios::binary) << line;
    } catch (...) {
        // Lost; see the header.
    }
}

} // namespace Sdk
