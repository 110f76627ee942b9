/*
 * Hashes bytes in memory with a single EVP_Digest call into a 32-byte buffer; both Hex overloads
 * end up in Digest, the text one by viewing its characters as bytes.
 */
#include "engine/crypto/Sha256.h"

#include <openssl/evp.h>

#include <new>

namespace Engine {

Bytes Sha256::Digest(BytesView data) {
    Bytes digest(32);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        throw std::bad_alloc();
    }
    return digest;
}

std::string Sha256::Hex(BytesView data) { return ToLowerHex(Digest(data)); }

std::string Sha256::Hex(std::string_view text) { return Hex(AsBytes(text)); }

} // namespace Engine
