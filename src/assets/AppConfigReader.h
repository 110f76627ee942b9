#pragma once
// Pelk::AssetBundles::AppConfigReader: the app configuration's generic getters that the cache's
// settings read (TryGetStringValue, TryGetNumValue). It stands in for the remote configuration's
// own getters until they are available: values come from SetValue only, and a configuration
// nobody set is empty, so every setting takes its default. Main thread only.
#include <map>
#include <optional>
#include <string>

namespace Pelk::AssetBundles {

class AppConfigReader {
public:
    // The value's text; none when the key is missing.
    static std::optional<std::string> TryGetStringValue(const std::string& key);
    // None when the key is missing; else the text parsed as a floating-point number. Throws
    // std::invalid_argument when it is not one (the caller reports it).
    static std::optional<double> TryGetNumValue(const std::string& key);

    // Sets (none: removes) a value's text in memory.
    static void SetValue(const std::string& key, std::optional<std::string> text);
    static void Clear();

private:
    static inline std::map<std::string, std::string> values;
};

} // namespace Pelk::AssetBundles
