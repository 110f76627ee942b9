#pragma once
// HMAC with SHA-256 (RFC 2104) on OpenSSL's EVP_MAC. Any key length is valid. Any thread may call these;
// results are owned by the caller. Out of memory throws std::bad_alloc.
#include "engine/crypto/Bytes.h"

namespace Engine {

class HmacSha256 {
public:
    static Bytes Digest(BytesView key, BytesView data); // 32 bytes
    // 64 lower-case hexadecimal digits.
    static std::string Hex(BytesView key, BytesView data);
};

} // namespace Engine
