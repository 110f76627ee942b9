#pragma once
// WebCacher: the front of the resource cache, a scene singleton made by the first Load or Cancel.
// It runs one load per key: later requests for the key wait on the first one's load and receive the
// same result. A load is served from the memory tier when a fresh copy is there, else from the
// disk tier when a fresh file is there, else from the web (http and https only), where a stale
// cached copy is revalidated with "If-None-Match" or "If-Modified-Since" and a 304 is served from
// that copy. Results go to every waiter, are counted in the hit statistics and are stored in the
// tiers as the waiters' flags and the response's "Cache-Control" allow.
//
// Each frame it ticks the memory tier, then the disk tier (with its reads), then the web limiter,
// then steps the transfers in flight. A delivered web request is kept for its time-out + 1 s of
// game time (10 s without a time-out) before it is released.
//
// Callbacks run isolated: one that throws is reported to ExceptionHelper::Handle and the other
// waiters are still called back. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/foundation/SingletonMono.h"
#include "src/webcache/DiskCacher.h"
#include "src/webcache/ESourceType.h"
#include "src/webcache/HitStatistics.h"
#include "src/webcache/MemoryCacher.h"
#include "src/webcache/Request.h"
#include "src/webcache/RequestSet.h"
#include "src/webcache/TaskLimiter.h"

namespace Engine {
class WebRequest;
}

namespace Brask::Tools::UWebCache {

class WebCacher : public Pelk::Utility::SingletonMono<WebCacher> {
public:
    static constexpr const char* kTypeFullName = "Brask.Tools.UWebCache.WebCacher";
    // The failure text of a body that does not decode as the request's kind.
    static constexpr const char* ERR_DECODE = "Cannot decode the response";
    // The failure text of a load whose server answers 304 with nothing cached, twice.
    static constexpr const char* ERR_NOT_MODIFIED = "Not modified, but nothing is cached";

    WebCacher();
    ~WebCacher() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Accepts a request: joins the load of its key or starts one.
    void Request(const std::shared_ptr<UWebCache::Request>& request);
    // Withdraws a waiting request; the last waiter's transfer or disk read is stopped.
    void Stop(const std::shared_ptr<UWebCache::Request>& request);

    HitStatistics& Statistics() { return _hitStat; }
    UWebCache::MemoryCacher* MemoryCacher() { return _memoryCacher.get(); }
    UWebCache::DiskCacher* DiskCacher() { return _diskCacher.get(); }
    std::int32_t RemoteFileLoadLimitCapcity() const;
    void SetRemoteFileLoadLimitCapcity(std::int32_t capacity);
    std::int32_t LocalFileLoadLimitCapcity() const;
    void SetLocalFileLoadLimitCapcity(std::int32_t capacity);

    // Whether a load of the key is in progress.
    bool IsLoading(const std::string& key) const { return _requests.count(key) > 0; }
    // Web requests delivered and not yet released.
    std::size_t KeptWebRequests() const { return _kept.size(); }
    // Web transfers holding a place of the web limiter.
    std::size_t RunningWebLoads() const { return _taskLimiter ? _taskLimiter->WorkingCount() : 0; }

private:
    // What a web-limiter task carries: the request and the load it belongs to.
    struct WebTask {
        std::shared_ptr<UWebCache::Request> request;
        std::shared_ptr<RequestSet> set;
        // Sent without validators and without the caller's "If-" headers.
        bool withoutValidators = false;
    };
    struct Transfer {
        WebTask task;
        std::shared_ptr<Engine::WebRequest> web;
        TaskLimiter::TaskDone done;
        // The cached copies locked while the transfer revalidates them.
        std::shared_ptr<RequestData> lockedMemory;
        std::shared_ptr<DiskCacheFileInfo> lockedDisk;
        bool finished = false;
    };
    struct Kept {
        std::shared_ptr<Engine::WebRequest> web;
        double releaseAt = 0;
    };
    struct Outcome {
        bool error = false;
        std::int64_t code = 0;
        std::string text;
    };

    bool IsCurrent(const std::shared_ptr<RequestSet>& set) const;
    void addWebRequestTask(const std::shared_ptr<UWebCache::Request>& request,
                           const std::shared_ptr<RequestSet>& set, bool withoutValidators = false);
    void limitWebRequest(const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done);
    void startWebRequest(const WebTask& task, TaskLimiter::TaskDone done);
    void AddHeaders(const WebTask& task, Engine::WebRequest& web);
    void Lock(Transfer& transfer);
    // One step of a transfer; true once it has ended.
    bool webRequest(Transfer& transfer);
    void EndTransfer(Transfer& transfer, bool delivered);
    void dispatchFromMemory(const std::shared_ptr<UWebCache::Request>& request,
                            const std::shared_ptr<RequestSet>& set,
                            const std::shared_ptr<Engine::WebRequest>& webRequest = nullptr);
    void dispatchFormDisk(const std::shared_ptr<UWebCache::Request>& request,
                          const std::shared_ptr<RequestSet>& set,
                          const std::shared_ptr<Engine::WebRequest>& webRequest = nullptr);
    void boardcastData(const std::shared_ptr<RequestSet>& set, UWebCache::Request& req,
                       ESourceType source, std::shared_ptr<CacheInfo> metadata,
                       const std::shared_ptr<Engine::WebRequest>& webRequest,
                       std::shared_ptr<RequestData> resultData,
                       const std::shared_ptr<Engine::WebRequest>& localRequest);
    // Calls every waiter of the load back with failure; nothing is stored.
    void FailLoad(const std::shared_ptr<RequestSet>& set, ESourceType source, std::int64_t code,
                  const std::string& error);
    // Removes the load and calls its waiters back in order.
    void Deliver(const std::shared_ptr<RequestSet>& set, ESourceType source,
                 const std::shared_ptr<RequestData>& data, ByteArray raw, const Outcome& outcome);
    void Store(const std::string& key,
               const std::vector<std::shared_ptr<UWebCache::Request>>& waiters, ESourceType source,
               const std::shared_ptr<RequestData>& data,
               const std::shared_ptr<Engine::WebRequest>& webRequest);
    void StepTransfers();
    void ReleaseKept();
    void addHit(const std::string& name);

    HitStatistics _hitStat;
    std::map<std::string, std::shared_ptr<RequestSet>> _requests;
    std::unique_ptr<UWebCache::MemoryCacher> _memoryCacher;
    std::unique_ptr<UWebCache::DiskCacher> _diskCacher;
    std::unique_ptr<TaskLimiter> _taskLimiter;
    std::vector<std::shared_ptr<Transfer>> _transfers;
    std::vector<Kept> _kept;
    std::uint64_t _generation = 0;
    bool _destroyed = false;
};

} // namespace Brask::Tools::UWebCache
