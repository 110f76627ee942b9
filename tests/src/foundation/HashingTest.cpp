#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/async/Async.h"
#include "engine/crypto/Aes.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/DecryptorUtils.h"
#include "src/foundation/MD5Exception.h"
#include "src/foundation/MD5Helper.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Pelk::Game::DecryptorUtils;
using Pelk::Module::Common::Utility::MD5Exception;
using Pelk::Module::Common::Utility::MD5Helper;

class HashingTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("pomvex-hash-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
    FoundationTest::ReportRecorder recorder_;
};

TEST_F(HashingTest, DigestsOfTextBytesAndFiles) {
    // RFC 1321 test suite.
    EXPECT_EQ(MD5Helper::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Helper::GetMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Helper::GetMD5Hash("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    const std::vector<uint8_t> bytes = {'a', 'b', 'c'};
    EXPECT_EQ(MD5Helper::GetMD5Hash(std::span<const uint8_t>(bytes)),
              "900150983cd24fb0d6963f7d28e17f72");
    // Text is hashed as UTF-8: "é" is the bytes C3 A9.
    const std::vector<uint8_t> e = {0xC3, 0xA9};
    EXPECT_EQ(MD5Helper::GetMD5Hash("é"), MD5Helper::GetMD5Hash(std::span<const uint8_t>(e)));

    std::ofstream(folder_ / "empty.bin");
    std::ofstream(folder_ / "abc.bin", std::ios::binary) << "abc";
    EXPECT_EQ(MD5Helper::GetMD5HashFromFile(folder_ / "empty.bin"),
              "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Helper::GetMD5HashFromFile(folder_ / "abc.bin"),
              "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5Helper::GetMD5HashFromFile(folder_ / "missing.bin"), "");
    EXPECT_TRUE(recorder_.reports.empty());
    // A folder exists but cannot be read as a file: empty, and the failure is reported.
    EXPECT_EQ(MD5Helper::GetMD5HashFromFile(folder_), "");
    EXPECT_EQ(recorder_.reports.size(), 1u);

    const MD5Exception mismatch("digest mismatch", "https://cdn.example/a.bundle");
    EXPECT_STREQ(mismatch.what(), "digest mismatch");
    EXPECT_EQ(mismatch.URL(), "https://cdn.example/a.bundle");
}

// Writes a file as the format says: mask every byte, then encrypt under the digest of the name.
std::vector<uint8_t> EncryptUnderName(const std::string& name, const std::string& plain) {
    const uint8_t mask = DecryptorUtils::Mask(name);
    std::vector<uint8_t> masked(plain.begin(), plain.end());
    for (uint8_t& b : masked) b ^= mask;
    const std::string key = MD5Helper::GetMD5Hash(name);
    return Engine::Aes::EncryptEcb(masked, Engine::AsBytes(key)).Value();
}

// Under a wrong name the padding check fails, or (about once in 256 keys) the bytes come out wrong.
bool DecryptsTo(const std::string& name, const std::vector<uint8_t>& file,
                const std::string& plain) {
    try {
        return DecryptorUtils::DecryptorToString(name, file) == plain;
    } catch (const DecryptorUtils::DecryptionException&) {
        return false;
    }
}

TEST_F(HashingTest, DecryptsAFileEncryptedUnderItsNameAndOnlyUnderThatName) {
    const std::string plain = R"({"levels":[1,2,3],"note":"sixteen bytes+"})";
    const std::vector<uint8_t> file = EncryptUnderName("catalogue.json", plain);
    EXPECT_EQ(file.size() % 16, 0u);
    EXPECT_EQ(DecryptorUtils::DecryptorToString("catalogue.json", file), plain);

    EXPECT_FALSE(DecryptsTo("catalogue.JSON", file, plain));
    std::vector<uint8_t> cut(file.begin(), file.end() - 3);
    EXPECT_THROW(DecryptorUtils::Decryptor("catalogue.json", cut),
                 DecryptorUtils::DecryptionException);
}

TEST_F(HashingTest, ANameOutsideAsciiMasksWithQuestionMarksButKeysWithUtf8) {
    // "ä" counts as "?" (63) for the mask: "aä" sums to 97 + 63.
    EXPECT_EQ(DecryptorUtils::Mask("aä"), static_cast<uint8_t>(97 + 63));
    EXPECT_EQ(DecryptorUtils::Mask("a?"), DecryptorUtils::Mask("aä"));
    const std::vector<uint8_t> file = EncryptUnderName("größe.txt", "payload");
    EXPECT_EQ(DecryptorUtils::DecryptorToString("größe.txt", file), "payload");
    // The key is the digest of the UTF-8 name, so the masked spelling does not open it.
    EXPECT_FALSE(DecryptsTo("gr??e.txt", file, "payload"));
}

struct AsyncOutcome {
    std::string result;
    bool failed = false;
    std::thread::id resumedOn;
};

// A coroutine takes what it uses as parameters: a lambda's captures would end with the lambda object.
Engine::Task<void> DecryptTwice(std::vector<uint8_t> file, AsyncOutcome& outcome) {
    outcome.result = co_await DecryptorUtils::DecryptorToStringAsync("a.bin", std::move(file));
    outcome.resumedOn = std::this_thread::get_id();
    try {
        co_await DecryptorUtils::DecryptorAsync("a.bin", std::vector<uint8_t>(5, 1));
    } catch (const DecryptorUtils::DecryptionException&) {
        outcome.failed = true;
    }
}

TEST_F(HashingTest, AsynchronousDecryptionResumesOnTheMainThreadWithTheResultOrTheError) {
    Engine::Runtime rt;
    AsyncOutcome outcome;
    DecryptTwice(EncryptUnderName("a.bin", "async payload"), outcome).Forget();
    // The pool works in real time while the manual clock stands still between frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!outcome.failed && std::chrono::steady_clock::now() < deadline) {
        rt.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.result, "async payload");
    EXPECT_EQ(outcome.resumedOn, std::this_thread::get_id());
}

} // namespace
