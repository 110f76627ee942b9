/*
 * Computes the code with OpenSSL's one-shot EVP_Q_mac, written straight into a buffer of SHA-256's
 * 32 bytes; Hex formats that same result. A null return is thrown as std::bad_alloc.
 */
#include "engine/crypto/HmacSha256.h"

#include <openssl/evp.h>

#include <new>

namespace Engine {

Bytes HmacSha256::Digest(BytesView key, BytesView data) {
    Bytes digest(32);
    std::size_t size = 0;
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(), data.data(),
                  data.size(), digest.data(), digest.size(), &size) == nullptr) {
        throw std::bad_alloc();
    }
    return digest;
}

std::string HmacSha256::Hex(BytesView key, BytesView data) { return ToLowerHex(Digest(key, data)); }

} // namespace Engine
