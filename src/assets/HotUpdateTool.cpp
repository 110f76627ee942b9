/*
 * Splits a bundle name on "-" and reads its parts by position, with a strict integer parser for
 * the third. The URL variant cuts off the last path segment and passes it to the name variant.
 * Both reset their outputs first, so a failed call leaves no value from an earlier one.
 */
#include "src/assets/HotUpdateTool.h"

#include <limits>
#include <vector>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Adjacent separators yield an empty part, so later parts keep their positions: "a--7-x" gives
// "a", "", "7" and "x".
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

} // namespace

bool HotUpdateTool::TryParseInt32(const std::string& text, int32_t& value) {
    std::size_t i = 0, end = text.size();
    while (i < end && IsSpace(text[i])) ++i;
    while (end > i && IsSpace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == end) return false;
    std::int64_t magnitude = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after each digit so that a long run cannot overflow 64 bits. The limit is
        // 2147483648, one above the maximum, because "-2147483648" is valid; the positive form is
        // refused below.
        if (magnitude > std::int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    std::int64_t signed_ = negative ? -magnitude : magnitude;
    if (signed_ > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(signed_);
    return true;
}

bool HotUpdateTool::TryGetBundleInfo(const std::string& bundleName,
                                     std::optional<std::string>& platform,
                                     std::optional<std::string>& id, int32_t& version) {
    platform.reset();
    id.reset();
    version = -1;
    std::vector<std::string> parts = SplitKeepingEmpty(bundleName, '-');
    if (parts.size() < 4) return false;
    platform = parts[0];
    id = parts[1];
    int32_t parsed = 0;
    // If this fails, platform and id are already set while version stays -1.
    if (!TryParseInt32(parts[2], parsed)) return false;
    version = parsed;
    return true;
}

bool HotUpdateTool::TryGetBundleInfoFromUrl(const std::string& url, std::optional<std::string>& id,
                                            int32_t& version) {
    id.reset();
    version = -1;
    auto slash = url.find_last_of('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty()) return false;
    std::optional<std::string> platform;
    return TryGetBundleInfo(name, platform, id, version);
}
