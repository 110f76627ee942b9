/*
 * Encrypts and decrypts whole buffers with AES through OpenSSL's EVP interface. The public methods
 * only choose direction and mode; Run checks the sizes, then takes a fresh context through init,
 * update and final, so no state is shared between calls. Wrong sizes and failed cipher calls come
 * back as Failure, while a context that cannot be allocated throws std::bad_alloc.
 */
#include "engine/crypto/Aes.h"

#include <openssl/evp.h>

#include <memory>
#include <new>

namespace Engine {
namespace {

enum class Mode { Ecb, Cbc };
enum class Direction { Encrypt, Decrypt };

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Null stands for an unsupported key size, which Run reports. The returned ciphers belong to
// OpenSSL and are not freed.
const EVP_CIPHER* CipherFor(std::size_t keySize, Mode mode) {
    switch (keySize) {
        case 16:
            return mode == Mode::Ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
        case 24:
            return mode == Mode::Ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
        case 32:
            return mode == Mode::Ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

CryptoResult<Bytes> Run(Direction direction, Mode mode, BytesView input, BytesView key,
                        BytesView iv) {
    const EVP_CIPHER* cipher = CipherFor(key.size(), mode);
    if (cipher == nullptr) {
        return CryptoResult<Bytes>::Failure("AES key must be 16, 24 or 32 bytes, got " +
                                            std::to_string(key.size()));
    }
    if (mode == Mode::Cbc && iv.size() != Aes::BlockSize) {
        return CryptoResult<Bytes>::Failure("AES-CBC initialisation vector must be 16 bytes, got " +
                                            std::to_string(iv.size()));
    }
    // Encryption has no such limit: padding always adds 1 to 16 bytes, so empty input gives 16
    // bytes and 16 bytes give 32. Valid ciphertext is thus never empty.
    if (direction == Direction::Decrypt && (input.empty() || input.size() % Aes::BlockSize != 0)) {
        return CryptoResult<Bytes>::Failure(
            "AES ciphertext length must be a positive multiple of 16, got " +
            std::to_string(input.size()));
    }

    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) throw std::bad_alloc();
    const int encrypt = direction == Direction::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(),
                          mode == Mode::Cbc ? iv.data() : nullptr, encrypt) != 1) {
        return CryptoResult<Bytes>::Failure("AES initialisation failed");
    }
    // PKCS#7 padding is EVP's default; decryption checks every padding byte in the final block.
    Bytes output(input.size() + Aes::BlockSize);
    // The extra block in output leaves room for the padding: for 16 bytes of plaintext, update
    // writes 16 and final another 16, filling all 32.
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        return CryptoResult<Bytes>::Failure("AES processing failed");
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        return CryptoResult<Bytes>::Failure(
            encrypt ? "AES encryption failed"
                    : "AES decryption failed: bad padding (wrong key or corrupt data)");
    }
    // Cuts the buffer to what was produced. Decrypting 32 bytes that hold 20 of plaintext gives 16
    // from update and 4 from final.
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return CryptoResult<Bytes>::Success(std::move(output));
}

} // namespace

CryptoResult<Bytes> Aes::EncryptEcb(BytesView plaintext, BytesView key) {
    return Run(Direction::Encrypt, Mode::Ecb, plaintext, key, {});
}

CryptoResult<Bytes> Aes::DecryptEcb(BytesView ciphertext, BytesView key) {
    return Run(Direction::Decrypt, Mode::Ecb, ciphertext, key, {});
}

CryptoResult<Bytes> Aes::EncryptCbc(BytesView plaintext, BytesView key, BytesView iv) {
    return Run(Direction::Encrypt, Mode::Cbc, plaintext, key, iv);
}

// The iv must be the one used to encrypt. It affects only the first plaintext block, so with
// longer data a wrong one passes the padding check.
CryptoResult<Bytes> Aes::DecryptCbc(BytesView ciphertext, BytesView key, BytesView iv) {
    return Run(Direction::Decrypt, Mode::Cbc, ciphertext, key, iv);
}

} // namespace Engine
