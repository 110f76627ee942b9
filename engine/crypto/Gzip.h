#pragma once
// gzip (RFC 1952) compression and decompression of whole buffers, on zlib. The header written carries
// no file name and a zero time stamp, so equal input gives equal output. Any thread may call these;
// results are owned by the caller.
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

namespace Engine {

class Gzip {
public:
    // Default compression level (6, as the gzip tool uses).
    static CryptoResult<Bytes> Compress(BytesView data);
    // Exactly one gzip member: a truncated stream, a bad check sum or bytes after the member are errors.
    static CryptoResult<Bytes> Decompress(BytesView data);
    // The same, for data from outside, where a small input may unpack to gigabytes: it unpacks in
    // chunks and stops with the error kOverLimit as soon as the output passes maxSize, having held
    // no more than maxSize + 1 bytes of it.
    static CryptoResult<Bytes> Decompress(BytesView data, std::size_t maxSize);
    static constexpr const char* kOverLimit = "gzip: unpacked data over the limit";
};

} // namespace Engine
