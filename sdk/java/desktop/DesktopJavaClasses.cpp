#include "sdk/java/desktop/DesktopJavaClasses.h"

#include "sdk/java/android/AndroidOsClasses.h"
#include "sdk/java/android/VibratorService.h"
#include "sdk/java/desktop/DesktopPlayerActivity.h"
#include "sdk/java/desktop/DesktopPlugins.h"
#include "sdk/java/desktop/DesktopUtils.h"
#include "sdk/platform/JsonLinesFile.h"

namespace Sdk::Java {

void DesktopJavaClasses::Register(JavaBridge& bridge, const DesktopJavaOptions& options) {
    // The sink captures this pointer by value, which keeps the file object alive after Register
    // returns.
    auto file = std::make_shared<JsonLinesFile>(options.dataFolder / kVibrationFile);
    // Records go to the file instead of memory, so a long session doesn't grow the service's list.
    VibratorOptions vibrator{.apiLevel = options.apiLevel, .keepRecords = false};
    vibrator.sink = [file](const VibrationRecord& request) {
        Engine::Json record = Engine::Json::object();
        record["time"] = JsonLinesFile::NowMilliseconds();
        // ToJson has no "time" key, so the merge keeps the stamp set above.
        record.update(request.ToJson());
        file->Append(record);
    };
    bridge.Register(std::make_shared<DesktopPlayerActivity>(DesktopActivityOptions{
        .packageName = options.packageName,
        .versionCode = options.versionCode,
        .vibrator = std::make_shared<VibratorService>(std::move(vibrator))}));
    bridge.Register(std::make_shared<DesktopUtils>());
    AndroidOsClasses::Register(bridge, options.apiLevel);
    bridge.Register(std::make_shared<DesktopConsentHelper>());
    bridge.Register(std::make_shared<DesktopPushHelper>());
    bridge.Register(
        std::make_shared<DesktopStoreReviewHelper>(options.dataFolder / kStoreReviewFile));
}

} // namespace Sdk::Java
