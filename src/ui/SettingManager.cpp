/*
 * Keeps the switches in one State, created on first use, and answers each query from the stored
 * switch and, where there is one, its temporary silence. For sound and music, a Switch method
 * writes the model and then calls the matching NeedTempChange method, which applies the result:
 * mute and event for sounds, play or stop for music. Changes stay in memory until Save runs.
 * Static initialisers register that save step and hand the sound and vibration queries to the
 * foundation.
 */
#include "src/ui/SettingManager.h"

#include <memory>

#include "src/foundation/PlayerSwitches.h"
#include "src/foundation/SEPlayer.h"
#include "src/foundation/SaveHelper.h"

namespace Game::Manager {

// The static state made on first use.
struct SettingManager::State {
    // The working copy that the Switch methods change.
    SaveModel tempModel;
    bool isTmpSoundEffectNeedSilence = false;
    bool isTmpMusicNeedSilence = false;
    bool isTmpVibrationNeedSilence = false;
    // Repeats tempModel.UIStyle for subscribers, so both must change together, as in
    // SwitchUIStyle. ResetCache destroys this property: a reference from CurUIStyle() must not be
    // kept across it.
    Engine::ReactiveProperty<SettingManager::UIStyle> CurUIStyle;

    explicit State(SaveModel model) : tempModel(model), CurUIStyle(model.UIStyle) {}
};

namespace {

// Events and the music player outlive a reset of the loaded state: their subscribers are other services.
Engine::Event<>& soundEffectOpen() {
    // A function-local static is built on the first call, so it is ready even when another file's
    // static initialiser asks for it.
    static Engine::Event<> event;
    return event;
}
Engine::Event<>& soundEffectClose() {
    static Engine::Event<> event;
    return event;
}
SettingManager::MusicPlayer& musicPlayer() {
    static SettingManager::MusicPlayer player;
    return player;
}

// Linked in, the settings store is the foundation's source of the switches and the first step of the
// save pass.
[[maybe_unused]] const Game::Helper::SaveHelper::Registration saveStep{
    Game::Helper::SaveHelper::Step::SettingManager, [] { SettingManager::Save(); }};
// The value itself is not needed; initialising it is what runs Install.
[[maybe_unused]] const bool switchesInstalled = [] {
    Pelk::Utility::PlayerSwitches::Install(
        {.isSoundEffectOpen = [] { return SettingManager::IsSoundEffectOpen(); },
         .isVibrationOpen = [] { return SettingManager::IsVibrationOpen(); }});
    return true;
}();

} // namespace

std::unique_ptr<SettingManager::State>& SettingManager::loaded() {
    static std::unique_ptr<State> state;
    return state;
}

SettingManager::State& SettingManager::state() {
    std::unique_ptr<State>& current = loaded();
    // Later calls return this same State until ResetCache empties the holder.
    if (!current) current = std::make_unique<State>(SAVE_KEY.Load(SaveModel{}));
    return *current;
}

SettingManager::SaveModel& SettingManager::Model() { return state().tempModel; }

void SettingManager::ResetCache() { loaded().reset(); }

void SettingManager::Init() { state(); }

// Example: stored on and silenced gives false; lifting the silence gives true again, with the
// stored choice untouched.
bool SettingManager::IsSoundEffectOpen() {
    return Model().isSoundEffectOpen && !state().isTmpSoundEffectNeedSilence;
}
bool SettingManager::IsMusicOpen() { return Model().isMusicOpen && !state().isTmpMusicNeedSilence; }
bool SettingManager::IsVibrationOpen() {
    return Model().isVibrationOpen && !state().isTmpVibrationNeedSilence;
}
bool SettingManager::IsBlindModeOpen() { return Model().isBlindModeOpen; }

void SettingManager::SwitchSoundEffect(std::optional<bool> on) {
    Model().isSoundEffectOpen = on.value_or(!Model().isSoundEffectOpen);
    // Must follow the write above, because it reads the new switch value to decide between muting
    // and unmuting.
    NeedTempChangeSoundEffectNeedSilence(false);
}

void SettingManager::NeedTempChangeSoundEffectNeedSilence(bool needSilence) {
    state().isTmpSoundEffectNeedSilence = needSilence;
    // Lifting a silence does not override the player: with needSilence false and the switch off,
    // silent is still true.
    const bool silent = needSilence || !IsSoundEffectOpen();
    if (Pelk::Utility::SEPlayer* player = Pelk::Utility::SEPlayer::Instance())
        player->SetMute(silent);
    (silent ? soundEffectClose() : soundEffectOpen()).Raise();
}

void SettingManager::SwitchMusic(std::optional<bool> on) {
    Model().isMusicOpen = on.value_or(!Model().isMusicOpen);
    NeedTempChangeBgmNeedSilence(false);
}

// The former state is not compared, so lifting a silence that was never set still asks for the
// music to play.
void SettingManager::NeedTempChangeBgmNeedSilence(bool needSilence) {
    state().isTmpMusicNeedSilence = needSilence;
    if (needSilence || !IsMusicOpen())
        StopBGM();
    else
        PlayBGM();
}

void SettingManager::SwitchVibration(std::optional<bool> on) {
    Model().isVibrationOpen = on.value_or(!Model().isVibrationOpen);
    // Vibration has no player or event to update; the next IsVibrationOpen call picks up the
    // change.
    state().isTmpVibrationNeedSilence = false;
}

void SettingManager::NeedTempChangeVibrationNeedSilence(bool needSilence) {
    state().isTmpVibrationNeedSilence = needSilence;
}

void SettingManager::SwitchUIStyle() {
    Model().UIStyle = Model().UIStyle == UIStyle::Day ? UIStyle::Night : UIStyle::Day;
    state().CurUIStyle.SetValue(Model().UIStyle);
}

void SettingManager::Save() { SAVE_KEY.Save(Model()); }

Engine::ReactiveProperty<SettingManager::UIStyle>& SettingManager::CurUIStyle() {
    return state().CurUIStyle;
}
Engine::Event<>& SettingManager::OnSoundEffectOpen() { return soundEffectOpen(); }
Engine::Event<>& SettingManager::OnSoundEffectClose() { return soundEffectClose(); }

// Installing starts no music by itself; the next music switch or silence call does.
void SettingManager::SetMusicPlayer(MusicPlayer player) { musicPlayer() = std::move(player); }

void SettingManager::PlayBGM() {
    if (musicPlayer().PlayBGM) musicPlayer().PlayBGM();
}
void SettingManager::StopBGM() {
    if (musicPlayer().StopBGM) musicPlayer().StopBGM();
}

} // namespace Game::Manager
