// The sprite store's reads against the real data folder of a temporary run: a stored file
// replaced by a save, missing files in a first and a later session, reads slower than their
// time-out, and files that are no picture.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "src/spritestore/LocalSpriteStoreReadManager.h"
#include "tests/src/spritestore/StoreFixture.h"
#include "tests/support/TinyPng.h"

namespace SpriteStoreTest {
namespace {

using Store = LocalSpriteStoreReadManager;

// A 6x4 texture whose every pixel differs, so a copy of a part or a flipped copy shows.
std::shared_ptr<Engine::Texture> Atlas() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (std::uint8_t v : {std::uint8_t(x * 40), std::uint8_t(y * 60),
                                   std::uint8_t(200 - x * 10 - y), std::uint8_t(255 - y * 20)})
                rgba.push_back(v);
    return Engine::Texture::FromPixels(6, 4, std::move(rgba), "atlas");
}

// Python's standard library reads the PNG: its size, and whether every chunk's CRC holds.
std::string InspectPng(const std::filesystem::path& path) {
    const std::string script =
        "import struct,sys,zlib\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "p=8;ok=True;types=[]\n"
        "while p<len(d):\n"
        "  n,=struct.unpack('>I',d[p:p+4]);t=d[p+4:p+8];body=d[p+8:p+8+n]\n"
        "  c,=struct.unpack('>I',d[p+8+n:p+12+n]);ok=ok and zlib.crc32(t+body)&0xffffffff==c\n"
        "  types.append(t.decode());p+=12+n\n"
        "w,h=struct.unpack('>II',d[16:24])\n"
        "print(w,h,'crc-ok' if ok else 'crc-bad',types[0],types[-1])\n";
    const std::string command = "/usr/bin/python3 -c \"$(cat <<'PYEOF'\n" + script +
                                "PYEOF\n)\" '" + path.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        pclose(pipe);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Lowers the process's file-size limit for the scope, so writes past it fail (EFBIG) instead of
// raising SIGXFSZ.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

class SpriteStoreReadTest : public StoreTestBase {
protected:
    void Save(std::shared_ptr<Engine::Sprite> sprite, const std::string& name) {
        auto save = Store::SaveSpriteToLocalAsync(std::move(sprite), name);
        ASSERT_TRUE(Finish(save));
        save.Result(); // rethrows a fault
    }
    std::shared_ptr<Engine::Sprite> LoadAsync(const std::string& name, double timeout = 5.0) {
        auto load = Store::LoadSpriteFromLocalAsync(name, std::chrono::duration<double>(timeout));
        EXPECT_TRUE(Finish(load));
        return load.IsCompleted() ? load.Result() : nullptr;
    }
    void WriteRaw(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(SpriteStoreReadTest, SavingOverAnExistingFileReplacesItAndSubFoldersAreKept) {
    std::filesystem::create_directories(folder_ / "skins");
    WriteRaw("skins/a.png", std::string(10000, 'x'));
    Save(Engine::Sprite::Create(Atlas()), "skins/a.png");
    EXPECT_EQ(InspectPng(folder_ / "skins" / "a.png"), "6 4 crc-ok IHDR IEND");
    auto sprite = Store::LoadSpriteFromLocal("skins/a.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->pixels(), Atlas()->pixels());
}

TEST_F(SpriteStoreReadTest, AMissingFileGivesNoneFromBothReadsInEverySession) {
    // The fixture's folder existed before this run; a folder made by this run is a first session.
    for (bool firstSession : {false, true}) {
        SCOPED_TRACE(firstSession ? "first session" : "later session");
        if (firstSession) Engine::Application::SetPersistentDataPath((folder_ / "new").string());
        EXPECT_EQ(Engine::Application::isFirstRun(), firstSession);
        EXPECT_FALSE(Store::LoadSpriteFromLocal("absent.png"));
        EXPECT_FALSE(LoadAsync("absent.png"));
    }
}

TEST_F(SpriteStoreReadTest, AReadSlowerThanTheTimeOutGivesNoneAndAFastOneArrives) {
    Save(Engine::Sprite::Create(Atlas()), "slow.png");
    Engine::SetFileReadDelayForTesting(std::chrono::milliseconds(400));
    // 0.1 s of game time passes in six quick frames, long before the read's 0.4 s are over.
    auto late = Store::LoadSpriteFromLocalAsync("slow.png", std::chrono::milliseconds(100));
    ASSERT_TRUE(Finish(late));
    EXPECT_FALSE(late.Result());

    Engine::SetFileReadDelayForTesting(std::chrono::milliseconds(30));
    auto sprite = LoadAsync("slow.png", 5.0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 6);
}

// Files that are no picture: both reads give none (a blank sprite would report a failure as a
// success).
TEST_F(SpriteStoreReadTest, BadFilesGiveNoneFromBothReads) {
    const std::string png = TestSupport::TinyPng(8, 8);
    std::string huge = png;
    for (int at : {16, 20}) // width and height of the header: 0x7fff0000 each
        huge[at] = 0x7f, huge[at + 1] = char(0xff), huge[at + 2] = 0, huge[at + 3] = 0;
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"text", "this is not a picture"},
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG announcing a huge image", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteRaw("bad.png", c.bytes);
        EXPECT_FALSE(Store::LoadSpriteFromLocal("bad.png"));
        EXPECT_FALSE(LoadAsync("bad.png"));
    }
}

// A save that fails part way (here: past the process's file-size limit, as on a full disk) keeps
// the picture saved before, and leaves no temporary file behind.
TEST_F(SpriteStoreReadTest, AFailedSaveKeepsThePictureSavedBefore) {
    Save(Engine::Sprite::Create(Atlas()), "kept.png");
    const std::string before = ReadRaw("kept.png");
    // Noise does not compress: its PNG is far above the limit, the small atlas far below.
    std::vector<std::uint8_t> noise(128 * 128 * 4);
    std::uint32_t seed = 12345;
    for (auto& byte : noise) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    auto big = Engine::Sprite::Create(Engine::Texture::FromPixels(128, 128, std::move(noise)));
    {
        ScopedFileSizeLimit limit(static_cast<rlim_t>(before.size()) + 4096);
        Save(big, "kept.png");
    }
    EXPECT_EQ(ReadRaw("kept.png"), before);
    auto sprite = Store::LoadSpriteFromLocal("kept.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->pixels(), Atlas()->pixels());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.png"});
}

} // namespace
} // namespace SpriteStoreTest
