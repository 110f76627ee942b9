// Shake detection from the accelerometer, on the manual clock with a scripted accelerometer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/ScriptedAccelerometer.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/MobileShakeUtilities.h"

namespace {

using Engine::Vec3;
using Pelk::Utility::MobileShakeUtilities;

// Gravity alone, a vector of length 1. The jolts below keep this part and add to another axis.
constexpr Vec3 kFaceUp{0, 0, -1};

class ShakeDetectionTest : public testing::Test {
protected:
    // The resting reading is set before the detector exists, so its first frames do not see a jump
    // from zero to one g.
    void SetUp() override {
        accelerometer.Set(kFaceUp);
        shake = MobileShakeUtilities::Instance();
        ASSERT_NE(shake, nullptr);
        shake->AddShakeListener([this] { heard.push_back("first"); });
        secondId = shake->AddShakeListener([this] { heard.push_back("second"); });
        rt.RunFrames(2); // started; the filter holds the resting reading
    }

    Engine::Runtime rt;
    Engine::ScriptedAccelerometer accelerometer;
    MobileShakeUtilities* shake = nullptr;
    // 0 means no listener; AddShakeListener returns it for an empty function.
    MobileShakeUtilities::ListenerId secondId = 0;
    std::vector<std::string> heard;
};

TEST_F(ShakeDetectionTest, AJoltAtTheThresholdCallsEveryListenerInOrderAndRestDoesNot) {
    struct Case {
        const char* what;
        Vec3 reading;
        bool shaken;
    };
    // The filter follows 1/60 of the way each frame, so a jolt of one frame is measured almost whole.
    const Case cases[] = {
        {"at rest", kFaceUp, false},
        {"tilted", {0.3f, 0, -0.95f}, false},
        {"a jolt of 1.9 g", {1.9f, 0, -1}, false},
        {"a jolt of 2.1 g", {2.1f, 0, -1}, true},
        {"a jolt of 3 g along another axis", {0, 3, -1}, true},
    };
    // After one frame the filter has taken up 1/60 of a jolt and 59/60 remains: 1.9 leaves about
    // 1.87 and stays silent, 2.1 leaves about 2.07 and is heard. The threshold lies between the
    // two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        accelerometer.Set(c.reading);
        rt.RunFrames(1);
        const std::vector<std::string> expected =
            c.shaken ? std::vector<std::string>{"first", "second"} : std::vector<std::string>{};
        EXPECT_EQ(heard, expected);
        accelerometer.Set(kFaceUp);
        // A jolt of 3 moves the filter by 3/60 = 0.05. Over 240 resting frames that shrinks by
        // (59/60)^240 to about 2% of itself, so a case does not affect the next one.
        rt.RunFrames(240); // the filter settles again
    }
}

TEST_F(ShakeDetectionTest, ARemovedListenerHearsNothingAndAnEmptyOneIsNotAdded) {
    shake->RemoveShakeListener(secondId);
    shake->RemoveShakeListener(secondId); // no longer present: nothing happens
    EXPECT_EQ(shake->AddShakeListener({}), 0);
    // Far beyond the threshold, so the silence of the second listener can only come from its
    // removal.
    accelerometer.Set({0, 4, -1});
    rt.RunFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST(AccelerometerTest, WithoutASourceThereIsNoAccelerometerAndTheReadingIsZero) {
    EXPECT_FALSE(Engine::Accelerometer::available());
    EXPECT_EQ(Engine::Accelerometer::acceleration(), Vec3{});
    {
        // Acts as the source from its construction until the end of this block, after which the
        // accelerometer is unavailable again.
        Engine::ScriptedAccelerometer scripted;
        scripted.Set({0.5f, -1, 0});
        EXPECT_TRUE(Engine::Accelerometer::available());
        EXPECT_EQ(Engine::Accelerometer::acceleration(), (Vec3{0.5f, -1, 0}));
    }
    EXPECT_FALSE(Engine::Accelerometer::available());
}

} // namespace
