/*
 * Turns response headers into cache metadata and expiry times, with path, hash, error-test and
 * byte helpers beside them. GetCacheInfo takes the validators as they stand and the expiry from
 * GetExpires, which tries max-age, then Expires through ParseDateTime, then a default of 1000
 * days. Dates found on that path go through ConvertDateTimeInt, which measures from LocalEpoch, so
 * callers must hand it local times rather than UTC ones. Nothing is kept between calls; the one
 * shared object is a constant regex.
 */
#include "src/webcache/Utils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "engine/app/Application.h"
#include "engine/assets/DataFolder.h"
#include "engine/crypto/Md5.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"

namespace Brask::Tools::UWebCache {

// Case-sensitive, and captures the digits alone; GetExpires relies on group 1 holding nothing
// else.
const std::regex Utils::_maxAgetRegex{R"(max-age=(\d+))"};

namespace {

// Saturates instead of wrapping: the start of 2100, 4102444800 seconds, becomes 2147483647 and so
// still compares as later than today.
std::int32_t Clamp32(long long seconds) {
    return static_cast<std::int32_t>(
        std::clamp<long long>(seconds, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()));
}

// At UTC+2 this reads 02:00 on 1 January 1970. Subtracting it from a local time with the same
// offset cancels the offset and leaves plain Unix seconds.
LocalDateTime LocalEpoch() { return CacheClock::ToLocal(std::chrono::system_clock::time_point{}); }

// The result is a view into the caller's buffer, so it must not outlive it. Text of nothing but
// white space gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// strptime over the whole text (trailing white space allowed).
bool ParseWhole(const std::string& text, const char* format, std::tm& out) {
    // Fields left by a format tried earlier must not leak into this one; the reset also makes a
    // date without a time mean midnight.
    out = std::tm{};
    const char* end = strptime(text.c_str(), format, &out);
    if (!end) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything left over refuses the format, so a bare date format cannot accept the front part of
    // a date-time.
    return *end == '\0';
}

// A zeroed tm has day 0 and is refused here. Second 60 is let through for leap seconds, and timegm
// carries it into the next minute.
bool Readable(const std::tm& tm) {
    return tm.tm_mon >= 0 && tm.tm_mon < 12 && tm.tm_mday >= 1 && tm.tm_mday <= 31 &&
           tm.tm_hour >= 0 && tm.tm_hour < 24 && tm.tm_min >= 0 && tm.tm_min < 60 &&
           tm.tm_sec >= 0 && tm.tm_sec <= 60;
}

// The wall-clock fields as a count of seconds, without any zone.
long long FieldSeconds(std::tm tm) { return static_cast<long long>(timegm(&tm)); }

} // namespace

std::string Utils::GetDataPath() { return Engine::Application::persistentDataPath() + "/"; }

std::string Utils::StreamAssetsPath() {
    return Engine::DataFolder::Get().string() + "/StreamingAssets/";
}

std::string Utils::WWWStreamAssetsPath() { return "file://" + StreamAssetsPath(); }

std::shared_ptr<Engine::Texture> Utils::LoadPNGFromDisk(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // path or a folder ends in null.
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    return Engine::Texture::Load(path);
}

std::string Utils::StringMD5(std::string_view text) {
    // Trimming first gives "abc" and " abc " the same hash.
    std::string hex = Engine::Md5::Hex(Trim(text));
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return hex;
}

std::string Utils::GetFileHash(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cout << "GetFileHash() fail, error: Could not find file \"" << path << "\""
                  << std::endl;
        return "";
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    static constexpr char digits[] = "0123456789abcdef";
    std::string hash;
    for (std::uint8_t byte : Engine::Md5::Digest(Engine::AsBytes(bytes))) {
        // The high digit is dropped when it is zero: byte 0x05 adds "5" and byte 0x3F adds "3f".
        // The length therefore varies, and the text cannot be compared with StringMD5 or an
        // ordinary MD5 string.
        if (byte >= 0x10) hash.push_back(digits[byte >> 4]);
        hash.push_back(digits[byte & 0x0F]);
    }
    return hash;
}

std::int32_t Utils::ConvertDateTimeInt(LocalDateTime time) {
    // The cast drops fractions of a second, and times before the epoch come out negative.
    return Clamp32(std::chrono::duration_cast<std::chrono::seconds>(time - LocalEpoch()).count());
}

LocalDateTime Utils::ConvertIntDatetime(double seconds) {
    // The clock's range ends some 292 years either side of the epoch; beyond it the date stays at
    // the nearest end, far outside the 32-bit cache time anyway.
    seconds = std::clamp(seconds, -9.0e9, 9.0e9);
    return LocalEpoch() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::duration<double>(seconds));
}

