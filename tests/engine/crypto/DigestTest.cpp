/*
 * Compares MD5, SHA-256 and HMAC-SHA-256 with digests from standard tools, then checks that
 * hashing a file agrees with hashing the same bytes in memory. The file tests write into a
 * temporary folder that the fixture creates before each test and deletes after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/crypto/HmacSha256.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/Sha256.h"

namespace Engine {
namespace {

// Expected digests from md5sum, sha256sum and `openssl dgst -sha256 -hmac` (empty key: Python's hmac).
TEST(DigestTest, MatchesToolDigestsAsLowerCaseHex) {
    EXPECT_EQ(Md5::Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5::Hex("Pomvex merge: 12345"), "a6896239334849676ec4cd4411b02161");
    // The text and byte overloads must agree on the same content.
    EXPECT_EQ(Md5::Hex(AsBytes("Pomvex merge: 12345")), "a6896239334849676ec4cd4411b02161");
    EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::Hex("Pomvex merge: 12345"),
              "c49cbec756099c80d1808af881af422fa400bd178cf223e4d574c12c1b2ba25b");
    EXPECT_EQ(HmacSha256::Hex(AsBytes("secret key"), AsBytes("Pomvex merge: 12345")),
              "6b3b8c4668c4343a8771d2d666e644c7a5ca780f9c974927417ffefb35d1501c");
    EXPECT_EQ(HmacSha256::Hex({}, AsBytes("Pomvex merge: 12345")),
              "43c9ff167d00de89e97c4f3ec44f16cff576a2db11139033ea9ffc61ee6b7d65");
    // Raw digests are half as long as their hex forms, which spend two digits on each byte.
    EXPECT_EQ(Md5::Digest({}).size(), 16u);
    EXPECT_EQ(Sha256::Digest({}).size(), 32u);
}

class Md5FileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the test name keeps tests within
        // one process apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("md5-file-test-" + std::to_string(::getpid()) + "-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // Also runs when an ASSERT has ended the test early, so the folder is still removed.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path Write(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed out. Binary mode prevents newline translation from
        // altering the bytes.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path folder_;
};

TEST_F(Md5FileTest, DigestsTheWholeFileAcrossReadChunks) {
    std::string content(200 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, a prime, so it does not line up with power-of-two read
    // chunks, and a repeated or swapped chunk changes the content. The extra 7 bytes leave a
    // partial chunk at the end.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 % 251);
    CryptoResult<std::string> large = Md5::HexOfFile(Write("large.bin", content));
    ASSERT_TRUE(large) << large.Error();
    EXPECT_EQ(large.Value(), Md5::Hex(content));

    CryptoResult<std::string> empty = Md5::HexOfFile(Write("empty.bin", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.Value(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(Md5FileTest, MissingFileIsAnErrorNamingIt) {
    const auto path = folder_ / "missing.bin";
    CryptoResult<std::string> result = Md5::HexOfFile(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error(), "cannot open " + path.string() + ": No such file or directory");
}

} // namespace
} // namespace Engine
