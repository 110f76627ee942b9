#pragma once
// MD5 digests (RFC 1321) on OpenSSL EVP, used to name cached files and check downloads; not for security.
// Any thread may call these; results are owned by the caller. Out of memory throws std::bad_alloc.
#include <filesystem>

#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

namespace Engine {

class Md5 {
public:
    static Bytes Digest(BytesView data); // 16 bytes
    // 32 lower-case hexadecimal digits.
    static std::string Hex(BytesView data);
    static std::string Hex(std::string_view text);
    // The digest of the file's whole content, read in pieces; an error names the file when it cannot be read.
    static CryptoResult<std::string> HexOfFile(const std::filesystem::path& path);
};

} // namespace Engine
