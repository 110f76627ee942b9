#pragma once
// Pelk::Utility::SEPlayer: the system's short sound effects. One-shot effects named by SoundEffectType
// overlap on one audio source; named continuous sounds (looping, or ending with their clip) are drawn
// from a pool of audio sources that grows when more play at once and never shrinks. Its clips are the
// assets of the label "Sound", loaded once at start-up. Every request respects the player's mute flag,
// and all but PlayOneShotByName and PlayExternalAudioSource also the sound-effect switch.
// A scene singleton kept across scene loads; main thread only.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "src/foundation/EnumMember.h"
#include "src/foundation/SingletonMono.h"

namespace Pelk::Utility {

class SEPlayer : public SingletonMono<SEPlayer> {
public:
    static constexpr const char* kTypeFullName = "Pelk.Utility.SEPlayer";

    // Each member's description text is the name of its clip.
    enum class SoundEffectType : int {
        None = 0,
        CommonClick = 1,
        ClickError = 2,
        FruitDrop = 3,
        FruitMerge = 4
    };
    friend constexpr auto EnumMembers(SoundEffectType) {
        using M = EnumMember<SoundEffectType>;
        return std::array{M{SoundEffectType::None, "None", "None"},
                          M{SoundEffectType::CommonClick, "CommonClick", "CommonClick"},
                          M{SoundEffectType::ClickError, "ClickError", "ClickError"},
                          M{SoundEffectType::FruitDrop, "FruitDrop", "FruitDrop"},
                          M{SoundEffectType::FruitMerge, "FruitMerge", "FruitMerge"}};
    }

    // A pooled source for continuous sounds.
    struct ContinuousAudioSource {
        float EndTime = -1; // game time at which the sound ends; -1 while it loops
        Engine::Ref<Engine::AudioSource> AudioSource;
        bool HaveTween = false; // a fade-out runs on it
        Engine::Tween fade;
    };

    using ClipMap = std::map<std::string, std::shared_ptr<Engine::AudioClip>>;

    void PlayOneShot(SoundEffectType soundEffectType);
    void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& audioClip);
    // Plays a loaded clip by name at volume (0..1), whatever the sound-effect switch says.
    void PlayOneShotByName(const std::string& effectName, float volume);
    float GetVolumeBySoundEffectType(SoundEffectType /*soundEffectType*/) const { return 1; }

    void PlayContinuousSound(SoundEffectType effectType, bool loop);
    bool IsPlaying(SoundEffectType effectType) const;
    void StopContinuousSound(SoundEffectType effectType);
    void FadeOutContinuousSound(const std::string& name, float duration);

    // Restarts another component's audio source from the start.
    void PlayExternalAudioSource(Engine::AudioSource* audioSource);
    void StopAll();
    // Muting stops every continuous sound and silences the one-shot source; unmuting restarts nothing.
    void SetMute(bool mute);
    bool IsMute() const { return isMute; }

    // Loads the clips of the label "Sound"; blocks until the asset service has answered.
    void LoadAudioClip();
    void LoadAudioClipWithLable(const std::string& lable, ClipMap& dict);
    // The loaded clip of that name, or null.
    std::shared_ptr<Engine::AudioClip> GetAudioClip(const std::string& name) const;

protected:
    void Awake() override;
    void Update() override;

private:
    using SourcePtr = std::shared_ptr<ContinuousAudioSource>;

    void PlayContinuousSound(const std::string& name, float volume, bool loop);
    bool IsPlaying(const std::string& name) const;
    void StopContinuousSound(const std::string& name);
    std::shared_ptr<Engine::AudioClip> LiveClip(const std::string& name) const;
    SourcePtr NewContinuousSource();
    // Stops the source, kills its fade and puts it back into the pool.
    void ReturnToPool(const SourcePtr& source);
    static void KillFade(ContinuousAudioSource& source);

    ClipMap seDict;
    bool isMute = false;
    std::deque<SourcePtr> continuousAudioSourcePool;
    std::map<std::string, SourcePtr> activeContinuousAudioSources;
    Engine::Ref<Engine::AudioSource> oneShotAudioSource;
};

} // namespace Pelk::Utility
