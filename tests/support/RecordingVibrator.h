#pragma once
// A phone's vibrator for tests of code that vibrates: installs a Java bridge holding the Android classes
// of a device of the given API level and the engine player's activity with a vibrator stand-in, and the
// device bridge as BaseUtilities' device, so that every vibration runs the real path (switch, rate
// limit, amplitude rules) and lands in Vibrations() with the game time it arrived at. Restores a process
// without a bridge when it goes. Main thread only.
#include <memory>
#include <vector>

#include "engine/loop/Time.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/java/RecordingJavaClass.h"
#include "sdk/java/android/AndroidOsClasses.h"
#include "sdk/java/android/VibratorService.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/BaseUtilities.h"
#include "src/platform/AndroidDeviceInfoProvider.h"
#include "src/platform/AndroidHelper.h"
#include "src/platform/AndroidVibration.h"

namespace TestSupport {

class RecordingVibrator {
public:
    struct Vibration {
        double gameTime;
        Sdk::Java::VibrationRecord request;
    };

    explicit RecordingVibrator(int apiLevel = 34, bool hasAmplitudeControl = true) {
        Sdk::Java::VibratorOptions options{.apiLevel = apiLevel,
                                           .hasAmplitudeControl = hasAmplitudeControl};
        options.keepRecords = false;
        options.sink = [this](const Sdk::Java::VibrationRecord& request) {
            vibrations_.push_back({Engine::Time::time(), request});
        };
        vibrator = std::make_shared<Sdk::Java::VibratorService>(std::move(options));
        activity =
            std::make_shared<Sdk::Java::RecordingJavaObject>(Sdk::Java::JavaBridge::kPlayerClass);
        activity->On("getSystemService",
                     [this](const Sdk::Java::JavaArgs& args) -> Sdk::Java::JavaValue {
                         if (Sdk::Java::As<std::string>(args.at(0)) == "vibrator")
                             return Sdk::Java::JavaObjectRef(vibrator);
                         return Sdk::Java::JavaNull{};
                     });
        player =
            std::make_shared<Sdk::Java::RecordingJavaClass>(Sdk::Java::JavaBridge::kPlayerClass);
        player->Set("currentActivity", Sdk::Java::JavaObjectRef(activity));
        bridge = std::make_shared<Sdk::Java::JavaBridge>(nullptr);
        bridge->Register(player);
        Sdk::Java::AndroidOsClasses::Register(*bridge, apiLevel);
        Sdk::Services::Install({.java = bridge});
        Pelk::Mobile::Android::AndroidVibration::Reset();
        AndroidHelper::Reset();
        Pelk::Utility::BaseUtilities::SetSources(
            {.device = std::make_shared<AndroidDeviceInfoProvider>()});
    }
    ~RecordingVibrator() {
        Pelk::Utility::BaseUtilities::SetSources({});
        Pelk::Mobile::Android::AndroidVibration::Reset();
        AndroidHelper::Reset();
        Sdk::Services::Reset();
    }
    RecordingVibrator(const RecordingVibrator&) = delete;
    RecordingVibrator& operator=(const RecordingVibrator&) = delete;

    const std::vector<Vibration>& Vibrations() const { return vibrations_; }
    void Clear() { vibrations_.clear(); }

    std::shared_ptr<Sdk::Java::VibratorService> vibrator;
    std::shared_ptr<Sdk::Java::RecordingJavaObject> activity;
    std::shared_ptr<Sdk::Java::RecordingJavaClass> player;
    std::shared_ptr<Sdk::Java::JavaBridge> bridge;

private:
    std::vector<Vibration> vibrations_;
};

} // namespace TestSupport
