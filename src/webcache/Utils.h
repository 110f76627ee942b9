#pragma once
// Utils: the cache's static helpers: folders, cache time, the error test of a finished transfer, cache
// metadata and expiry from response headers, hashing and byte conversions. Main thread.
//
// Cache time is a signed 32-bit count of whole seconds from the Unix epoch taken as a local time
// (the epoch's wall-clock reading in the current zone) to a local date-time, clamped to 32 bits.
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "src/webcache/CacheClock.h"
#include "src/webcache/CacheInfo.h"
#include "src/webcache/RequestData.h"

namespace Engine {
class WebRequest;
class Texture;
} // namespace Engine

namespace Brask::Tools::UWebCache {

class Utils {
public:
    // The persistent data folder followed by "/".
    static std::string GetDataPath();
    // The app's data folder followed by "/StreamingAssets/".
    static std::string StreamAssetsPath();
    // "file://" followed by StreamAssetsPath().
    static std::string WWWStreamAssetsPath();

    // Null when the file does not exist or is no image.
    static std::shared_ptr<Engine::Texture> LoadPNGFromDisk(const std::string& path);
    // MD5 of the trimmed text's UTF-8 bytes: 32 upper-case hexadecimal digits.
    static std::string StringMD5(std::string_view text);
    // MD5 of the file's bytes, each byte in lower-case hex without a leading zero (16 to 32
    // characters). "" when the file cannot be read, with the reason on the standard output.
    static std::string GetFileHash(const std::string& path);

    static std::int32_t ConvertDateTimeInt(LocalDateTime time);
    static LocalDateTime ConvertIntDatetime(double seconds);
    // Cache time of the current local time.
    static std::int32_t NowCacheTime() { return ConvertDateTimeInt(CacheClock::Now()); }

    // Big-endian single-precision numbers; on a little-endian machine each 4-byte group of bytes is
    // first reversed in place. A trailing group of fewer than 4 bytes is ignored.
    static std::vector<float> ConvertByteToFloat(std::vector<std::uint8_t>& bytes);
    static float ByteToM(std::int64_t bytes) { return static_cast<float>(bytes / 1048576.0); }
    static bool CheckUrl(std::string_view url) { return !url.empty(); }

    // The error test of a finished transfer.
    static bool CheckError(const Engine::WebRequest& request);
    static bool CheckError(long responseCode, std::string_view error, bool networkFailure);

    static std::shared_ptr<CacheInfo> GetCacheInfo(const Engine::WebRequest& request);
    static std::int32_t GetExpires(const Engine::WebRequest& request);
    // The expiry rule over the two headers ("" when absent) at the local time now.
    static std::int32_t GetExpires(std::string_view cacheControl, std::string_view expires,
                                   LocalDateTime now);
    // An HTTP date (IMF-fixdate, the obsolete RFC 850 form or asctime form, all UTC) or an ISO 8601
    // date-time ("Z" or no zone, the latter read as local time), as a local date-time.
    static std::optional<LocalDateTime> ParseDateTime(std::string_view text);

private:
    static const std::regex _maxAgetRegex;
};

} // namespace Brask::Tools::UWebCache
