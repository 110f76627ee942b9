/*
 * The tests send vibration requests through static calls and read back what reached a recording
 * device, which each test creates to stand in for the phone's Java side. A request passes the
 * player's switch when it comes through the helper, then a rate limit measured in game time, and
 * is then shaped by the device's API level and amplitude control. The limit keeps its last request
 * per runtime, so a test advances the runtime's clock between requests it expects to be accepted.
 * Without that wait, a missing record could mean a refusal and not the behaviour being tested.
 */
#include <gtest/gtest.h>

#include "engine/loop/Runtime.h"
#include "sdk/java/RecordingJavaClass.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/PlayerSwitches.h"
#include "src/foundation/VibrateHelper.h"
#include "src/platform/AndroidVibration.h"
#include "tests/support/RecordingVibrator.h"

namespace {

using Kind = Sdk::Java::VibrationRecord::Kind;
using Pelk::Mobile::Android::AndroidVibration;
using TestSupport::RecordingVibrator;

class AndroidVibrationTest : public testing::Test {
protected:
    // The switch test installs a lambda that refers to one of its own locals. Clearing it here
    // keeps a later test from calling through a dangling reference.
    void TearDown() override { Pelk::Utility::PlayerSwitches::Install({}); }
    Engine::Runtime rt; // game time starts at 0
};

TEST(AndroidVibrationRateLimitTest, RateLimitCountsGameTimeFromTheFirstInstant) {
    struct Case {
        const char* name;
        double startAt;                // game time of the first request
        std::vector<double> gapsAfter; // seconds of game time before each further request
        size_t accepted;
    };
    // Starting at game time 0 matters because 0 must count as a real last request. If it meant
    // "none yet", all three requests of the first case would be accepted. In the burst case the
    // requests fall at 1.00, 1.02, 1.04, 1.06 and 1.26 s, and the first and last get through.
    const Case cases[] = {
        {"three requests at game time 0", 0.0, {0.0, 0.0}, 1},
        {"at 0 and 60 ms later", 0.0, {0.06}, 1},
        {"at 0 and 120 ms later", 0.0, {0.12}, 2},
        {"presses 60 ms apart", 1.0, {0.06}, 1},
        {"presses 120 ms apart", 1.0, {0.12}, 2},
        {"a burst then a pause", 1.0, {0.02, 0.02, 0.02, 0.2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case restarts the clock and the last request, so no case is
        // refused because of the one before it.
        Engine::Runtime caseRuntime;
        RecordingVibrator device;
        if (c.startAt > 0) caseRuntime.RunFor(c.startAt, 0.01);
        AndroidVibration::Vibrate(20);
        for (double gap : c.gapsAfter) {
            // A gap of 0 runs no frame at all, so both requests carry exactly the same game time.
            if (gap > 0) caseRuntime.RunFor(gap, 0.01);
            AndroidVibration::Vibrate(20);
        }
        EXPECT_EQ(device.Vibrations().size(), c.accepted);
    }
}

TEST(AndroidVibrationRateLimitTest, EveryRuntimeKeepsItsOwnLastRequest) {
    Engine::Runtime earlier;
    RecordingVibrator device;
    earlier.RunFor(5.0, 0.1);
    AndroidVibration::Vibrate(20); // at 5 s of the earlier runtime's game time
    {
        // A runtime made later starts at game time 0 with no request yet, although the earlier
        // runtime's last request lies 5 s ahead of its clock.
        Engine::Runtime later;
        AndroidVibration::Vibrate(20);
        later.RunFor(0.06, 0.01);
        AndroidVibration::Vibrate(20); // 60 ms after its own first: refused
    }
    // Back on the earlier runtime: its last request is its own, untouched by the later one's.
    earlier.RunFor(0.06, 0.01);
    // The inner runtime is gone, so requests count against the earlier clock again, now at 5.06 s.
    AndroidVibration::Vibrate(20); // 60 ms after its own: refused
    earlier.RunFor(0.06, 0.01);
    // At 5.12 s this is 120 ms after the accepted request but only 60 ms after the refused one. It
    // gets through because a refusal does not move the stamp.
    AndroidVibration::Vibrate(20);
    std::vector<double> times;
    for (const RecordingVibrator::Vibration& v : device.Vibrations()) times.push_back(v.gameTime);
    // Five requests, two refused: the accepted ones are at 5.0 s, at 0 on the later runtime and at
    // 5.12 s.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 5.0, 1e-6);
    EXPECT_NEAR(times[1], 0.0, 1e-6);
    EXPECT_NEAR(times[2], 5.12, 1e-6);
}

TEST(AndroidVibrationRuntimeTest, ARuntimeMadeLaterVibratesThroughItsOwnPlatform) {
    RecordingVibrator firstDevice;
    RecordingVibrator secondDevice;
    // Each game installs its platform's Java bridge for its runtime, as a launch does.
    Sdk::Services::Install({.java = firstDevice.bridge});
    {
        Engine::Runtime first;
        AndroidVibration::Vibrate(20);
    }
    Sdk::Services::Install({.java = secondDevice.bridge});
    {
        Engine::Runtime second; // game time 0 again, as the first's last request was
        // The previous request was also made at game time 0, so a stamp or a Java object kept from
        // the first runtime would refuse this one or send it to the wrong device. The durations 20
        // and 30 tell the two apart.
        AndroidVibration::Vibrate(30);
    }
    ASSERT_EQ(firstDevice.Vibrations().size(), 1u);
    EXPECT_EQ(firstDevice.Vibrations()[0].request.milliseconds, 20);
    ASSERT_EQ(secondDevice.Vibrations().size(), 1u);
    EXPECT_EQ(secondDevice.Vibrations()[0].request.milliseconds, 30);
}

TEST_F(AndroidVibrationTest, OneShotAmplitudeByApiLevelAndAmplitudeControl) {
    struct Case {
        int apiLevel;
        bool amplitudeControl;
        int32_t requested;
        Kind kind;
        int32_t amplitude; // -1: the legacy call carries none
    };
    // From API 26 on, a one-shot carries an amplitude; at 25 and below the legacy call has none.
    // Values outside 0 to 255 become 255, so -7 and 300 give the same result, and a device without
    // amplitude control gets 255 whatever was asked.
    const Case cases[] = {
        {34, true, -1, Kind::OneShot, 255},
        {34, true, 300, Kind::OneShot, 255},
        {34, true, -7, Kind::OneShot, 255},
        {34, true, 128, Kind::OneShot, 128},
        {34, true, 255, Kind::OneShot, 255},
        {34, true, 1, Kind::OneShot, 1},
        // 0 asks for the device default: the platform's -1 clamped into 1..255 gives 1.
        {34, true, 0, Kind::OneShot, 1},
        {26, true, 0, Kind::OneShot, 1},
        {34, false, 128, Kind::OneShot, 255},
        {26, false, 0, Kind::OneShot, 255},
        {25, true, 128, Kind::LegacyOneShot, -1},
        {21, true, -1, Kind::LegacyOneShot, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("API " + std::to_string(c.apiLevel) + ", amplitude " +
                     std::to_string(c.requested) +
                     (c.amplitudeControl ? "" : ", no amplitude control"));
        // The fixture's clock stays at 0 through all the cases, so each new device has to start
        // without a last request, or every case after the first would be refused.
        RecordingVibrator device(c.apiLevel, c.amplitudeControl);
        AndroidVibration::Vibrate(20, c.requested);
        ASSERT_EQ(device.Vibrations().size(), 1u);
        const auto& request = device.Vibrations()[0].request;
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.milliseconds, 20);
        EXPECT_EQ(request.amplitude, c.amplitude);
        EXPECT_EQ(AndroidVibration::GetApiLevel(), c.apiLevel);
    }
}

TEST_F(AndroidVibrationTest, WaveformsAndPredefinedEffectsFollowTheApiLevel) {
    const std::vector<int64_t> pattern{0, 40, 60, 40};
    {
        SCOPED_TRACE("API 34: amplitudes clamped into 1..255");
        RecordingVibrator device(34);
        // Waveform amplitudes are clamped one by one, unlike the single amplitude of a one-shot:
        // -5 becomes 1 here, while -7 became 255 there.
        AndroidVibration::Vibrate(pattern, std::vector<int32_t>{0, 300, -5, 128}, 1);
        ASSERT_EQ(device.Vibrations().size(), 1u);
        EXPECT_EQ(device.Vibrations()[0].request,
                  (Sdk::Java::VibrationRecord{.kind = Kind::Waveform,
                                              .pattern = pattern,
                                              .amplitudes = {1, 255, 1, 128},
                                              .repeat = 1}));
        // This wait takes the next request past the rate limit; the same holds for the other 0.2 s
        // waits.
        rt.RunFor(0.2);
        // Amplitudes of another length are dropped.
        AndroidVibration::Vibrate(pattern, std::vector<int32_t>{10}, -1);
        rt.RunFor(0.2);
        AndroidVibration::VibratePredefined(AndroidVibration::PredefinedEffect::EFFECT_HEAVY_CLICK,
                                            true);
        // Three requests leave four records, because the true flag on the predefined effect sends
        // a cancel ahead of it.
        ASSERT_EQ(device.Vibrations().size(), 4u);
        EXPECT_TRUE(device.Vibrations()[1].request.amplitudes.empty());
        EXPECT_EQ(device.Vibrations()[2].request.kind, Kind::Cancel);
        EXPECT_EQ(device.Vibrations()[3].request.kind, Kind::Predefined);
        EXPECT_EQ(device.Vibrations()[3].request.effectId, 5);
        EXPECT_EQ(AndroidVibration::PredefinedEffect::EFFECT_TICK, 2);
    }
    {
        SCOPED_TRACE("API 28: no predefined effects; amplitudes dropped without amplitude control");
        RecordingVibrator device(28, false);
        AndroidVibration::VibratePredefined(0);
        EXPECT_TRUE(device.Vibrations().empty());
        // The effect ids depend on the device: this one reads 5 at API 34 and 0 here, so it must
        // not be treated as a constant.
        EXPECT_EQ(AndroidVibration::PredefinedEffect::EFFECT_HEAVY_CLICK, 0);
        rt.RunFor(0.2);
        AndroidVibration::Vibrate(pattern, std::vector<int32_t>{9, 9, 9, 9});
        ASSERT_EQ(device.Vibrations().size(), 1u);
        EXPECT_EQ(device.Vibrations()[0].request.kind, Kind::Waveform);
        EXPECT_TRUE(device.Vibrations()[0].request.amplitudes.empty());
    }
    {
        SCOPED_TRACE("API 24: the legacy pattern call with its repeat");
        RecordingVibrator device(24);
        AndroidVibration::Vibrate(pattern, std::vector<int32_t>{9, 9, 9, 9}, 2);
        ASSERT_EQ(device.Vibrations().size(), 1u);
        // The supplied amplitudes are gone from the expected record, since the legacy call takes
        // just the pattern and the repeat index.
        EXPECT_EQ(device.Vibrations()[0].request,
                  (Sdk::Java::VibrationRecord{
                      .kind = Kind::LegacyWaveform, .pattern = pattern, .repeat = 2}));
        EXPECT_FALSE(AndroidVibration::HasAmplitudeControl());
    }
}

TEST_F(AndroidVibrationTest, WithoutAVibratorRequestsStillTakeTheStamp) {
    RecordingVibrator device;
    device.activity->Returns("getSystemService",
                             Sdk::Java::JavaNull{}); // an activity without the service
    AndroidVibration::Vibrate(20);
    EXPECT_FALSE(AndroidVibration::HasVibrator());
    // Initialised without a vibrator: nothing is asked of the activity again.
    rt.RunFor(0.2);
    AndroidVibration::Vibrate(20);
    // The second request came 200 ms later, so the rate limit does not explain the single lookup:
    // the finished initialisation does.
    EXPECT_EQ(device.activity->CallsOf("getSystemService"), 1);
    EXPECT_TRUE(device.Vibrations().empty());
}

TEST_F(AndroidVibrationTest, AFailedInitialisationRaisesAndIsTriedAgain) {
    RecordingVibrator device;
    int failures = 1;
    device.activity->On(
        "getSystemService", [&](const Sdk::Java::JavaArgs&) -> Sdk::Java::JavaValue {
            // The counter goes from 1 to 0 on the first lookup, which throws; the second lookup
            // finds 0 and returns the vibrator.
            if (failures-- > 0)
                throw Sdk::Java::JavaException("java.lang.SecurityException", "no permission");
            return Sdk::Java::JavaObjectRef(device.vibrator);
        });
    EXPECT_THROW(AndroidVibration::Vibrate(20), Sdk::Java::JavaException);
    // Game time moves on so that the retry cannot be refused by the rate limit, whether or not the
    // failed request left a stamp.
    rt.RunFor(0.2);
    AndroidVibration::Vibrate(20);
    EXPECT_EQ(device.Vibrations().size(), 1u);
}

TEST_F(AndroidVibrationTest, OffAndroidNothingVibrates) {
    Sdk::Services::Reset();
    // The services go first, so the initialisation after this reset finds no Java side. The API
    // level and default amplitude then fall back to 1 and 255.
    AndroidVibration::Reset();
    AndroidVibration::Vibrate(20);
    EXPECT_FALSE(AndroidVibration::HasVibrator());
    EXPECT_EQ(AndroidVibration::GetApiLevel(), 1);
    EXPECT_EQ(AndroidVibration::GetDefaultAmplitude(), 255);
}

TEST(AndroidVibrationPatternTest, ParsePatternReadsDecimalPiecesAndZeroesTheRest) {
    struct Case {
        std::optional<std::string> text;
        std::vector<int64_t> values;
    };
    // No text gives no values, but an empty text is one empty piece and gives a single 0. Spaces
    // around a piece are ignored; a piece that is not a number, is negative or does not fit
    // becomes 0, so the positions of the others are kept.
    const Case cases[] = {
        {std::nullopt, {}},   {"0, 100 ,x,-5", {0, 100, 0, 0}}, {"  20,40  ", {20, 40}}, {"", {0}},
        {"99999999999", {0}}, // beyond 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        EXPECT_EQ(AndroidVibration::ParsePattern(c.text), c.values);
    }
}

TEST_F(AndroidVibrationTest, VibrateHelperAsksTheSwitchBeforeTheRateLimit) {
    RecordingVibrator device;
    bool vibrationOn = true;
    Pelk::Utility::PlayerSwitches::Install({.isVibrationOpen = [&] { return vibrationOn; }});
    using Game::Helper::VibrateHelper;

    VibrateHelper::WeakVibrate(); // at game time 0
    rt.RunFor(0.06, 0.01);
    VibrateHelper::Vibrate(); // 60 ms later: refused
    rt.RunFor(0.06, 0.01);
    // It is also only 60 ms after the refused request, so it passes because that refusal left no
    // stamp.
    VibrateHelper::VibrateHeavy(); // 120 ms after the first
    ASSERT_EQ(device.Vibrations().size(), 2u);
    for (const auto& v : device.Vibrations()) {
        EXPECT_EQ(v.request.milliseconds, 20);
        EXPECT_EQ(v.request.amplitude, 255);
    }

    rt.RunFor(0.06, 0.01);
    vibrationOn = false;
    VibrateHelper::WeakVibrate();
    VibrateHelper::Vibrate();
    VibrateHelper::VibrateHeavy();
    vibrationOn = true;
    // The clock goes from 0.18 to 0.23 s. Had the switched-off calls at 0.18 s left a stamp, the
    // next request would be 50 ms after it and be refused; measured from 0.12 s it is 110 ms and
    // passes.
    rt.RunFor(0.05, 0.01);
    VibrateHelper::
        WeakVibrate(); // 110 ms after the last accepted one: the refused ones left no stamp
    EXPECT_EQ(device.Vibrations().size(), 3u);
}

} // namespace
