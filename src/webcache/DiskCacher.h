#pragma once
// DiskCacher: raw response bodies as files named by cache key in one folder of the persistent data
// folder, with the index "caches.json" (last use, size and cache metadata of each file), bounded by
// CacherSettings::MaxDiskCacheSize and collected on a timer. The folder belongs to the cache: files
// the index does not list are removed when the tier starts. The index is saved by a throttled tick,
// by every collection, and when the app pauses or quits. Owned and ticked once per frame by the
// cacher front. Main thread.
//
// Cache keys are decimal numbers; the tier reads, writes and deletes no file under any other name,
// so no entry of a damaged or hostile index can reach outside the folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "src/webcache/CacheClock.h"
#include "src/webcache/DiskCacheInfo.h"
#include "src/webcache/TaskLimiter.h"
#include "src/webcache/Timer.h"

namespace Engine {
class MonoBehaviour;
class Runtime;
class WebRequest;
} // namespace Engine

namespace Brask::Tools::UWebCache {

class Request;

class DiskCacher {
public:
    // folderName is taken inside the persistent data folder; component runs the disk loads.
    DiskCacher(Engine::MonoBehaviour* component, const std::string& folderName);
    ~DiskCacher();
    DiskCacher(const DiskCacher&) = delete;
    DiskCacher& operator=(const DiskCacher&) = delete;

    // False without an entry; else refreshes the entry's last use and tells whether its file exists.
    bool HasKey(const std::string& key);
    // Fresh while the entry's expiry is at or after now's cache time.
    bool IsInTime(const std::string& key) const;
    std::shared_ptr<DiskCacheFileInfo> GetInfo(const std::string& key);
    std::optional<std::string> Get(const std::string& key);
    std::string GetFilename(const std::string& key) const { return _cacheDir + key; }
    // Also deletes the file, when the key names one in the folder (a cache key).
    void RemoveKey(const std::string& key);
    // Stores a finished web response: a new body overwrites, a 304 only updates the metadata.
    void Cache(const std::string& key, const Engine::WebRequest& request);
    void addCacheFile(const std::string& key, std::optional<std::string_view> data,
                      std::shared_ptr<CacheInfo> cacheInfo, bool overwrite = false,
                      bool updateInfo = false);
    // Queues a disk load of the request on the disk limiter; it reads the key's file as a local
    // "file://" request of the request's own kind, stepped by Update.
    void Dispatch(std::shared_ptr<Request> request, Task::ProgressCallback onProgress,
                  Task::DoneCallback onDone);
    // Asks a running load of the key to stop; a queued one is not affected.
    void Stop(const std::string& key);
    std::int64_t GetTotalCacheSize() const;
    void Collect(std::optional<LocalDateTime> before = std::nullopt, bool all = false,
                 bool checkCacheSize = true);
    void LoadCacheInfo();
    void SaveCacheInfo();
    void Update();

    TaskLimiter& GetTaskLimiter() { return _taskLimit; }
    const std::string& CacheDir() const { return _cacheDir; }
    const DiskCacheInfo& Index() const { return _cacheInfo; }

    // The index as stored: compact JSON, fields in their fixed order, without the lock flag.
    static std::string WriteIndex(const DiskCacheInfo& index);
    // Null when the text is not an index (bad JSON, wrong types, a repeated key).
    // Entries whose key is not a decimal number are left out.
    static std::optional<DiskCacheInfo> ReadIndex(std::string_view text);
    // Whether the key is a cache key: a decimal number ("-" and at most ten digits).
    static bool IsCacheKey(std::string_view key);

private:
    struct DiskLoad {
        std::shared_ptr<Task> task;
        TaskLimiter::TaskDone done;
        std::string key;
        std::shared_ptr<Engine::WebRequest> request;
        bool cancelled = false;
        bool finished = false;
    };
    void StepLoads();
    void FinishLoad(DiskLoad& load);
    void StartLoad(const std::shared_ptr<Task>& task, TaskLimiter::TaskDone done);
    void RemoveUnlistedFiles();
    bool WriteBody(const std::string& key, std::string_view data);

    std::string _cacheDir;
    TaskLimiter _taskLimit;
    Engine::MonoBehaviour* _component = nullptr;
    Timer _timer;
    bool _cacheInfoDirty = false;
    Timer _saveTimer;
    std::string _cacheInfoFile;
    DiskCacheInfo _cacheInfo;
    std::vector<std::string> _loading;
    std::vector<std::string> _stops;
    // Keys removed while their load ran: the load does not write their copy back.
    std::vector<std::string> _discarded;
    std::vector<std::shared_ptr<DiskLoad>> _running;

    Engine::Runtime* _runtime = nullptr;
    Engine::Event<bool>::Id _pauseSubscription = 0;
    Engine::Event<>::Id _quitSubscription = 0;
};

} // namespace Brask::Tools::UWebCache
