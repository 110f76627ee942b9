#pragma once
// DiskCacheFileInfo: one entry of the disk index. Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "src/webcache/CacheInfo.h"

namespace Brask::Tools::UWebCache {

struct DiskCacheFileInfo {
    // The cache key, which is also the name of the cached file.
    std::string key;
    // Last use of the entry, cache time.
    std::int32_t utime = 0;
    // Bytes counted for the entry.
    std::int64_t size = 0;
    // Metadata of the stored copy; never null.
    std::shared_ptr<CacheInfo> cacheinfo = std::make_shared<CacheInfo>();

    bool Locked() const { return cacheinfo && cacheinfo->locked; }
    void SetLocked(bool locked) {
        if (!cacheinfo) cacheinfo = std::make_shared<CacheInfo>();
        cacheinfo->locked = locked;
    }
};

} // namespace Brask::Tools::UWebCache
