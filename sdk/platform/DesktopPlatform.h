#pragma once
// Sdk::DesktopPlatform: makes the desktop back end of every outside service (stands in for a phone's SDKs,
// Java plugins and native library on this platform) and installs them as the SdkServices: the Java bridge
// with the desktop's classes, "app_utils" keyed with the token setting, and the app-platform, attribution
// and notification services, which write what they are sent to JSON-lines files in the data folder.
// Main thread, once at start-up, with the runtime the game runs on.
#include <cstdint>
#include <filesystem>
#include <string>

#include "sdk/platform/SdkServices.h"

namespace Engine {
class Runtime;
}

namespace Sdk {

struct DesktopPlatformOptions {
    std::filesystem::path dataFolder{};
    // The setting "app_utils_token_key"; empty: no integrity token.
    std::string tokenKey{};
    std::string packageName = "com.pomvex.merge";
    int32_t versionCode = 1;
};

class DesktopPlatform {
public:
    static SdkServices Make(Engine::Runtime& runtime, const DesktopPlatformOptions& options);
    // Make, then Services::Install.
    static void Install(Engine::Runtime& runtime, const DesktopPlatformOptions& options);
};

} // namespace Sdk
