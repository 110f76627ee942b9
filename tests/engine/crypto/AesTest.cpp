/*
 * Checks AES in ECB and CBC mode against ciphertexts from an independent tool, then checks the
 * exact error texts for bad keys, initialisation vectors and ciphertexts. Encrypt and Decrypt pick
 * the mode from a table entry, so one loop covers both modes in both directions. Failures arrive
 * as a CryptoResult that tests false and carries a message, so each result is tested before its
 * value is read.
 */
#include "engine/crypto/Aes.h"

#include <gtest/gtest.h>

#include "engine/crypto/Base64.h"

namespace Engine {
namespace {

// Expected ciphertexts were computed with the openssl command-line tool, e.g.
//   printf '%s' 'Pomvex merge: 12345' | openssl enc -aes-256-ecb -K <hex of the key> -nosalt | xxd -p
const std::string Key256 = "0123456789abcdef0123456789abcdef";
// The characters are used as raw key bytes, not parsed as hex digits: 16 characters give a 128-bit
// key, and the 32 of Key256 a 256-bit one.
const std::string Key128 = "0123456789abcdef";
const Bytes Iv = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                  0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

enum class Mode { Ecb, Cbc };

struct Vector {
    const char* name;
    Mode mode;
    std::string key;
    std::string plaintext;
    std::string ciphertextHex;
};

// Must follow the key constants, since objects in one source file are initialised in order and
// these entries copy the keys. The 19-byte text is padded with 13 bytes to two blocks, hence 64
// hex digits. In ECB equal blocks encrypt equally, so the full-block entry ends with the same
// padding block that makes up the whole of the empty entry.
const Vector Vectors[] = {
    {"ecb256", Mode::Ecb, Key256, "Pomvex merge: 12345",
     "b52519d90bdb5bb15c00b9f3ebfdb35aadd3eb2a6d703de24533cf6c29948810"},
    // Empty input and an exact block both gain a whole block of padding.
    {"ecb256_empty", Mode::Ecb, Key256, "", "8aa36241fde8df054dc325c6c695b89e"},
    {"ecb256_full_block", Mode::Ecb, Key256, "0123456789abcdef",
     "f83c9a60dc0cdb98219f79d6d5db16358aa36241fde8df054dc325c6c695b89e"},
    {"ecb128", Mode::Ecb, Key128, "Pomvex merge: 12345",
     "1a9953ca15159ab354b6926a1a53cdd65508bfd7eeea75e67198667288738dfb"},
    {"cbc256", Mode::Cbc, Key256, "Pomvex merge: 12345",
     "b8087180dc5105d7900298c7ec38b59f35b4ca68068776d6a816ef23b38a64de"},
};

// Iv takes part in CBC alone; ECB entries ignore it.
CryptoResult<Bytes> Encrypt(const Vector& v, BytesView plaintext) {
    return v.mode == Mode::Ecb ? Aes::EncryptEcb(plaintext, AsBytes(v.key))
                               : Aes::EncryptCbc(plaintext, AsBytes(v.key), Iv);
}

CryptoResult<Bytes> Decrypt(const Vector& v, BytesView ciphertext) {
    return v.mode == Mode::Ecb ? Aes::DecryptEcb(ciphertext, AsBytes(v.key))
                               : Aes::DecryptCbc(ciphertext, AsBytes(v.key), Iv);
}

TEST(AesTest, MatchesOpensslVectorsBothWays) {
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(v.name);
        CryptoResult<Bytes> encrypted = Encrypt(v, AsBytes(v.plaintext));
        // Leaves the whole test on failure, so Value() is not read from an error and the remaining
        // vectors are skipped.
        ASSERT_TRUE(encrypted) << encrypted.Error();
        EXPECT_EQ(ToLowerHex(encrypted.Value()), v.ciphertextHex);

        CryptoResult<Bytes> decrypted = Decrypt(v, encrypted.Value());
        ASSERT_TRUE(decrypted) << decrypted.Error();
        EXPECT_EQ(ToText(decrypted.Value()), v.plaintext);
    }
}

TEST(AesTest, StoredValueFormIsBase64OfEcbCiphertext) {
    // openssl enc -aes-256-ecb ... | openssl base64 -A
    CryptoResult<Bytes> encrypted =
        Aes::EncryptEcb(AsBytes("Pomvex merge: 12345"), AsBytes(Key256));
    ASSERT_TRUE(encrypted);
    // The 32 ciphertext bytes become 44 characters ending in one '='. The first three bytes, b5 25
    // 19, give "tSUZ".
    EXPECT_EQ(Base64::Encode(encrypted.Value()), "tSUZ2QvbW7FcALnz6/2zWq3T6yptcD3iRTPPbCmUiBA=");
}

TEST(AesTest, RejectsKeysOfOtherLengths) {
    // The lengths sit one byte either side of 16 and 32, plus an empty key and one twice the
    // longest size.
    for (std::size_t length : {0u, 15u, 17u, 31u, 33u, 64u}) {
        SCOPED_TRACE(length);
        const std::string key(length, 'k');
        CryptoResult<Bytes> encrypted = Aes::EncryptEcb(AsBytes("text"), AsBytes(key));
        ASSERT_FALSE(encrypted);
        EXPECT_EQ(encrypted.Error(),
                  "AES key must be 16, 24 or 32 bytes, got " + std::to_string(length));
        // Sixteen bytes make one whole block, so the ciphertext length is acceptable and the key
        // is what differs from a valid call.
        EXPECT_FALSE(Aes::DecryptEcb(Bytes(16), AsBytes(key)));
    }
}

TEST(AesTest, RejectsCbcInitialisationVectorOfWrongLength) {
    CryptoResult<Bytes> encrypted = Aes::EncryptCbc(AsBytes("text"), AsBytes(Key256), Bytes(15));
    ASSERT_FALSE(encrypted);
    EXPECT_EQ(encrypted.Error(), "AES-CBC initialisation vector must be 16 bytes, got 15");
    EXPECT_FALSE(Aes::DecryptCbc(Bytes(16), AsBytes(Key256), Bytes()));
}

TEST(AesTest, DecryptReportsBadCiphertextInsteadOfReturningGarbage) {
    const Bytes ciphertext =
        Aes::EncryptEcb(AsBytes("Pomvex merge: 12345"), AsBytes(Key256)).Value();
    Bytes tamperedLastBlock = ciphertext;
    // ECB decrypts each block separately, so one flipped bit in the final byte garbles just the
    // second block, which is the one holding the padding.
    tamperedLastBlock.back() ^= 0x01;
    const std::string otherKey = "fedcba9876543210fedcba9876543210";

    struct Case {
        const char* name;
        Bytes ciphertext;
        std::string key;
        std::string error;
    };
    // The first two cases depend on these exact bytes: garbled plaintext can by chance end in
    // valid padding, so a new key or text must be tried out first. Zero is a multiple of 16, which
    // is why the message says positive; dropping one of 32 bytes leaves 31.
    const Case cases[] = {
        {"wrong key", ciphertext, otherKey,
         "AES decryption failed: bad padding (wrong key or corrupt data)"},
        {"tampered", tamperedLastBlock, Key256,
         "AES decryption failed: bad padding (wrong key or corrupt data)"},
        {"empty", Bytes(), Key256,
         "AES ciphertext length must be a positive multiple of 16, got 0"},
        {"not whole blocks", Bytes(ciphertext.begin(), ciphertext.end() - 1), Key256,
         "AES ciphertext length must be a positive multiple of 16, got 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptoResult<Bytes> decrypted = Aes::DecryptEcb(c.ciphertext, AsBytes(c.key));
        ASSERT_FALSE(decrypted);
        EXPECT_EQ(decrypted.Error(), c.error);
    }
}

} // namespace
} // namespace Engine
