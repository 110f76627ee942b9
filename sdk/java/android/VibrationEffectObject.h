#pragma once
// Sdk::Java::VibrationEffectObject: an android.os.VibrationEffect made by the stand-in class's create
// methods (stands in for the platform's effect objects on this platform). It only carries the request to
// the vibrator stand-in.
#include "sdk/java/JavaObject.h"
#include "sdk/java/android/VibrationRecord.h"

namespace Sdk::Java {

class VibrationEffectObject : public JavaObject {
public:
    explicit VibrationEffectObject(VibrationRecord effect)
        : JavaObject("android.os.VibrationEffect"), effect_(std::move(effect)) {}
    const VibrationRecord& effect() const { return effect_; }

private:
    VibrationRecord effect_;
};

} // namespace Sdk::Java
