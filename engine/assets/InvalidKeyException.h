#pragma once
// Engine::InvalidKeyException: the asset service has nothing under a key (or label), or nothing of
// the type asked for. The message names the key; key() gives it back.
#include <stdexcept>
#include <string>

namespace Engine {

class InvalidKeyException : public std::runtime_error {
public:
    // reason completes "no asset under the key "<key>"", e.g. " of the requested type".
    explicit InvalidKeyException(std::string key, const std::string& reason = "")
        : std::runtime_error("no asset under the key \"" + key + "\"" + reason),
          key_(std::move(key)) {}
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

} // namespace Engine
