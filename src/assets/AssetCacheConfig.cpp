#include "src/assets/AssetCacheConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Strings.h"
#include "src/account/AppConfigManager.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::AssetBundles {

namespace {

bool ParseBool(const std::string& text) {
    const std::string lower = Engine::Strings::Lower(Engine::Strings::Trim(text));
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw std::invalid_argument("not a boolean: " + text);
}

using Pelk::Global::AppConfigManager;

// The switches have their own answer for an unreadable value (false), so the text is parsed here
// rather than through the configuration's boolean getter, which answers its default.
bool Switch(const char* key, bool missing) {
    try {
        std::optional<std::string> text = AppConfigManager::Instance().TryGetStringValue(key);
        // For "il_clean_space" a missing key gives true, but the text "maybe" is reported and
        // gives false: an unreadable switch turns cleaning off.
        return text ? ParseBool(*text) : missing;
    } catch (...) {
        Global::ExceptionHelper::Handle(std::current_exception());
        return false;
    }
}

int32_t Number(const char* key, int32_t missing, int32_t onError) {
    try {
        // The configuration reports a value that is not a number and answers onError for it.
        std::optional<double> value = AppConfigManager::Instance().TryGetNumValue(key, onError);
        if (!value) return missing;
        // 12.9 becomes 12 and -0.5 becomes 0.
        const double truncated = std::trunc(*value);
        // Must come before the cast, since converting a double outside the int32_t range is
        // undefined behaviour. NaN needs the isfinite test because its comparisons with the limits
        // are both false.
        if (!std::isfinite(truncated) || truncated < std::numeric_limits<int32_t>::min() ||
            truncated > std::numeric_limits<int32_t>::max())
            throw std::overflow_error(std::string(key) + " is out of range");
        return static_cast<int32_t>(truncated);
    } catch (...) {
        Global::ExceptionHelper::Handle(std::current_exception());
        return onError;
    }
}

} // namespace

bool AssetCacheConfig::IsCleanAssetCacheWithSpace() { return Switch("il_clean_space", true); }
bool AssetCacheConfig::IsCleanAssetCacheWithFileCount() {
    return Switch("il_clean_file_count", false);
}
int32_t AssetCacheConfig::CheckSpaceNum() { return Number("il_clean_csmb", 300, 300); }
int32_t AssetCacheConfig::CleanAssetBundleFileMaxCount() {
    return Number("il_clean_asset_max", 40, 30);
}
int32_t AssetCacheConfig::CleanAssetBundleFileMinCount() {
    return Number("il_clean_asset_min", 8, 1);
}
int32_t AssetCacheConfig::OnceCleanNum() { return Number("il_clean_once_num", 15, 15); }

} // namespace Pelk::AssetBundles
