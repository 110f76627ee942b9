/*
 * Computes MD5 digests in two ways: in one EVP_Digest call for bytes already in memory, and
 * through an incremental context for files, so that a large file never has to fit in memory. Both
 * end in ToLowerHex when text is wanted.
 */
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

namespace Engine {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

Bytes Md5::Digest(BytesView data) {
    Bytes digest(16);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr) != 1)
        throw std::bad_alloc();
    return digest;
}

std::string Md5::Hex(BytesView data) { return ToLowerHex(Digest(data)); }

std::string Md5::Hex(std::string_view text) { return Hex(AsBytes(text)); }

CryptoResult<std::string> Md5::HexOfFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return CryptoResult<std::string>::Failure("cannot open " + path.string() + ": " +
                                                  std::strerror(errno));
    }
    // The deleter frees the context on every way out, including the throw and the early return for
    // a read error.
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        throw std::bad_alloc();

    std::vector<char> buffer(64 * 1024);
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and ends the loop, yet its gcount() bytes still
        // have to be hashed: 150,000 bytes arrive as 65,536, 65,536 and 18,928.
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(file.gcount()));
    }
    // Reaching the end of the file sets eofbit and failbit but not badbit, so only a real read
    // error ends here.
    if (file.bad()) return CryptoResult<std::string>::Failure("cannot read " + path.string());

    Bytes digest(16);
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &size);
    return CryptoResult<std::string>::Success(ToLowerHex(digest));
}

} // namespace Engine
