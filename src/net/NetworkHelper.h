#pragma once
// Pelk::Network::NetworkHelper: the one HTTP client of the system. A call names an API path,
// optional extra query parameters and, for a POST, a JSON object of body values; the pipeline
// builds the request with fresh common query parameters, sends it with a time-out, tries again at
// once when an attempt fails (at most maxRetryCount + 1 attempts), parses the reply envelope off
// the main thread, waits for a socket time synchronisation when the server reports a time error,
// and hands back a Response<T> that holds data or an ErrorInfo. Failures never reach the caller as
// exceptions: the caller tests HasError.
//
// Transport: every attempt goes out on a connection of its own, so it is exactly one request on the
// wire (see WebRequest::SetOwnConnection). The scheme is the API scheme of URLHelper. While a fallback address is in use, the
// URL keeps the API host name and the connection is pinned to the address, so TLS still checks
// the host name; the "Host" header names the API host.
//
// Static; main thread only. Calls are independent; several may be in flight.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Async.h"
#include "engine/json/Json.h"
#include "engine/net/WebRequest.h"
#include "src/net/ErrorInfo.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/HTTPResponse.h"
#include "src/net/QueryParams.h"
#include "src/net/Response.h"

namespace Pelk::Network {

class NetworkHelper {
public:
    using QueryParams = Pelk::Global::QueryParams;
    // A POST body as a JSON object, shared with the caller, who sees the "client_id" it gains.
    using PostParams = std::shared_ptr<Engine::Json>;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using ErrorAction = std::function<void(const std::optional<ErrorInfo>&)>;

    class ResponseErrorCode {
    public:
        static constexpr int32_t TIME_ERROR = 8;
        static constexpr int32_t CURRENCY_ERROR = 19;
    };
    enum class RequestMethod { Post = 0, Get = 1 };
    struct Keys {
        static constexpr const char* CLIENT_ID = "client_id";
    };
    // The text of every fault of a reply parse.
    static constexpr const char* kDeserializeError = "DeserializeResponseDataAsync error";
    // The most bytes an API reply may have: one JSON envelope, far below this. A longer reply
    // fails its attempt with the request's "Reply body larger than ..." error.
    static constexpr std::uint64_t kMaxApiReplyBytes = 4u << 20; // 4 MiB
    // How long a time error waits for the socket's time synchronisation, in seconds.
    static constexpr double kTimeSyncWaitSeconds = 2.0;

    template <class T> static Engine::Task<Response<T>> SimpleGetResponseAsync(
        std::string urlPath, std::optional<QueryParams> queryParams = std::nullopt,
        Engine::CancellationToken cancelToken = {}, int timeoutInterval = 10,
        int maxRetryCount = 2) {
        return Run<T>(false, std::move(urlPath), std::move(queryParams), nullptr,
                      std::move(cancelToken), timeoutInterval, maxRetryCount, std::nullopt);
    }

    template <class T> static Engine::Task<Response<T>> SimplePostResponseAsync(
        std::string urlPath, std::optional<QueryParams> queryParams = std::nullopt,
        PostParams postParams = nullptr, Engine::CancellationToken cancelToken = {},
        int timeoutInterval = 15, int maxRetryCount = 2,
        std::optional<Headers> headerExtraDict = std::nullopt) {
        return Run<T>(true, std::move(urlPath), std::move(queryParams), std::move(postParams),
                      std::move(cancelToken), timeoutInterval, maxRetryCount,
                      std::move(headerExtraDict));
    }

    // A POST (15 s, 2 retries) without a payload type: errAction with the error when the result
    // carries one, else succeedAction.
    static Engine::Task<void> EasyPostWithErrorMessageAsync(
        std::string urlPath, std::optional<QueryParams> queryParams, PostParams postParams,
        std::function<void()> succeedAction, std::function<void(const ErrorInfo&)> errAction);
    // The same without query parameters, started without waiting.
    static void EasyPost(std::string urlPath, PostParams postParams,
                         std::function<void()> succeedAction,
                         std::function<void(const ErrorInfo&)> errAction);

