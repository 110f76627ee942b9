#pragma once
// AES with PKCS#7 padding in electronic-codebook (ECB) and cipher-block-chaining (CBC) mode, on OpenSSL EVP.
// The key length selects the variant: 16, 24 or 32 bytes give AES-128, AES-192 or AES-256; any other
// length is an error. Any thread may call these; each returns a buffer the caller owns.
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

namespace Engine {

class Aes {
public:
    static constexpr std::size_t BlockSize = 16;

    static CryptoResult<Bytes> EncryptEcb(BytesView plaintext, BytesView key);
    // A wrong key is detected only through the padding check, so about one wrong key in 256 still
    // "succeeds" with garbage bytes; callers that must know add their own check.
    static CryptoResult<Bytes> DecryptEcb(BytesView ciphertext, BytesView key);

    // iv: exactly 16 bytes.
    static CryptoResult<Bytes> EncryptCbc(BytesView plaintext, BytesView key, BytesView iv);
    static CryptoResult<Bytes> DecryptCbc(BytesView ciphertext, BytesView key, BytesView iv);
};

} // namespace Engine
