#include "sdk/platform/DesktopPlatform.h"

#include "sdk/java/desktop/DesktopJavaClasses.h"
#include "sdk/native/DesktopAppUtils.h"

namespace Sdk {

SdkServices DesktopPlatform::Make(Engine::Runtime& runtime, const DesktopPlatformOptions& options) {
    SdkServices services;
    services.java = std::make_shared<Java::JavaBridge>(Java::MainThread::Of(runtime));
    Java::DesktopJavaClasses::Register(*services.java, {.dataFolder = options.dataFolder,
                                                        .packageName = options.packageName,
                                                        .versionCode = options.versionCode});
    services.appUtils = std::make_shared<Native::DesktopAppUtils>(options.tokenKey);
    return services;
}

void DesktopPlatform::Install(Engine::Runtime& runtime, const DesktopPlatformOptions& options) {
    Services::Install(Make(runtime, options));
}

} // namespace Sdk
