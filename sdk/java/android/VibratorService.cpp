/*
 * Answers vibrator calls by method name, argument count and, for vibrate, argument type, and turns
 * each request into a VibrationRecord. All requests, cancel included, pass through Accept, which
 * drops them, hands them to the sink or keeps them as the options say. Calls that match no branch,
 * or that the API level lacks, end in the JavaObject base.
 */
#include "sdk/java/android/VibratorService.h"

#include <memory>

#include "sdk/java/android/VibrationEffectObject.h"

namespace Sdk::Java {

VibratorService::VibratorService(VibratorOptions options)
    : JavaObject("android.os.Vibrator"), options_(std::move(options)) {}

void VibratorService::Accept(VibrationRecord record) {
    if (!options_.hasVibrator) return; // a device without a motor ignores requests
    // The sink must run before the push, because the move leaves record without its contents.
    if (options_.sink) options_.sink(record);
    if (options_.keepRecords) records_.push_back(std::move(record));
}

JavaValue VibratorService::Call(const std::string& method, const JavaArgs& args) {
    const bool effects = options_.apiLevel >= 26;
    if (method == "hasVibrator" && args.empty()) return options_.hasVibrator;
    if (method == "hasAmplitudeControl" && args.empty() && effects)
        return options_.hasVibrator && options_.hasAmplitudeControl;
    if (method == "cancel" && args.empty()) {
        Accept({.kind = VibrationRecord::Kind::Cancel});
        return JavaNull{};
    }
    if (method == "vibrate" && args.size() == 1) {
        if (std::holds_alternative<int64_t>(args[0]) || std::holds_alternative<int32_t>(args[0])) {
            Accept({.kind = VibrationRecord::Kind::LegacyOneShot,
                    .milliseconds = As<int64_t>(args[0])});
            return JavaNull{};
        }
        if (effects) {
            // The cast gives null both for a null reference and for an object of another class, so
            // either one throws below.
            const auto effect =
                std::dynamic_pointer_cast<VibrationEffectObject>(As<JavaObjectRef>(args[0]));
            if (!effect) throw JavaException("java.lang.NullPointerException", "vibrate(null)");
            Accept(effect->effect());
            return JavaNull{};
        }
    }
    if (method == "vibrate" && args.size() == 2 &&
        std::holds_alternative<std::vector<int64_t>>(args[0])) {
        Accept({.kind = VibrationRecord::Kind::LegacyWaveform,
                .pattern = As<std::vector<int64_t>>(args[0]),
                .repeat = As<int32_t>(args[1])});
        return JavaNull{};
    }
    return JavaObject::Call(method, args);
}

} // namespace Sdk::Java
