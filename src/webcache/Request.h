#pragma once
// Request: one load of a remote resource through the cacher front (WebCacher). A caller makes the
// kind of request for the result it wants, sets its query, headers, body, callbacks and key
// pattern, and calls Load (memory, then disk, then the web) or Send (always the web, nothing
// stored). The request computes its full URL and its cache key and hands itself to the front,
// which runs one load per key and calls every waiting request back with the same result.
//
// Requests are shared: make them with std::make_shared (the front holds the waiting ones).
// Main thread only; callbacks run inside Load (memory hits, "Invalid url"), inside Cancel, or in
// the front's frame step.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "src/webcache/ESourceType.h"
#include "src/webcache/RequestData.h"
#include "src/webcache/RequestValue.h"

namespace Engine {
class WebRequest;
}

namespace Brask::Tools::UWebCache {

class Request : public std::enable_shared_from_this<Request> {
public:
    using RequestEventHanlder = std::function<void(Request& request, bool success,
                                                   std::int64_t code, const std::string& error)>;
    using RequestProgressEventHanlder = std::function<void(Request& request, float progress)>;
    // Query parameters and headers, in the order they were given.
    using ValueMap = std::vector<std::pair<std::string, RequestValue>>;

    static constexpr const char* ERR_CANCELED = "Request aborted";
    static constexpr const char* ERR_INVALID_URL = "Invalid url";
    // The key comes from the whole full URL.
    static constexpr const char* KEY_PATTEN_DEFAULT = ".*";
    // The key comes from the full URL before its last "?".
    static constexpr const char* KEY_PATTEN_WITHOUT_QUERY = "(.*)\\?.*";

    virtual ~Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The result decoded from a finished web request (or local file read) of this request's kind.
    // Nothing when it cannot be decoded.
    virtual Payload GetData(const Engine::WebRequest& request) = 0;
    // Withdraws the request from the front; a request still waiting is called back with
    // "Request aborted".
    virtual Request& Cancel();
    // Always from the web, nothing read from or stored in either tier.
    virtual Request& Send(std::int32_t timeout = 10);
    // Nothing while a load is in progress. An invalid key pattern throws std::regex_error to the
    // caller and leaves the request idle.
    virtual Request& Load(bool memoryCache = true, bool diskCache = true, std::int32_t timeout = 10,
                          bool diskCacheAsResp = true);
    // Lets the request's kind set the memory size of its result.
    virtual void CalculateMemorySize() {}
    // A GET of this request's kind for the URL; the front sets the method afterwards.
    virtual std::shared_ptr<Engine::WebRequest> CreateWebRequest(const std::string& url);

    Request& SetKeyGeneratePatten(std::string pattern);
    Request& SetQuery(ValueMap query);
    Request& SetHeader(ValueMap header);
    Request& SetBody(ByteArray body);
    Request& SetCallback(RequestEventHanlder callback);
    Request& SetProgress(RequestProgressEventHanlder callback);

    // Recalculates the memory size, calls the completion callback and clears the loading mark.
    Request& OnCallback(bool success, std::int64_t code, const std::string& error);
    Request& OnProgress(float progress);

    // The URL followed by the query, "{key}={value}" pairs without escaping, joined by "&" and
    // begun with "?" (or "&" when the URL already holds a "?").
    static std::string GetFullUrl(const std::string& url, const ValueMap& query);
    // The cache key: the decimal 32-bit hash of the pattern's match in the full URL (its first
    // group when it has one) followed by "_m_" and the method. Keys name the disk files, so the
    // hash never changes. Throws std::regex_error for a pattern that is no regular expression.
    static std::string GetKey(const std::string& fullUrl, const std::string& method,
                              const std::string& pattern = KEY_PATTEN_DEFAULT);
    // The 32-bit string hash of a text, read as UTF-16 code units.
    static std::int32_t GetStringHash(std::string_view text);

    std::shared_ptr<RequestData> Data;

    std::int32_t Timeout() const { return _timeout; }
    bool Loading() const { return _loading; }
    const std::any& Tag() const { return _tag; }
    bool MemoryCache() const { return _memoryCache; }
    bool DiskCache() const { return _diskCache; }
    bool DiskCacheAsResponse() const { return _diskCacheAsResponse; }
    ESourceType SourceType() const { return _sourceType; }
    void SetSourceType(ESourceType type) { _sourceType = type; }
    const ByteArray& ResponseRaw() const { return _responseRaw; }
    void SetResponseRaw(ByteArray raw) { _responseRaw = std::move(raw); }
    std::type_index TargetType() const { return _targetType; }
    std::int64_t RequestID() const { return _rid; }
    const ValueMap& Query() const { return _query; }
    const ValueMap& Header() const { return _header; }
    const std::string& FullUrl() const { return _fullUrl; }
    const std::string& Key() const { return _key; }
    const std::string& Url() const { return _url; }
    const std::string& Method() const { return _method; }
    const ByteArray& Body() const { return _body; }
    bool HasBody() const { return _hasBody; }
    const std::string& KeyGeneratePatten() const { return _keyGeneratePatten; }

    // Clears the loading mark without a callback (the front withdraws a request that holds an
    // earlier result).
    void ClearLoading() { _loading = false; }

protected:
    Request(std::string url, std::type_index targetType, std::any tag, std::string method);

    void SetFullUrlAndKey(std::string fullUrl, std::string key) {
        _fullUrl = std::move(fullUrl);
        _key = std::move(key);
    }
    // The shared handle the front keeps; throws std::logic_error when the request was not made by
    // std::make_shared.
    std::shared_ptr<Request> Self();

private:
    static inline std::int64_t _srid = 0;

    std::int32_t _timeout = 10;
    bool _loading = false;
    std::any _tag;
    bool _memoryCache = true;
    bool _diskCache = true;
    bool _diskCacheAsResponse = true;
    ESourceType _sourceType = ESourceType::None;
    ByteArray _responseRaw;
    std::type_index _targetType;
    RequestEventHanlder _callback;
    RequestProgressEventHanlder _progress;
    std::int64_t _rid = 0;
    ValueMap _query;
    ValueMap _header;
    std::string _fullUrl;
    std::string _key;
    std::string _url;
    std::string _method;
    ByteArray _body;
    bool _hasBody = false;
    std::string _keyGeneratePatten = KEY_PATTEN_DEFAULT;
};

} // namespace Brask::Tools::UWebCache
