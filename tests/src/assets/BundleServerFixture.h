#pragma once
// Shared set-up of the bundle-delivery tests: a runtime on the manual clock, a fresh persistent data
// folder with its preference store, the game's content folder, and the local server started
// in-process with bundle files to hand out. Frames are pumped against the real loopback traffic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/DataFolder.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/GameServer.h"
#include "src/foundation/MD5Helper.h"
#include "tests/support/NetworkPump.h"

namespace AssetsTest {

namespace fs = std::filesystem;

inline std::string ToText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

inline std::string Md5Of(const std::string& bytes) {
    return Pelk::Module::Common::Utility::MD5Helper::GetMD5Hash(std::string_view(bytes));
}

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BundleServerTestBase : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pomvex-assets-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data");
        Engine::Application::SetPersistentDataPath((folder_ / "data").string());
        Engine::PlayerPrefs::Open(folder_ / "prefs");
        Engine::DataFolder::Set(POMVEX_SOURCE_DIR "/data");
        server_.Start();
    }
    void TearDown() override {
        server_.Stop();
        Engine::DataFolder::Reset();
        Engine::PlayerPrefs::Close();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Serves the bytes at /bundles/<name> and gives the URL.
    std::string Serve(const std::string& name, const std::string& bytes) {
        server_.bundles().Put(name, bytes);
        return Url(name);
    }
    std::string Url(const std::string& name) const {
        return "http://" + server_.endpoint() + PomvexServer::BundleFiles::PathOf(name);
    }
    std::size_t Downloads(const std::string& name) const {
        return server_.Requests(PomvexServer::BundleFiles::PathOf(name)).size();
    }
    bool Pump(const std::function<bool()>& done, double seconds = 10.0) {
        return TestSupport::PumpUntil(runtime_, done, seconds);
    }

    Engine::Runtime runtime_;
    PomvexServer::GameServer server_{{}};
    fs::path folder_;
};

} // namespace AssetsTest
