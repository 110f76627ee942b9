/*
 * Builds a request's full URL and cache key, hands the request to the front and relays the outcome
 * to the caller's callbacks. Send is Load with both tiers off, and Load derives URL and key before
 * it sets the loading mark. Further Load calls are then ignored until OnCallback or ClearLoading
 * drops the mark. Setters only store values, so a query or key pattern changed during a load
 * counts from the next Load on.
 */
#include "src/webcache/Request.h"

#include <iostream>
#include <regex>
#include <stdexcept>

#include "engine/net/WebRequest.h"
#include "src/webcache/WebCacher.h"

namespace Brask::Tools::UWebCache {

namespace {

// The UTF-16 code units of a UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
std::u16string ToUtf16(std::string_view text) {
    // Bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9, one unit. A malformed sequence leaves code at
    // U+FFFD and length at 1, so decoding resumes at the very next byte.
    std::u16string units;
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else {
            std::size_t extra = lead >= 0xF0 && lead <= 0xF4   ? 3
                                : lead >= 0xE0 && lead <= 0xEF ? 2
                                : lead >= 0xC2 && lead <= 0xDF ? 1
                                                               : 0;
            char32_t value = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : lead & 0x1F;
            bool valid = extra > 0;
            for (std::size_t k = 1; valid && k <= extra; ++k) {
                if (i + k >= text.size()) {
                    valid = false;
                    break;
                }
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) valid = false;
                value = (value << 6) | (next & 0x3F);
            }
            // Two-byte overlong forms need no test, since the leads C0 and C1 are refused above;
            // E0 80 80 would decode to 0 and is caught here.
            const bool overlong = (extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000);
            if (valid && !overlong && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                code = value;
                length = extra + 1;
            }
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600: its upper ten bits give 0xD83D and its lower ten 0xDE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return units;
}

} // namespace

Request::Request(std::string url, std::type_index targetType, std::any tag, std::string method)
    : _tag(std::move(tag)),
      _targetType(targetType),
      _rid(++_srid),
      _url(std::move(url)),
      _method(std::move(method)) {}

std::shared_ptr<Request> Request::Self() {
    auto self = weak_from_this().lock();
    if (!self) throw std::logic_error("a request is made with std::make_shared");
    return self;
}

Request& Request::Cancel() {
    if (WebCacher* front = WebCacher::Instance()) front->Stop(Self());
    return *this;
}

Request& Request::Send(std::int32_t timeout) { return Load(false, false, timeout, true); }

Request& Request::Load(bool memoryCache, bool diskCache, std::int32_t timeout,
                       bool diskCacheAsResp) {
    if (_loading) return *this;
    auto self = Self();
    // The key pattern may throw: nothing is marked before both are known.
    std::string fullUrl = GetFullUrl(_url, _query);
    std::string key = GetKey(fullUrl, _method, _keyGeneratePatten);
    // Set before the front gets the request, because a memory hit runs OnCallback inside that
    // call; set afterwards, the mark would never be cleared.
    _loading = true;
    _timeout = timeout;
    SetFullUrlAndKey(std::move(fullUrl), std::move(key));
    _memoryCache = memoryCache;
    _diskCache = diskCache;
    _diskCacheAsResponse = diskCacheAsResp;
    WebCacher* front = WebCacher::Instance();
    if (!front) {
        // No scene to run the front in: nothing can load.
        _loading = false;
        return *this;
    }
    front->Request(self);
    return *this;
}

std::shared_ptr<Engine::WebRequest> Request::CreateWebRequest(const std::string& url) {
    return Engine::WebRequest::Get(url);
}

Request& Request::SetKeyGeneratePatten(std::string pattern) {
    _keyGeneratePatten = std::move(pattern);
    return *this;
}

Request& Request::SetQuery(ValueMap query) {
    _query = std::move(query);
    return *this;
}

Request& Request::SetHeader(ValueMap header) {
    _header = std::move(header);
    return *this;
}

Request& Request::SetBody(ByteArray body) {
    _body = std::move(body);
    // Tells an empty body that was given from no body at all.
    _hasBody = true;
    return *this;
}

Request& Request::SetCallback(RequestEventHanlder callback) {
    _callback = std::move(callback);
    return *this;
}

Request& Request::SetProgress(RequestProgressEventHanlder callback) {
    _progress = std::move(callback);
    return *this;
}

Request& Request::OnCallback(bool success, std::int64_t code, const std::string& error) {
    // Runs first so that the callback reads the updated memory size. The mark is still set during
    // the callback, so loading this same request from there does nothing.
    CalculateMemorySize();
    // The mark is cleared even when the callback throws, so the request can load again.
    struct Clear {
        bool& loading;
        ~Clear() { loading = false; }
    } clear{_loading};
    if (_callback) _callback(*this, success, code, error);
    return *this;
}

Request& Request::OnProgress(float progress) {
    if (_progress) _progress(*this, progress);
    return *this;
}

std::string Request::GetFullUrl(const std::string& url, const ValueMap& query) {
    if (query.empty()) return url;
    std::string full = url;
    bool first = true;
    for (const auto& [name, value] : query) {
        // /a?x=1 with the pairs y=2 and z=3 becomes /a?x=1&y=2&z=3. The order of the pairs changes
        // the URL and so the text that is hashed.
        full += first ? (url.find('?') != std::string::npos ? "&" : "?") : "&";
        full += name;
        full += '=';
        full += value.ToString();
        first = false;
    }
    return full;
}

std::string Request::GetKey(const std::string& fullUrl, const std::string& method,
                            const std::string& pattern) {
    const std::regex expression(pattern);
    std::smatch match;
    std::string text;
    // KEY_PATTEN_WITHOUT_QUERY has a group, so /a?x=1 yields /a; the default has none and yields
    // the whole match. A URL that does not match, such as /a under the former, is logged and used
    // whole.
    if (std::regex_search(fullUrl, match, expression)) {
        text = expression.mark_count() >= 1 ? match[1].str() : match[0].str();
    } else {
        text = fullUrl;
        std::cout << "invild key patten:" << pattern << std::endl;
    }
    text += "_m_";
    text += method;
    return std::to_string(GetStringHash(text));
}

std::int32_t Request::GetStringHash(std::string_view text) {
    const std::u16string units = ToUtf16(text);
    // Units at even positions feed h1 and those at odd positions h2, up to the first zero unit.
    // For "a", h1 becomes 177573 ^ 97 = 177604, h2 stays 5381 and the result is 372029373.
    // Unsigned arithmetic makes overflow wrap instead of being undefined.
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

} // namespace Brask::Tools::UWebCache
