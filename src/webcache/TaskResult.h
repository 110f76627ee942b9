#pragma once
// TaskResult: the result of one disk load. Main thread.
#include <memory>

#include "src/webcache/CacheInfo.h"
#include "src/webcache/RequestData.h"

namespace Engine {
class WebRequest;
}

namespace Brask::Tools::UWebCache {

struct TaskResult {
    // The file was read without error.
    bool Success = false;
    // The bytes read.
    ByteArray RawData;
    // The finished local request that read the file; the front decodes its content from it.
    std::shared_ptr<Engine::WebRequest> Tag;
    // The index entry's metadata, or a new record when the key has no entry.
    std::shared_ptr<UWebCache::CacheInfo> CacheInfo = std::make_shared<UWebCache::CacheInfo>();
};

} // namespace Brask::Tools::UWebCache
