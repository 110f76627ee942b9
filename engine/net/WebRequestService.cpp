#include "engine/net/WebRequestService.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/net/WebRequest.h"
#include "engine/net/WebTransfer.h"

namespace Engine {

namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

void InitialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

WebRequestService::WebRequestService(Runtime& runtime) : runtime_(runtime) {
    InitialiseLibraryOnce();
    multi_ = curl_multi_init();
    hook_ = runtime_.AddHook(
        Phase::Network, [this] { Pump(); }, HookOrder::WebRequests);
    runtime_.SetIdleWaiter(this);
}

WebRequestService::~WebRequestService() {
    runtime_.RemoveHook(hook_);
    runtime_.SetIdleWaiter(nullptr);
    for (auto& transfer : transfers_) {
        curl_multi_remove_handle(Multi(multi_), transfer->easy());
        transfer->Discard();
    }
    transfers_.clear();
    ended_.clear();
    curl_multi_cleanup(Multi(multi_));
}

WebRequestService& WebRequestService::Current() {
    return Runtime::Current().Service<WebRequestService>();
}

void WebRequestService::Start(const std::shared_ptr<WebRequest>& request) {
    auto transfer = std::make_unique<WebTransfer>(request);
    if (!transfer->Prepare() ||
        curl_multi_add_handle(Multi(multi_), transfer->easy()) != CURLM_OK) {
        if (!request->isDone())
            request->Finish(WebRequestResult::ConnectionError, "Cannot start the transfer");
        ended_.push_back(request);
        return;
    }
    transfers_.push_back(std::move(transfer));
    // Moved on at once, so the request leaves now rather than in the next frame's network phase
    // and its reply can be read a frame earlier. A transfer that ends here (a file, a quick
    // reply, a refused connection) is taken off by the next Pump like any other, so no request
    // ends inside Send; until then the idle wait must not block for it.
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    if (static_cast<std::size_t>(running) < transfers_.size()) endedUnread_ = true;
}

void WebRequestService::Abort(WebRequest& request) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& t) { return t->request().get() == &request; });
    if (it == transfers_.end()) return;
    std::unique_ptr<WebTransfer> transfer = std::move(*it);
    transfers_.erase(it);
    curl_multi_remove_handle(Multi(multi_), transfer->easy());
    transfer->Cancel();
    ended_.push_back(transfer->request());
}

void WebRequestService::ReadFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy() == easy; });
        if (it == transfers_.end()) continue;
        std::unique_ptr<WebTransfer> transfer = std::move(*it);
        transfers_.erase(it);
        curl_multi_remove_handle(Multi(multi_), easy);
        transfer->Complete(code);
        ended_.push_back(transfer->request());
    }
}

void WebRequestService::Deliver() {
    // Progress first, then completions of the requests that had ended when this delivery began;
    // a request that ends inside a completion is delivered at the next one.
    std::vector<std::shared_ptr<WebRequest>> live;
    live.reserve(transfers_.size());
    for (auto& transfer : transfers_) live.push_back(transfer->request());
    for (auto& request : live) request->ReportProgress();

    auto batch = std::move(ended_);
    ended_.clear();
    const bool outer = !delivering_;
    delivering_ = true;
    // Completions and progress reports contain their own exceptions, so nothing leaves this loop.
    for (auto& request : batch) request->ReportProgress();
    for (auto& request : batch) request->RunCompletions();
    if (outer) delivering_ = false;
}

bool WebRequestService::PumpUntil(const std::function<bool()>& done, double maxSeconds) {
    if (delivering_) return done();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, maxSeconds)));
    while (!done() && (!transfers_.empty() || !ended_.empty())) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        Poll(std::min(left, 0.05));
        Pump();
    }
    return done();
}

void WebRequestService::Pump() {
    if (!transfers_.empty()) {
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        ReadFinished();
    }
    endedUnread_ = false;
    if (!transfers_.empty() || !ended_.empty()) Deliver();
}

void WebRequestService::Wait(double maxWaitSeconds) {
    if (transfers_.empty()) return;
    Poll(maxWaitSeconds);
}

// Ended requests not yet delivered count as well: the wait then returns at once.
bool WebRequestService::HasActivity() const { return !transfers_.empty() || !ended_.empty(); }

void WebRequestService::WaitIdle(double maxSeconds) { Poll(maxSeconds); }

void WebRequestService::Wake() { curl_multi_wakeup(Multi(multi_)); }

void WebRequestService::Poll(double maxSeconds) {
    if (!ended_.empty() || endedUnread_ || maxSeconds <= 0) return;
    int ready = 0;
    int wait = static_cast<int>(std::ceil(maxSeconds * 1000.0));
    // With no transfer in flight this still wakes on curl_multi_wakeup.
    curl_multi_poll(Multi(multi_), nullptr, 0, wait, &ready);
}

} // namespace Engine
