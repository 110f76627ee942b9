/*
 * Builds the desktop set of services from one options object and makes it the process-wide set.
 * Make only builds and returns the set; Install hands it to Services::Install, after which
 * Services::Current gives out copies. The services that keep records share one data folder, while
 * availability and remote config take no options.
 */
#include "sdk/platform/DesktopPlatform.h"

#include "sdk/appplatform/DesktopAppPlatform.h"
#include "sdk/attribution/DesktopAttribution.h"
#include "sdk/java/desktop/DesktopJavaClasses.h"
#include "sdk/native/DesktopAppUtils.h"
#include "sdk/notifications/DesktopLocalNotifications.h"

namespace Sdk {

SdkServices DesktopPlatform::Make(Engine::Runtime& runtime, const DesktopPlatformOptions& options) {
    SdkServices services;
    // The bridge has to exist before the next step, which registers the desktop Java classes on
    // it.
    services.java = std::make_shared<Java::JavaBridge>(Java::MainThread::Of(runtime));
    Java::DesktopJavaClasses::Register(*services.java, {.dataFolder = options.dataFolder,
                                                        .packageName = options.packageName,
                                                        .versionCode = options.versionCode});
    services.appUtils = std::make_shared<Native::DesktopAppUtils>(options.tokenKey);
    services.availability = std::make_shared<AppPlatform::DesktopAvailability>();
    services.analytics = std::make_shared<AppPlatform::DesktopAnalytics>(options.dataFolder);
    services.remoteConfig = std::make_shared<AppPlatform::DesktopRemoteConfig>();
    services.crashReporting =
        std::make_shared<AppPlatform::DesktopCrashReporting>(options.dataFolder);
    services.messaging = std::make_shared<AppPlatform::DesktopCloudMessaging>(options.dataFolder);
    services.attribution = std::make_shared<Attribution::DesktopAttribution>(options.dataFolder);
    services.notifications =
        std::make_shared<Notifications::DesktopLocalNotifications>(options.dataFolder);
    return services;
}

void DesktopPlatform::Install(Engine::Runtime& runtime, const DesktopPlatformOptions& options) {
    // Make finishes before the swap begins, so if building a service throws, the set installed
    // earlier stays in place.
    Services::Install(Make(runtime, options));
}

} // namespace Sdk
