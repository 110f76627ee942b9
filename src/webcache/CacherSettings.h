#pragma once
// The process-wide settings of the resource cache. Fixed at start; nothing changes them. Any thread reads.
#include <cstdint>

namespace Brask::Tools::UWebCache {

enum class TextEncodingKind { UTF8 };

struct CacherSettings {
    // When true, the tiers and the front write their diagnostic lines to the console.
    static inline bool ShowDebugInfo = false;
    // Encoding of a text request made without one.
    static inline TextEncodingKind DefaultEncoding = TextEncodingKind::UTF8;
    // Seconds between timed collections of the memory tier; negative switches them off.
    static inline float MemoryAutoGCTime = 300.0f;
    // Bytes the memory tier may hold before its size pass evicts; negative switches the pass off.
    static inline std::int64_t MaxMemoryCacheSize = 16 * 1024 * 1024;
    // Seconds between timed collections of the disk tier; negative switches them off.
    static inline float DiskAutoGCTime = 590.0f;
    // Bytes the disk tier may hold before its size pass evicts; negative switches the pass off.
    static inline std::int64_t MaxDiskCacheSize = 50 * 1024 * 1024;
};

} // namespace Brask::Tools::UWebCache
