#pragma once
// A data folder of its own for one test, with files written into it; removed afterwards. The data
// folder of the engine points at it while the test runs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/DataFolder.h"

class AssetFolder {
public:
    AssetFolder() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("pomvex-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        Engine::DataFolder::Set(root_);
    }
    ~AssetFolder() {
        Engine::DataFolder::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};
