#pragma once
// Pelk::Mobile::Android::AndroidVibration: drives the Android vibrator through the engine's Java bridge.
// Every request first passes the rate limit (at most one per minIntervalMilliseconds of game time; the
// stamp is taken before the checks that follow, so a request that then finds no vibrator still counts),
// then initialises the vibrator once (a failed initialisation is tried again by the next request), then
// takes the branch of the device's API level: the legacy calls below 26, vibration effects from 26,
// predefined effects from 29. Refused or unsupported requests do nothing; an error of a Java call reaches
// the caller. Main thread only; no locks. The rate limit reads the engine's game time, which stands still
// while the game's time is stopped. The stamp and the vibrator found by the initialisation belong to the
// running engine runtime, whose Java bridge gave that vibrator: a runtime made later in the process
// starts with no request yet and initialises again, whatever an earlier one reached.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/java/JavaBridge.h"

namespace Pelk::Mobile::Android {

class AndroidVibration {
public:
    enum class logLevel : int32_t { Disabled = 0, Info = 1, Warning = 2 };

    // The platform's predefined effects; 0 until Initialize copies them (API level 29 and above).
    struct PredefinedEffect {
        static inline int32_t EFFECT_CLICK = 0;
        static inline int32_t EFFECT_DOUBLE_CLICK = 0;
        static inline int32_t EFFECT_HEAVY_CLICK = 0;
        static inline int32_t EFFECT_TICK = 0;
    };

    static inline int32_t minIntervalMilliseconds = 100;
    // No diagnostic text is ever emitted, whatever the level.
    static inline logLevel LogLevel = logLevel::Disabled;

    static void Vibrate(int64_t milliseconds, int32_t amplitude = -1, bool cancel = false);
    // A waveform of alternating off and on times in milliseconds.
    static void Vibrate(std::vector<int64_t> pattern,
                        std::optional<std::vector<int32_t>> amplitudes = std::nullopt,
                        int32_t repeat = -1, bool cancel = false);
    static void VibratePredefined(int32_t effectId, bool cancel = false);
    // Comma-separated decimal integers; a piece that does not read, or a negative one, gives 0.
    static std::vector<int64_t> ParsePattern(const std::optional<std::string>& pattern);

    static bool HasVibrator();
    static bool HasAmplitudeControl();
    static void Cancel();
    static int32_t GetApiLevel();
    static int32_t GetDefaultAmplitude();

    // Back to the state of a new process (tests); the running runtime's state included.
    static void Reset();

private:
    // What one engine runtime has seen of the vibrator.
    struct RuntimeState {
        // Game time x 1000 of the last accepted request; -1 = none yet.
        float lastVibrateTimeMilliseconds = -1;
        Sdk::Java::JavaObjectRef vibrator;
        std::shared_ptr<Sdk::Java::JavaClass> vibrationEffectClass;
        int32_t defaultAmplitude = 255;
        int32_t ApiLevel = 1;
        bool isInitialized = false;
    };

    // The running runtime's state; without a runtime (game time stands at 0) one of the process.
    static RuntimeState& State();
    static bool CanVibrate();
    static void Initialize();
    static std::shared_ptr<Sdk::Java::JavaBridge> Bridge();
};

} // namespace Pelk::Mobile::Android
