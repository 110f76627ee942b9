#pragma once
// Engine::Audio: the sound service of a runtime (runtime.Service<Audio>()). Every back end tracks
// what each audio source plays on the runtime's unscaled frame time and the clips' lengths, so play
// state reads the same with or without a sound device; the mixer back end also plays the sound
// through SDL2_mixer. A record of every play request is kept for tests. Main thread only.
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace Engine {

class AudioClip;
class AudioSource;
class Runtime;

enum class AudioBackend {
    Silent, // no device: play state only
    Mixer,  // SDL2_mixer on the SDL audio device
};

struct AudioOptions {
    AudioBackend backend = AudioBackend::Silent;
    int frequency = 44100;
    int outputChannels = 2;
    int mixChannels = 32; // sounds that can play at once on the mixer
};

// One play request: which clip, from which source, when (unscaled seconds), how loud.
struct AudioPlayRecord {
    std::string clip;
    const AudioSource* source = nullptr;
    double time = 0;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
};

class Audio {
public:
    explicit Audio(Runtime& runtime);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Switches back end. False with the reason in *error when the mixer cannot open (the service
    // then stays silent). Sources playing now go on being tracked; only later plays are heard.
    bool Open(const AudioOptions& options, std::string* error = nullptr);
    void Close();
    AudioBackend backend() const { return options_.backend; }

    const std::vector<AudioPlayRecord>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }

    // The Audio of the current runtime (made on first use), or null without a runtime.
    static Audio* Current();

    // For AudioSource: register while enabled; mixer channels for voices.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Record(AudioPlayRecord record) { history_.push_back(std::move(record)); }
    // Starts a clip: a long one on the mixer's single music stream while that is free, any other
    // decoded on a free mixer channel. Returns a voice handle (0 when nothing plays).
    unsigned long StartClip(const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
    // Starts a chunk on a free mixer channel; returns a voice handle (0 when nothing plays).
    unsigned long StartVoice(Mix_Chunk* chunk, bool loop, float volume);
    // Whether the voice plays on the music stream (its clip is not decoded whole).
    bool IsStreamed(unsigned long voice) const { return voice != 0 && voice == streamVoice_; }
    void StopVoice(unsigned long voice);
    void PauseVoice(unsigned long voice, bool paused);
    void SetVoiceVolume(unsigned long voice, float volume);
    double now() const;

private:
    void Advance();
    int ChannelOf(unsigned long voice) const;
    unsigned long StartStream(const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
    void StopStream();

    Runtime& runtime_;
    AudioOptions options_;
    bool mixerOpen_ = false;
    std::vector<AudioSource*> sources_;
    std::vector<unsigned long> channelOwner_; // voice handle per mixer channel
    unsigned long nextVoice_ = 1;
    _Mix_Music* stream_ = nullptr;
    std::shared_ptr<AudioClip> streamClip_; // holds the bytes the stream reads
    unsigned long streamVoice_ = 0;
    std::vector<AudioPlayRecord> history_;
    unsigned long hook_ = 0;
};

} // namespace Engine
