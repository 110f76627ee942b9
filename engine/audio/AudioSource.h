#pragma once
// Engine::AudioSource: plays audio clips on its object: one clip with Play (looping or not, with a
// position in time), and any number of overlapping PlayOneShot sounds. Playback advances on the
// runtime's unscaled frame time; isPlaying is true while the clip or a one-shot still sounds.
// Disabling or destroying the source stops it. Main thread only; clips are shared.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class Audio;

class AudioSource final : public Behaviour {
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops what the source plays with Play.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Plays the clip from time(): from the start unless time was set since the last stop.
    void Play();
    // Plays clip once at volume x volumeScale, overlapping whatever else the source plays.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip (within the current pass when looping).
    float time() const;
    // Moves the play position (clamped to the clip); the mixer back end hears it from the next Play.
    void SetTime(float seconds);

    // The service moves playback on by dt seconds (unscaled).
    void Advance(double dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Audio;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double elapsed = 0;
        float volumeScale = 1;
        unsigned long voice = 0;
    };
    float EffectiveVolume(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    void ApplyVolumes();
    Audio* service() const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playing_ = false; // the main clip (paused counts as not playing)
    bool paused_ = false;
    double time_ = 0;
    unsigned long voice_ = 0;
    std::vector<OneShot> oneShots_;
    Audio* registeredWith_ = nullptr;
};

} // namespace Engine
