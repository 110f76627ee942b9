/*
 * Runs GameHelper's click and repeating-vibration calls on a simulated clock, then reads what came
 * out: clips from the audio history and requests from the recording vibrator. Both records only
 * grow during a test, so checks compare running totals after each stretch of game time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Addressables.h"
#include "engine/audio/Audio.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/PlayerSwitches.h"
#include "src/foundation/SEPlayer.h"
#include "tests/support/RecordingVibrator.h"

namespace {

using Game::Helper::GameHelper;

class ClickFeedbackTest : public testing::Test {
protected:
    void SetUp() override {
        // The clips are registered before LoadAudioClip so that it can find them by name.
        for (const char* name : {"CommonClick", "ClickError"})
            Engine::Addressables::RegisterAsset<Engine::AudioClip>(
                name, Engine::AudioClip::Create(name, 800, 1, 8000), {"Sound"});
        Pelk::Utility::SEPlayer::Instance()->LoadAudioClip();
        Pelk::Utility::PlayerSwitches::Install({.isVibrationOpen = [this] { return vibrationOn; }});
        rt.RunFor(1.0); // past the start, so that the rate limit has a stamp to compare with
    }
    // Runs while the members still exist: the repeating timer is stopped and the switch lambda,
    // which holds this fixture, is replaced before they are destroyed.
    void TearDown() override {
        GameHelper::StopContinuityVibration();
        Pelk::Utility::PlayerSwitches::Install({});
    }
    std::vector<std::string> ClipsPlayed() const {
        std::vector<std::string> clips;
        for (const auto& record : Engine::Audio::Current()->history()) clips.push_back(record.clip);
        return clips;
    }

    Engine::Runtime rt;
    std::unique_ptr<TestSupport::RecordingVibrator> sink =
        std::make_unique<TestSupport::RecordingVibrator>();
    bool vibrationOn = true;
};

TEST_F(ClickFeedbackTest, AClickPlaysItsSoundWithAShortVibration) {
    GameHelper::PlayClickSoundAndVibration();
    // Long enough for the vibration rate limit to let the second click through.
    rt.RunFor(0.2);
    GameHelper::PlayClickErrorSoundAndVibration();
    EXPECT_EQ(ClipsPlayed(), (std::vector<std::string>{"CommonClick", "ClickError"}));
    ASSERT_EQ(sink->Vibrations().size(), 2u);
    EXPECT_EQ(sink->Vibrations()[0].request.milliseconds, 20);

    vibrationOn = false;
    rt.RunFor(0.2);
    GameHelper::PlayClickSoundAndVibration();
    // The switch silences the vibration alone; the third sound is still played.
    EXPECT_EQ(ClipsPlayed().size(), 3u);
    EXPECT_EQ(sink->Vibrations().size(), 2u);
}

TEST_F(ClickFeedbackTest, ContinuityVibrationRepeatsUntilStoppedAndARestartReplacesIt) {
    const double start = Engine::Time::time();
    GameHelper::StartContinuityVibration(0.5f, 1.0f);
    rt.RunFor(2.7);
    ASSERT_EQ(sink->Vibrations().size(), 3u); // at 0.5, 1.5 and 2.5 s
    EXPECT_NEAR(sink->Vibrations()[0].gameTime - start, 0.5, 0.02);
    EXPECT_NEAR(sink->Vibrations()[2].gameTime - start, 2.5, 0.02);

    GameHelper::StartContinuityVibration(0.2f, 5.0f); // the running timer stops first
    EXPECT_EQ(GameHelper::RunningVibrationTimers(), 1u);
    rt.RunFor(1.0);
    // The new timer fires once, 0.2 s after the restart. The old one would have fired at 3.5 s,
    // inside this second, and made it five.
    EXPECT_EQ(sink->Vibrations().size(), 4u);

    GameHelper::StopContinuityVibration();
    EXPECT_EQ(GameHelper::RunningVibrationTimers(), 0u); // disposed timers leave the table
    // Longer than the 5 s period, so a timer that survived the stop would show up here.
    rt.RunFor(6.0);
    EXPECT_EQ(sink->Vibrations().size(), 4u);
}

} // namespace
