#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

namespace Engine {
namespace {

// The 6-bit value of an alphabet character, or -1.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

CryptoResult<Bytes> Invalid(const std::string& why) {
    return CryptoResult<Bytes>::Failure("invalid Base64: " + why);
}

// Checks the text against the canonical form; on success sets the number of padding characters.
std::string CheckCanonical(std::string_view text, std::size_t& padding) {
    if (text.size() % 4 != 0)
        return "length " + std::to_string(text.size()) + " is not a multiple of 4";
    padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t dataEnd = text.size() - padding;
    for (std::size_t i = 0; i < dataEnd; ++i) {
        if (SextetOf(text[i]) < 0) {
            return text[i] == '=' ? "padding at offset " + std::to_string(i) + " before the end"
                                  : "unexpected character at offset " + std::to_string(i);
        }
    }
    // The last data character carries bits beyond the final byte; the canonical form leaves them zero.
    if (padding > 0) {
        const int last = SextetOf(text[dataEnd - 1]);
        const int unusedMask = padding == 1 ? 0x03 : 0x0F;
        if ((last & unusedMask) != 0)
            return "non-zero unused bits at offset " + std::to_string(dataEnd - 1);
    }
    return {};
}

} // namespace

std::string Base64::Encode(BytesView data) {
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    // EVP_EncodeBlock writes no line breaks, and a terminating NUL that the extra byte below holds.
    text.push_back('\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                        static_cast<int>(data.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

CryptoResult<Bytes> Base64::Decode(std::string_view text) {
    std::size_t padding = 0;
    if (std::string problem = CheckCanonical(text, padding); !problem.empty())
        return Invalid(problem);
    if (text.empty()) return CryptoResult<Bytes>::Success({});

    Bytes data(text.size() / 4 * 3);
    // EVP_DecodeBlock counts the padding as zero bytes; the check above made the text canonical,
    // so its only failure would be a fault of its own.
    const int written =
        EVP_DecodeBlock(data.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (written < 0) return Invalid("rejected by the decoder");
    data.resize(static_cast<std::size_t>(written) - padding);
    return CryptoResult<Bytes>::Success(std::move(data));
}

} // namespace Engine
