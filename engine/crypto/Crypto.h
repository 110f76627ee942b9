#pragma once
// The crypto service: AES (ECB, CBC; PKCS#7), MD5, SHA-256, HMAC-SHA256, strict Base64 and gzip, on OpenSSL
// and zlib. Every operation is a pure function that any thread may call; results are owned by the caller.
// Operations that can fail on their input return a CryptoResult with an error text instead of throwing.
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"
#include "engine/crypto/Gzip.h"
#include "engine/crypto/HmacSha256.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/Sha256.h"
