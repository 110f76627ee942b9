/*
 * Keeps its own clock for one main clip and a list of one-shots, and drives voices in the audio
 * service to match. Advance moves that clock by dt and decides when a sound has ended; no position
 * is read back from a voice. OnEnable registers the source with the current service, and OnDisable
 * stops playback and unregisters, so most control calls reach the voices through registeredWith_.
 * Whenever the main clip stops, voice_ goes back to 0.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace Engine {

AudioSource::~AudioSource() {
    // Still set only if OnDisable has not run since OnEnable; the service must not keep a source
    // that is gone.
    if (registeredWith_) registeredWith_->Unregister(*this);
}

Audio* AudioSource::service() const { return registeredWith_ ? registeredWith_ : Audio::Current(); }

void AudioSource::OnEnable() {
    registeredWith_ = Audio::Current();
    if (registeredWith_) registeredWith_->Register(*this);
}

void AudioSource::OnDisable() {
    // Stop reaches the voices through registeredWith_, so it must run before that is cleared.
    Stop();
    if (registeredWith_) registeredWith_->Unregister(*this);
    registeredWith_ = nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (Audio* audio = service()) audio->StopVoice(voice_);
    voice_ = 0;
    playing_ = false;
    time_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolumes();
}

void AudioSource::ApplyVolumes() {
    Audio* audio = registeredWith_;
    if (!audio) return;
    // Each one-shot keeps its own scale: at volume 0.5 a shot scaled by 0.5 is set to 0.25, and to
    // 0 while muted.
    audio->SetVoiceVolume(voice_, EffectiveVolume(1));
    for (auto& shot : oneShots_)
        audio->SetVoiceVolume(shot.voice, EffectiveVolume(shot.volumeScale));
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    Audio* audio = service();
    if (!audio) return;
    audio->StopVoice(voice_);
    // A non-looping clip left at its end would finish on the next Advance: after SetTime(3) on a 3
    // s clip, Play starts from 0.
    if (!playing_ && !paused_ && time_ >= clip_->length()) time_ = 0;
    if (playing_) time_ = 0; // Play on a playing source restarts it
    playing_ = true;
    paused_ = false;
    voice_ = audio->StartClip(clip_, loop_, EffectiveVolume(1));
    audio->Record({clip_->name(), this, audio->now(), EffectiveVolume(1), loop_, false});
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    Audio* audio = service();
    if (!audio) return;
    OneShot shot{clip, 0, volumeScale,
                 audio->StartVoice(clip->chunk(), false, EffectiveVolume(volumeScale))};
    audio->Record({clip->name(), this, audio->now(), EffectiveVolume(volumeScale), false, true});
    // A clip of no length has nothing to sound.
    if (clip->length() > 0) oneShots_.push_back(std::move(shot));
}

void AudioSource::Stop() {
    if (Audio* audio = registeredWith_) {
        audio->StopVoice(voice_);
        for (auto& shot : oneShots_) audio->StopVoice(shot.voice);
    }
    voice_ = 0;
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    // Ignored when nothing plays; otherwise paused_ would stay set and keep Advance from ageing a
    // one-shot started later.
    if (paused_ || (!playing_ && oneShots_.empty())) return;
    paused_ = true;
    if (Audio* audio = registeredWith_) {
        audio->PauseVoice(voice_, true);
        for (auto& shot : oneShots_) audio->PauseVoice(shot.voice, true);
    }
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (Audio* audio = registeredWith_) {
        audio->PauseVoice(voice_, false);
        for (auto& shot : oneShots_) audio->PauseVoice(shot.voice, false);
    }
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

float AudioSource::time() const {
    if (!clip_) return 0;
    double length = clip_->length();
    // While looping, time_ grows past the clip's length: a 2 s clip at time_ 5 reports 1.
    if (loop_ && length > 0) return static_cast<float>(std::fmod(time_, length));
    return static_cast<float>(std::min(time_, length));
}

void AudioSource::SetTime(float seconds) {
    double length = clip_ ? clip_->length() : 0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
}

void AudioSource::Advance(double dt) {
    if (paused_ || dt <= 0) return;
    Audio* audio = registeredWith_;
    if (playing_ && clip_) {
        time_ += dt;
        if (!loop_ && time_ >= clip_->length()) {
            playing_ = false;
            time_ = 0;
            if (audio) audio->StopVoice(voice_);
            voice_ = 0;
        }
    }
    for (auto& shot : oneShots_) shot.elapsed += dt;
    // A 1 s shot at 0.9 given dt 0.2 reaches 1.1, so its voice is stopped and its entry dropped.
    std::erase_if(oneShots_, [&](const OneShot& shot) {
        if (shot.elapsed < shot.clip->length()) return false;
        if (audio) audio->StopVoice(shot.voice);
        return true;
    });
}

} // namespace Engine
