#pragma once
// Pelk::Module::Common::Utility::MD5Helper: MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits,
// with which cached files are named and downloads checked. Text is hashed as its UTF-8 bytes.
// Any thread.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace Pelk::Module::Common::Utility {

class MD5Helper {
public:
    static std::string GetMD5Hash(std::string_view input);
    static std::string GetMD5Hash(std::span<const uint8_t> input);
    // The digest of the file's whole content; empty when there is no such file or it cannot be read
    // (a read failure goes to the error funnel).
    static std::string GetMD5HashFromFile(const std::filesystem::path& filePath);
};

} // namespace Pelk::Module::Common::Utility
