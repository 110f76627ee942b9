/*
 * Recovers a file's bytes with its name as the only secret input: the name yields both the cipher
 * key and the mask byte. Decryptor removes the cipher and then the mask, the text form copies that
 * result into a string, and the asynchronous forms run the synchronous ones on a pool thread. No
 * state is kept between calls. The name must be the exact text used at encryption, since another
 * spelling gives another key.
 */
#include "src/foundation/DecryptorUtils.h"

#include "engine/async/ThreadPool.h"
#include "engine/crypto/Aes.h"
#include "src/foundation/MD5Helper.h"
#include "src/foundation/TextEncoding.h"

namespace Pelk::Game {

// Only the low byte of the sum is kept: "ab" gives 97 + 98 = 195, while "abc" gives 294, so 294 -
// 256 = 38. An empty name gives 0, which changes no byte.
uint8_t DecryptorUtils::Mask(std::string_view fileName) {
    unsigned sum = 0;
    for (uint8_t byte : Pelk::Utility::TextEncoding::AsciiBytes(fileName)) sum += byte;
    return static_cast<uint8_t>(sum & 0xFF);
}

std::string DecryptorUtils::GetMD5Hash(std::string_view input) {
    return Pelk::Module::Common::Utility::MD5Helper::GetMD5Hash(input);
}

std::vector<uint8_t> DecryptorUtils::DecryptedAES256Data(const std::vector<uint8_t>& data,
                                                         const std::string& key,
                                                         CipherMode /*cipherMode*/,
                                                         PaddingMode /*paddingMode*/) {
    Engine::CryptoResult<Engine::Bytes> plain = Engine::Aes::DecryptEcb(data, Engine::AsBytes(key));
    if (!plain) throw DecryptionException(plain.Error());
    return std::move(plain).Value();
}

std::string DecryptorUtils::DecryptedAES256DataToString(const std::vector<uint8_t>& data,
                                                        const std::string& key,
                                                        CipherMode cipherMode,
                                                        PaddingMode paddingMode) {
    std::vector<uint8_t> plain = DecryptedAES256Data(data, key, cipherMode, paddingMode);
    return {plain.begin(), plain.end()};
}

std::vector<uint8_t> DecryptorUtils::Decryptor(std::string_view fileName,
                                               const std::vector<uint8_t>& cryptedDataBytes) {
    const std::string key = GetMD5Hash(fileName);
    std::vector<uint8_t> plain =
        DecryptedAES256Data(cryptedDataBytes, key, CipherMode::ECB, PaddingMode::PKCS7);
    const uint8_t mask = Mask(fileName);
    // The mask lies under the cipher, so it comes off last, after the padding has been checked and
    // removed.
    for (uint8_t& byte : plain) byte ^= mask;
    return plain;
}

std::string DecryptorUtils::DecryptorToString(std::string_view fileName,
                                              const std::vector<uint8_t>& cryptedDataBytes) {
    std::vector<uint8_t> plain = Decryptor(fileName, cryptedDataBytes);
    return {plain.begin(), plain.end()};
}

Engine::Task<std::vector<uint8_t>> DecryptorUtils::DecryptorAsync(
    std::string fileName, std::vector<uint8_t> cryptedDataBytes) {
    // The task owns its name and bytes, because the caller's may be gone when the pool thread
    // runs.
    return Engine::RunOnThreadPool(
        [fileName = std::move(fileName), bytes = std::move(cryptedDataBytes)] {
            return Decryptor(fileName, bytes);
        });
}

Engine::Task<std::string> DecryptorUtils::DecryptorToStringAsync(
    std::string fileName, std::vector<uint8_t> cryptedDataBytes) {
    return Engine::RunOnThreadPool(
        [fileName = std::move(fileName), bytes = std::move(cryptedDataBytes)] {
            return DecryptorToString(fileName, bytes);
        });
}

} // namespace Pelk::Game
