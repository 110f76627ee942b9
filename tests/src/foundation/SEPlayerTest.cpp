/*
 * Exercises the sound-effect player with silent clips on a runtime that the tests advance through
 * RunFrames and RunFor. The fixture registers clips under two labels, installs a switch that reads
 * its own flag, and loads the clips before a test body starts. Results are then read from three
 * places: the one-shot records in the audio history, the number of audio sources on the player's
 * object, and IsPlaying for continuous sounds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/PlayerSwitches.h"
#include "src/foundation/SEPlayer.h"

namespace {

using Pelk::Utility::PlayerSwitches;
using Pelk::Utility::SEPlayer;
using Type = SEPlayer::SoundEffectType;

class SEPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // Silent clips of the label "Sound", one second long, and one clip of another label.
        for (const char* name : {"CommonClick", "ClickError", "FruitDrop", "FruitMerge", "None"})
            Engine::Addressables::RegisterAsset<Engine::AudioClip>(
                name, Engine::AudioClip::Create(name, 8000, 1, 8000), {"Sound"});
        // Also one second long, 8000 samples at 8000 per second. Only the label differs, so a load
        // by "Sound" has to leave this clip out.
        Engine::Addressables::RegisterAsset<Engine::AudioClip>(
            "Bgm", Engine::AudioClip::Create("Bgm", 8000, 1, 8000), {"Music"});
        // The lambda reads soundOn at each call, so a test can flip the flag without installing
        // the switches again.
        PlayerSwitches::Install({.isSoundEffectOpen = [this] { return soundOn; }});
        player = SEPlayer::Instance();
        ASSERT_NE(player, nullptr);
        // Has to follow the registrations, because it gathers clips by label. One frame is then
        // run before a test looks at clips or counts sources.
        player->LoadAudioClip();
        rt.RunFrames(1);
    }
    // The installed lambda holds this fixture's address, so it must be replaced before the fixture
    // is destroyed.
    void TearDown() override { PlayerSwitches::Install({}); }

    // Counts just the records marked oneShot since the last ClearHistory; other records in the
    // same history add nothing.
    int OneShotsPlayed() const {
        int n = 0;
        for (const auto& record : Engine::Audio::Current()->history()) n += record.oneShot ? 1 : 0;
        return n;
    }
    size_t SourcesOnPlayer() const {
        return player->gameObject().GetComponents<Engine::AudioSource>().size();
    }

    Engine::Runtime rt;
    bool soundOn = true;
    SEPlayer* player = nullptr;
};

TEST_F(SEPlayerTest, ClipsOfTheLabelAreLoadedByName) {
    EXPECT_NE(player->GetAudioClip("CommonClick"), nullptr);
    // Bgm is registered but carries another label, so null here means the load selects by label,
    // and also that an unknown name gives null rather than an error.
    EXPECT_EQ(player->GetAudioClip("Bgm"), nullptr);
    SEPlayer::ClipMap music;
    player->LoadAudioClipWithLable("Music", music);
    EXPECT_EQ(music.count("Bgm"), 1u);
    player->LoadAudioClipWithLable("NoSuchLabel", music); // leaves the map as it was
    EXPECT_EQ(music.size(), 1u);
    EXPECT_EQ(player->gameObject().name(), "(singleton) Pelk.Utility.SEPlayer");
}

TEST_F(SEPlayerTest, OneShotsRespectTheSwitchAndTheMute) {
    struct Case {
        const char* what;
        bool soundOn, muted;
        std::function<void(SEPlayer&)> play;
        int played;
    };
    // The switch silences the typed call alone, while the mute silences both kinds. A clip named
    // "None" is registered in SetUp, so its case shows that the type itself is refused, not that a
    // clip is lacking.
    const Case cases[] = {
        {"typed effect", true, false, [](SEPlayer& p) { p.PlayOneShot(Type::CommonClick); }, 1},
        {"typed effect, switch off", false, false,
         [](SEPlayer& p) { p.PlayOneShot(Type::CommonClick); }, 0},
        {"None is never played", true, false, [](SEPlayer& p) { p.PlayOneShot(Type::None); }, 0},
        {"by name ignores the switch", false, false,
         [](SEPlayer& p) { p.PlayOneShotByName("CommonClick", 1); }, 1},
        {"by name, muted", true, true, [](SEPlayer& p) { p.PlayOneShotByName("CommonClick", 1); },
         0},
        {"typed effect, muted", true, true, [](SEPlayer& p) { p.PlayOneShot(Type::ClickError); },
         0},
        {"a clip that is not loaded", true, false,
         [](SEPlayer& p) { p.PlayOneShotByName("Missing", 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        soundOn = c.soundOn;
        player->SetMute(c.muted);
        // Without this, the one-shot of the first case would still be counted in the second, which
        // expects 0.
        Engine::Audio::Current()->ClearHistory();
        c.play(*player);
        EXPECT_EQ(OneShotsPlayed(), c.played);
    }
}

TEST_F(SEPlayerTest, ContinuousSoundsShareAPoolThatGrowsAndIsReused) {
    EXPECT_EQ(SourcesOnPlayer(), 3u); // the one-shot source and two pooled ones
    // Two sounds take the two pooled sources; the third finds none idle, so one is added: 3 + 1 =
    // 4. Stopping leaves the sources on the object, ready for the next round.
    player->PlayContinuousSound(Type::FruitDrop, true);
    player->PlayContinuousSound(Type::FruitMerge, true);
    player->PlayContinuousSound(Type::ClickError, true);
    EXPECT_EQ(SourcesOnPlayer(), 4u);
    EXPECT_TRUE(player->IsPlaying(Type::FruitMerge));
    for (Type t : {Type::FruitDrop, Type::FruitMerge, Type::ClickError})
        player->StopContinuousSound(t);
    EXPECT_FALSE(player->IsPlaying(Type::FruitMerge));
    for (Type t : {Type::FruitDrop, Type::FruitMerge, Type::ClickError})
        player->PlayContinuousSound(t, true);
    EXPECT_EQ(SourcesOnPlayer(), 4u); // three idle sources were enough

    soundOn = false;
    // Ends the FruitDrop loop started above; otherwise IsPlaying could be true because of that
    // earlier start and say nothing about the one refused by the switch.
    player->StopAll();
    player->PlayContinuousSound(Type::FruitDrop, true);
    EXPECT_FALSE(player->IsPlaying(Type::FruitDrop));
}

TEST_F(SEPlayerTest, ASoundThatDoesNotLoopEndsWithItsClipAndALoopKeepsGoing) {
    player->PlayContinuousSound(Type::FruitDrop, false);
    player->PlayContinuousSound(Type::FruitMerge, true);
    // The clip lasts one second: at 0.9 s it still plays, at 0.9 + 0.2 = 1.1 s it has ended, while
    // the loop is still going at 4.1 s.
    rt.RunFor(0.9);
    EXPECT_TRUE(player->IsPlaying(Type::FruitDrop));
    rt.RunFor(0.2);
    EXPECT_FALSE(player->IsPlaying(Type::FruitDrop));
    rt.RunFor(3.0);
    EXPECT_TRUE(player->IsPlaying(Type::FruitMerge));
}

TEST_F(SEPlayerTest, AFadeEndsItsOwnSoundAndNothingElse) {
    // A fade that completes stops its sound.
    player->PlayContinuousSound(Type::FruitMerge, true);
    player->FadeOutContinuousSound("FruitMerge", 0.5f);
    // Half of the 0.5 s fade. The next run brings the total to 0.65 s, past its end.
    rt.RunFor(0.25);
    EXPECT_TRUE(player->IsPlaying(Type::FruitMerge));
    rt.RunFor(0.4);
    EXPECT_FALSE(player->IsPlaying(Type::FruitMerge));

    // Stopped during its fade and started again: the old fade is gone and stops nothing later.
    player->PlayContinuousSound(Type::FruitMerge, true);
    player->FadeOutContinuousSound("FruitMerge", 0.5f);
    rt.RunFor(0.2);
    player->StopContinuousSound(Type::FruitMerge);
    player->PlayContinuousSound(Type::FruitMerge, true);
    // The old fade had 0.3 s left when the sound was stopped, so one second covers the moment at
    // which it would have ended the new sound.
    rt.RunFor(1.0);
    EXPECT_TRUE(player->IsPlaying(Type::FruitMerge));

    // Played again during its fade: the fade stops where it stands and the sound restarts at full volume.
    player->FadeOutContinuousSound("FruitMerge", 0.5f);
    rt.RunFor(0.25);
    player->PlayContinuousSound(Type::FruitMerge, true);
    rt.RunFor(1.0);
    EXPECT_TRUE(player->IsPlaying(Type::FruitMerge));
    // No playing source should report -1, so the check below also fails if nothing plays. This
    // test starts no sound but FruitMerge, so the volume found is its own.
    float volume = -1;
    for (auto* source : player->gameObject().GetComponents<Engine::AudioSource>())
        if (source->isPlaying()) volume = source->volume();
    EXPECT_FLOAT_EQ(volume, 1.0f);
}

TEST_F(SEPlayerTest, MutingStopsEverythingAndUnmutingRestartsNothing) {
    player->PlayContinuousSound(Type::FruitDrop, true);
    player->SetMute(true);
    EXPECT_FALSE(player->IsPlaying(Type::FruitDrop));
    player->PlayContinuousSound(Type::FruitDrop, true);
    EXPECT_FALSE(player->IsPlaying(Type::FruitDrop));
    // Neither the loop that the mute stopped nor the start refused while muted comes back; the
    // caller has to play the sound again.
    player->SetMute(false);
    EXPECT_FALSE(player->IsPlaying(Type::FruitDrop));
    player->PlayContinuousSound(Type::FruitDrop, true);
    EXPECT_TRUE(player->IsPlaying(Type::FruitDrop));
}

} // namespace
