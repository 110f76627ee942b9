#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace Engine {
namespace {

std::set<AudioClip*>& LiveClips() {
    // Never destroyed: assets held by other static objects may outlive any static set.
    static auto* live = new std::set<AudioClip*>();
    return *live;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct StreamInfo {
    long long samples = 0;
    int channels = 0;
    int frequency = 0;
};

// RIFF/WAVE: the fmt chunk gives the layout, the data chunk's size the length.
bool ReadWav(const std::vector<std::uint8_t>& b, StreamInfo& info, std::string& why) {
    size_t pos = 12;
    int blockAlign = 0;
    while (pos + 8 <= b.size()) {
        std::uint32_t size = Le32(&b[pos + 4]);
        const std::uint8_t* body = &b[pos + 8];
        size_t available = b.size() - (pos + 8);
        if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
            if (size < 16 || available < 16) break;
            info.channels = Le16(body + 2);
            info.frequency = static_cast<int>(Le32(body + 4));
            blockAlign = Le16(body + 12);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (blockAlign <= 0 || info.frequency <= 0) break;
            // A truncated file plays what it holds.
            info.samples = static_cast<long long>(std::min<size_t>(size, available)) / blockAlign;
            return true;
        }
        pos += 8 + size + (size & 1);
    }
    why = "not a readable WAV file";
    return false;
}

// Ogg Vorbis: the identification header gives channels and rate, the last page's granule position
// the number of samples.
bool ReadOgg(const std::vector<std::uint8_t>& b, StreamInfo& info, std::string& why) {
    static const std::uint8_t kId[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    auto id = std::search(b.begin(), b.end(), std::begin(kId), std::end(kId));
    if (id == b.end() || b.end() - id < 16) {
        why = "not an Ogg Vorbis stream";
        return false;
    }
    size_t at = static_cast<size_t>(id - b.begin());
    info.channels = b[at + 11];
    info.frequency = static_cast<int>(Le32(&b[at + 12]));
    for (size_t pos = b.size() >= 14 ? b.size() - 14 : 0;; --pos) {
        if (std::memcmp(&b[pos], "OggS", 4) == 0) {
            long long granule = 0;
            for (int i = 7; i >= 0; --i) granule = (granule << 8) | b[pos + 6 + i];
            info.samples = granule > 0 ? granule : 0;
            break;
        }
        if (pos == 0) break;
    }
    if (info.channels <= 0 || info.frequency <= 0) {
        why = "malformed Ogg Vorbis header";
        return false;
    }
    return true;
}

// The size of an ID3v2 tag at the start (its 10-byte header and its body), 0 when there is none.
size_t Id3Size(const std::vector<std::uint8_t>& b) {
    if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0) return 0;
    for (int i = 6; i < 10; ++i)
        if (b[i] & 0x80) return 0;
    size_t body = (size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | b[9];
    return 10 + body + ((b[5] & 0x10) ? 10 : 0);
}

struct MpegFrame {
    size_t length = 0;
    int samples = 0;
    int frequency = 0;
    int channels = 0;
};

// One MPEG audio Layer III frame header (MPEG-1, -2 or -2.5); false when the bytes are none.
bool ReadMpegFrame(const std::uint8_t* h, MpegFrame& frame) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (h[1] >> 1) & 3;   // 1: Layer III
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kBitrates1[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                     112, 128, 160, 192, 224, 256, 320};
    static const int kBitrates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kRates[] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = (mpeg1 ? kBitrates1 : kBitrates2)[bitrateIndex] * 1000;
    frame.frequency = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    frame.samples = mpeg1 ? 1152 : 576;
    frame.length =
        static_cast<size_t>((mpeg1 ? 144 : 72) * bitrate / frame.frequency + ((h[2] >> 1) & 1));
    frame.channels = (h[3] >> 6) == 3 ? 1 : 2;
    return frame.length >= 4;
}

// MPEG audio: an optional ID3v2 tag, then Layer III frames back to back. Their count gives the
// length. A stream needs a first frame whose successor (when there is room for one) is a frame too,
// so a stray sync pattern in junk is not taken for audio.
bool ReadMpeg(const std::vector<std::uint8_t>& b, StreamInfo& info, std::string& why) {
    size_t pos = Id3Size(b);
    MpegFrame first;
    if (pos + 4 > b.size() || !ReadMpegFrame(&b[pos], first)) {
        why = "not an MPEG audio stream";
        return false;
    }
    info.channels = first.channels;
    info.frequency = first.frequency;
    long long frames = 0;
    MpegFrame frame;
    while (pos + 4 <= b.size() && ReadMpegFrame(&b[pos], frame) &&
           frame.frequency == first.frequency) {
        ++frames;
        pos += frame.length;
    }
    if (frames == 1 && pos < b.size()) {
        why = "not an MPEG audio stream";
        return false;
    }
    info.samples = frames * first.samples;
    return true;
}

bool IsMpeg(const std::vector<std::uint8_t>& b) {
    size_t pos = Id3Size(b);
    MpegFrame frame;
    return (pos > 0 && pos <= b.size()) || (b.size() >= 4 && ReadMpegFrame(b.data(), frame));
}

} // namespace

