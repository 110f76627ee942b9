#pragma once
// Sdk::SdkServices: the outside services the system runs on, chosen once at start-up (stands in for the
// SDKs, Java plugins and native library of a phone on this platform): the desktop game installs the
// desktop back ends (DesktopPlatform), tests install recording fakes. A service left null is not on this
// device: its callers take the path the system specifies for a device without it (no Java bridge means
// the engine does not run on Android). Install and Reset on the main thread while no other thread uses
// the services; Current may be called from any thread.
#include <memory>

#include "sdk/appplatform/Analytics.h"
#include "sdk/appplatform/AppPlatformAvailability.h"
#include "sdk/appplatform/CloudMessaging.h"
#include "sdk/appplatform/CrashReporting.h"
#include "sdk/appplatform/RemoteConfig.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/native/AppUtilsLibrary.h"
#include "sdk/notifications/LocalNotifications.h"

namespace Sdk {

struct SdkServices {
    std::shared_ptr<Java::JavaBridge> java{};
    std::shared_ptr<Native::AppUtilsLibrary> appUtils{};
    std::shared_ptr<AppPlatform::AppPlatformAvailability> availability{};
    std::shared_ptr<AppPlatform::Analytics> analytics{};
    std::shared_ptr<AppPlatform::RemoteConfig> remoteConfig{};
    std::shared_ptr<AppPlatform::CrashReporting> crashReporting{};
    std::shared_ptr<AppPlatform::CloudMessaging> messaging{};
    std::shared_ptr<Attribution::AttributionSdk> attribution{};
    std::shared_ptr<Notifications::LocalNotifications> notifications{};
};

class Services {
public:
    static void Install(SdkServices services);
    static void Reset() { Install({}); }
    // A copy: the services stay alive while the caller holds them.
    static SdkServices Current();
};

} // namespace Sdk
