/*
 * Packs and unpacks whole in-memory buffers as gzip, each call running a z_stream of its own, so
 * calls share no state. Compress can bound its output beforehand and deflates in one call;
 * Decompress cannot know the unpacked size, so it grows the output chunk by chunk until the stream
 * ends, fails or passes the limit. Input errors come back as a failed CryptoResult, while zlib
 * running out of memory throws std::bad_alloc.
 */
#include "engine/crypto/Gzip.h"

#include <zlib.h>

#include <climits>
#include <limits>
#include <new>

namespace Engine {
namespace {

// zlib's window bits for a gzip header and trailer instead of a zlib one.
constexpr int GzipWindowBits = 15 + 16;
constexpr std::size_t ChunkSize = 64 * 1024;

CryptoResult<Bytes> Failure(const std::string& why) {
    return CryptoResult<Bytes>::Failure("gzip: " + why);
}

// zlib leaves msg null for some codes, so the number stands in for the text.
std::string ZlibMessage(const z_stream& stream, int code) {
    if (stream.msg != nullptr) return stream.msg;
    return "zlib error " + std::to_string(code);
}

} // namespace

CryptoResult<Bytes> Gzip::Compress(BytesView data) {
    // avail_in is a uInt, so a longer size would be cut by the cast below.
    if (data.size() > UINT_MAX) return Failure("input larger than 4 GiB");
    z_stream stream{};
    int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8,
                            Z_DEFAULT_STRATEGY);
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    if (code != Z_OK) return Failure(ZlibMessage(stream, code));

    Bytes output(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    // deflateBound makes the whole output fit, so one call finishes the stream.
    code = deflate(&stream, Z_FINISH);
    // The bound is usually larger than the result; total_out is the real length to trim to.
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (code != Z_STREAM_END) return Failure(ZlibMessage(stream, code));
    output.resize(written);
    return CryptoResult<Bytes>::Success(std::move(output));
}

CryptoResult<Bytes> Gzip::Decompress(BytesView data) {
    return Decompress(data, std::numeric_limits<std::size_t>::max());
}

CryptoResult<Bytes> Gzip::Decompress(BytesView data, std::size_t maxSize) {
    if (data.size() > UINT_MAX) return Failure("input larger than 4 GiB");
    z_stream stream{};
    int code = inflateInit2(&stream, GzipWindowBits);
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    if (code != Z_OK) return Failure(ZlibMessage(stream, code));

    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    Bytes output;
    do {
        const std::size_t used = output.size();
        if (used > maxSize) {
            inflateEnd(&stream);
            return CryptoResult<Bytes>::Failure(kOverLimit);
        }
        // Near the limit the last chunk has room for one byte past it, which shows the excess.
        const std::size_t room = maxSize - used;
        // With maxSize 100000 the first chunk is 65536 and the second 34464 + 1; filling both
        // gives 100001 bytes, which proves the excess.
        const std::size_t chunk = room < ChunkSize ? room + 1 : ChunkSize;
        output.resize(used + chunk);
        stream.next_out = output.data() + used;
        stream.avail_out = static_cast<uInt>(chunk);
        code = inflate(&stream, Z_NO_FLUSH);
        // Drops the unfilled tail, so the next pass appends right after the last real byte.
        output.resize(used + chunk - stream.avail_out);
    } while (code == Z_OK);
    // The stream can end on the very byte past the limit, which leaves the loop before its own
    // check runs again.
    if (output.size() > maxSize) {
        inflateEnd(&stream);
        return CryptoResult<Bytes>::Failure(kOverLimit);
    }

    const std::string message = ZlibMessage(stream, code);
    // inflate stops after the gzip trailer, so a second member joined to the first counts as left
    // over.
    const uInt leftOver = stream.avail_in;
    inflateEnd(&stream);
    switch (code) {
        case Z_STREAM_END:
            if (leftOver != 0)
                return Failure(std::to_string(leftOver) + " bytes after the end of the stream");
            return CryptoResult<Bytes>::Success(std::move(output));
        case Z_BUF_ERROR: // no progress possible: the input ended before the stream did
            return Failure("truncated stream (input ended after " + std::to_string(data.size()) +
                           " bytes)");
        case Z_MEM_ERROR:
            throw std::bad_alloc();
        default: // Z_DATA_ERROR: bad header, corrupt data or check sum mismatch
            return Failure("corrupt stream: " + message);
    }
}

} // namespace Engine
