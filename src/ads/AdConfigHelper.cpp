/*
 * Verifies ad ids against their check values with a salted double MD5, and reads optional JSON
 * keys. The salt is shared static state, so it has to be set before the first id is verified.
 */
#include "src/ads/AdConfigHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/crypto/Md5.h"
#include "engine/settings/Settings.h"

namespace Pelk::Ads {

namespace {
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
} // namespace

std::string& AdConfigHelper::Salt() {
    static std::string salt;
    return salt;
}

void AdConfigHelper::UseSettings(const Engine::Settings& settings) {
    SetSalt(settings.GetString(kSaltSetting));
}

void AdConfigHelper::SetSalt(std::string salt) { Salt() = std::move(salt); }

std::string AdConfigHelper::MD5Str(const std::string& text) { return Engine::Md5::Hex(text); }

bool AdConfigHelper::VerifyId(const std::string& id, const std::string& checkId) {
    if (id.empty() || checkId.empty()) return false;
    // The upper-case hex text of the first digest is itself the input of the second, so its case
    // changes the result. checkId must be upper case too, since the comparison is exact.
    const std::string h = Upper(MD5Str(id + Salt()));
    const std::string d = Upper(MD5Str(h));
    return checkId == d;
}

std::optional<Engine::Json> AdConfigHelper::GetConfigValueSafe(
    const std::optional<Engine::Json>& map, const std::string& key) {
    if (!map || !map->is_object()) return std::nullopt;
    auto found = map->find(key);
    if (found == map->end()) return std::nullopt;
    return *found;
}

} // namespace Pelk::Ads
