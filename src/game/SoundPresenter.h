#pragma once
// Game::Sound::SoundPresenter: the background music. It plays the current skin's track, or the
// common track when the skin has none, fades over to the new track when the skin changes, and
// obeys the player's music switch. A process-long singleton made by the start-up chain; the fade
// runs in unscaled time. Main thread only.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "src/foundation/SingletonMono.h"

namespace Game::Sound {

class SoundPresenter : public Pelk::Utility::SingletonMono<SoundPresenter> {
public:
    static constexpr const char* kTypeFullName = "Game.Sound.SoundPresenter";
    // The address of the common track in the asset service.
    static constexpr const char* kCommonBgmKey = "Bgm";
    static constexpr double kFadeSeconds = 0.3;

    Engine::Ref<Engine::AudioSource> audioSource;
    std::shared_ptr<Engine::AudioClip> currentBGM; // the clip that should play
    std::shared_ptr<Engine::AudioClip> commonBgm;  // none when the asset service has no "Bgm"
    std::shared_ptr<Engine::AudioClip> emptyBgm;   // one silent sample

    // Start-up: the looping music source, the silent clip, the common track (a blocking load),
    // then the clip for the current skin. Starts no playback.
    void Init();
    // currentBGM := the current skin's track, else the common one.
    void RefreshCurrentBGM();
    // Plays currentBGM from its start when the music switch is on, unless it already plays.
    void PlayBGM();
    void StopBGM();
    // Fades out, swaps to currentBGM and fades in; nothing when the clip is the same or music is off.
    void ChangeBGM();
    void OnSkinChanged();
    void AutoChangeBGM();
    void ChangeToEmptyBgm();
    Engine::AudioSource* MainBGMAudioSource() const { return audioSource.Get(); }

    // The running fade (read by tests).
    const Engine::Sequence& fadeSequence() const { return seq; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool SourcePlays(const std::shared_ptr<Engine::AudioClip>& clip) const;

    Engine::Sequence seq;
    Engine::Event<>::Id skinSubscription = 0;
};

} // namespace Game::Sound
