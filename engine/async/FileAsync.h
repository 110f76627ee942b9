#pragma once
// Engine file reads and writes that leave the main thread: the whole file is read or written on
// the engine's thread pool and the awaiting task resumes on the main thread with the bytes, or
// with an IOException naming the file and the system's reason. Start them on the main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/async/Task.h"

namespace Engine {

// A file that could not be read or written.
class IOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file's bytes.
Task<std::vector<std::uint8_t>> ReadAllBytesAsync(std::filesystem::path path);
// Creates the file or empties it, then writes the bytes; the folder must exist.
Task<void> WriteAllBytesAsync(std::filesystem::path path, std::vector<std::uint8_t> bytes);

// Tests: every read waits this long on its worker before it opens the file (zero: no wait), so a
// slow disk can be played.
void SetFileReadDelayForTesting(std::chrono::milliseconds delay);

} // namespace Engine
