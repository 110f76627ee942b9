/*
 * Checks how SettingManager loads, changes, silences and saves the player's switches, working on
 * its static state and on a PlayerPrefs store in a temporary folder. The fixture records what
 * leaves the manager: music player calls go into one list and sound effect events into another, so
 * a test can compare exact order and repeats. Loaded values hide the store until ResetCache is
 * called, which is why a test that stores a document by hand resets before it reads. Clean-up has
 * to detach the recorders, since the manager's state outlives the fixture object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/PlayerSwitches.h"
#include "src/foundation/SEPlayer.h"
#include "src/foundation/SaveHelper.h"
#include "src/ui/SettingManager.h"

namespace {

using Engine::PlayerPrefs;
using Game::Manager::SettingManager;

// Compared as text, so the key order and the absence of spaces count as well as the values.
constexpr const char* kDefaultDocument =
    R"({"is_sound_effect_open":true,"is_music_open":true,"is_vibration_open":true,"ui_style":0,"is_blind_mode_open":false})";

class SettingManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running in parallel processes from sharing a
        // folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-settings-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        PlayerPrefs::Open(folder_);
        SettingManager::ResetCache(); // a new process: nothing loaded, no silence
        SettingManager::SetMusicPlayer({.PlayBGM = [this] { music.push_back("play"); },
                                        .StopBGM = [this] { music.push_back("stop"); }});
        opens = SettingManager::OnSoundEffectOpen().Subscribe([this] { events.push_back("open"); });
        closes =
            SettingManager::OnSoundEffectClose().Subscribe([this] { events.push_back("close"); });
    }
    // The callbacks hold this fixture's address while the events and the music player are static,
    // so they are detached before the fixture is destroyed. The store is closed before its folder
    // is deleted.
    void TearDown() override {
        SettingManager::OnSoundEffectOpen().Unsubscribe(opens);
        SettingManager::OnSoundEffectClose().Unsubscribe(closes);
        SettingManager::SetMusicPlayer({});
        SettingManager::ResetCache();
        PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    Engine::Runtime rt;
    std::filesystem::path folder_;
    std::vector<std::string> music;
    std::vector<std::string> events;
    Engine::Event<>::Id opens = 0, closes = 0;
};

TEST_F(SettingManagerTest, FirstLaunchReadsAllOnAndTheSavePassWritesTheDefaults) {
    SettingManager::Init();
    EXPECT_TRUE(SettingManager::IsSoundEffectOpen());
    EXPECT_TRUE(SettingManager::IsMusicOpen());
    EXPECT_TRUE(SettingManager::IsVibrationOpen());
    EXPECT_FALSE(SettingManager::IsBlindModeOpen());
    EXPECT_FALSE(
        PlayerPrefs::HasKey("ZB.WQ.SettingManager")); // nothing written before the background

    // Never read in this process: the pass loads the defaults and writes them.
    SettingManager::ResetCache();
    Game::Helper::SaveHelper::Save();
    EXPECT_EQ(PlayerPrefs::GetString("ZB.WQ.SettingManager"), kDefaultDocument);
}

TEST_F(SettingManagerTest, StoredDocumentsLoadWithDefaultsForWhatTheyLack) {
    // Each document is paired with the sound effect state expected from it: the first gives false
    // as stored, the second lacks the key and reads as true.
    const std::pair<const char*, bool> documents[] = {
        {R"({"is_sound_effect_open":false,"is_music_open":true,"is_vibration_open":false,"ui_style":1})",
         false},
        {R"({"is_music_open":false})", true},
        {R"({"is_sound_effect_open":"no"})", true}, // unreadable: the whole default
    };
    for (auto [text, soundOn] : documents) {
        SCOPED_TRACE(text);
        PlayerPrefs::SetString("ZB.WQ.SettingManager", text);
        // Without the reset, the second document would be answered from the values loaded for the
        // first.
        SettingManager::ResetCache();
        EXPECT_EQ(SettingManager::IsSoundEffectOpen(), soundOn);
        EXPECT_FALSE(SettingManager::IsBlindModeOpen());
    }
    PlayerPrefs::SetString("ZB.WQ.SettingManager", R"({"is_music_open":false,"ui_style":1})");
    SettingManager::ResetCache();
    EXPECT_FALSE(SettingManager::IsMusicOpen());
    EXPECT_TRUE(SettingManager::IsVibrationOpen());
    EXPECT_EQ(SettingManager::CurUIStyle().Value(), SettingManager::UIStyle::Night);
    // Saving writes all five keys, filling in the three that the stored document lacked: sound
    // effects and vibration on, blind mode off.
    SettingManager::Save();
    EXPECT_EQ(
        PlayerPrefs::GetString("ZB.WQ.SettingManager"),
        R"({"is_sound_effect_open":true,"is_music_open":false,"is_vibration_open":true,"ui_style":1,"is_blind_mode_open":false})");
}

TEST_F(SettingManagerTest, SwitchesToggleOrTakeTheGivenValue) {
    SettingManager::SwitchSoundEffect();
    EXPECT_FALSE(SettingManager::IsSoundEffectOpen());
    SettingManager::SwitchSoundEffect();
    EXPECT_TRUE(SettingManager::IsSoundEffectOpen());
    for (int i = 0; i < 3; ++i) SettingManager::SwitchSoundEffect(true);
    EXPECT_TRUE(SettingManager::IsSoundEffectOpen());
    // The two toggles give close and open. The three calls with true each raise open again
    // although the value was already true, which makes five entries.
    EXPECT_EQ(events, (std::vector<std::string>{"close", "open", "open", "open", "open"}));

    SettingManager::SwitchVibration(false);
    EXPECT_FALSE(SettingManager::IsVibrationOpen());
    SettingManager::SwitchMusic();
    // The sound effect and vibration switches left this list empty, so its one entry comes from
    // the music toggle, which went from the default on to off.
    EXPECT_EQ(music, std::vector<std::string>{"stop"});
    SettingManager::SwitchMusic(true);
    EXPECT_EQ(music, (std::vector<std::string>{"stop", "play"}));
}

TEST_F(SettingManagerTest, AnAdSilencesWithoutTouchingThePlayersChoice) {
    Pelk::Utility::SEPlayer* player = Pelk::Utility::SEPlayer::Instance();
    ASSERT_NE(player, nullptr);
    // The ad starts: music, sound effects and vibration are silenced.
    SettingManager::NeedTempChangeBgmNeedSilence(true);
    SettingManager::NeedTempChangeSoundEffectNeedSilence(true);
    SettingManager::NeedTempChangeVibrationNeedSilence(true);
    // The choices are still the default on, yet the getters answer false because the silence
    // overrides them.
    EXPECT_FALSE(SettingManager::IsSoundEffectOpen());
    EXPECT_FALSE(SettingManager::IsVibrationOpen());
    EXPECT_TRUE(player->IsMute());
    // The foundation sees the same switches.
    EXPECT_FALSE(Pelk::Utility::PlayerSwitches::IsSoundEffectOpen());
    EXPECT_FALSE(Pelk::Utility::PlayerSwitches::IsVibrationOpen());

    // Switching on during the ad clears that silence at once.
    SettingManager::SwitchSoundEffect(true);
    EXPECT_TRUE(SettingManager::IsSoundEffectOpen());
    EXPECT_FALSE(player->IsMute());
    SettingManager::SwitchVibration(true);
    EXPECT_TRUE(SettingManager::IsVibrationOpen());
    // Starting the silence raised close and switching on raised open; the vibration calls add
    // nothing to this list.
    EXPECT_EQ(events, (std::vector<std::string>{"close", "open"}));
}

TEST_F(SettingManagerTest, MusicSwitchedOffBeforeAnAdStaysOffAfterIt) {
    SettingManager::SwitchMusic(false);
    SettingManager::SwitchSoundEffect(false);
    // Drops the stop and close raised by the switches themselves, leaving only what the silence
    // causes.
    music.clear();
    events.clear();
    SettingManager::NeedTempChangeBgmNeedSilence(true);
    SettingManager::NeedTempChangeSoundEffectNeedSilence(true);
    SettingManager::NeedTempChangeBgmNeedSilence(false);
    SettingManager::NeedTempChangeSoundEffectNeedSilence(false);
    // Starting the silence gives the first stop. Ending it gives a second stop and no play, since
    // the switch is still off; sound effects do the same with close.
    EXPECT_EQ(music, (std::vector<std::string>{"stop", "stop"}));
    EXPECT_EQ(events, (std::vector<std::string>{"close", "close"}));
    EXPECT_TRUE(Pelk::Utility::SEPlayer::Instance()->IsMute());
    EXPECT_FALSE(SettingManager::IsMusicOpen());
}

TEST_F(SettingManagerTest, InterfaceStyleTogglesAndNotifies) {
    EXPECT_EQ(Pelk::Utility::BaseExtension::ToDescription(SettingManager::UIStyle::Day), "Day");
    EXPECT_EQ(Pelk::Utility::BaseExtension::ToDescription(SettingManager::UIStyle::Night), "Night");
    std::vector<SettingManager::UIStyle> seen;
    // Subscribing delivers the current value at once, so two toggles leave three entries: Day on
    // subscription, then Night, then Day.
    Engine::Disposable watch =
        SettingManager::CurUIStyle().Subscribe([&](const auto& style) { seen.push_back(style); });
    SettingManager::SwitchUIStyle();
    SettingManager::SwitchUIStyle();
    watch.Dispose();
    EXPECT_EQ(seen, (std::vector{SettingManager::UIStyle::Day, SettingManager::UIStyle::Night,
                                 SettingManager::UIStyle::Day}));
}

} // namespace