    template <class T>
    static Engine::Task<void> EasyGetAsync(std::string urlPath,
                                           std::optional<QueryParams> queryParams,
                                           std::function<void(const T&)> succeedAction,
                                           ErrorAction failedAction) {
        Response<T> response =
            co_await SimpleGetResponseAsync<T>(std::move(urlPath), std::move(queryParams));
        Dispatch(response, succeedAction, failedAction);
    }
    template <class T> static Engine::Task<void> EasyPostAsync(
        std::string urlPath, std::optional<QueryParams> queryParams, PostParams postParams,
        std::function<void(const T&)> succeedAction, ErrorAction failedAction) {
        Response<T> response = co_await SimplePostResponseAsync<T>(
            std::move(urlPath), std::move(queryParams), std::move(postParams));
        Dispatch(response, succeedAction, failedAction);
    }
    template <class T>
    static void EasyGet(std::string urlPath, std::optional<QueryParams> queryParams,
                        std::function<void(const T&)> succeedAction, ErrorAction failedAction) {
        EasyGetAsync<T>(std::move(urlPath), std::move(queryParams), std::move(succeedAction),
                        std::move(failedAction))
            .Forget();
    }
    template <class T> static void EasyPost(std::string urlPath, PostParams postParams,
                                            std::function<void(const T&)> succeedAction,
                                            ErrorAction failedAction) {
        EasyPostAsync<T>(std::move(urlPath), std::nullopt, std::move(postParams),
                         std::move(succeedAction), std::move(failedAction))
            .Forget();
    }

    // Request builders.
    static std::shared_ptr<Engine::WebRequest> GetRequest(
        const std::string& urlPath, const std::optional<QueryParams>& queryParams,
        int timeoutInterval);
    static std::shared_ptr<Engine::WebRequest> POSTRequest(
        const std::string& urlPath, const std::optional<QueryParams>& queryParams,
        const Engine::Json& postParams, int timeoutInterval);
    static std::shared_ptr<Engine::WebRequest> POSTRequest(
        const std::string& urlPath, const std::optional<QueryParams>& queryParams,
        const std::string& postJson, int timeoutInterval);
    static std::shared_ptr<Engine::WebRequest> POSTRequest(
        const std::string& urlPath, const std::optional<QueryParams>& queryParams,
        const std::vector<uint8_t>& postBytes, int timeoutInterval);
    // A POST of a full URL, without handlers or common parameters.
    static std::shared_ptr<Engine::WebRequest> CreateEnginePostRequest(const std::string& url);
    // A plain GET of a full URL without common parameters.
    static std::shared_ptr<Engine::WebRequest> CreateEngineGetRequest(const std::string& url);

    // 32 lower-case hex digits.
    static std::string GetNewClientID();

    // None for an empty body or the JSON null; throws for an unreadable one.
    template <class T>
    static std::optional<HTTPResponse<T>> DeserializeResponseData(const std::string& responseStr) {
        return HTTPResponse<T>::Parse(responseStr);
    }
    // The same on a worker thread; any fault becomes the error kDeserializeError.
    template <class T>
    static Engine::Task<std::optional<HTTPResponse<T>>> DeserializeResponseDataAsync(
        std::string responseStr) {
        bool failed = false;
        std::optional<HTTPResponse<T>> parsed;
        // The job is made before the await: a lambda made inside a co_await expression is not
        // safe with every compiler.
        auto body = std::make_shared<const std::string>(std::move(responseStr));
        std::function<std::optional<HTTPResponse<T>>()> parse = [body] {
            return DeserializeResponseData<T>(*body);
        };
        Engine::Task<std::optional<HTTPResponse<T>>> pending = Engine::RunOnThreadPool(parse);
        try {
            parsed = co_await pending;
        } catch (...) {
            failed = true;
        }
        if (failed) throw std::runtime_error(kDeserializeError);
        co_return parsed;
    }

