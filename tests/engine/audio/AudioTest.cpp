// Audio sources on the silent back end (play state over time from the clips' lengths), clip
// headers, and the same tracking on the SDL2_mixer back end with the dummy audio driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL_mixer.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "tests/support/SilentMp3.h"

using namespace Engine;

namespace {

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 16-bit PCM WAV of silence-with-a-tone, seconds long.
std::vector<std::uint8_t> Wav(float seconds, int rate = 22050, int channels = 1) {
    int frames = static_cast<int>(seconds * rate);
    std::uint32_t dataSize = static_cast<std::uint32_t>(frames * channels * 2);
    std::vector<std::uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    Put32(b, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(b, static_cast<std::uint16_t>(channels * 2));
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataSize);
    for (int i = 0; i < frames * channels; ++i)
        Put16(b, static_cast<std::uint16_t>((i % 50) * 200));
    return b;
}

// The pages of an Ogg Vorbis stream that the length depends on: the identification header and a
// last page whose granule position counts the samples.
std::vector<std::uint8_t> OggHeaders(int rate, int channels, long long samples) {
    std::vector<std::uint8_t> b = {'O', 'g', 'g', 'S', 0, 2};
    b.resize(28, 0);
    b.insert(b.end(), {0x01, 'v', 'o', 'r', 'b', 'i', 's'});
    Put32(b, 0);
    b.push_back(static_cast<std::uint8_t>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    b.resize(b.size() + 20, 0);
    b.insert(b.end(), {'O', 'g', 'g', 'S', 0, 4});
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(samples >> (8 * i)));
    b.resize(b.size() + 20, 0);
    return b;
}

struct AudioFixture : testing::Test {
    Runtime runtime;
    AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    Audio& audio = runtime.Service<Audio>();
};

} // namespace

