/*
 * Checks the timing of the board's merge voice: a request sounds only after a wait, a newer one
 * made during the wait takes its place, and the switch is obeyed at the end of that wait. The
 * tests advance the clock by hand, so their RunFor steps carry the meaning.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/audio/AudioClip.h"
#include "src/ui/SettingManager.h"

using namespace GameTest;

namespace {

class MergeVoiceTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Game::Manager::SettingManager::Init();
        Game::Manager::SettingManager::SwitchSoundEffect(true);
        voiceA = Engine::AudioClip::Create("VoiceA", 44100, 1, 44100); // one second
        voiceB = Engine::AudioClip::Create("VoiceB", 44100, 1, 44100);
    }
    Engine::AudioSource& source() { return *board->audioSource; }
    std::shared_ptr<Engine::AudioClip> voiceA, voiceB;
};

TEST_F(MergeVoiceTest, PlaysHalfASecondAfterTheLastRequestAndDropsRequestsWhileItPlays) {
    board->PlayMergeAudioClip(voiceA);
    rt.RunFor(0.3);
    board->PlayMergeAudioClip(voiceB); // replaces the clip and restarts the wait
    rt.RunFor(0.3);
    EXPECT_FALSE(source().isPlaying());
    rt.RunFor(0.25);
    ASSERT_TRUE(source().isPlaying());
    EXPECT_EQ(source().clip(), voiceB);

    board->PlayMergeAudioClip(voiceA); // dropped: a voice is playing
    // Longer than the half-second wait, so a kept request would have swapped the clip by now. The
    // one-second voiceB is still playing.
    rt.RunFor(0.6);
    EXPECT_EQ(source().clip(), voiceB);
}

TEST_F(MergeVoiceTest, ObeysTheSoundEffectSwitchWhenTheTimerFires) {
    board->PlayMergeAudioClip(voiceA);
    rt.RunFor(0.2);
    Game::Manager::SettingManager::SwitchSoundEffect(false); // switched off while waiting
    rt.RunFor(0.5);
    EXPECT_FALSE(source().isPlaying());
}

} // namespace
