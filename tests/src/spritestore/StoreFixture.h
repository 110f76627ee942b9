#pragma once
// The sprite store's tests: a runtime on the manual clock, the persistent data folder moved to a
// fresh temporary folder made before the test (so the run is not the data folder's first
// session), and a helper that runs frames until a task ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/async/FileAsync.h"
#include "engine/async/Task.h"
#include "engine/loop/Runtime.h"

namespace SpriteStoreTest {

class StoreTestBase : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-spritestore-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Engine::Application::SetPersistentDataPath(folder_.string());
    }
    void TearDown() override {
        Engine::SetFileReadDelayForTesting(std::chrono::milliseconds(0));
        Engine::Application::SetPersistentDataPath("");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Runs frames of `dt` game seconds until the task ends (false after ten wall-clock seconds).
    template <class T> bool Finish(const Engine::Task<T>& task, double dt = 1.0 / 60.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            runtime_.RunFrames(1, dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Engine::Runtime runtime_;
    std::filesystem::path folder_;
};

} // namespace SpriteStoreTest
