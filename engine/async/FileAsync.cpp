/*
 * Runs blocking whole-file reads and writes on the thread pool. The two async functions move their
 * arguments into a job that calls ReadAll or WriteAll, and failures are thrown there as
 * IOException through Fail.
 */
#include "engine/async/FileAsync.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/async/ThreadPool.h"

namespace Engine {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Atomic because workers read it while another thread may set it.
std::atomic<long long> readDelayMs{0};

// Takes the error number as an argument, so errno is read before building the message can change
// it.
[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
    throw IOException(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    if (const long long delay = readDelayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) Fail("cannot open", path, errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    // A read of 0 bytes means end of file or an error, which ferror tells apart afterwards. A
    // 10000-byte file arrives as 4096, 4096 and 1808 bytes.
    while (size_t n = std::fread(chunk, 1, sizeof chunk, file.get()))
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(file.get())) Fail("cannot read", path, errno);
    return bytes;
}

// On success release() hands the file to fclose, so FileCloser does not close it twice. On a
// failed write FileCloser closes it, and whatever was already written stays on disk.
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) Fail("cannot create", path, errno);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        Fail("cannot write", path, errno);
    // Closing flushes: a full disk shows here.
    if (std::fclose(file.release()) != 0) Fail("cannot write", path, errno);
}

} // namespace

Task<std::vector<std::uint8_t>> ReadAllBytesAsync(std::filesystem::path path) {
    return RunOnThreadPool([path = std::move(path)] { return ReadAll(path); });
}

Task<void> WriteAllBytesAsync(std::filesystem::path path, std::vector<std::uint8_t> bytes) {
    // The job owns the path and the bytes, so the caller's copies need not outlive the call.
    return RunOnThreadPool(
        [path = std::move(path), bytes = std::move(bytes)] { WriteAll(path, bytes); });
}

void SetFileReadDelayForTesting(std::chrono::milliseconds delay) { readDelayMs = delay.count(); }

} // namespace Engine
