// The home screen as a new player takes it: the start overlay, the settings dialog with every
// switch both ways and both pages, the feedback (too short, then sent; once with the server's
// error envelope first, whose dialog must let the player send again), the thank-you tip, the
// settings dialog closed, and a game started from the board.
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/World.h"
#include "server/ScriptedReply.h"
#include "src/game/SoundPresenter.h"
#include "src/ui/SettingManager.h"
#include "tests/journeys/JourneyFixture.h"

namespace Journeys {
namespace {

using Game::Manager::SettingManager;
using PomvexServer::ScriptedReply;

bool MusicPlaying() {
    for (auto* sound :
         Engine::World::Current().FindObjectsOfType<Game::Sound::SoundPresenter>())
        if (Engine::AudioSource* source = sound->MainBGMAudioSource())
            return source->isPlaying();
    return false;
}

struct HomeCase {
    const char* name;
    // What the server answers to the first feedback; none: its own answer.
    std::optional<ScriptedReply> firstFeedbackReply;
    // The text the error dialog shows for it.
    const char* errorShown;
};

void PrintTo(const HomeCase& c, std::ostream* out) { *out << c.name; }

class HomeJourney : public JourneyFixture, public testing::WithParamInterface<HomeCase> {};

TEST_P(HomeJourney, SettingsFeedbackAndAGame) {
    const HomeCase& c = GetParam();
    if (c.firstFeedbackReply) server().Script("/common/feedback", *c.firstFeedbackReply);
    Launch();
    WaitForMainScene();

    // The start overlay goes with the first press, and nothing else happens.
    Tap("StartGameMask");
    RunFor(0.3);
    ASSERT_FALSE(Shows("StartGameMask")) << "the start overlay stays after the first press";

    Tap("SettingBtn");
    ASSERT_TRUE(WaitUntilShown("Sound effects")) << "no settings dialog";

    // Every switch both ways; each acts at once.
    struct Switch {
        const char* widget;
        bool (*on)();
    };
    for (const Switch& s : {Switch{"SoundEffectButton", SettingManager::IsSoundEffectOpen},
                            Switch{"MusicButton", SettingManager::IsMusicOpen},
                            Switch{"VibrationButton", SettingManager::IsVibrationOpen}}) {
        SCOPED_TRACE(s.widget);
        ASSERT_TRUE(s.on()) << "the switches start on";
        Tap(s.widget);
        EXPECT_FALSE(s.on());
        if (s.on == SettingManager::IsMusicOpen) EXPECT_FALSE(MusicPlaying());
        Tap(s.widget);
        EXPECT_TRUE(s.on());
        if (s.on == SettingManager::IsMusicOpen) {
            RunFor(0.2);
            EXPECT_TRUE(MusicPlaying()) << "the music comes back with its switch";
        }
    }

    // The two pages open in the browser.
    Tap("PrivacyPolicyBtn");
    Tap("UserTermsBtn");
    ASSERT_TRUE(RunUntil(
        [this] {
            const std::string pages = OpenedPages();
            return pages.find("privacy") != std::string::npos &&
                   pages.find("userterm") != std::string::npos;
        },
        10))
        << "pages opened: " << OpenedPages();

    // Feedback: too short shows the hint and Send does nothing; a valid text sends.
    Tap("FeedbackBtn");
    ASSERT_TRUE(WaitUntilShown("ContentInput"));
    Tap("ContentInput");
    Type("abc");
    EXPECT_TRUE(Shows("Please write at least 5 characters."));
    TapInert("Send");
    // The press on Send took the focus: the player goes back to the text.
    Tap("ContentInput");
    Type(" the merge is great");
    EXPECT_FALSE(Shows("Please write at least 5 characters."));
    Tap("Send");
    if (c.firstFeedbackReply) {
        ASSERT_TRUE(WaitUntilShown(c.errorShown)) << "no error dialog for the failed send";
        TapWhenShown("OK");
        ASSERT_TRUE(WaitUntilGone("ErrorDialog")) << "the error dialog stays";
        // The text is still there: send again.
        Tap("Send");
    }
    ASSERT_TRUE(WaitUntilShown("Thanks for your feedback!")) << "no thank-you tip";
    ASSERT_TRUE(RunUntil([this] { return server().store().Feedback().size() == 1; }, 5));
    EXPECT_EQ(server().store().Feedback().front().content, "abc the merge is great");
    ASSERT_TRUE(WaitUntilGone("FeedBackDialog")) << "the feedback stays open";

    // The settings dialog closes and the board takes the next press.
    Tap("CloseBtn");
    ASSERT_TRUE(WaitUntilGone("SettingDialog")) << "the settings stay open";
    ASSERT_TRUE(WaitUntilGone("WeakTipDialog")) << "the tip never goes";
    EndJourney("board");
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, HomeJourney,
    testing::Values(HomeCase{"ServerAccepts", std::nullopt, ""},
                    HomeCase{"ErrorEnvelopeFirst",
                             ScriptedReply::Error(3, "Feedback is closed for a moment"),
                             "Feedback is closed for a moment"}),
    [](const testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Journeys
