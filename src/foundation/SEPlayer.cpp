/*
 * Plays one-shots on a single shared source, while each continuous sound holds a source of its
 * own, moved from the pool into the active map under its clip name. Named sounds stay silent until
 * LoadAudioClip has filled the clip map. A source goes back to the pool when Update sees its end
 * time pass, on a stop, or when its fade completes. The switch is checked only when a request
 * arrives, so turning it off does not end a sound already running.
 */
#include "src/foundation/SEPlayer.h"

#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/LogHelper.h"
#include "src/foundation/PlayerSwitches.h"

namespace Pelk::Utility {

void SEPlayer::Awake() {
    oneShotAudioSource = &gameObject().AddComponent<Engine::AudioSource>();
    // Two sources are ready from the start; PlayContinuousSound makes more when the pool is empty.
    for (int i = 0; i < 2; ++i) continuousAudioSourcePool.push_back(NewContinuousSource());
}

SEPlayer::SourcePtr SEPlayer::NewContinuousSource() {
    auto source = std::make_shared<ContinuousAudioSource>();
    source->AudioSource = &gameObject().AddComponent<Engine::AudioSource>();
    return source;
}

std::shared_ptr<Engine::AudioClip> SEPlayer::LiveClip(const std::string& name) const {
    auto found = seDict.find(name);
    return found == seDict.end() ? nullptr : found->second;
}

// ---- one-shots ----

void SEPlayer::PlayOneShot(SoundEffectType soundEffectType) {
    if (soundEffectType == SoundEffectType::None || !PlayerSwitches::IsSoundEffectOpen()) return;
    const std::string name = BaseExtension::ToDescription(soundEffectType);
    if (isMute) return;
    // A name without a loaded clip is passed over silently.
    if (auto clip = LiveClip(name); clip && oneShotAudioSource)
        oneShotAudioSource->PlayOneShot(clip, 1.0f);
}

void SEPlayer::PlayOneShot(const std::shared_ptr<Engine::AudioClip>& audioClip) {
    if (!audioClip || !PlayerSwitches::IsSoundEffectOpen() || isMute || !oneShotAudioSource) return;
    oneShotAudioSource->PlayOneShot(audioClip, 1.0f);
}

void SEPlayer::PlayOneShotByName(const std::string& effectName, float volume) {
    if (effectName.empty() || isMute) return;
    if (auto clip = LiveClip(effectName); clip && oneShotAudioSource)
        oneShotAudioSource->PlayOneShot(clip, volume);
}

// ---- continuous sounds ----

void SEPlayer::PlayContinuousSound(SoundEffectType effectType, bool loop) {
    PlayContinuousSound(BaseExtension::ToDescription(effectType), 1.0f, loop);
}
bool SEPlayer::IsPlaying(SoundEffectType effectType) const {
    return IsPlaying(BaseExtension::ToDescription(effectType));
}
void SEPlayer::StopContinuousSound(SoundEffectType effectType) {
    StopContinuousSound(BaseExtension::ToDescription(effectType));
}

// Flag and handle are reset together with the tween, so a source put back into the pool carries no
// fade that would lower the volume of its next sound.
void SEPlayer::KillFade(ContinuousAudioSource& source) {
    source.fade.Kill();
    source.fade = {};
    source.HaveTween = false;
}

void SEPlayer::PlayContinuousSound(const std::string& name, float volume, bool loop) {
    if (name.empty() || !PlayerSwitches::IsSoundEffectOpen() || isMute) return;
    std::shared_ptr<Engine::AudioClip> clip = LiveClip(name);
    if (!clip) return;

    // A name has at most one active source: playing it again restarts that source instead of
    // overlapping it.
    SourcePtr source;
    if (auto active = activeContinuousAudioSources.find(name);
        active != activeContinuousAudioSources.end()) {
        source = active->second;
        // The fade stops where it stands; the sound starts again at the new volume.
        if (source->HaveTween) KillFade(*source);
    } else {
        if (continuousAudioSourcePool.empty()) {
            // The new source enters the pool only when it is returned, which is how the pool
            // grows.
            source = NewContinuousSource();
        } else {
            source = continuousAudioSourcePool.front();
            continuousAudioSourcePool.pop_front();
        }
        activeContinuousAudioSources[name] = source;
    }

    Engine::AudioSource* audio = source->AudioSource.Get();
    if (!audio) return;
    audio->SetClip(clip);
    // Set on each play, since a fade may have left a reused source at volume 0.
    audio->SetVolume(volume);
    audio->SetLoop(loop);
    // A 1.5 s clip started at game time 10 ends at 11.5; a loop gets -1, which Update skips.
    source->EndTime = loop ? -1.0f : static_cast<float>(Engine::Time::time()) + clip->length();
    audio->SetTime(0);
    audio->Play();
}

void SEPlayer::Update() {
    if (activeContinuousAudioSources.empty()) return;
    const float now = static_cast<float>(Engine::Time::time());
    // Names are gathered first because erasing an entry inside the range loop would invalidate its
    // iterator.
    std::vector<std::string> ended;
    for (const auto& [name, source] : activeContinuousAudioSources) {
        if (source->EndTime >= 0 && source->EndTime <= now) {
            ReturnToPool(source);
            ended.push_back(name);
        }
    }
    for (const std::string& name : ended) activeContinuousAudioSources.erase(name);
}

// Leaves the active map alone: each caller removes the entry itself, or the source would be both
// active and free for reuse.
void SEPlayer::ReturnToPool(const SourcePtr& source) {
    KillFade(*source);
    if (Engine::AudioSource* audio = source->AudioSource.Get()) audio->Stop();
    continuousAudioSourcePool.push_back(source);
}

void SEPlayer::StopContinuousSound(const std::string& name) {
    auto active = activeContinuousAudioSources.find(name);
    if (active == activeContinuousAudioSources.end()) return;
    // This copy keeps the source alive after its map entry is erased.
    SourcePtr source = active->second;
    activeContinuousAudioSources.erase(active);
    ReturnToPool(source);
}

// Asks the audio source too, because an entry can outlast its sound until the next Update.
bool SEPlayer::IsPlaying(const std::string& name) const {
    auto active = activeContinuousAudioSources.find(name);
    if (active == activeContinuousAudioSources.end()) return false;
    Engine::AudioSource* audio = active->second->AudioSource.Get();
    return audio && audio->isPlaying();
}

// EndTime is left as it was, so a clip that ends before the fade does is returned by Update: with
// an end at 11.5, a 3 s fade begun at 10 is cut off at 11.5.
void SEPlayer::FadeOutContinuousSound(const std::string& name, float duration) {
    auto active = activeContinuousAudioSources.find(name);
    if (active == activeContinuousAudioSources.end()) return;
    SourcePtr source = active->second;
    Engine::AudioSource* audio = source->AudioSource.Get();
    if (!audio) return;
    // A new fade replaces a running one and starts from the volume reached so far.
    KillFade(*source);
    source->HaveTween = true;
    // The source owns the fade and the fade owns its callback; a shared pointer captured there
    // would form a cycle and keep the source alive.
    std::weak_ptr<ContinuousAudioSource> owner = source;
    source->fade = Engine::Tween::To<Engine::AudioSource, float>(
                       *audio, [](Engine::AudioSource& a) { return a.volume(); },
                       [](Engine::AudioSource& a, float v) { a.SetVolume(v); }, 0.0f, duration)
                       .SetLink(gameObject())
                       .OnComplete([this, name, owner] {
                           // Only the source this fade belongs to is stopped, and only while it still plays that name.
                           SourcePtr faded = owner.lock();
                           // The name may have been stopped and played again on a different source
                           // since the fade began, hence the identity check.
                           auto current = activeContinuousAudioSources.find(name);
                           if (!faded || current == activeContinuousAudioSources.end() ||
                               current->second != faded)
                               return;
                           // Reset before the stop, so that KillFade inside ReturnToPool meets an
                           // empty tween rather than the one now completing.
                           faded->HaveTween = false;
                           faded->fade = {};
                           StopContinuousSound(name);
                       });
}

void SEPlayer::StopAll() {
    // ReturnToPool does not touch the map, so the loop is valid and the entries are cleared in one
    // go afterwards.
    for (const auto& [name, source] : activeContinuousAudioSources) ReturnToPool(source);
    activeContinuousAudioSources.clear();
    if (oneShotAudioSource) oneShotAudioSource->Stop();
}

void SEPlayer::SetMute(bool mute) {
    isMute = mute;
    if (mute) StopAll();
    if (oneShotAudioSource) oneShotAudioSource->SetMute(mute);
}

void SEPlayer::PlayExternalAudioSource(Engine::AudioSource* audioSource) {
    // SetMute does not reach this source, which belongs to another component; the flag only keeps
    // it from being started here.
    if (isMute || !audioSource || audioSource->IsDestroyed() || !audioSource->clip()) return;
    if (audioSource->isPlaying()) audioSource->Stop();
    audioSource->Play();
}

// ---- clips ----

void SEPlayer::LoadAudioClip() { LoadAudioClipWithLable("Sound", seDict); }

void SEPlayer::LoadAudioClipWithLable(const std::string& lable, ClipMap& dict) {
    if (lable.empty()) return;
    try {
        // The callback writes through a reference, so dict must outlive the load. Entries under
        // other names are kept, so several labels can fill one map.
        Engine::Addressables::LoadAssets<Engine::AudioClip>(
            lable, [&dict](const std::shared_ptr<Engine::AudioClip>& clip) {
                if (clip)
                    dict[clip->name()] = clip; // a later clip of the same name replaces the earlier
            });
    } catch (const Engine::InvalidKeyException&) {
        // A label without clips leaves the map as it was.
    }
}

// Unlike the play methods, it passes a message to LogHelper when the name is missing.
std::shared_ptr<Engine::AudioClip> SEPlayer::GetAudioClip(const std::string& name) const {
    if (auto clip = LiveClip(name)) return clip;
    LogHelper::Log("SEPlayer: no clip named " + name);
    return nullptr;
}

} // namespace Pelk::Utility
