#include "sdk/native/DesktopAppUtils.h"

#include <cstdlib>
#include <cstring>

#include "engine/crypto/HmacSha256.h"

namespace Sdk::Native {

std::string DesktopAppUtils::Message(uint32_t s, const std::string& u, int32_t l, int64_t t,
                                     int64_t st) {
    return std::to_string(s) + "|" + u + "|" + std::to_string(l) + "|" + std::to_string(t) + "|" +
           std::to_string(st);
}

char* DesktopAppUtils::prtStr(uint32_t s, const char* u, int32_t l, int64_t t, int64_t st) {
    if (key_.empty() || u == nullptr || *u == '\0' || l <= 0) return nullptr;
    // The code carries its random number in front ("S.HMAC"), so the game server, which holds
    // the same key, can recompute the HMAC from the request alone.
    const std::string code =
        std::to_string(s) + "." +
        Engine::HmacSha256::Hex(Engine::AsBytes(key_), Engine::AsBytes(Message(s, u, l, t, st)));
    char* copy = static_cast<char*>(std::malloc(code.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, code.c_str(), code.size() + 1);
    return copy;
}

} // namespace Sdk::Native
