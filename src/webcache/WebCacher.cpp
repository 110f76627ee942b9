/*
 * Joins requests for one key into a single load, serves it from memory, disk or the web, and calls
 * the waiters back with the result. Request picks the tier. Web loads queue in the limiter, are
 * sent by startWebRequest and stepped by Update, while disk reads return through callbacks.
 * Results from the three tiers meet in boardcastData, which decodes, stores and passes on to
 * Deliver. The shared state is `_requests`, one set per key: work that ends late asks IsCurrent
 * whether its set is still the registered one. Awake must run before a load can start.
 */
#include "src/webcache/WebCacher.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <iostream>

#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/webcache/CacherSettings.h"
#include "src/webcache/Utils.h"

namespace Brask::Tools::UWebCache {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: a byte above 127 passed to tolower as a negative char
    // is undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Web loads fetch http and https only: "file://" is the disk tier's own way to read its folder,
// and a caller's URL must not read local files through the cache.
bool IsWebUrl(const std::string& url) {
    const std::string lower = Lower(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool IsConditionalHeader(const std::string& name) { return Lower(name).rfind("if-", 0) == 0; }

// Whether the response lets its body be stored on disk.
bool CacheControlAllowsDisk(const Engine::WebRequest& web) {
    // A missing or empty header allows storing. The value is lowered before the search, so
    // "Public, Max-Age=0" is refused as well.
    const std::string control = Lower(web.GetResponseHeader("Cache-Control").value_or(""));
    return control.empty() || (control.find("no-store") == std::string::npos &&
                               control.find("no-cache") == std::string::npos &&
                               control.find("max-age=0") == std::string::npos);
}

// A body larger than the whole disk tier would only push every other entry out and be collected
// itself at the next collection: it is not stored. A 304 carries no body and always fits.
bool FitsOnDisk(const Engine::WebRequest& web) {
    // A negative limit means no limit.
    return CacherSettings::MaxDiskCacheSize < 0 || web.responseCode() == 304 ||
           static_cast<std::int64_t>(web.downloadText().size()) <= CacherSettings::MaxDiskCacheSize;
}

ByteArray BytesOf(const Engine::WebRequest& web) {
    const std::string& body = web.downloadText();
    return ByteArray(body.begin(), body.end());
}

void DebugLine(const std::string& line) {
    if (CacherSettings::ShowDebugInfo) std::cout << line << std::endl;
}

// Runs a caller's code; what it throws is reported and goes no further.
template <class F> void Isolated(F&& call) {
    try {
        call();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace

WebCacher::WebCacher() = default;

WebCacher::~WebCacher() = default;

// The limiter's starter only forwards to limitWebRequest, which takes over the duty to call `done`
// on every path.
void WebCacher::Awake() {
    _memoryCacher = std::make_unique<UWebCache::MemoryCacher>();
    _diskCacher = std::make_unique<UWebCache::DiskCacher>(this, "caches");
    _taskLimiter = std::make_unique<TaskLimiter>(
        [this](const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done) {
            limitWebRequest(task, std::move(done));
        });
}

void WebCacher::OnDestroy() {
    // Set before the aborts, so that from here on Request turns new loads away.
    _destroyed = true;
    for (const auto& transfer : _transfers)
        if (transfer->web && !transfer->web->isDone()) transfer->web->Abort();
}

void WebCacher::Update() {
    // The limiter runs before StepTransfers, so a transfer sent in this frame also gets its first
    // step in it.
    if (_memoryCacher) _memoryCacher->Update();
    if (_diskCacher) _diskCacher->Update();
    if (_taskLimiter) _taskLimiter->Update();
    StepTransfers();
    ReleaseKept();
}

std::int32_t WebCacher::RemoteFileLoadLimitCapcity() const {
    return _taskLimiter ? _taskLimiter->Capacity() : 0;
}

void WebCacher::SetRemoteFileLoadLimitCapcity(std::int32_t capacity) {
    // Before Awake there is no limiter: the value is dropped, not remembered, and the getter
    // reports 0.
    if (_taskLimiter) _taskLimiter->SetCapacity(capacity);
}

std::int32_t WebCacher::LocalFileLoadLimitCapcity() const {
    return _diskCacher ? _diskCacher->GetTaskLimiter().Capacity() : 0;
}

void WebCacher::SetLocalFileLoadLimitCapcity(std::int32_t capacity) {
    if (_diskCacher) _diskCacher->GetTaskLimiter().SetCapacity(capacity);
}

bool WebCacher::IsCurrent(const std::shared_ptr<RequestSet>& set) const {
    // An emptied set has no waiter left to read the key from, and nobody to deliver to, so it
    // counts as ended.
    if (!set || set->Requests.empty()) return false;
    auto it = _requests.find(set->Requests.front()->Key());
    // The key alone is not enough. If load 4 of a key was delivered and the key is loaded again as
    // load 5, a late result of load 4 finds 5 in the map and is dropped.
    return it != _requests.end() && it->second->Generation == set->Generation;
}

void WebCacher::addHit(const std::string& name) { _hitStat.AddHit(name); }

// ----- accepting and cancelling -----

void WebCacher::Request(const std::shared_ptr<UWebCache::Request>& request) {
    if (!request) return;
    if (_destroyed || !_memoryCacher) {
        // A front that is going away loads nothing; the request must not stay marked as loading.
        request->ClearLoading();
        return;
    }
    _hitStat.AddTotal();
    if (request->FullUrl().empty()) {
        // An empty URL ends here without a set: the request sees full progress, then a failed
        // callback with code 0, and it was still counted in the total.
        request->OnProgress(1);
        request->SetResponseRaw({});
        request->Data = nullptr;
        request->SetSourceType(ESourceType::None);
        Isolated([&] { request->OnCallback(false, 0, UWebCache::Request::ERR_INVALID_URL); });
        request->ClearLoading();
        return;
    }
    const std::string& key = request->Key();
    // A load of this key is already running: the request only joins it and gets the same result.
    // Its own cache flags no longer choose the tier, but Store still counts them.
    if (auto it = _requests.find(key); it != _requests.end()) {
        it->second->Requests.push_back(request);
        return;
    }
    auto set = std::make_shared<RequestSet>();
    set->Generation = ++_generation;
    set->Requests.push_back(request);
    // Registered before any dispatch: a memory hit is delivered inside dispatchFromMemory, and
    // boardcastData ignores a set that IsCurrent does not find in the map.
    _requests[key] = set;
    // A copy that is present but out of time is not served here. The load goes to the web, where
    // AddHeaders sends the copy's validators and a 304 can still bring the copy back into use.
    if (request->MemoryCache() && _memoryCacher->HasKey(key) && _memoryCacher->IsInTime(key))
        dispatchFromMemory(request, set);
    else if (request->DiskCache() && _diskCacher->HasKey(key) && _diskCacher->IsInTime(key))
        dispatchFormDisk(request, set);
    else
        addWebRequestTask(request, set);
}

void WebCacher::Stop(const std::shared_ptr<UWebCache::Request>& request) {
    if (!request) return;
    auto it = _requests.find(request->Key());
    if (it == _requests.end()) return;
    // This copy keeps the set alive to the end of the method: `waiters` refers into it, and the
    // map entry may be erased below.
    auto set = it->second;
    auto& waiters = set->Requests;
    auto position = std::find(waiters.begin(), waiters.end(), request);
    if (position == waiters.end()) return; // not waiting on this load
    // Only the last waiter's leaving ends the work. With two waiters, the transfer or disk read
    // goes on for the other one.
    if (waiters.size() == 1) {
        // Without a running web request the load may be a disk read, so the disk tier is told to
        // stop.
        if (!set->WebRequest || set->WebRequest->isDone()) {
            _diskCacher->Stop(request->Key());
        } else {
            set->WebRequest->Abort();
            DebugLine("cancel origin request:" + request->FullUrl());
        }
        // Nobody waits any more: a web load still queued is dropped, and a running one gives
        // its limiter place back now rather than at its next step.
        if (auto queued = set->QueuedWebTask.lock()) _taskLimiter->Remove(queued);
        // EndTransfer only marks the transfer as finished and leaves `_transfers` alone, which
        // keeps this loop valid and lets Stop be called from a progress callback. StepTransfers
        // removes it later.
        for (const auto& transfer : _transfers)
            if (!transfer->finished && transfer->task.set == set) EndTransfer(*transfer, false);
    }
    waiters.erase(position);
    // The set goes before the callback runs, so a callback that asks for the key again starts a
    // new load instead of joining a cancelled one.
    if (waiters.empty()) _requests.erase(it);
    if (!request->Data) {
        Isolated([&] { request->OnCallback(false, 0, UWebCache::Request::ERR_CANCELED); });
    }
    // A request holding an earlier result is not called back, but it may load again.
    request->ClearLoading();
}

// ----- the web -----

void WebCacher::addWebRequestTask(const std::shared_ptr<UWebCache::Request>& request,
                                  const std::shared_ptr<RequestSet>& set, bool withoutValidators) {
    auto task = std::make_shared<WebTask>(WebTask{request, set, withoutValidators});
    // This only queues. The web request is created and sent by a later limiter Update that has a
    // free place.
    set->QueuedWebTask = _taskLimiter->Push(task);
}

void WebCacher::limitWebRequest(const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done) {
    auto web = std::static_pointer_cast<WebTask>(task->Source);
    // The task has left the queue, so Stop must no longer look for it there. The comparison leaves
    // the handle alone if it already names another task of the same set.
    if (web && web->set && web->set->QueuedWebTask.lock() == task) web->set->QueuedWebTask.reset();
    // A load that nobody waits for any more is not fetched.
    if (!web || !web->request || !IsCurrent(web->set)) {
        // Even a dropped load must report done, or its place in the limiter would stay taken.
        done();
        return;
    }
    startWebRequest(*web, std::move(done));
}

void WebCacher::startWebRequest(const WebTask& task, TaskLimiter::TaskDone done) {
    UWebCache::Request& request = *task.request;
    std::shared_ptr<Engine::WebRequest> web;
    // A URL of another scheme leaves `web` null and fails in the same way as a request that
    // creates none.
    if (IsWebUrl(request.FullUrl())) web = request.CreateWebRequest(request.FullUrl());
    if (!web) {
        DebugLine("invaild url:" + request.FullUrl());
        // The place is given back before FailLoad runs the waiters' callbacks.
        done();
        if (IsCurrent(task.set))
            FailLoad(task.set, ESourceType::Origin, 0, UWebCache::Request::ERR_INVALID_URL);
        return;
    }
    web->SetMethod(request.Method());
    web->SetTimeout(request.Timeout() > 0 ? request.Timeout() : 0);
    AddHeaders(task, *web);
    if (request.HasBody())
        web->SetUploadData(std::string(request.Body().begin(), request.Body().end()));
    // The set learns of the web request before it is sent, so that Stop can abort it.
    if (IsCurrent(task.set)) task.set->WebRequest = web;

    auto transfer = std::make_shared<Transfer>();
    transfer->task = task;
    transfer->web = web;
    transfer->done = std::move(done);
    Lock(*transfer);
    DebugLine("load from url:" + request.FullUrl());
    try {
        web->Send();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        // The transfer is not in `_transfers` yet, so no later step would end it: its lock and its
        // limiter place must be given back here.
        EndTransfer(*transfer, false);
        if (IsCurrent(task.set))
            FailLoad(task.set, ESourceType::Origin, 0, UWebCache::Request::ERR_INVALID_URL);
        return;
    }
    _transfers.push_back(std::move(transfer));
}

void WebCacher::AddHeaders(const WebTask& task, Engine::WebRequest& web) {
    const UWebCache::Request& request = *task.request;
    for (const auto& [name, value] : request.Header()) {
        // The second try after a 304 leaves out the caller's "If-" headers here and the cached
        // validators below, so that the server has no condition to answer with another 304.
        if (task.withoutValidators && IsConditionalHeader(name)) continue;
        web.SetRequestHeader(name, value.ToString());
    }
    if (task.withoutValidators) return;
    const std::string& key = request.Key();
    if (request.MemoryCache() && _memoryCacher->HasKey(key)) {
        const auto& info = _memoryCacher->Get(key)->CacheInfo;
        // One validator is sent, and the ETag wins: an entry with both an ETag and a modification
        // date sends only "If-None-Match".
        if (info && !info->etag.empty()) {
            web.SetRequestHeader("If-None-Match", info->etag);
            return;
        }
        if (info && !info->lastmodified.empty()) {
            web.SetRequestHeader("If-Modified-Since", info->lastmodified);
            return;
        }
        // A memory entry without validators (a 304 that carried none replaced them) falls
        // through to the disk entry's, which keep the last ones the server sent.
    }
    if (request.DiskCache()) {
        if (auto entry = _diskCacher->GetInfo(key)) {
            if (!entry->cacheinfo->etag.empty())
                web.SetRequestHeader("If-None-Match", entry->cacheinfo->etag);
            else if (!entry->cacheinfo->lastmodified.empty())
                web.SetRequestHeader("If-Modified-Since", entry->cacheinfo->lastmodified);
        }
    }
}

// Marks the copy that a 304 would be served from. It tries memory before disk, the same order as
// webRequest, and like the 304 branch there it ignores the request's cache flags. At most one of
// the two copies is locked.
void WebCacher::Lock(Transfer& transfer) {
    const std::string& key = transfer.task.request->Key();
    if (_memoryCacher->HasKey(key)) {
        transfer.lockedMemory = _memoryCacher->Get(key);
        transfer.lockedMemory->SetLocked(true);
    } else if (_diskCacher->HasKey(key)) {
        transfer.lockedDisk = _diskCacher->Index()._files.at(key);
        transfer.lockedDisk->SetLocked(true);
    }
}

void WebCacher::StepTransfers() {
    // Steps may start, end or cancel loads: step a snapshot and drop the ended ones after.
    const auto transfers = _transfers;
    for (const auto& transfer : transfers) {
        if (transfer->finished) continue;
        try {
            webRequest(*transfer);
        } catch (...) {
            // A step that throws ends its own transfer, so it is not stepped again and its limiter
            // place is freed. The other transfers go on.
            Pelk::Global::ExceptionHelper::Handle(std::current_exception());
            if (!transfer->finished) EndTransfer(*transfer, false);
        }
    }
    // This also removes transfers that Stop ended since the last step.
    std::erase_if(_transfers, [](const auto& transfer) { return transfer->finished; });
}

bool WebCacher::webRequest(Transfer& transfer) {
    const auto& set = transfer.task.set;
    const auto& web = transfer.web;
    if (!web->isDone()) {
        if (IsCurrent(set)) {
            // A negative progress value is reported as 0, so waiters do not see one.
            const float progress = std::max(static_cast<float>(web->downloadProgress()), 0.0f);
            // A copy, because a progress callback may call Stop or Request and change the set's
            // list.
            const auto waiters = set->Requests;
            for (const auto& waiter : waiters) Isolated([&] { waiter->OnProgress(progress); });
        }
        return false;
    }

    // Every outcome of the transfer frees the copies it locked.
    if (transfer.lockedMemory) transfer.lockedMemory->SetLocked(false);
    // This happens before the answer is handled, not only in EndTransfer: serving a 304 from
    // memory replaces the metadata record that holds the locked flag.
    if (transfer.lockedDisk) transfer.lockedDisk->SetLocked(false);

    const auto& request = transfer.task.request;
    const std::string& key = request->Key();
    bool delivered = false;
    // Every other status comes through here, failures included. boardcastData runs the error test
    // on the answer and decides what the waiters are told.
    if (web->responseCode() != 304) {
        if (IsCurrent(set)) {
            boardcastData(set, *request, ESourceType::Origin, Utils::GetCacheInfo(*web), web,
                          nullptr, nullptr);
            delivered = true;
            // The body now lives in the waiters and the tiers; the answer is kept only for its
            // status and headers.
            web->ReleaseDownloadText();
        }
    } else if (IsCurrent(set)) {
        if (_memoryCacher->HasKey(key)) {
            dispatchFromMemory(request, set, web);
            delivered = true;
        } else if (_diskCacher->HasKey(key)) {
            // The read finishes later through callbacks that hold `web`, so the answer outlives
            // this transfer. It counts as delivered although the waiters are still waiting.
            dispatchFormDisk(request, set, web);
            delivered = true;
        } else if (!set->RefetchedAfterNotModified) {
            // Nothing to serve the 304 from: ask once more for the whole resource, without any
            // validator (the caller's own "If-" headers would earn the same 304 again).
            set->RefetchedAfterNotModified = true;
            // The set stays registered with the same generation, so the waiters remain and the new
            // task passes IsCurrent. It queues for a place of its own, while this transfer's place
            // is freed below.
            addWebRequestTask(request, set, true);
        } else {
            FailLoad(set, ESourceType::Origin, web->responseCode(), WebCacher::ERR_NOT_MODIFIED);
        }
    }
    EndTransfer(transfer, delivered);
    return true;
}

void WebCacher::EndTransfer(Transfer& transfer, bool delivered) {
    transfer.finished = true;
    if (transfer.lockedMemory) transfer.lockedMemory->SetLocked(false);
    if (transfer.lockedDisk) transfer.lockedDisk->SetLocked(false);
    // The member is emptied before the call, so ending the same transfer twice frees its place
    // once.
    if (transfer.done) std::exchange(transfer.done, nullptr)();
    if (delivered) {
        const std::int32_t timeout = transfer.task.request->Timeout();
        // A delivered answer is held for the request's timeout plus one second, or for 10 seconds
        // without a timeout. At time 100, a timeout of 10 gives 111 and a timeout of 0 gives 110.
        _kept.push_back(
            {transfer.web, Engine::Time::time() + (timeout > 0 ? timeout + 1.0 : 10.0)});
    }
    transfer.web.reset();
}

void WebCacher::ReleaseKept() {
    const double now = Engine::Time::time();
    std::erase_if(_kept, [now](const Kept& kept) { return kept.releaseAt <= now; });
}

// ----- the tiers -----

void WebCacher::dispatchFromMemory(const std::shared_ptr<UWebCache::Request>& request,
                                   const std::shared_ptr<RequestSet>& set,
                                   const std::shared_ptr<Engine::WebRequest>& webRequest) {
    const std::string& key = request->Key();
    if (!_memoryCacher->HasKey(key)) {
        addWebRequestTask(request, set);
        return;
    }
    auto entry = _memoryCacher->Get(key);
    // After a 304 the answer's headers become the entry's metadata, while the payload stays as it
    // is.
    if (webRequest) entry->CacheInfo = Utils::GetCacheInfo(*webRequest);
    // The web answer is not passed on, even after a 304. Thus no error test runs, and Store writes
    // nothing to disk.
    boardcastData(set, *request, ESourceType::Memory, entry->CacheInfo, nullptr, entry, nullptr);
}

void WebCacher::dispatchFormDisk(const std::shared_ptr<UWebCache::Request>& request,
                                 const std::shared_ptr<RequestSet>& set,
                                 const std::shared_ptr<Engine::WebRequest>& webRequest) {
    // The callbacks hold the set weakly, so a load that has ended is not kept alive by its disk
    // read. A lost set locks to null, which IsCurrent rejects.
    std::weak_ptr<RequestSet> weakSet = set;
    auto progress = [this, weakSet](const TaskSource&, float value) {
        auto own = weakSet.lock();
        if (!IsCurrent(own)) return;
        const auto waiters = own->Requests;
        for (const auto& waiter : waiters)
            Isolated([&] { waiter->OnProgress(std::max(value, 0.0f)); });
    };
    auto done = [this, request, weakSet, webRequest](const TaskSource&, const TaskResult& result) {
        auto own = weakSet.lock();
        if (!IsCurrent(own)) return; // every waiter went: the result is dropped
        if (!result.Success) {
            addWebRequestTask(request, own);
            return;
        }
        // `webRequest` is null for a plain disk hit. After a 304 it is the server's answer, which
        // lets Store pass it to the disk tier.
        boardcastData(own, *request, ESourceType::Disk, result.CacheInfo, webRequest, nullptr,
                      result.Tag);
    };
    _diskCacher->Dispatch(request, std::move(progress), std::move(done));
}

// ----- delivery -----

void WebCacher::boardcastData(const std::shared_ptr<RequestSet>& set, UWebCache::Request& req,
                              ESourceType source, std::shared_ptr<CacheInfo> metadata,
                              const std::shared_ptr<Engine::WebRequest>& webRequest,
                              std::shared_ptr<RequestData> resultData,
                              const std::shared_ptr<Engine::WebRequest>& localRequest) {
    if (!IsCurrent(set)) return;
    Outcome outcome;
    if (localRequest) {
        outcome.error = Utils::CheckError(*localRequest);
        // The local read decides between success and failure, but a web answer gives the code: a
        // disk copy confirmed by the server reports 304, and a plain disk hit reports the code of
        // the local read.
        outcome.code = webRequest ? webRequest->responseCode() : localRequest->responseCode();
        outcome.text = localRequest->error();
    } else if (webRequest) {
        outcome.error = Utils::CheckError(*webRequest);
        outcome.code = webRequest->responseCode();
        outcome.text = webRequest->error();
    }

    ByteArray raw;
    std::shared_ptr<RequestData> data = std::move(resultData);
    // A memory hit brings finished data and skips this block, so its waiters get empty raw bytes.
    if (!data) {
        const Engine::WebRequest* from = localRequest ? localRequest.get() : webRequest.get();
        // Taken even when the transfer failed, so the waiters can still read the body of an error
        // answer.
        if (from) raw = BytesOf(*from);
        if (!outcome.error && from) {
            // One request decodes for the whole load, and all waiters share the result in the form
            // it produced.
            Payload payload = req.GetData(*from);
            if (std::holds_alternative<std::monostate>(payload) && source == ESourceType::Disk) {
                // A disk copy that does not decode is a failed disk read: it is thrown away and
                // the resource is loaded from the web.
                DebugLine("drop undecodable disk copy:" + req.Key());
                // If the copy stayed, AddHeaders could send its validators, and a 304 would lead
                // back to the same undecodable bytes.
                _diskCacher->RemoveKey(req.Key());
                // Uses the first request still waiting, because `req` may have been cancelled
                // while the disk was read.
                addWebRequestTask(set->Requests.front(), set);
                return;
            }
            if (std::holds_alternative<std::monostate>(payload)) {
                // A body that does not decode is a failure: nothing is delivered or stored.
                outcome.error = true;
                if (outcome.text.empty()) outcome.text = ERR_DECODE;
            } else {
                data = std::make_shared<RequestData>();
                data->CacheInfo = metadata ? metadata : std::make_shared<CacheInfo>();
                // The size is that of the raw body, not of the decoded object: a 2000-byte image
                // file counts as 2000 here.
                data->SetData(std::move(payload), static_cast<std::int64_t>(raw.size()));
            }
        }
    }

    if (outcome.error) {
        DebugLine("error:\n\t " +
                  std::string(source == ESourceType::Origin   ? "Origin"
                              : source == ESourceType::Disk   ? "Disk"
                              : source == ESourceType::Memory ? "Memory"
                                                              : "None") +
                  " request \n\t key:" + req.Key() + " \n\t url:" +
                  (webRequest ? webRequest->url() : std::string()) + " \n\t info:" + outcome.text);
        data = nullptr;
    } else {
        // Stored before delivery, so a callback that asks for the same key again can already find
        // the new copy.
        Store(req.Key(), set->Requests, source, data, webRequest);
    }
    Deliver(set, source, data, std::move(raw), outcome);
}

void WebCacher::Store(const std::string& key,
                      const std::vector<std::shared_ptr<UWebCache::Request>>& waiters,
                      ESourceType source, const std::shared_ptr<RequestData>& data,
                      const std::shared_ptr<Engine::WebRequest>& webRequest) {
    // One waiter that wants a tier is enough to store there, but Cache-Control counts only if all
    // waiters obey it. If one of two does not, a "no-store" answer can be written to disk.
    bool anyMemory = false, anyDisk = false, allObey = true;
    for (const auto& waiter : waiters) {
        anyMemory = anyMemory || waiter->MemoryCache();
        anyDisk = anyDisk || waiter->DiskCache();
        allObey = allObey && waiter->DiskCacheAsResponse();
    }
    // Data that came from memory is already there and is not cached again.
    if (source != ESourceType::Memory && anyMemory && data) _memoryCacher->Cache(key, data);
    // A plain disk hit has no web answer, so its file is not written again.
    if (webRequest && anyDisk && (!allObey || CacheControlAllowsDisk(*webRequest)) &&
        FitsOnDisk(*webRequest))
        _diskCacher->Cache(key, *webRequest);
}

void WebCacher::FailLoad(const std::shared_ptr<RequestSet>& set, ESourceType source,
                         std::int64_t code, const std::string& error) {
    // Deliver erases by key alone, so an ended set must stop here, or it would remove a newer load
    // of the same key.
    if (!IsCurrent(set)) return;
    Deliver(set, source, nullptr, {}, Outcome{true, code, error});
}

void WebCacher::Deliver(const std::shared_ptr<RequestSet>& set, ESourceType source,
                        const std::shared_ptr<RequestData>& data, ByteArray raw,
                        const Outcome& outcome) {
    // The load ends before any callback runs: a callback may load the same key again, and that
    // load is a new one.
    const auto waiters = set->Requests;
    _requests.erase(waiters.front()->Key());
    for (std::size_t i = 0; i < waiters.size(); ++i) {
        const auto& waiter = waiters[i];
        waiter->SetSourceType(source);
        // Each waiter holds its own copy of the raw bytes; the last takes the original.
        waiter->SetResponseRaw(i + 1 < waiters.size() ? raw : std::move(raw));
        // The decoded data is one object shared by all waiters, unlike the raw bytes. It is null
        // after a failure.
        waiter->Data = data;
        Isolated([&] { waiter->OnCallback(!outcome.error, outcome.code, outcome.text); });
        waiter->ClearLoading();
        // The first waiter of a web load caused the transfer and is no hit; those that joined it
        // are. Three waiters on one web load count 2 hits, and three on a memory copy count 3.
        if (i > 0 || source != ESourceType::Origin) {
            addHit("total");
            addHit(ToLowerName(source));
        }
    }
}

} // namespace Brask::Tools::UWebCache
