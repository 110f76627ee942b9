#pragma once
// CacheInfo: the HTTP cache metadata of one cached copy. Records are shared (std::shared_ptr) between
// the disk index and the payload they describe. Main thread.
#include <cstdint>
#include <string>

namespace Brask::Tools::UWebCache {

struct CacheInfo {
    // True while a web request that revalidates this copy is in flight; a locked copy is never
    // evicted. Never stored.
    bool locked = false;
    // Cache time until which the copy is fresh.
    std::int32_t expires = 0;
    // The response's "ETag" header, empty when none.
    std::string etag;
    // The response's "Last-Modified" header, empty when none.
    std::string lastmodified;
};

} // namespace Brask::Tools::UWebCache
