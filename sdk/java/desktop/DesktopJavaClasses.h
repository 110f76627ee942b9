#pragma once
// Sdk::Java::DesktopJavaClasses: fills a Java bridge with the desktop's stand-in classes (stand in for
// the Android side of a phone on this platform): the engine player's activity and its "Utils", the
// Android classes of the haptics for a device of apiLevel, the vibrator service (each request written
// to vibrations.jsonl in the data folder) and the maker's consent, push and store-review plugins.
// Main thread, at start-up.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "sdk/java/JavaBridge.h"

namespace Sdk::Java {

struct DesktopJavaOptions {
    std::filesystem::path dataFolder{};
    std::string packageName = "com.pomvex.merge";
    int32_t versionCode = 1;
    // The vibrator stand-in behaves as a current phone with amplitude control.
    int32_t apiLevel = 34;
};

class DesktopJavaClasses {
public:
    static constexpr const char* kVibrationFile = "vibrations.jsonl";
    static constexpr const char* kStoreReviewFile = "store_review_requests.jsonl";

    static void Register(JavaBridge& bridge, const DesktopJavaOptions& options);
};

} // namespace Sdk::Java
