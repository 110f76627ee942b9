#pragma once
// SHA-256 digests on OpenSSL EVP. Any thread may call these; results are owned by the caller.
// Out of memory throws std::bad_alloc.
#include "engine/crypto/Bytes.h"

namespace Engine {

class Sha256 {
public:
    static Bytes Digest(BytesView data); // 32 bytes
    // 64 lower-case hexadecimal digits.
    static std::string Hex(BytesView data);
    static std::string Hex(std::string_view text);
};

} // namespace Engine
