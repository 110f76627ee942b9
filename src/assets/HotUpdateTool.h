#pragma once
// HotUpdateTool: the naming rule of bundle files. A bundle's name is the last path segment of its
// URL: at least four parts joined by "-": the platform, the bundle id, the version as a decimal
// integer, and free parts (a query or fragment stays part of the name). Static, no state.
#include <cstdint>
#include <optional>
#include <string>

class HotUpdateTool {
public:
    // id and version of the URL's bundle name; false when the name is empty or does not parse.
    static bool TryGetBundleInfoFromUrl(const std::string& url, std::optional<std::string>& id,
                                        int32_t& version);
    // The outputs are meaningful only when the result is true.
    static bool TryGetBundleInfo(const std::string& bundleName,
                                 std::optional<std::string>& platform,
                                 std::optional<std::string>& id, int32_t& version);
    // A 32-bit decimal integer with optional white space around it and a leading sign.
    static bool TryParseInt32(const std::string& text, int32_t& value);
};
