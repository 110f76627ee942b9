#include "src/net/NetworkHelper.h"

#include <algorithm>

#include "engine/net/WebRequestException.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/DevLog.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/WrappedError.h"
#include "src/net/URLHelper.h"
#include "src/platform/Tracker.h"

namespace Pelk::Network {

using Pelk::Global::URLHelper;

namespace {

// The error funnel learns which errors are failed web requests as soon as this layer is linked in.
const bool kFailedWebRequestTestInstalled = [] {
    // Runs during static initialisation. The lambda returns a value only so that it can initialise
    // a constant, which is what makes the call happen without anyone asking for it.
    Pelk::Global::ExceptionHelper::SetFailedWebRequestTest(
        [](std::exception_ptr e) { return NetworkHelper::IsFailedWebRequest(e); });
    return true;
}();

std::string StripScheme(std::string host) {
    for (const char* scheme : {"http://", "https://"})
        if (host.rfind(scheme, 0) == 0) host.erase(0, std::string(scheme).size());
    return host;
}

// The request for a URL as URLHelper built it (no scheme; the fallback address as its base while
// one is in use): the API scheme in front, and with a fallback the API host in the URL, the
// connection pinned to the address and the "Host" header naming the API host.
std::shared_ptr<Engine::WebRequest> ApiRequest(const char* method, const std::string& builtUrl,
                                               int timeoutInterval) {
    const std::string scheme = URLHelper::APIScheme() + "://";
    std::shared_ptr<Engine::WebRequest> request;
    if (URLHelper::GenURLWithHost()) {
        request = Engine::WebRequest::Create(method, scheme + builtUrl);
    } else {
        const std::string address = URLHelper::IP().value_or(std::string());
        const std::string host = StripScheme(URLHelper::Host());
        request =
            Engine::WebRequest::Create(method, scheme + host + builtUrl.substr(address.size()));
        request->SetConnectTo(address);
        request->SetRequestHeader("Host", host);
    }
    request->SetTimeout(timeoutInterval);
    // Every attempt the pipeline counts is one request on the wire: on a reused connection that the
    // server closes after reading the request, the transport would send it once more unasked.
    request->SetOwnConnection(true);
    request->SetMaxBodyBytes(NetworkHelper::kMaxApiReplyBytes);
    return request;
}

// A POST body as text: the compact JSON object of the values, or the empty text when there are none.
std::string PostBody(const Engine::Json& postParams) {
    const bool hasEntries = postParams.is_object() && !postParams.empty();
    return hasEntries ? Engine::DumpJson(postParams) : "";
}

std::shared_ptr<Engine::WebRequest> ApiPostRequest(const std::string& builtUrl,
                                                   const std::string& postJson,
                                                   int timeoutInterval) {
    auto request = ApiRequest(Engine::WebRequest::kPost, builtUrl, timeoutInterval);
    request->SetUploadData(postJson);
    request->SetRequestHeader("Content-Type", "application/json");
    return request;
}

} // namespace

std::shared_ptr<Engine::WebRequest> NetworkHelper::AttemptRequest(
    bool post, const std::string& urlPath, const std::optional<QueryParams>& queryParams,
    const Engine::Json* postParams, int timeoutInterval, std::string& builtUrl) {
    std::string built = URLHelper::AssembleGetURLStr(urlPath, queryParams);
    std::shared_ptr<Engine::WebRequest> request =
        post ? ApiPostRequest(built, postParams ? PostBody(*postParams) : "", timeoutInterval)
             : ApiRequest(Engine::WebRequest::kGet, built, timeoutInterval);
    builtUrl = std::move(built);
    return request;
}

std::shared_ptr<Engine::WebRequest> NetworkHelper::GetRequest(
    const std::string& urlPath, const std::optional<QueryParams>& queryParams,
    int timeoutInterval) {
    return ApiRequest(Engine::WebRequest::kGet, URLHelper::AssembleGetURLStr(urlPath, queryParams),
                      timeoutInterval);
}

std::shared_ptr<Engine::WebRequest> NetworkHelper::POSTRequest(
    const std::string& urlPath, const std::optional<QueryParams>& queryParams,
    const Engine::Json& postParams, int timeoutInterval) {
    return POSTRequest(urlPath, queryParams, PostBody(postParams), timeoutInterval);
}

std::shared_ptr<Engine::WebRequest> NetworkHelper::POSTRequest(
    const std::string& urlPath, const std::optional<QueryParams>& queryParams,
    const std::string& postJson, int timeoutInterval) {
    return ApiPostRequest(URLHelper::AssembleGetURLStr(urlPath, queryParams), postJson,
                          timeoutInterval);
}

std::shared_ptr<Engine::WebRequest> NetworkHelper::POSTRequest(
    const std::string& urlPath, const std::optional<QueryParams>& queryParams,
    const std::vector<uint8_t>& postBytes, int timeoutInterval) {
    // The iterator range copies each byte as it is, zeros included, where a C string would stop at
    // the first zero.
    return POSTRequest(urlPath, queryParams, std::string(postBytes.begin(), postBytes.end()),
                       timeoutInterval);
}

std::shared_ptr<Engine::WebRequest> NetworkHelper::CreateEnginePostRequest(const std::string& url) {
    return Engine::WebRequest::Create(Engine::WebRequest::kPost, url);
}

std::shared_ptr<Engine::WebRequest> NetworkHelper::CreateEngineGetRequest(const std::string& url) {
    return Engine::WebRequest::Get(url);
}

std::string NetworkHelper::GetNewClientID() {
    std::string id = Pelk::Utility::BaseUtilities::UUID();
    // std::remove only moves the kept characters forward and returns the new end; erase then cuts
    // the leftover tail.
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return id;
}

bool NetworkHelper::IsFailedWebRequest(const std::exception_ptr& e) {
    if (!e) return false;
    try {
        std::rethrow_exception(e);
    } catch (const Engine::WebRequestException&) {
        return true;
    } catch (const Pelk::Global::WrappedError& wrapped) {
        // The request error the callers get (ErrorInfo) counts as what it carries.
        const std::exception_ptr base = wrapped.BaseException();
        return base != e && IsFailedWebRequest(base);
    } catch (...) {
        return false;
    }
}

NetworkHelper::PostParams NetworkHelper::WithClientId(PostParams postParams) {
    // Null or a non-object is replaced by a fresh object, dropping what it held. A given object is
    // changed in place, so its other holders see the id, and passing it again keeps that id
    // instead of making a new one.
    if (!postParams || !postParams->is_object())
        postParams = std::make_shared<Engine::Json>(Engine::Json::object());
    if (!postParams->contains(Keys::CLIENT_ID)) (*postParams)[Keys::CLIENT_ID] = GetNewClientID();
    return postParams;
}

Engine::Task<void> NetworkHelper::WaitForTimeSync() {
    try {
        // With false, TimeSyncAsync ends quietly soon after its own 2000 ms limit, or at once
        // without a connection; this time-out bounds the wait from outside.
        co_await Engine::Timeout(GlobalWebSocketHelper::TimeSyncAsync(false), kTimeSyncWaitSeconds,
                                 Engine::TimeKind::Unscaled);
    } catch (...) {
        // A sync that fails or takes too long leaves the clock as it is; the reply still counts.
    }
}

void NetworkHelper::ReportFailure(bool post, const std::string& urlPath, const std::string& url,
                                  const std::exception_ptr& failure) {
    // Stays empty when the failure does not derive from std::exception; the log line and the event
    // are sent all the same. The failure itself must not be null.
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {}
    DevLog::LogError("HTTP " + std::string(post ? "POST " : "GET ") + urlPath +
                     " failed: " + message);
    Tracker::SendStr("http", post ? "post" : "get", "error", message,
                     Tracker::Extras{{"path", urlPath}, {"url", url}});
}

Engine::Task<void> NetworkHelper::EasyPostWithErrorMessageAsync(
    std::string urlPath, std::optional<QueryParams> queryParams, PostParams postParams,
    std::function<void()> succeedAction, std::function<void(const ErrorInfo&)> errAction) {
    std::optional<ErrorInfo> error;
    try {
        Response<Engine::Json> response = co_await SimplePostResponseAsync<Engine::Json>(
            std::move(urlPath), std::move(queryParams), std::move(postParams), {}, 15, 2);
        error = response.CurrentErrorInfo;
    } catch (...) {
        error = ErrorInfo::Create(std::current_exception());
    }
    // The callbacks run outside the try, so an exception thrown by succeedAction is not mistaken
    // for a failed request and does not lead to errAction as well.
    if (error) {
        if (errAction) errAction(*error);
    } else if (succeedAction) {
        succeedAction();
    }
}

// Returns without waiting, so the outcome shows only through the callbacks. The arguments are
// moved into the coroutine's own by-value parameters, which outlive this call.
void NetworkHelper::EasyPost(std::string urlPath, PostParams postParams,
                             std::function<void()> succeedAction,
                             std::function<void(const ErrorInfo&)> errAction) {
    EasyPostWithErrorMessageAsync(std::move(urlPath), std::nullopt, std::move(postParams),
                                  std::move(succeedAction), std::move(errAction))
        .Forget();
}

} // namespace Pelk::Network
