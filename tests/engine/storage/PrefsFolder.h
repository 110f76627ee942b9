#pragma once
// A fresh folder for one test's preference store, removed afterwards; the store is closed around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/storage/PlayerPrefs.h"

namespace Engine {

class PrefsFolder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-prefs-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        PlayerPrefs::Open(folder_);
    }

    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(folder_);
    }

    std::filesystem::path folder_;
};

} // namespace Engine
