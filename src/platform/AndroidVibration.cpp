/*
 * Each vibration request runs the same gates in the same order: the rate limit, the one-time
 * set-up, the vibrator check, then an optional cancel of what is playing. What passes is sent to
 * Java either as a legacy call or as an effect object built by the class kept during set-up. The
 * gates share one RuntimeState, so a query made before the first accepted request sees its initial
 * values. Pattern text is parsed separately and touches none of that state.
 */
#include "src/platform/AndroidVibration.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Strings.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "sdk/platform/SdkServices.h"

namespace Pelk::Mobile::Android {

using Sdk::Java::As;
using Sdk::Java::JavaObjectRef;

namespace {
// The dollar sign is Java's binary name for a nested class, here VERSION inside Build.
constexpr const char* kBuildVersion = "android.os.Build$VERSION";
constexpr const char* kVibrationEffect = "android.os.VibrationEffect";
} // namespace

std::shared_ptr<Sdk::Java::JavaBridge> AndroidVibration::Bridge() {
    return Sdk::Services::Current().java;
}

// Callers may keep the returned reference through a request, because Reset assigns into the same
// object and does not replace it.
AndroidVibration::RuntimeState& AndroidVibration::State() {
    static RuntimeState withoutRuntime;
    Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
    return runtime ? runtime->Service<RuntimeState>() : withoutRuntime;
}

// Does not trigger Initialize, so it gives 1 until a request has read the real level.
int32_t AndroidVibration::GetApiLevel() { return State().ApiLevel; }

int32_t AndroidVibration::GetDefaultAmplitude() { return State().defaultAmplitude; }

// Only the state that State() picks now is cleared; while a runtime is running, the process-wide
// fallback keeps its values.
void AndroidVibration::Reset() {
    PredefinedEffect::EFFECT_CLICK = PredefinedEffect::EFFECT_DOUBLE_CLICK = 0;
    PredefinedEffect::EFFECT_HEAVY_CLICK = PredefinedEffect::EFFECT_TICK = 0;
    minIntervalMilliseconds = 100;
    LogLevel = logLevel::Disabled;
    State() = RuntimeState{};
}

// Not a pure query: a true answer moves the stamp, so call it once per request. With the interval
// at 100 and a stamp of 1000, a request at 1050 is refused and leaves the stamp alone, while one
// at 1100 is accepted.
bool AndroidVibration::CanVibrate() {
    const float now = static_cast<float>(Engine::Time::time() * 1000.0);
    float& last = State().lastVibrateTimeMilliseconds;
    // -1 marks "no request yet"; any stamp at or above 0 counts, the game's first instant included.
    if (last >= 0 && now - last < minIntervalMilliseconds) return false;
    last = now;
    return true;
}

void AndroidVibration::Initialize() {
    RuntimeState& state = State();
    if (state.isInitialized) return;
    auto bridge = Bridge();
    if (!bridge) return; // the engine does not run on Android
    state.ApiLevel = As<int32_t>(bridge->FindClass(kBuildVersion)->GetStatic("SDK_INT"));
    std::shared_ptr<Sdk::Java::JavaClass> player =
        bridge->FindClass(Sdk::Java::JavaBridge::kPlayerClass);
    const JavaObjectRef activity = As<JavaObjectRef>(player->GetStatic("currentActivity"));
    // Without a current activity the set-up still counts as done, with the API level known and no
    // vibrator.
    if (activity) {
        JavaObjectRef service =
            As<JavaObjectRef>(activity->Call("getSystemService", {std::string("vibrator")}));
        std::shared_ptr<Sdk::Java::JavaClass> effects;
        int32_t amplitude = state.defaultAmplitude;
        if (state.ApiLevel >= 26) {
            effects = bridge->FindClass(kVibrationEffect);
            amplitude = std::clamp(As<int32_t>(effects->GetStatic("DEFAULT_AMPLITUDE")), 1, 255);
        }
        // Level 29 implies the branch for 26 has run, so effects is set here.
        if (state.ApiLevel >= 29) {
            const int32_t click = As<int32_t>(effects->GetStatic("EFFECT_CLICK"));
            const int32_t doubleClick = As<int32_t>(effects->GetStatic("EFFECT_DOUBLE_CLICK"));
            const int32_t heavyClick = As<int32_t>(effects->GetStatic("EFFECT_HEAVY_CLICK"));
            const int32_t tick = As<int32_t>(effects->GetStatic("EFFECT_TICK"));
            PredefinedEffect::EFFECT_CLICK = click;
            PredefinedEffect::EFFECT_DOUBLE_CLICK = doubleClick;
            PredefinedEffect::EFFECT_HEAVY_CLICK = heavyClick;
            PredefinedEffect::EFFECT_TICK = tick;
        }
        // Stored only after every Java read has succeeded. An exception above leaves vibrator null
        // and isInitialized false, so the next accepted request starts over.
        state.vibrator = std::move(service);
        state.vibrationEffectClass = std::move(effects);
        state.defaultAmplitude = amplitude;
    }
    state.isInitialized = true;
}

bool AndroidVibration::HasVibrator() {
    RuntimeState& state = State();
    return state.vibrator && As<bool>(state.vibrator->Call("hasVibrator", {}));
}

// The level test comes first because the platform method exists only from API 26.
bool AndroidVibration::HasAmplitudeControl() {
    RuntimeState& state = State();
    if (!state.vibrator || state.ApiLevel < 26) return false;
    return As<bool>(state.vibrator->Call("hasAmplitudeControl", {}));
}

void AndroidVibration::Cancel() {
    if (HasVibrator()) State().vibrator->Call("cancel", {});
}

void AndroidVibration::Vibrate(int64_t milliseconds, int32_t amplitude, bool cancel) {
    RuntimeState& state = State();
    if (!CanVibrate()) return;
    Initialize();
    // Initialize returns quietly without a bridge, hence the separate flag test.
    if (!state.isInitialized || !HasVibrator()) return;
    if (cancel) Cancel();
    if (state.ApiLevel < 26) {
        state.vibrator->Call("vibrate", {milliseconds});
        return;
    }
    // 0 selects the default, 120 stays 120, and both -1 and 300 become 255.
    if (amplitude == 0)
        amplitude = state.defaultAmplitude;
    else if (amplitude < 0 || amplitude > 255)
        amplitude = 255;
    if (!HasAmplitudeControl()) amplitude = 255;
    const JavaObjectRef effect = As<JavaObjectRef>(
        state.vibrationEffectClass->CallStatic("createOneShot", {milliseconds, amplitude}));
    state.vibrator->Call("vibrate", {effect});
}

void AndroidVibration::Vibrate(std::vector<int64_t> pattern,
                               std::optional<std::vector<int32_t>> amplitudes, int32_t repeat,
                               bool cancel) {
    RuntimeState& state = State();
    if (!CanVibrate()) return;
    Initialize();
    if (!state.isInitialized || !HasVibrator()) return;
    // Amplitudes pair with pattern entries one to one, so a list of another length is dropped
    // whole and the pattern plays without it.
    if (amplitudes && amplitudes->size() != pattern.size()) amplitudes.reset();
    if (amplitudes)
        for (int32_t& a : *amplitudes) a = std::clamp(a, 1, 255);
    if (cancel) Cancel();
    // The legacy call has no place for amplitudes; they are ignored here.
    if (state.ApiLevel < 26) {
        state.vibrator->Call("vibrate", {pattern, repeat});
        return;
    }
    if (amplitudes && !HasAmplitudeControl()) amplitudes.reset();
    const JavaObjectRef effect = As<JavaObjectRef>(
        amplitudes ? state.vibrationEffectClass->CallStatic("createWaveform",
                                                            {pattern, *amplitudes, repeat})
                   : state.vibrationEffectClass->CallStatic("createWaveform", {pattern, repeat}));
    state.vibrator->Call("vibrate", {effect});
}

void AndroidVibration::VibratePredefined(int32_t effectId, bool cancel) {
    RuntimeState& state = State();
    if (!CanVibrate()) return;
    Initialize();
    // There is no fallback below level 29: the request ends here, before any cancel, so a running
    // vibration goes on.
    if (!state.isInitialized || state.ApiLevel < 29 || !HasVibrator()) return;
    if (cancel) Cancel();
    const JavaObjectRef effect =
        As<JavaObjectRef>(state.vibrationEffectClass->CallStatic("createPredefined", {effectId}));
    state.vibrator->Call("vibrate", {effect});
}

// Keeps one entry per piece, so a bad piece does not shift the off and on times after it:
// "0,100,x,-5" gives 0, 100, 0, 0. No value gives an empty list, but empty text gives a single 0.
std::vector<int64_t> AndroidVibration::ParsePattern(const std::optional<std::string>& pattern) {
    std::vector<int64_t> values;
    if (!pattern) return values;
    const std::string text = Engine::Strings::Trim(*pattern);
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string piece = Engine::Strings::Trim(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        int32_t value = 0;
        const char* end = piece.data() + piece.size();
        const auto [stop, error] = std::from_chars(piece.data(), end, value);
        // The whole piece must be a number that fits 32 bits: "12ms" stops early and "3000000000"
        // is out of range, so both give 0.
        values.push_back(piece.empty() || error != std::errc() || stop != end || value < 0 ? 0
                                                                                           : value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values;
}

} // namespace Pelk::Mobile::Android
