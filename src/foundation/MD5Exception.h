#pragma once
// Pelk::Module::Common::Utility::MD5Exception: a download whose content does not match the MD5 digest
// the server announced for it.
#include <stdexcept>
#include <string>

namespace Pelk::Module::Common::Utility {

class MD5Exception : public std::runtime_error {
public:
    MD5Exception(const std::string& message, std::string url)
        : std::runtime_error(message), URL_(std::move(url)) {}
    const std::string& URL() const { return URL_; }

private:
    std::string URL_;
};

} // namespace Pelk::Module::Common::Utility
