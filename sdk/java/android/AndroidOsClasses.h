#pragma once
// Sdk::Java::AndroidOsClasses: the classes of the Android platform that the haptics use, as a device of
// a given API level has them (stands in for android.os on this platform):
//   "android.os.Build$VERSION"   static SDK_INT
//   "android.os.VibrationEffect" from level 26: DEFAULT_AMPLITUDE (-1), createOneShot(long, int),
//                                createWaveform(long[], int) and (long[], int[], int); from level 29
//                                EFFECT_CLICK 0, EFFECT_DOUBLE_CLICK 1, EFFECT_TICK 2, EFFECT_HEAVY_CLICK 5
//                                and createPredefined(int)
// The create methods check their arguments as the platform does (IllegalArgumentException), so a caller
// that passes an amplitude out of range fails here as it would on a phone. Main thread only.
#include <cstdint>

#include "sdk/java/JavaBridge.h"

namespace Sdk::Java {

class AndroidOsClasses {
public:
    static constexpr const char* kBuildVersion = "android.os.Build$VERSION";
    static constexpr const char* kVibrationEffect = "android.os.VibrationEffect";

    // Registers the classes a device of apiLevel has (VibrationEffect only from 26).
    static void Register(JavaBridge& bridge, int32_t apiLevel);
};

} // namespace Sdk::Java
