#pragma once
// Engine::Audio: the sound service of a runtime (runtime.Service<Audio>()). Every back end tracks
// what each audio source plays on the runtime's unscaled frame time and the clips' lengths, so play
// state reads the same with or without a sound device; the mixer back end also plays the sound
// through SDL2_mixer. A record of every play request is kept for tests. Main thread only.
#include <string>
#include <vector>

struct Mix_Chunk;

namespace Engine {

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
    // Starts a chunk on a free mixer channel; returns a voice handle (0 when nothing plays).
    unsigned long StartVoice(Mix_Chunk* chunk, bool loop, float volume);
    void StopVoice(unsigned long voice);
    void PauseVoice(unsigned long voice, bool paused);
    void SetVoiceVolume(unsigned long voice, float volume);
    double now() const;

private:
    void Advance();
    int ChannelOf(unsigned long voice) const;

    Runtime& runtime_;
    AudioOptions options_;
    bool mixerOpen_ = false;
    std::vector<AudioSource*> sources_;
    std::vector<unsigned long> channelOwner_; // voice handle per mixer channel
    unsigned long nextVoice_ = 1;
    std::vector<AudioPlayRecord> history_;
    unsigned long hook_ = 0;
};

} // namespace Engine
