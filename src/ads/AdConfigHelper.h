#pragma once
// AdConfigHelper: the check of an ad unit id against its check id, and small configuration helpers.
// The check-id salt is a setting ("ad_check_id_salt"); it equals the value the configuration server
// uses, and it is never logged. Main thread only.
#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Engine {
class Settings;
}

namespace Pelk::Ads {

class AdConfigHelper {
public:
    static constexpr const char* kSaltSetting = "ad_check_id_salt";

    static void UseSettings(const Engine::Settings& settings);
    static void SetSalt(std::string salt);

    // checkId == upper(MD5Str(upper(MD5Str(id + salt)))); false for an empty id or check id.
    static bool VerifyId(const std::string& id, const std::string& checkId);
    // The MD5 digest of the UTF-8 text as 32 lower-case hexadecimal digits.
    static std::string MD5Str(const std::string& text);
    // The value under key, or null when the map is null or lacks the key.
    static std::optional<Engine::Json> GetConfigValueSafe(const std::optional<Engine::Json>& map,
                                                          const std::string& key);

private:
    static std::string& Salt();
};

} // namespace Pelk::Ads
