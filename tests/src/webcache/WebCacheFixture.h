#pragma once
// Shared set-up of the cache tests: a runtime on the manual clock, the cache's wall clock fixed at a
// chosen instant (advanced by hand), a time zone, and a fresh temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/loop/Runtime.h"
#include "src/webcache/CacheClock.h"
#include "tests/src/foundation/ScopedTimeZone.h"

namespace WebCacheTest {

using namespace std::chrono_literals;

// 2026-12-27 12:00:00 UTC.
inline constexpr long long kNowUnix = 1'798'372'800;

class WebCacheTestBase : public testing::Test {
protected:
    explicit WebCacheTestBase(const char* zone = "UTC") : zone_(zone) {}

    void SetUp() override {
        now_ = std::chrono::system_clock::time_point{} + std::chrono::seconds(kNowUnix);
        Brask::Tools::UWebCache::CacheClock::SetSource([this] { return now_; });
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-webcache-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        Brask::Tools::UWebCache::CacheClock::SetSource({});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Moves the cache's wall clock and the runtime's manual clock together, one frame.
    void Advance(std::chrono::duration<double> seconds) {
        now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(seconds);
        runtime_.RunFrames(1, seconds.count());
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    FoundationTest::ScopedTimeZone zone_;
    Engine::Runtime runtime_;
    std::chrono::system_clock::time_point now_;
    std::filesystem::path folder_;
};

} // namespace WebCacheTest