AudioClip::AudioClip(std::string name, long long samples, int channels, int frequency)
    : name_(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency) {
    LiveClips().insert(this);
}

AudioClip::~AudioClip() {
    LiveClips().erase(this);
    ReleaseChunk();
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open audio file " + path;
        return nullptr;
    }
    // Read at the file's size: growing the buffer while reading would keep up to twice the bytes.
    in.seekg(0, std::ios::end);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0, std::ios::beg);
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        if (error) *error = "cannot read audio file " + path;
        return nullptr;
    }
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    std::string why;
    auto clip = FromBytes(std::move(name), std::move(bytes), &why);
    if (!clip && error) *error = path + ": " + why;
    // A file's bytes are read again when a mixer first plays the clip: the silent back end of a
    // headless run never holds them.
    if (clip) {
        clip->path_ = path;
        std::vector<std::uint8_t>().swap(clip->encoded_);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                std::string* error, AudioType type) {
    StreamInfo info;
    std::string why = "unknown audio format (expected WAV, Ogg Vorbis or MPEG audio)";
    bool ok = false;
    const bool wav = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                     std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
    const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    const bool mpeg = !wav && !ogg && IsMpeg(bytes);
    const AudioType found = wav    ? AudioType::WAV
                            : ogg  ? AudioType::OGGVORBIS
                            : mpeg ? AudioType::MPEG
                                   : AudioType::UNKNOWN;
    if (type != AudioType::UNKNOWN && found != type)
        why = "the bytes are not of the expected audio type";
    else if (wav)
        ok = ReadWav(bytes, info, why);
    else if (ogg)
        ok = ReadOgg(bytes, info, why);
    else if (mpeg)
        ok = ReadMpeg(bytes, info, why);
    if (!ok) {
        if (error) *error = why;
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), info.samples, info.channels, info.frequency));
    clip->encoded_ = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency, bool /*stream*/) {
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0) return nullptr;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), lengthSamples, channels, frequency));
}

Mix_Chunk* AudioClip::chunk() {
    if (chunk_ || decodeFailed_) return chunk_;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr; // no mixer open
    if (!path_.empty()) {
        chunk_ = Mix_LoadWAV(path_.c_str());
    } else if (!encoded_.empty()) {
        chunk_ = Mix_LoadWAV_RW(
            SDL_RWFromConstMem(encoded_.data(), static_cast<int>(encoded_.size())), 1);
    } else {
        // Silence in the device's format, as long as the clip.
        long long frames = samples_ * frequency / frequency_;
        silence_.assign(
            static_cast<size_t>(std::max(1LL, frames)) * channels * (SDL_AUDIO_BITSIZE(format) / 8),
            0);
        chunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
    }
    decodeFailed_ = chunk_ == nullptr;
    return chunk_;
}

Mix_Music* AudioClip::OpenStream() const {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr; // no mixer open
    if (!path_.empty()) return Mix_LoadMUS(path_.c_str());
    if (!encoded_.empty())
        return Mix_LoadMUS_RW(
            SDL_RWFromConstMem(encoded_.data(), static_cast<int>(encoded_.size())), 1);
    return nullptr;
}

void AudioClip::ReleaseChunk() {
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    decodeFailed_ = false;
}

void AudioClip::ReleaseAllChunks() {
    for (AudioClip* clip : LiveClips()) clip->ReleaseChunk();
}

} // namespace Engine
