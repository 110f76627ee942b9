#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/CallbackErrors.h"
#include "engine/net/WebRequestException.h"
#include "engine/net/WebRequestService.h"

namespace Engine {

namespace {

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// matter too: tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> FindHeader(const std::vector<WebHeader>& headers,
                                      std::string_view name) {
    for (const WebHeader& h : headers)
        if (SameName(h.first, name)) return h.second;
    return std::nullopt;
}

// Unregisters a cancellation callback when the awaiting coroutine leaves, however it leaves.
struct TokenRegistration {
    CancellationToken token;
    unsigned long id = 0;
    // An id of 0 means nothing was registered, as with a token that can't be cancelled.
    ~TokenRegistration() {
        if (id) token.Unregister(id);
    }
};

} // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(method), std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return Create(kGet, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::string contentType) {
    auto request = Create(kPost, std::move(url));
    request->SetUploadData(std::move(body));
    if (!contentType.empty()) request->SetRequestHeader("Content-Type", contentType);
    return request;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    auto it = std::find_if(requestHeaders_.begin(), requestHeaders_.end(),
                           [&](const WebHeader& h) { return SameName(h.first, name); });
    // Removing a header that was never set does nothing.
    if (value.empty()) {
        if (it != requestHeaders_.end()) requestHeaders_.erase(it);
        return;
    }
    if (it != requestHeaders_.end())
        it->second = std::string(value);
    else
        requestHeaders_.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    return FindHeader(requestHeaders_, name);
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    // A field sent on several lines means the lines' values joined with ", " in their order, so
    // a "no-store" on a second "Cache-Control" line is read too. "Set-Cookie" is the exception
    // HTTP makes (its values hold commas): its first line is the value.
    if (SameName(name, "Set-Cookie")) return FindHeader(responseHeaders_, name);
    std::optional<std::string> joined;
    for (const WebHeader& h : responseHeaders_) {
        if (!SameName(h.first, name)) continue;
        if (!joined)
            joined = h.second;
        else
            *joined += ", " + h.second;
    }
    return joined;
}

void WebRequest::Send() {
    if (sent_) throw std::logic_error("a web request is sent once");
    sent_ = true;
    WebRequestService& service = WebRequestService::Current();
    if (aborted_) {
        // Aborted before it was sent: it ends without touching the network.
        service.ended_.push_back(shared_from_this());
        return;
    }
    service.Start(shared_from_this());
}

Task<void> WebRequest::SendAsync(CancellationToken token) {
    auto self = shared_from_this(); // the request outlives the wait
    token.ThrowIfCancellationRequested();
    // Shared by the completion handler and the cancellation callback; whichever completes it first
    // decides how the wait ends.
    TaskCompletionSource<void> done;
    OnCompleted([done](WebRequest&) mutable { done.TrySetResult(); });
    TokenRegistration registration{token};
    if (token.CanBeCanceled()) {
        // The callback holds the request weakly, so a registered token alone doesn't keep it
        // alive.
        std::weak_ptr<WebRequest> weak = self;
        registration.id = token.Register([weak, done]() mutable {
            // Abort only queues the completion for a later delivery, so TrySetCanceled gets in
            // first and the waiter sees a cancellation, not a WebRequestException.
            if (auto request = weak.lock()) request->Abort();
            done.TrySetCanceled();
        });
    }
    // A request already started with Send is not sent again; this call just waits for its
    // completion.
    if (!sent_) Send();
    co_await done.GetTask();
    if (result_ != WebRequestResult::Success) throw WebRequestException(*this);
}

void WebRequest::Abort() {
    if (isDone()) return;
    // There is no transfer to stop yet, so the request ends here. Its handlers stay stored until
    // Send sees aborted_ and queues them for delivery.
    if (!sent_) {
        aborted_ = true;
        Finish(WebRequestResult::ConnectionError, "Request aborted");
        return;
    }
    WebRequestService::Current().Abort(*this);
}

// Before the first delivery, storing the handler is enough. Afterwards the request must be queued
// again, or nothing would call the handler. Two late handlers queue it twice, which is harmless:
// the first pass takes both and the second finds an empty list.
void WebRequest::OnCompleted(std::function<void(WebRequest&)> completed) {
    completed_.push_back(std::move(completed));
    // Ended and already delivered: this one runs at the next delivery.
    if (completionsRun_)
        if (Runtime* runtime = Runtime::CurrentOrNull())
            if (auto* service = runtime->FindService<WebRequestService>())
                service->ended_.push_back(shared_from_this());
}

double WebRequest::downloadProgress() const {
    if (isDone()) return 1.0;
    if (downloadTotal_ == 0) return 0.0;
    // With 50 of 200 bytes this gives 0.25. The cap covers a body that turns out longer than its
    // announced total.
    return std::min(1.0, static_cast<double>(downloadedBytes_) / downloadTotal_);
}

double WebRequest::uploadProgress() const {
    if (isDone()) return 1.0;
    if (uploadTotal_ == 0) return 0.0;
    return std::min(1.0, static_cast<double>(uploadedBytes_) / uploadTotal_);
}

void WebRequest::Finish(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
}

void WebRequest::RunCompletions() {
    completionsRun_ = true;
    auto batch = std::move(completed_);
    completed_.clear();
    // Each completion is contained on its own: one that throws is reported and the others, of
    // this request and of the rest of the delivery, still run.
    for (auto& completed : batch)
        if (completed) RunContained([&] { completed(*this); });
}

void WebRequest::ReportProgress() {
    if (downloadedBytes_ == reportedDownload_ && uploadedBytes_ == reportedUpload_) return;
    reportedDownload_ = downloadedBytes_;
    reportedUpload_ = uploadedBytes_;
    if (progress_) RunContained([&] { progress_(*this); });
}

} // namespace Engine
