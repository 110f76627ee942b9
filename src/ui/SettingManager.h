#pragma once
// Game::Manager::SettingManager: the player's switches for sound effects, music and vibration (and two
// stored switches nothing reads: the interface style and a blind mode), plus a temporary silence per
// switch that the ad facade sets while a full-screen ad plays. Every sound effect, music start and
// vibration asks it first. The switches persist as one document, "ZB.WQ.SettingManager", written by
// the save pass; the temporary silences are never stored. Static; main thread only.
//
// The model is loaded on the first use (at the latest by Init at start-up) and cached for the process.
// The music is the sound presenter's, a layer above this one: it installs its play and stop here.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/foundation/EnumMember.h"
#include "src/foundation/SaveKey.h"

namespace Game::Manager {

class SettingManager {
public:
    enum class UIStyle : int { Day = 0, Night = 1 };
    friend constexpr auto EnumMembers(UIStyle) {
        using M = Pelk::Utility::EnumMember<UIStyle>;
        return std::array{M{UIStyle::Day, "Day"}, M{UIStyle::Night, "Night"}};
    }

    struct SaveModel {
        bool isSoundEffectOpen = true;
        bool isMusicOpen = true;
        bool isVibrationOpen = true;
        SettingManager::UIStyle UIStyle = SettingManager::UIStyle::Day;
        bool isBlindModeOpen = false;
    };

    static inline const Game::Save::SaveKey<SaveModel> SAVE_KEY{"ZB.WQ.SettingManager"};

    // Loads the settings early; the first use of any member does the same.
    static void Init();

    // The player's switch, and not temporarily silenced.
    static bool IsSoundEffectOpen();
    static bool IsMusicOpen();
    static bool IsVibrationOpen();
    static bool IsBlindModeOpen();

    // Sets the switch to `on`, or toggles it when `on` is absent; clears its temporary silence.
    static void SwitchSoundEffect(std::optional<bool> on = std::nullopt);
    static void SwitchMusic(std::optional<bool> on = std::nullopt);
    static void SwitchVibration(std::optional<bool> on = std::nullopt);
    static void SwitchUIStyle();

    static void NeedTempChangeSoundEffectNeedSilence(bool needSilence);
    static void NeedTempChangeBgmNeedSilence(bool needSilence);
    static void NeedTempChangeVibrationNeedSilence(bool needSilence);

    // Writes the model (loading it first when it was never loaded); the save pass's first step.
    static void Save();

    static Engine::ReactiveProperty<UIStyle>& CurUIStyle();
    static Engine::Event<>& OnSoundEffectOpen();
    static Engine::Event<>& OnSoundEffectClose();

    // The background music, as the sound presenter installs it; until then music requests go nowhere.
    struct MusicPlayer {
        std::function<void()> PlayBGM{};
        std::function<void()> StopBGM{};
    };
    static void SetMusicPlayer(MusicPlayer player);

    // Forgets the loaded model and the silences, as a new process starts (tests).
    static void ResetCache();

private:
    struct State;
    static std::unique_ptr<State>& loaded();
    static State& state();
    static SaveModel& Model();
    static void PlayBGM();
    static void StopBGM();
};

POMVEX_JSON_FIELDS(SettingManager::SaveModel, (isSoundEffectOpen, "is_sound_effect_open"),
                   (isMusicOpen, "is_music_open"), (isVibrationOpen, "is_vibration_open"),
                   (UIStyle, "ui_style"), (isBlindModeOpen, "is_blind_mode_open"))

} // namespace Game::Manager
