#pragma once
// Pelk::Game::DecryptorUtils: the reader of files encrypted under their own name. The whole file is
// AES-256 ciphertext (ECB, PKCS#7) under the 32 ASCII bytes of the MD5 digest text of the file name;
// under that layer every byte is masked by exclusive or with the low 8 bits of the sum of the name's
// ASCII bytes (a character outside ASCII counts as "?"). Cipher failures (a length that is not a
// multiple of 16, bad padding) throw; the asynchronous forms fail their task with the same error.
// The synchronous forms run on any thread; the asynchronous ones decrypt on a pool thread and resume
// on the main thread.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"

namespace Pelk::Game {

class DecryptorUtils {
public:
    class DecryptionException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static std::vector<uint8_t> Decryptor(std::string_view fileName,
                                          const std::vector<uint8_t>& cryptedDataBytes);
    static std::string DecryptorToString(std::string_view fileName,
                                         const std::vector<uint8_t>& cryptedDataBytes);
    static Engine::Task<std::vector<uint8_t>> DecryptorAsync(std::string fileName,
                                                             std::vector<uint8_t> cryptedDataBytes);
    static Engine::Task<std::string> DecryptorToStringAsync(std::string fileName,
                                                            std::vector<uint8_t> cryptedDataBytes);
    static std::string GetMD5Hash(std::string_view input);

    // The mask byte of a file name.
    static uint8_t Mask(std::string_view fileName);

private:
    enum class CipherMode { ECB };
    enum class PaddingMode { PKCS7 };
    static std::vector<uint8_t> DecryptedAES256Data(const std::vector<uint8_t>& data,
                                                    const std::string& key, CipherMode cipherMode,
                                                    PaddingMode paddingMode);
    static std::string DecryptedAES256DataToString(const std::vector<uint8_t>& data,
                                                   const std::string& key, CipherMode cipherMode,
                                                   PaddingMode paddingMode);
};

} // namespace Pelk::Game
