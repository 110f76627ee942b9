/*
 * Passes text, bytes and whole files to the engine's MD5 and hands back the digest string.
 */
#include "src/foundation/MD5Helper.h"

#include <stdexcept>
#include <system_error>

#include "engine/crypto/Md5.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::Module::Common::Utility {

std::string MD5Helper::GetMD5Hash(std::string_view input) { return Engine::Md5::Hex(input); }

std::string MD5Helper::GetMD5Hash(std::span<const uint8_t> input) {
    return Engine::Md5::Hex(input);
}

std::string MD5Helper::GetMD5HashFromFile(const std::filesystem::path& filePath) {
    std::error_code error;
    // With the error_code overload a failed check gives false instead of throwing, so it also ends
    // in an empty string.
    if (!std::filesystem::exists(filePath, error)) return {};
    Engine::CryptoResult<std::string> digest = Engine::Md5::HexOfFile(filePath);
    if (digest) return digest.Value();
    // Handle takes an exception_ptr, so the error text is wrapped without a throw.
    Pelk::Global::ExceptionHelper::Handle(
        std::make_exception_ptr(std::runtime_error(digest.Error())));
    return {};
}

} // namespace Pelk::Module::Common::Utility
