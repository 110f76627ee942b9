// The local sprite store against the real data folder of a temporary run: what a save writes, the
// pivots of the two reads, and the failures that give no sprite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/app/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Texture.h"
#include "src/spritestore/LocalSpriteStoreReadManager.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class LocalSpriteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        Application::SetPersistentDataPath(folder.string());
    }
    void TearDown() override {
        Application::SetPersistentDataPath("");
        fs::remove_all(folder);
    }
    // Runs frames until the task is done, bounded by wall time (the file work is on a pool thread).
    template <class T> bool Finish(const Task<T>& task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            rt.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    Runtime rt;
    fs::path folder =
        fs::temp_directory_path() / ("pomvex-spritestore-" + std::to_string(::getpid()));
};

std::shared_ptr<Texture> Atlas() {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 8 * 4; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 8), 30, 200,
                                 static_cast<std::uint8_t>(255 - i)});
    return Texture::FromPixels(8, 4, std::move(rgba));
}

TEST_F(LocalSpriteStoreTest, ASavedAtlasSpriteStoresTheWholeAtlasAndBothReadsGiveItBack) {
    auto atlas = Atlas();
    auto piece = Sprite::Create(atlas, Rect(2, 1, 3, 2)); // a part of the atlas
    Task<void> save = LocalSpriteStoreReadManager::SaveSpriteToLocalAsync(piece, "pictures.png");
    ASSERT_TRUE(Finish(save));
    save.Result();

    std::ifstream file(folder / "pictures.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    auto stored = Texture::LoadFromBytes(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixels(), atlas->pixels()) << "the whole atlas, not the sprite's rectangle";

    // The file is a PNG by the book: checked apart from our decoder, by Python's standard library.
    const std::string check =
        "/usr/bin/python3 -c \"import sys, struct, zlib\n"
        "d = open(sys.argv[1], 'rb').read()\n"
        "assert d[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "i = 8; names = []\n"
        "while i < len(d):\n"
        "    n, t = struct.unpack('>I4s', d[i:i + 8]); body = d[i + 8:i + 8 + n]\n"
        "    assert struct.unpack('>I', d[i + 8 + n:i + 12 + n])[0] == zlib.crc32(t + body), t\n"
        "    names.append(t); i += 12 + n\n"
        "assert names[0] == b'IHDR' and names[-1] == b'IEND', names\n"
        "print('%dx%d' % struct.unpack('>II', d[16:24]))\" " +
        (folder / "pictures.png").string();
    FILE* pipe = ::popen(check.c_str(), "r");
    ASSERT_TRUE(pipe);
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_EQ(::pclose(pipe), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), "8x4\n");

    auto now = LocalSpriteStoreReadManager::LoadSpriteFromLocal("pictures.png");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->rect().width, 8);
    EXPECT_EQ(now->rect().height, 4);
    EXPECT_EQ(now->pivot(), (Vec2{0.5f, 0.5f}));

    auto later = LocalSpriteStoreReadManager::LoadSpriteFromLocalAsync("pictures.png",
                                                                       std::chrono::seconds(5));
    ASSERT_TRUE(Finish(later));
    ASSERT_TRUE(later.Result());
    EXPECT_EQ(later.Result()->pivot(), (Vec2{0, 0}));
    EXPECT_EQ(later.Result()->texture()->pixels(), atlas->pixels());
}

TEST_F(LocalSpriteStoreTest, FailuresGiveNoSpriteAndTheSaveStillFinishes) {
    using Store = LocalSpriteStoreReadManager;
    // Missing files: none from both reads.
    EXPECT_FALSE(Store::LoadSpriteFromLocal("missing.png"));
    auto missing = Store::LoadSpriteFromLocalAsync("missing.png", std::chrono::seconds(5));
    ASSERT_TRUE(Finish(missing));
    EXPECT_FALSE(missing.Result());

    // A file that is no image: none from both reads.
    WriteFile("junk.png", "this is not a picture");
    EXPECT_FALSE(Store::LoadSpriteFromLocal("junk.png"));
    auto junk = Store::LoadSpriteFromLocalAsync("junk.png", std::chrono::seconds(5));
    ASSERT_TRUE(Finish(junk));
    EXPECT_FALSE(junk.Result());
    WriteFile("empty.png", "");
    EXPECT_FALSE(Store::LoadSpriteFromLocal("empty.png"));

    // A time-out shorter than the read: the wait ends before the read can report back.
    Task<void> save = Store::SaveSpriteToLocalAsync(Sprite::Create(Atlas()), "slow.png");
    ASSERT_TRUE(Finish(save));
    // A cut PNG: none from both reads.
    {
        std::ifstream whole(folder / "slow.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(whole)), {});
        WriteFile("cut.png", png.substr(0, png.size() / 2));
    }
    EXPECT_FALSE(Store::LoadSpriteFromLocal("cut.png"));
    auto cut = Store::LoadSpriteFromLocalAsync("cut.png", std::chrono::seconds(5));
    ASSERT_TRUE(Finish(cut));
    EXPECT_FALSE(cut.Result());
    auto late = Store::LoadSpriteFromLocalAsync("slow.png", std::chrono::seconds(0));
    ASSERT_TRUE(Finish(late));
    EXPECT_FALSE(late.Result());

    // A null sprite and a name in a missing sub-folder: the save finishes, nothing is written.
    Task<void> none = Store::SaveSpriteToLocalAsync(nullptr, "none.png");
    Task<void> nowhere = Store::SaveSpriteToLocalAsync(Sprite::Create(Atlas()), "no/such/a.png");
    ASSERT_TRUE(Finish(none));
    ASSERT_TRUE(Finish(nowhere));
    EXPECT_NO_THROW(none.Result());
    EXPECT_NO_THROW(nowhere.Result());
    EXPECT_FALSE(fs::exists(folder / "none.png"));
    EXPECT_FALSE(fs::exists(folder / "no"));
}

} // namespace
