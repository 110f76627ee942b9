// The music that follows the skin chosen in the skin list: the fade to a new track, no fade for the
// same track, the music switch (also when it is turned off during a fade), and a missing common track.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"

using namespace ScreenTest;
using Game::Manager::SettingManager;

namespace {

// Drives the music player through skin changes and reads the outcome from its one audio source.
// The constructor lists the skins before SetUp runs, two without a track of their own and two
// sharing candyTrack. Choose then switches through the skin loader instead of tapping the list,
// and Playing turns the source's state into a name to compare. Each test starts with PlayBGM, and
// time runs in 0.01 steps where the stage of a fade matters.
class SkinDialogMusicTest : public ScreenFixture {
protected:
    SkinDialogMusicTest() {
        candyTrack = Track("CandyBgm");
        skins.push_back(SkinEntry("Pomvex", MakeSkin("Pomvex"))); // the common track
        skins.push_back(SkinEntry("Quiet", MakeSkin("Quiet")));   // the common track too
        skins.push_back(SkinEntry("Candy", MakeSkin("Candy", 11, candyTrack))); // its own
        skins.push_back(SkinEntry("Twin", MakeSkin("Twin", 11, candyTrack))); // the same as Candy's
    }
    // The looked-up entry is dereferenced at once, so id must name a skin listed in the
    // constructor.
    void Choose(const std::string& id) {
        Game::SkinLoader::ChangeSkin(
            id, Game::SOCenter::Instance().SkinConfigSo->GetSkinMetaModel(id)->skinAsset);
    }
    Engine::AudioSource& source() { return *music->audioSource; }
    // The clip is read only while the source plays, so a silent source needs no clip.
    std::string Playing() { return source().isPlaying() ? source().clip()->name() : "(silence)"; }

    std::shared_ptr<Engine::AudioClip> candyTrack;
};

TEST_F(SkinDialogMusicTest, ANewTrackFadesInAndTheSameTrackPlaysOn) {
    music->PlayBGM();
    rt->RunFor(1.0);
    struct Case {
        const char* from;
        const char* to;
        bool fades;
        const char* track;
    };
    const Case cases[] = {
        {"Pomvex", "Quiet", false, "Bgm"},    // both on the common track
        {"Quiet", "Candy", true, "CandyBgm"}, // a track of its own
        {"Candy", "Twin", false, "CandyBgm"}, // the same clip
        {"Twin", "Pomvex", true, "Bgm"},
    };
    // The cases form a chain: each from is the previous to. The second of running time lets a fade
    // finish before position is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Choose(c.from);
        rt->RunFor(1.0);
        float position = source().time();
        Choose(c.to);
        EXPECT_EQ(music->fadeSequence().IsActive(), c.fades);
        if (c.fades) {
            // At 0.15 s the old track is still fading. At 0.35 s the new one plays from under 0.1
            // s, so the swap came after about 0.25 s. By 0.7 s the volume is full.
            rt->RunFor(0.15, 0.01);
            EXPECT_GT(source().volume(), 0.05f);
            EXPECT_LT(source().volume(), 0.95f);
            EXPECT_NE(Playing(), c.track) << "the old track fades out first";
            rt->RunFor(0.2, 0.01);
            EXPECT_EQ(Playing(), c.track);
            EXPECT_LT(source().time(), 0.1f) << "the new track starts from its beginning";
            rt->RunFor(0.35, 0.01);
            EXPECT_EQ(source().volume(), 1.0f);
        } else {
            rt->RunFor(0.5, 0.01);
            EXPECT_EQ(Playing(), c.track);
            // More than a second had played when position was read, so a restart would show only
            // about 0.5 s here and fail.
            EXPECT_GT(source().time(), position) << "not restarted";
            EXPECT_EQ(source().volume(), 1.0f);
        }
    }
}

TEST_F(SkinDialogMusicTest, WithMusicOffAChangeOnlyChoosesTheTrackThatPlaysWhenItComesBackOn) {
    music->PlayBGM();
    SettingManager::SwitchMusic(false);
    EXPECT_EQ(Playing(), "(silence)");
    Choose("Candy");
    // The choice is recorded at once even in silence; switching the music on later plays from this
    // record.
    EXPECT_EQ(music->currentBGM, candyTrack);
    EXPECT_FALSE(music->fadeSequence().IsActive());
    rt->RunFor(1.0);
    EXPECT_EQ(Playing(), "(silence)");
    SettingManager::SwitchMusic(true);
    EXPECT_EQ(Playing(), "CandyBgm");
}

TEST_F(SkinDialogMusicTest, MusicSwitchedOffDuringAFadeStaysOff) {
    music->PlayBGM();
    rt->RunFor(0.5);
    Choose("Candy");
    // Only 0.1 s in, the swap is still to come, so the switch goes off while the old track fades.
    rt->RunFor(0.1, 0.01);
    SettingManager::SwitchMusic(false);
    rt->RunFor(1.0, 0.01);
    EXPECT_EQ(Playing(), "(silence)") << "the swap step asks the switch again";
    SettingManager::SwitchMusic(true);
    EXPECT_EQ(Playing(), "CandyBgm");
}

class WithoutCommonTrack : public SkinDialogMusicTest {
protected:
    // Set in the constructor so that the flag is in place before SetUp runs.
    WithoutCommonTrack() { withCommonTrack = false; }
};

TEST_F(WithoutCommonTrack, SkinsWithoutMusicAreSilentAndOwnTracksStillPlay) {
    EXPECT_EQ(music->commonBgm, nullptr);
    music->PlayBGM();
    rt->RunFor(0.5);
    EXPECT_EQ(Playing(), "(silence)");
    Choose("Candy");
    rt->RunFor(0.7, 0.01);
    EXPECT_EQ(Playing(), "CandyBgm");
}

} // namespace
