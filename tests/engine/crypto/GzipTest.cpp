#include "engine/crypto/Gzip.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    // Reads two digits per byte, so "1f8b" gives 0x1f, 0x8b. The bound i + 1 leaves out an
    // unpaired last digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// Must stay in step with GzipToolOutput: the text is 54 bytes, stored as the little-endian 36 00
// 00 00 that ends the stream.
const std::string Text = R"({"event":"merge","level":3}{"event":"merge","level":4})";
// printf '%s' "$Text" | gzip -n -c | xxd -p
const Bytes GzipToolOutput = FromHex(
    "1f8b0800000000000003ab564a2d4bcd2b51b252ca4d2d4a4f55d251ca010ae4285919d756e39232a905004ccd5f1a"
    "36000000");

TEST(GzipTest, DecompressesTheGzipToolsOutput) {
    CryptoResult<Bytes> text = Gzip::Decompress(GzipToolOutput);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(ToText(text.Value()), Text);
}

TEST(GzipTest, CompressesToAGzipMemberWithTheToolsHeaderAndTrailer) {
    CryptoResult<Bytes> compressed = Gzip::Compress(AsBytes(Text));
    ASSERT_TRUE(compressed) << compressed.Error();
    const Bytes& out = compressed.Value();
    // A ten-byte header and eight-byte trailer make 18, so this guards the slices below. The
    // deflate data between them is not compared, as different compressors may encode the same text
    // differently.
    ASSERT_GT(out.size(), 18u);
    // Magic, deflate, no flags, zero time stamp, no extra flags, Unix: the same ten bytes as `gzip -n`.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 10),
              Bytes(GzipToolOutput.begin(), GzipToolOutput.begin() + 10));
    // CRC-32 and length of the input: the same eight bytes as the tool's trailer.
    EXPECT_EQ(Bytes(out.end() - 8, out.end()),
              Bytes(GzipToolOutput.end() - 8, GzipToolOutput.end()));
    EXPECT_EQ(ToText(Gzip::Decompress(out).Value()), Text);
}

TEST(GzipTest, RoundTripsEmptyAndMultiChunkInput) {
    Bytes large(300 * 1024);
    std::uint32_t state = 12345;
    for (auto& byte : large) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed makes the input identical on
        // each run. The first state is 87628868, whose top byte is 5, giving 'f'.
        state = state * 1664525u + 1013904223u;
        byte =
            static_cast<std::uint8_t>('a' + (state >> 24) % 7); // compressible, but not trivially
    }
    for (const Bytes& input : {Bytes(), large}) {
        SCOPED_TRACE(input.size());
        CryptoResult<Bytes> compressed = Gzip::Compress(input);
        ASSERT_TRUE(compressed);
        CryptoResult<Bytes> restored = Gzip::Decompress(compressed.Value());
        ASSERT_TRUE(restored) << restored.Error();
        EXPECT_EQ(restored.Value(), input);
    }
}

// Data from outside is unpacked against a limit: up to it the result is whole, past it an error,
// however far past (a small bomb that would unpack to gigabytes stops at the limit).
TEST(GzipTest, DecompressWithALimitFailsOnceTheOutputPassesIt) {
    const Bytes bomb = Gzip::Compress(Bytes(16 * 1024 * 1024, 0)).Value(); // 16 MiB in ~16 KiB
    const std::size_t textSize = Text.size();
    struct Case {
        const Bytes* input;
        std::size_t limit;
        bool whole;
    };
    const Case cases[] = {
        {&GzipToolOutput, textSize, true},
        {&GzipToolOutput, textSize + 1, true},
        {&GzipToolOutput, textSize - 1, false},
        {&GzipToolOutput, 0, false},
        {&bomb, 1024 * 1024, false},
        {&bomb, 16 * 1024 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.input->size()) + " bytes, limit " + std::to_string(c.limit));
        CryptoResult<Bytes> result = Gzip::Decompress(*c.input, c.limit);
        if (c.whole) {
            ASSERT_TRUE(result) << result.Error();
            EXPECT_EQ(result.Value(), Gzip::Decompress(*c.input).Value());
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.Error(), Gzip::kOverLimit);
        }
    }
}

TEST(GzipTest, TruncatedStreamIsAClearError) {
    // Cut inside the header, inside the deflate data and inside the trailer.
    for (std::size_t kept :
         {std::size_t{0}, std::size_t{5}, std::size_t{20}, GzipToolOutput.size() - 1}) {
        SCOPED_TRACE(kept);
        // Keeping 0 bytes counts as truncation too. The full stream is 51 bytes, so the last case
        // keeps 50 and lacks one byte of the length field.
        CryptoResult<Bytes> result = Gzip::Decompress(BytesView(GzipToolOutput).first(kept));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.Error(),
                  "gzip: truncated stream (input ended after " + std::to_string(kept) + " bytes)");
    }
}

TEST(GzipTest, CorruptStreamIsAClearError) {
    Bytes badChecksum = GzipToolOutput;
    // Eight bytes from the end is the first checksum byte. The compressed data stays intact, so
    // the mismatch shows up once everything has been decompressed.
    badChecksum[badChecksum.size() - 8] ^= 0xFF;
    Bytes notGzip = GzipToolOutput;
    notGzip[0] = 0x00;
    Bytes trailing = GzipToolOutput;
    // The stream before this byte is complete and valid; leftover input is still an error and is
    // not silently ignored.
    trailing.push_back(0x00);

    const std::pair<Bytes, std::string> cases[] = {
        {badChecksum, "gzip: corrupt stream: incorrect data check"},
        {notGzip, "gzip: corrupt stream: incorrect header check"},
        {trailing, "gzip: 1 bytes after the end of the stream"},
    };
    for (const auto& [input, error] : cases) {
        SCOPED_TRACE(error);
        CryptoResult<Bytes> result = Gzip::Decompress(input);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.Error(), error);
    }
}

} // namespace
} // namespace Engine
