/*
 * Plays clips through SDL2_mixer and advances the registered sources once a frame, whether or not
 * a device is open. Each sound that starts gets a voice number from one rising counter, shared by
 * the music stream and the mixer channels. Later calls to stop, pause or change volume look that
 * number up, first as the stream and then in channelOwner_, and do nothing when it is no longer
 * there.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Runtime.h"

namespace Engine {

Audio::Audio(Runtime& runtime) : runtime_(runtime) {
    // Playback moves on at the start of each frame by that frame's unscaled time, before any
    // behaviour reads isPlaying.
    hook_ = runtime_.AddHook(
        Phase::Input, [this] { Advance(); }, HookOrder::Audio);
}

Audio::~Audio() {
    runtime_.RemoveHook(hook_);
    // Clears each source's back pointer so that none refers to the destroyed service.
    for (AudioSource* s : sources_) s->registeredWith_ = nullptr;
    Close();
}

Audio* Audio::Current() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? &runtime->Service<Audio>() : nullptr;
}

bool Audio::Open(const AudioOptions& options, std::string* error) {
    // Must come before options are stored, since Close sets the backend to Silent.
    Close();
    options_ = options;
    if (options_.backend == AudioBackend::Silent) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(options_.frequency, MIX_DEFAULT_FORMAT, options_.outputChannels, 1024) != 0) {
        if (error) *error = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        options_.backend = AudioBackend::Silent;
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    mixerOpen_ = true;
    // One slot for each channel the mixer really allocated; 0 marks a slot without a voice.
    channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(options_.mixChannels)), 0);
    return true;
}

void Audio::Close() {
    if (mixerOpen_) {
        // Playback stops first, then the decoded chunks go, and the device closes last, so nothing
        // is freed while it is being played.
        StopStream();
        Mix_HaltChannel(-1);
        AudioClip::ReleaseAllChunks();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerOpen_ = false;
    }
    channelOwner_.clear();
    options_.backend = AudioBackend::Silent;
}

double Audio::now() const { return runtime_.time().unscaledTime; }

void Audio::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}

void Audio::Unregister(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void Audio::Advance() {
    double dt = runtime_.time().unscaledDeltaTime;
    auto sources = sources_; // a source may stop (and so touch the list) while advancing
    // The copy may still list a source that was unregistered during this pass, so the live list is
    // checked before each call.
    for (AudioSource* s : sources)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->Advance(dt);
}

int Audio::ChannelOf(unsigned long voice) const {
    // Unowned slots hold 0, so without this test voice 0 would match one of them.
    if (voice == 0) return -1;
    for (size_t c = 0; c < channelOwner_.size(); ++c)
        if (channelOwner_[c] == voice) return static_cast<int>(c);
    return -1;
}

namespace {
int MixerVolume(float volume) {
    // Out of range volumes are clamped first; with a mixer maximum of 128, 0.5 gives 64 and 1.7
    // gives 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

unsigned long Audio::StartClip(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    if (!mixerOpen_ || !clip) return 0;
    // There is one music stream, so a second long clip started meanwhile is decoded onto a
    // channel, as is one whose stream fails to start.
    if (clip->streamable() && !stream_) {
        if (unsigned long voice = StartStream(clip, loop, volume)) return voice;
    }
    return StartVoice(clip->chunk(), loop, volume);
}

unsigned long Audio::StartStream(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    Mix_Music* music = clip->OpenStream();
    if (!music) return 0; // the caller decodes it instead
    Mix_VolumeMusic(MixerVolume(volume));
    // The music stream counts plays through the data: -1 is for ever, 1 once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        Mix_FreeMusic(music);
        return 0;
    }
    stream_ = music;
    streamClip_ = clip;
    streamVoice_ = nextVoice_++;
    return streamVoice_;
}

void Audio::StopStream() {
    if (!stream_) return;
    Mix_HaltMusic();
    // The music is freed before the clip is released, because it reads the clip's bytes.
    Mix_FreeMusic(stream_);
    stream_ = nullptr;
    streamClip_.reset();
    streamVoice_ = 0;
}

unsigned long Audio::StartVoice(Mix_Chunk* chunk, bool loop, float volume) {
    if (!mixerOpen_ || !chunk) return 0;
    // Channel -1 asks for any free one, and the call fails when all are busy. The loop count here
    // is of repeats, so 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= channelOwner_.size()) return 0;
    unsigned long voice = nextVoice_++;
    // Replaces the number of a voice that ended here. If voice 5 finished on channel 2 and voice 9
    // takes it, ChannelOf(5) gives -1 and a late StopVoice(5) leaves voice 9 playing.
    channelOwner_[channel] = voice;
    Mix_Volume(channel, MixerVolume(volume));
    return voice;
}

void Audio::StopVoice(unsigned long voice) {
    if (IsStreamed(voice)) return StopStream();
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelOwner_[channel] = 0;
}

void Audio::PauseVoice(unsigned long voice, bool paused) {
    if (IsStreamed(voice)) {
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
        return;
    }
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void Audio::SetVoiceVolume(unsigned long voice, float volume) {
    if (IsStreamed(voice)) {
        Mix_VolumeMusic(MixerVolume(volume));
        return;
    }
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

} // namespace Engine