std::vector<float> Utils::ConvertByteToFloat(std::vector<std::uint8_t>& bytes) {
    const std::size_t count = bytes.size() / 4;
    if constexpr (std::endian::native == std::endian::little) {
        // The bytes 3F 80 00 00 become 00 00 80 3F, which a little-endian machine reads as 1.0.
        // The caller's buffer stays reversed, so a second call on it would swap the bytes back and
        // read wrong numbers.
        for (std::size_t i = 0; i < count; ++i)
            std::reverse(bytes.begin() + i * 4, bytes.begin() + i * 4 + 4);
    }
    std::vector<float> values(count);
    // Copying bytes avoids reading floats through a pointer that may be misaligned.
    for (std::size_t i = 0; i < count; ++i) std::memcpy(&values[i], bytes.data() + i * 4, 4);
    return values;
}

bool Utils::CheckError(long responseCode, std::string_view error, bool networkFailure) {
    if (networkFailure) return true;
    // For code 0, 200 and the 3xx range the error text decides, so a 304 with no text passes. Any
    // other code, such as 404, is an error even when the text is empty.
    if (responseCode == 0 || responseCode == 200 || (responseCode >= 300 && responseCode <= 399))
        return !error.empty();
    return true;
}

bool Utils::CheckError(const Engine::WebRequest& request) {
    return CheckError(request.responseCode(), request.error(),
                      request.result() == Engine::WebRequestResult::ConnectionError);
}

std::shared_ptr<CacheInfo> Utils::GetCacheInfo(const Engine::WebRequest& request) {
    auto info = std::make_shared<CacheInfo>();
    info->expires = GetExpires(request);
    // A missing header becomes "", which is what WebCacher::AddHeaders tests when it chooses a
    // validator.
    info->etag = request.GetResponseHeader("ETag").value_or("");
    info->lastmodified = request.GetResponseHeader("Last-Modified").value_or("");
    return info;
}

std::int32_t Utils::GetExpires(const Engine::WebRequest& request) {
    return GetExpires(request.GetResponseHeader("Cache-Control").value_or(""),
                      request.GetResponseHeader("Expires").value_or(""), CacheClock::Now());
}

std::int32_t Utils::GetExpires(std::string_view cacheControl, std::string_view expires,
                               LocalDateTime now) {
    if (!cacheControl.empty()) {
        const std::string header(cacheControl);
        auto match = std::sregex_iterator(header.begin(), header.end(), _maxAgetRegex);
        const auto end = std::sregex_iterator();
        // Exactly one max-age must be present; with two, neither is trusted and Expires decides.
        if (match != end && std::next(match) == end) {
            const std::string digits = (*match)[1].str();
            std::int32_t seconds = 0;
            const auto [ptr, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
            // Digits too large for 32 bits make from_chars fail, and the rule moves on to Expires.
            // "max-age=3600" gives now plus one hour.
            if (ec == std::errc() && ptr == digits.data() + digits.size())
                return ConvertDateTimeInt(now + std::chrono::seconds(seconds));
        }
    }
    if (!expires.empty()) {
        const auto date = ParseDateTime(expires);
        // An unreadable date, such as "Expires: 0", counts as long expired and does not fall
        // through to the 1000-day default.
        if (!date) return std::numeric_limits<std::int32_t>::min();
        return ConvertDateTimeInt(*date);
    }
    return ConvertDateTimeInt(now + std::chrono::days(1000));
}

std::optional<LocalDateTime> Utils::ParseDateTime(std::string_view text) {
    const std::string value(Trim(text));
    std::tm tm{};
    // HTTP dates are in UTC.
    for (const char* format :
         {"%a, %d %b %Y %H:%M:%S GMT", "%a, %d %b %Y %H:%M:%S UTC", "%A, %d-%b-%y %H:%M:%S GMT",
          "%a %b %d %H:%M:%S %Y", "%Y-%m-%dT%H:%M:%SZ"}) {
        // "Thu, 01 Jan 1970 00:00:00 GMT" gives the epoch instant, which ToLocal turns into
        // LocalEpoch, hence cache time 0.
        if (ParseWhole(value, format, tm) && Readable(tm)) {
            const auto instant =
                std::chrono::system_clock::time_point{} + std::chrono::seconds(FieldSeconds(tm));
            return CacheClock::ToLocal(instant);
        }
    }
    // ISO forms without a zone are local already.
    for (const char* format : {"%Y-%m-%dT%H:%M:%S", "%Y-%m-%d %H:%M:%S", "%Y-%m-%d"}) {
        // The fields are taken as the local reading directly; passing them through ToLocal would
        // add the zone offset a second time.
        if (ParseWhole(value, format, tm) && Readable(tm))
            return LocalDateTime{std::chrono::seconds(FieldSeconds(tm))};
    }
    return std::nullopt;
}

} // namespace Brask::Tools::UWebCache
