#pragma once
// Sdk::Java::VibratorService: the Android vibrator service ("vibrator") as the Java bridge shows it
// (stands in for the device's vibrator on this platform), answering as a device of a given API level:
// "hasVibrator", "cancel" and the legacy "vibrate(long)" / "vibrate(long[], int)" at every level,
// "hasAmplitudeControl" and "vibrate(VibrationEffect)" from level 26. A method the level lacks throws
// NoSuchMethodError as the platform does. Each accepted request is kept (when keepRecords) and handed to
// the sink (the desktop writes it to a file). Main thread only.
#include <functional>
#include <vector>

#include "sdk/java/JavaObject.h"
#include "sdk/java/android/VibrationRecord.h"

namespace Sdk::Java {

struct VibratorOptions {
    int32_t apiLevel = 34;
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;
    bool keepRecords = true;
    std::function<void(const VibrationRecord&)> sink{};
};

class VibratorService : public JavaObject {
public:
    explicit VibratorService(VibratorOptions options = {});

    JavaValue Call(const std::string& method, const JavaArgs& args) override;

    const std::vector<VibrationRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    void Accept(VibrationRecord record);

    VibratorOptions options_;
    std::vector<VibrationRecord> records_;
};

} // namespace Sdk::Java
