#pragma once
// Base64 with the standard alphabet and '=' padding, no line breaks (RFC 4648 section 4), on OpenSSL EVP.
// Decoding is strict: anything but the canonical encoding of some bytes is an error, so that a corrupt
// value is noticed rather than half read. Any thread may call these; results are owned by the caller.
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

namespace Engine {

class Base64 {
public:
    static std::string Encode(BytesView data);
    // Rejects white space, characters outside the alphabet, a length that is not a multiple of 4,
    // misplaced padding and non-zero unused bits; the error gives the offending offset.
    static CryptoResult<Bytes> Decode(std::string_view text);
};

} // namespace Engine