    // The time-error reaction: status 1 with err_code 8 waits for a socket time synchronisation,
    // at most kTimeSyncWaitSeconds.
    template <class T>
    static Engine::Task<void> JudgeHttpResponseIfContainsError(const HTTPResponse<T>& response) {
        if (response.Status != ResponseStatusCode::SUCCESS ||
            response.ErrorCode != ResponseErrorCode::TIME_ERROR)
            co_return;
        co_await WaitForTimeSync();
    }

    template <class T> static Response<T> GenResponseModel(const HTTPResponse<T>& response) {
        return Response<T>(response.Data, ErrorInfo::Create(response.ErrorMsg, response.ErrorCode,
                                                            response.OpenURL));
    }
    template <class T> static Response<T> GenNoResponseModel() {
        return Response<T>(std::nullopt, std::nullopt);
    }
    template <class T> static Response<T> GenCancelledModel() {
        return Response<T>(std::nullopt, ErrorInfo::CancelResponseErrorInfo());
    }
    template <class T> static Response<T> GenExceptionResponseModel(std::exception_ptr e) {
        return Response<T>(std::nullopt, ErrorInfo::Create(std::move(e)));
    }

    // Whether an error is a failed request of the engine's web requests, also when a request error
    // (ErrorInfo) carries it.
    static bool IsFailedWebRequest(const std::exception_ptr& e);

private:
    template <class T> static Engine::Task<Response<T>> Run(
        bool post, std::string urlPath, std::optional<QueryParams> queryParams,
        PostParams postParams, Engine::CancellationToken cancelToken, int timeoutInterval,
        int maxRetryCount, std::optional<Headers> headerExtraDict) {
        int attempt = 0;
        std::string url;
        for (;;) {
            std::exception_ptr failure;
            bool cancelled = false;
            try {
                if (post) postParams = WithClientId(std::move(postParams));
                std::shared_ptr<Engine::WebRequest> request =
                    AttemptRequest(post, urlPath, queryParams, postParams.get(), timeoutInterval, url);
                if (post && headerExtraDict)
                    for (const auto& [name, value] : *headerExtraDict)
                        request->SetRequestHeader(name, value);
                try {
                    co_await request->SendAsync(cancelToken);
                } catch (const Engine::OperationCanceledException&) {
                    cancelled = true;
                }
                if (!cancelled) {
                    std::optional<HTTPResponse<T>> parsed =
                        co_await DeserializeResponseDataAsync<T>(request->downloadText());
                    request.reset();
                    if (!parsed) co_return GenNoResponseModel<T>();
                    co_await JudgeHttpResponseIfContainsError(*parsed);
                    co_return GenResponseModel(*parsed);
                }
            } catch (...) {
                failure = std::current_exception();
            }
            if (cancelled) co_return GenCancelledModel<T>();
            if (attempt >= maxRetryCount) {
                ReportFailure(post, urlPath, url, failure);
                co_return GenExceptionResponseModel<T>(failure);
            }
            ++attempt;
        }
    }

    // One attempt's GET or POST. builtUrl becomes the URL as URLHelper built it (no scheme; the
    // fallback address as its base while one is in use), which a failure report names; it is left
    // as it was when the request cannot be built.
    static std::shared_ptr<Engine::WebRequest> AttemptRequest(
        bool post, const std::string& urlPath, const std::optional<QueryParams>& queryParams,
        const Engine::Json* postParams, int timeoutInterval, std::string& builtUrl);
    // The caller's map, or a new empty one, holding a "client_id" (kept when it has one).
    static PostParams WithClientId(PostParams postParams);
    static Engine::Task<void> WaitForTimeSync();
    // The last failure of a call: written to the console and sent to analytics.
    static void ReportFailure(bool post, const std::string& urlPath, const std::string& url,
                              const std::exception_ptr& failure);

    template <class T> static void Dispatch(const Response<T>& response,
                                            const std::function<void(const T&)>& succeedAction,
                                            const ErrorAction& failedAction) {
        if (response.HasError()) {
            if (failedAction) failedAction(response.CurrentErrorInfo);
        } else if (succeedAction) {
            succeedAction(*response.Data);
        }
    }
};

} // namespace Pelk::Network
