#pragma once
// Engine::AudioClip: a sound that audio sources play. Loaded from a WAV, Ogg Vorbis or MPEG audio
// (MP3) file (checked
// and measured at load; the file is decoded by SDL2_mixer when the mixer back end first plays it,
// so the silent back end holds none of it), or made silent in code. Shared
// (std::shared_ptr); main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace Engine {

// The encodings a clip may be read from, by their numbers in downloaded-clip requests.
enum class AudioType { UNKNOWN = 0, MPEG = 13, OGGVORBIS = 14, WAV = 20 };

class AudioClip {
public:
    // Reads a .wav, .ogg or .mp3 file. Null with the reason in *error when it cannot be read or is
    // not a WAV (PCM), Ogg Vorbis or MPEG Layer III stream. The clip is named after the file
    // without extension.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr);
    // The same from bytes already in memory. With a type other than UNKNOWN the bytes must be of
    // that encoding.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                std::string* error = nullptr,
                                                AudioType type = AudioType::UNKNOWN);
    // A silent clip of lengthSamples samples per channel. Null when a count is not positive.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency, bool stream = false);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f;
    }
    long long samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    // The decoded sound for the open mixer, made on first use; null when no mixer is open or
    // decoding fails.
    Mix_Chunk* chunk();
    // Drops every decoded sound (the mixer is closing).
    static void ReleaseAllChunks();

    // Clips longer than this are streamed from their file or bytes while they play instead of
    // being decoded whole: a few minutes of music decoded to the device's format hold megabytes.
    static constexpr float kStreamLongerThanSeconds = 10.0f;
    bool streamable() const { return length() > kStreamLongerThanSeconds && !silent(); }
    // A new stream of the clip for the open mixer (the caller frees it with Mix_FreeMusic and
    // keeps the clip alive while it plays); null when no mixer is open or the data cannot stream.
    _Mix_Music* OpenStream() const;
    // Whether the clip is held decoded for the mixer now.
    bool decoded() const { return chunk_ != nullptr; }

private:
    AudioClip(std::string name, long long samples, int channels, int frequency);
    bool silent() const { return path_.empty() && encoded_.empty(); }
    void ReleaseChunk();

    std::string name_;
    long long samples_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    std::string path_;                  // the file a loaded clip decodes from when first played
    std::vector<std::uint8_t> encoded_; // bytes of a clip made from bytes; empty otherwise
    std::vector<std::uint8_t> silence_; // the mixer-format buffer of a silent clip
    Mix_Chunk* chunk_ = nullptr;
    bool decodeFailed_ = false;
};

} // namespace Engine
