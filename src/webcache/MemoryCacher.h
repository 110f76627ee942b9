#pragma once
// MemoryCacher: decoded payloads by cache key, bounded by CacherSettings::MaxMemoryCacheSize and
// collected on a timer (expired unreferenced entries, then half of the evictable ones, least
// recently hit first). Owned and ticked once per frame by the cacher front. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/webcache/RequestData.h"
#include "src/webcache/Timer.h"

namespace Brask::Tools::UWebCache {

class Request;

class MemoryCacher {
public:
    MemoryCacher() = default;

    bool HasKey(const std::string& key) const;
    // Fresh while now's cache time is below the entry's expiry; callers test HasKey first.
    bool IsInTime(const std::string& key) const;
    std::shared_ptr<RequestData> Get(const std::string& key) const;
    // Stores the entry under the key; a replaced payload is disposed once nothing references it.
    void Cache(const std::string& key, std::shared_ptr<RequestData> data);
    // Disposes and removes an unreferenced entry; a referenced one stays.
    void RemoveKey(const std::string& key);
    // Answers a request straight from the table: progress 1, the entry (or none) as its result,
    // source Memory, success with code 0.
    void Dispatch(Request& request);
    std::int64_t GetTotalRawSize() const;
    std::int64_t GetTotalCacheSize() const;
    void Collect(bool all = false, bool checkCacheSize = true);
    void Update();

    std::size_t Count() const { return _cacheDatas.size(); }

private:
    using Entry = std::pair<std::string, std::shared_ptr<RequestData>>;
    std::vector<Entry>::iterator Find(const std::string& key);
    std::vector<Entry>::const_iterator Find(const std::string& key) const;
    void DisposeRetired();

    Timer _timer;
    // In the order keys were first cached, which breaks ties between equal hit times.
    std::vector<Entry> _cacheDatas;
    // Replaced payloads still referenced by a user, disposed when the last reference goes.
    std::vector<std::shared_ptr<RequestData>> _retired;
};

} // namespace Brask::Tools::UWebCache
