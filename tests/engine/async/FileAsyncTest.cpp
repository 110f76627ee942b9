// Whole-file reads and writes on the thread pool: they round-trip the bytes, resume on the main
// thread, and fail with the file's name when the file or its folder is missing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/async/FileAsync.h"
#include "engine/loop/Runtime.h"

namespace Engine {
namespace {

// Frames have to run while waiting, since the tasks resume on the main thread. The limit is real
// time because the pool does not follow the game clock; after ten seconds the result is false and
// the test fails instead of hanging.
bool RunUntilDone(Runtime& rt, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        rt.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class FileAsyncTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    Runtime rt;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pomvex-fileasync-" + std::to_string(::getpid()));
};

TEST_F(FileAsyncTest, WrittenBytesReadBackWholeAndTheTasksResumeOnTheMainThread) {
    std::vector<std::uint8_t> bytes(100000);
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats; lost or shifted
    // bytes would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const auto file = folder / "data.bin";
    std::filesystem::create_directories(folder);
    {
        // An existing longer file is emptied first.
        Task<void> first = WriteAllBytesAsync(file, std::vector<std::uint8_t>(200000, 1));
        // The first write is twice as long as the next. Without emptying the file, 200000 bytes
        // would come back instead of 100000.
        ASSERT_TRUE(RunUntilDone(rt, [&] { return first.IsCompleted(); }));
    }
    const auto mainThread = std::this_thread::get_id();
    std::thread::id resumed;
    std::vector<std::uint8_t> read;
    // The lambda captures nothing: it is a temporary that dies after this statement, while its
    // coroutine goes on. Path and bytes are copied into the coroutine, and the two references
    // point at locals that outlive it.
    Task<void> roundTrip = [](std::filesystem::path f, std::vector<std::uint8_t> b,
                              std::vector<std::uint8_t>& out, std::thread::id& at) -> Task<void> {
        co_await WriteAllBytesAsync(f, std::move(b));
        out = co_await ReadAllBytesAsync(f);
        at = std::this_thread::get_id();
    }(file, bytes, read, resumed);
    ASSERT_TRUE(RunUntilDone(rt, [&] { return roundTrip.IsCompleted(); }));
    // A failed task counts as completed too; Result is what throws its error here.
    roundTrip.Result();
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(resumed, mainThread);
}

TEST_F(FileAsyncTest, AMissingFileOrFolderFaultsTheTaskNamingTheFile) {
    Task<std::vector<std::uint8_t>> read = ReadAllBytesAsync(folder / "missing.bin");
    Task<void> write = WriteAllBytesAsync(folder / "no-such-folder" / "out.bin", {1, 2, 3});
    ASSERT_TRUE(RunUntilDone(rt, [&] { return read.IsCompleted() && write.IsCompleted(); }));
    // Wrapping the calls in functions lets one loop check two tasks with different result types.
    // An exception other than IOException is not caught and fails the test.
    for (const auto& [what, result] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"missing.bin", [&] { read.Result(); }}, {"out.bin", [&] { write.Result(); }}}) {
        try {
            result();
            ADD_FAILURE() << what << ": no error";
        } catch (const IOException& e) {
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    }
    // The failed write must not have created the folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

} // namespace
} // namespace Engine
