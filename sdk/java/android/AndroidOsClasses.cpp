#include "sdk/java/android/AndroidOsClasses.h"

#include <memory>

#include "sdk/java/android/VibrationEffectObject.h"

namespace Sdk::Java {

namespace {

[[noreturn]] void IllegalArgument(const std::string& message) {
    throw JavaException("java.lang.IllegalArgumentException", message);
}

class BuildVersionClass : public JavaClass {
public:
    explicit BuildVersionClass(int32_t apiLevel)
        : JavaClass(AndroidOsClasses::kBuildVersion), apiLevel_(apiLevel) {}
    JavaValue GetStatic(const std::string& field) override {
        if (field == "SDK_INT") return apiLevel_;
        return JavaClass::GetStatic(field);
    }

private:
    int32_t apiLevel_;
};

class VibrationEffectClass : public JavaClass {
public:
    // At levels 26 to 28 this is false, so the EFFECT_ fields and createPredefined fall through to
    // the base like unknown names.
    explicit VibrationEffectClass(int32_t apiLevel)
        : JavaClass(AndroidOsClasses::kVibrationEffect), predefined_(apiLevel >= 29) {}

    JavaValue GetStatic(const std::string& field) override {
        if (field == "DEFAULT_AMPLITUDE") return int32_t{-1};
        if (predefined_) {
            if (field == "EFFECT_CLICK") return int32_t{0};
            if (field == "EFFECT_DOUBLE_CLICK") return int32_t{1};
            if (field == "EFFECT_TICK") return int32_t{2};
            if (field == "EFFECT_HEAVY_CLICK") return int32_t{5};
        }
        return JavaClass::GetStatic(field);
    }

    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method == "createOneShot" && args.size() == 2) return OneShot(args);
        if (method == "createWaveform" && (args.size() == 2 || args.size() == 3))
            return Waveform(args);
        if (method == "createPredefined" && args.size() == 1 && predefined_)
            return Effect(
                {.kind = VibrationRecord::Kind::Predefined, .effectId = As<int32_t>(args[0])});
        return JavaClass::CallStatic(method, args);
    }

private:
    static JavaValue Effect(VibrationRecord record) {
        return JavaObjectRef(std::make_shared<VibrationEffectObject>(std::move(record)));
    }

    static JavaValue OneShot(const JavaArgs& args) {
        const int64_t milliseconds = As<int64_t>(args[0]);
        const int32_t amplitude = As<int32_t>(args[1]);
        if (milliseconds <= 0) IllegalArgument("timing must be positive");
        // Zero is refused here although a waveform accepts it: createOneShot(50, 0) throws, while
        // 50 with -1 or 255 passes.
        if (amplitude != -1 && (amplitude < 1 || amplitude > 255))
            IllegalArgument("amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255");
        return Effect({.kind = VibrationRecord::Kind::OneShot,
                       .milliseconds = milliseconds,
                       .amplitude = amplitude});
    }

    static JavaValue Waveform(const JavaArgs& args) {
        VibrationRecord record{.kind = VibrationRecord::Kind::Waveform};
        record.pattern = As<std::vector<int64_t>>(args[0]);
        // The repeat index comes last in both forms, so args.back() reads args[1] of two arguments
        // and args[2] of three.
        if (args.size() == 3) record.amplitudes = As<std::vector<int32_t>>(args[1]);
        record.repeat = As<int32_t>(args.back());
        if (record.pattern.empty()) IllegalArgument("timings must not be empty");
        // The two-argument form leaves amplitudes empty, so without the first test each such call
        // would fail the length comparison.
        if (!record.amplitudes.empty() && record.amplitudes.size() != record.pattern.size())
            IllegalArgument("timing and amplitude arrays must be of equal length");
        for (int32_t a : record.amplitudes)
            if (a != -1 && (a < 0 || a > 255))
                IllegalArgument("amplitudes must be between 0 and 255");
        for (int64_t t : record.pattern)
            if (t < 0) IllegalArgument("timings must all be >= 0");
        // -1 means no repeat, else this is an index into pattern: with four timings -1 to 3 pass
        // and 4 throws. The cast keeps the comparison signed; against an unsigned size, -1 would
        // become a huge number and be refused.
        if (record.repeat < -1 || record.repeat >= static_cast<int32_t>(record.pattern.size()))
            IllegalArgument("repeat index out of bounds");
        return Effect(std::move(record));
    }

    bool predefined_;
};

} // namespace

void AndroidOsClasses::Register(JavaBridge& bridge, int32_t apiLevel) {
    bridge.Register(std::make_shared<BuildVersionClass>(apiLevel));
    // VibratorService accepts effect objects from the same level, so keep both limits equal.
    if (apiLevel >= 26) bridge.Register(std::make_shared<VibrationEffectClass>(apiLevel));
}

} // namespace Sdk::Java