TEST(AudioClip, LengthComesFromTheHeaderOrTheRequestedSamples) {
    std::string error;
    auto wav = AudioClip::FromBytes("tone", Wav(0.5f, 22050, 2), &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->channels(), 2);
    EXPECT_EQ(wav->frequency(), 22050);
    EXPECT_NEAR(wav->length(), 0.5f, 1e-4);

    auto ogg = AudioClip::FromBytes("music", OggHeaders(44100, 2, 44100 * 3), &error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_EQ(ogg->frequency(), 44100);
    EXPECT_FLOAT_EQ(ogg->length(), 3.0f);

    auto empty = AudioClip::Create("empty", 1, 1, 1000);
    ASSERT_TRUE(empty);
    EXPECT_FLOAT_EQ(empty->length(), 0.001f);
    EXPECT_FALSE(AudioClip::Create("bad", 0, 1, 1000));

    for (auto bytes :
         {std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}, std::vector<std::uint8_t>{},
          std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}}) {
        error.clear();
        EXPECT_FALSE(AudioClip::FromBytes("x", bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClip, MpegAudioIsMeasuredByItsFramesAndJunkIsRefused) {
    using TestSupport::SilentMp3;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        long long samples;
        int channels;
    } cases[] = {
        {"stereo", SilentMp3(10), 11520, 2},
        {"mono after a tag", SilentMp3(4, true, true), 4608, 1},
        {"one frame alone", SilentMp3(1), 1152, 2},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromBytes(c.name, c.bytes, &error, AudioType::MPEG);
        ASSERT_NE(clip, nullptr) << c.name << ": " << error;
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), 44100) << c.name;
    }
    // A sync pattern followed by anything but a second frame, a tag with nothing after it, a WAV
    // asked for as MPEG, and an MPEG stream asked for as WAV are refused.
    std::vector<std::uint8_t> stray = {0xFF, 0xFB, 0x90, 0x00};
    stray.resize(2000, 'j');
    std::vector<std::uint8_t> tagOnly = SilentMp3(0, false, true);
    for (const auto& [bytes, type] :
         {std::pair{stray, AudioType::UNKNOWN}, std::pair{tagOnly, AudioType::UNKNOWN},
          std::pair{Wav(0.1f), AudioType::MPEG}, std::pair{SilentMp3(3), AudioType::WAV}}) {
        std::string error;
        EXPECT_EQ(AudioClip::FromBytes("bad", bytes, &error, type), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClip, LoadReadsAFileAndNamesTheClipAfterIt) {
    auto dir =
        std::filesystem::temp_directory_path() / ("pomvex-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto bytes = Wav(0.25f);
    std::ofstream(dir / "FruitDrop.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string error;
    auto clip = AudioClip::Load((dir / "FruitDrop.wav").string(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "FruitDrop");
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3);
    EXPECT_FALSE(AudioClip::Load((dir / "missing.ogg").string(), &error));
    EXPECT_NE(error.find("missing.ogg"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(AudioFixture, OneShotsPlayForTheirLengthAndOverlap) {
    auto click = AudioClip::FromBytes("CommonClick", Wav(0.2f));
    auto merge = AudioClip::FromBytes("FruitMerge", Wav(0.5f));
    runtime.RunFrames(1);
    source.PlayOneShot(click, 0.5f);
    EXPECT_TRUE(source.isPlaying());
    runtime.RunFor(0.1);
    source.PlayOneShot(merge);
    runtime.RunFor(0.15); // 0.25 s: the click is over, the merge sound is not
    EXPECT_TRUE(source.isPlaying());
    runtime.RunFor(0.5);
    EXPECT_FALSE(source.isPlaying());

    ASSERT_EQ(audio.history().size(), 2u);
    EXPECT_EQ(audio.history()[0].clip, "CommonClick");
    EXPECT_TRUE(audio.history()[0].oneShot);
    EXPECT_FLOAT_EQ(audio.history()[0].volume, 0.5f);
    EXPECT_EQ(audio.history()[1].clip, "FruitMerge");
    EXPECT_NEAR(audio.history()[1].time - audio.history()[0].time, 0.1, 1.0 / 60);
}

TEST_F(AudioFixture, PlayEndsAfterTheClipUnlessLoopingAndStopPauseControlIt) {
    auto clip = AudioClip::FromBytes("Bgm", Wav(1.0f));
    source.SetClip(clip);
    source.Play();
    runtime.RunFor(0.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.02f);
    runtime.RunFor(0.6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0);

    // Looping: still playing after several lengths, the time wraps within the clip.
    source.SetLoop(true);
    source.Play();
    runtime.RunFor(3.25);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 0.02f);

    // Pause freezes the time; UnPause goes on from there; Stop rewinds.
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    runtime.RunFor(2);
    EXPECT_NEAR(source.time(), 0.25f, 0.02f);
    source.UnPause();
    runtime.RunFor(0.25);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.03f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0);

    // Play on a playing source starts again from the start; disabling stops it.
    source.Play();
    runtime.RunFor(0.4);
    source.Play();
    EXPECT_NEAR(source.time(), 0, 1e-6);
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play(); // a disabled source plays nothing
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, GameTimeScaleDoesNotSlowSound) {
    source.SetClip(AudioClip::FromBytes("Voice", Wav(0.5f)));
    Time::SetTimeScale(0);
    source.Play();
    runtime.RunFor(0.6);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, MixerBackEndTracksTheSameState) {
    std::string error;
    ASSERT_TRUE(audio.Open({AudioBackend::Mixer}, &error)) << error;
    EXPECT_EQ(audio.backend(), AudioBackend::Mixer);
    auto clip = AudioClip::FromBytes("FruitDrop", Wav(0.3f));
    ASSERT_NE(clip->chunk(), nullptr); // decoded by SDL2_mixer
    auto mpeg = AudioClip::FromBytes("Mp3", TestSupport::SilentMp3(20));
    ASSERT_NE(mpeg, nullptr);
    EXPECT_NE(mpeg->chunk(), nullptr); // MPEG audio too
    source.SetVolume(0.8f);
    source.PlayOneShot(clip);
    source.SetClip(AudioClip::Create("empty", 100, 1, 1000));
    source.SetLoop(true);
    source.Play();
    runtime.RunFor(0.5);
    EXPECT_TRUE(source.isPlaying()); // the loop
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    audio.Close();
    EXPECT_EQ(audio.backend(), AudioBackend::Silent);
    EXPECT_EQ(clip->chunk(), nullptr); // no mixer: nothing to decode for
}

// Music-length clips play from their data on the mixer's one music stream, never decoded whole;
// while the stream is taken another long clip is decoded on a channel, and short sounds always are.
TEST_F(AudioFixture, LongClipsStreamOneAtATimeAndShortOnesAreDecoded) {
    std::string error;
    ASSERT_TRUE(audio.Open({AudioBackend::Mixer}, &error)) << error;
    const float longSeconds = AudioClip::kStreamLongerThanSeconds + 2;
    auto music = AudioClip::FromBytes("Bgm", Wav(longSeconds, 8000));
    auto other = AudioClip::FromBytes("OtherBgm", Wav(longSeconds, 8000));
    auto shortClip = AudioClip::FromBytes("Drop", Wav(0.3f));
    ASSERT_TRUE(music && other && shortClip);

    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(music->decoded());
    EXPECT_EQ(audio.history().back().clip, "Bgm");

    source.SetVolume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    source.Pause();
    EXPECT_TRUE(Mix_PausedMusic());
    source.UnPause();
    EXPECT_FALSE(Mix_PausedMusic());

    auto& second = GameObject::Create("Second").AddComponent<AudioSource>();
    second.SetClip(other);
    second.Play();
    EXPECT_TRUE(other->decoded()) << "the stream is taken";
    second.PlayOneShot(shortClip);
    EXPECT_TRUE(shortClip->decoded());

    runtime.RunFor(longSeconds + 1);
    EXPECT_TRUE(source.isPlaying()) << "the looping stream goes on";
    EXPECT_FALSE(second.isPlaying());
    source.Stop();
    EXPECT_FALSE(Mix_PlayingMusic());

    // A non-looping stream ends with its clip's length, and the stream is free again.
    source.SetLoop(false);
    source.Play();
    EXPECT_TRUE(Mix_PlayingMusic());
    runtime.RunFor(longSeconds + 0.5);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());
    second.Play();
    EXPECT_TRUE(Mix_PlayingMusic()) << "the decoded clip's next play takes the free stream";

    audio.Close();
    EXPECT_FALSE(Mix_PlayingMusic());
}
