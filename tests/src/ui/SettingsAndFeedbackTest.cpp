// The settings and feedback dialogs built from their templates: the switches flip, persist and
// drive sound, music and vibration; the pages open in the browser; the feedback length rule in
// UTF-16 units, the growing text area, the send and its two outcomes, and the asking close button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/json/Json.h"
#include "server/ScriptedReply.h"
#include "src/foundation/PlayerSwitches.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/FeedBackDialog.h"
#include "src/ui/HintDialog.h"
#include "src/ui/SettingDialog.h"
#include "src/ui/TextTrim.h"
#include "src/ui/WaitingDialog.h"
#include "src/ui/WeakTipDialog.h"
#include "tests/src/ui/SystemDialogFixture.h"

using Game::Manager::SettingManager;
using PomvexServer::ScriptedReply;
namespace fs = std::filesystem;

namespace {

// Adds recorders for music calls and home screen visibility to the shared dialog fixture, so that
// the effects of a press can be read outside the dialog.
class SettingDialogTest : public DialogTest::SystemDialogTest {
protected:
    void SetUp() override {
        // The base goes first because it opens the fresh preference store and resets the setting
        // cache. It also clears the music player in its own TearDown, so this class doesn't have
        // to.
        SystemDialogTest::SetUp();
        SettingManager::SetMusicPlayer({.PlayBGM = [this] { music.push_back("play"); },
                                        .StopBGM = [this] { music.push_back("stop"); }});
        SettingDialog::SetHomeScreenVisibility([this](bool visible) { home.push_back(visible); });
    }
    void TearDown() override {
        // The visibility callback captures this fixture and would be left pointing at a destroyed
        // object; the URL opener names a script in the folder that the base is about to delete.
        SettingDialog::SetHomeScreenVisibility({});
        Engine::Application::SetUrlOpener({});
        SystemDialogTest::TearDown();
    }
    SettingDialog& Open() {
        SettingDialog& dialog = *DialogManager::GetDialog<SettingDialog>();
        dialog.Show();
        runtime.RunFrames(1);
        return dialog;
    }
    // Reads a switch from its two pictures and returns true for on. If both or neither are active
    // the expectation fails, but the state of the on picture is still returned.
    static bool OnShown(const Engine::Ref<Engine::GameObject>& on,
                        const Engine::Ref<Engine::GameObject>& off) {
        EXPECT_NE(on->activeSelf(), off->activeSelf()) << "exactly one picture shows";
        return on->activeSelf();
    }

    std::vector<std::string> music;
    std::vector<bool> home;
};

TEST_F(SettingDialogTest, SwitchesFlipPersistAndDriveSoundMusicAndVibration) {
    SettingDialog& dialog = Open();
    EXPECT_EQ(home, std::vector<bool>{false}) << "the home screen hides while the settings show";
    EXPECT_EQ(dialog.versionText->text(), "v" + Pelk::Utility::BaseUtilities::GetVersionName());
    EXPECT_TRUE(OnShown(dialog.musicOn, dialog.musicOff));

    Press(dialog.musicButton);
    EXPECT_FALSE(SettingManager::IsMusicOpen());
    EXPECT_FALSE(OnShown(dialog.musicOn, dialog.musicOff));
    EXPECT_EQ(music, std::vector<std::string>{"stop"});

    // The vibration switch goes off first, so its own press does not vibrate.
    haptics->Clear();
    Press(dialog.vibrationButton);
    EXPECT_FALSE(SettingManager::IsVibrationOpen());
    EXPECT_FALSE(OnShown(dialog.vibrationOn, dialog.vibrationOff));
    // The handler has already turned vibration off by the time the press would vibrate, so the
    // list cleared above stays empty.
    EXPECT_TRUE(haptics->Vibrations().empty());

    Press(dialog.soundEffectButton);
    EXPECT_FALSE(Pelk::Utility::PlayerSwitches::IsSoundEffectOpen());
    EXPECT_FALSE(OnShown(dialog.soundEffectOn, dialog.soundEffectOff));

    // Back on: the press after the switch already vibrates.
    runtime.RunFor(0.2);
    Press(dialog.vibrationButton);
    // The presses on the vibration and sound effect buttons while it was off left no entry, so the
    // single one belongs to the press that turned it back on.
    EXPECT_EQ(haptics->Vibrations().size(), 1u);

    // The choices outlive the process.
    SettingManager::Save();
    // Dropping the loaded values forces the getters below to read the saved document, which holds
    // music and sound effects off and vibration on.
    SettingManager::ResetCache();
    EXPECT_FALSE(SettingManager::IsMusicOpen());
    EXPECT_FALSE(SettingManager::IsSoundEffectOpen());
    EXPECT_TRUE(SettingManager::IsVibrationOpen());

    dialog.Dismiss();
    // The home screen returns and the dialog is unloaded within these two frames, so the part
    // below takes a new reference from Open.
    runtime.RunFrames(2);
    EXPECT_EQ(home, (std::vector<bool>{false, true}));
    EXPECT_FALSE(DialogManager::IsDialogLoaded<SettingDialog>());

    // Opened again with the music off: the off picture; a press starts the music.
    SettingDialog& again = Open();
    EXPECT_FALSE(OnShown(again.musicOn, again.musicOff));
    Press(again.musicButton);
    EXPECT_TRUE(OnShown(again.musicOn, again.musicOff));
    // The recorder is still attached after ResetCache, which drops setting values and not the
    // music player.
    EXPECT_EQ(music.back(), "play");
}

// The saved choice is still on here; the picture follows the effective state, which the silence
// turns off.
TEST_F(SettingDialogTest, SwitchShowsOffDuringATemporarySilence) {
    SettingManager::NeedTempChangeSoundEffectNeedSilence(true);
    SettingDialog& dialog = Open();
    EXPECT_FALSE(OnShown(dialog.soundEffectOn, dialog.soundEffectOff));
    SettingManager::NeedTempChangeSoundEffectNeedSilence(false);
}

TEST_F(SettingDialogTest, PageButtonsOpenThePagesAndFeedbackOpensItsDialog) {
    const fs::path opened = folder / "opened.txt";
    const fs::path opener = folder / "opener.sh";
    // The script appends its first argument and a newline to a file, so each opened page becomes
    // one line that the test can count.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    Engine::Application::SetUrlOpener(opener.string());
    Pelk::Global::URLHelper::SetHosts(
        {.apiHost = server.endpoint(), .apiScheme = "http", .webHost = "www.pomvex.test"});

    // Each opener is a process of its own, so two at once may write in either order: every press
    // waits for its page to have been opened before the next.
    std::string lines;
    // Polls the file in real time, because the opener is a separate process that the runtime's
    // manual clock can't advance. When the 20 seconds run out it returns what has arrived, and the
    // caller's comparison then fails with that text.
    auto openedPages = [&](std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The text kept from the last call is counted first: with one line held, a request for two
        // pages goes on to read the file again.
        while (static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) < count &&
               std::chrono::steady_clock::now() < deadline) {
            usleep(10000);
            std::ifstream in(opened);
            lines.assign(std::istreambuf_iterator<char>(in), {});
        }
        return lines;
    };
    SettingDialog& dialog = Open();
    Press(dialog.privacyPolicyButton);
    // The page address uses https although the API scheme was set to http.
    EXPECT_EQ(openedPages(1), "https://www.pomvex.test/privacy\n");
    Press(dialog.subscriptionsTermsButton);
    EXPECT_EQ(openedPages(2),
              "https://www.pomvex.test/privacy\nhttps://www.pomvex.test/userterm\n");

    Press(dialog.feedbackButton);
    EXPECT_TRUE(DialogManager::IsDialogShowing<FeedBackDialog>());
}

class FeedBackDialogTest : public DialogTest::SystemDialogTest {
protected:
    FeedBackDialog& Open() {
        FeedBackDialog& dialog = *DialogManager::GetDialog<FeedBackDialog>();
        // Init comes before Show, and half a second of manual time then passes before the test
        // touches the dialog.
        dialog.Init().Show();
        runtime.RunFor(0.5);
        return dialog;
    }
};

TEST_F(FeedBackDialogTest, SendButtonNeedsMoreThanFourUtf16UnitsOnceTrimmed) {
    FeedBackDialog& dialog = Open();
    EXPECT_FALSE(dialog.feedBackBtn->interactable());
    struct Case {
        std::string content;
        bool sendable;
    };
    // The emoji and the kana/kanji rows are both 12 bytes of UTF-8, so counting bytes couldn't
    // tell them apart, and counting code points (3 against 4) would rank them the wrong way round.
    // Units give 6 and 4, and only 6 is above the limit. The first two rows sit on either side of
    // it with 4 and 5.
    const std::vector<Case> cases = {
        {"  abcd  ", false},
        {"  abcde ", true},
        {"\t\n  \xE3\x80\x80", false},                               // white space only
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},  // three emoji, six units
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA0", false}, // four kana/kanji
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        dialog.contentInputField->SetText(c.content);
        EXPECT_EQ(dialog.feedBackBtn->interactable(), c.sendable);
        EXPECT_EQ(dialog.canNotFeedHintObj->activeSelf(), !c.sendable);
    }
}

TEST_F(FeedBackDialogTest, LongMessageGrowsTheTextAreaAndKeepsTheEndInView) {
    FeedBackDialog& dialog = Open();
    EXPECT_FLOAT_EQ(dialog.contentRectTrans->sizeDelta().y, FeedBackDialog::kMinContentHeight);
    std::string text;
    // Sixty copies of a 40-character sentence make 2400 characters, far more than the minimum
    // height holds.
    for (int i = 0; i < 60; ++i) text += "A long line of feedback about the game. ";
    dialog.contentInputField->SetText(text);
    // Brings the layout up to date with the long text, so that the next edit runs against current
    // sizes. The added character makes that edit a real change.
    Engine::Canvas::ForceUpdateCanvases();
    dialog.contentInputField->SetText(text + "!");
    EXPECT_GT(dialog.contentRectTrans->sizeDelta().y, FeedBackDialog::kMinContentHeight);
    // A normalized position of 0 is the bottom of the scroll range, where the end of the text is.
    EXPECT_FLOAT_EQ(dialog.scrollRect->verticalNormalizedPosition(), 0.0f);
}

TEST_F(FeedBackDialogTest, SuccessfulSendThanksAndClosesWithoutABlankEmail) {
    FeedBackDialog& dialog = Open();
    dialog.contentInputField->SetText("  The music is lovely  ");
    dialog.emailInputField->SetText("   ");
    Press(dialog.feedBackBtn);
    EXPECT_TRUE(DialogManager::IsDialogShowing<WaitingDialog>());
    ASSERT_TRUE(PumpUntil([&] { return DialogManager::IsDialogShowing<WeakTipDialog>(); }));
    EXPECT_FALSE(DialogManager::IsDialogShowing<WaitingDialog>());
    // Gives the dialog time to finish closing; the thank-you tip alone doesn't show that it has
    // been unloaded.
    runtime.RunFor(1.0);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<FeedBackDialog>());
    const auto sent = server.Requests("/common/feedback");
    ASSERT_EQ(sent.size(), 1u);
    const Engine::Json body = Engine::ParseJson(sent[0].body).value;
    EXPECT_EQ(body["content"], "The music is lovely");
    // An email of blanks is trimmed to nothing and its key is left out, rather than sent as an
    // empty string.
    EXPECT_FALSE(body.contains("email"));
    EXPECT_FALSE(body.contains("extra"));
    EXPECT_EQ(sent[0].Query("appname"), "PomvexMerge");
}

TEST_F(FeedBackDialogTest, FailedSendShowsTheErrorAndKeepsTheText) {
    // Scripted before the press, so that the send meets this reply.
    server.Script("/common/feedback", ScriptedReply::Error(4, "Feedback is closed"));
    FeedBackDialog& dialog = Open();
    dialog.contentInputField->SetText("Please add more skins");
    dialog.emailInputField->SetText(" me@example.test ");
    Press(dialog.feedBackBtn);
    ASSERT_TRUE(PumpUntil([&] { return DialogManager::IsDialogShowing<ErrorDialog>(); }));
    EXPECT_EQ(DialogManager::GetDialog<ErrorDialog>()->description->text(), "Feedback is closed");
    EXPECT_FALSE(DialogManager::IsDialogShowing<WaitingDialog>());
    EXPECT_TRUE(DialogManager::IsDialogShowing<FeedBackDialog>());
    // The untouched text lets the player send again without retyping it.
    EXPECT_EQ(dialog.contentInputField->text(), "Please add more skins");
    const Engine::Json body =
        Engine::ParseJson(server.Requests("/common/feedback").at(0).body).value;
    EXPECT_EQ(body["email"], "me@example.test");
}

TEST_F(FeedBackDialogTest, CloseButtonAsksFirst) {
    FeedBackDialog& dialog = Open();
    dialog.contentInputField->SetText("half a thought");
    // Staying is tried first, because leaving unloads the dialog and ends the test's use of it.
    // The left button of the hint keeps the dialog and the right one closes it.
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "sure" : "close");
        Press(dialog.closeButton);
        runtime.RunFor(0.5);
        ASSERT_TRUE(DialogManager::IsDialogShowing<HintDialog>());
        HintDialog& hint = *DialogManager::GetDialog<HintDialog>();
        EXPECT_EQ(hint.description->text(), English("leave_feedback_dialog_hint"));
        Press(leave ? hint.rightBtn : hint.leftBtn);
        runtime.RunFor(1.0);
        EXPECT_EQ(DialogManager::IsDialogLoaded<FeedBackDialog>(), !leave);
        // The reference is read only while the dialog is still loaded.
        if (!leave) {
            EXPECT_EQ(dialog.contentInputField->text(), "half a thought");
        }
    }
}

TEST(TextTrimTest, TrimsUnicodeSpacesAndCountsUtf16Units) {
    EXPECT_EQ(TextTrim::Trim(" \t a b \xE3\x80\x80\n"), "a b");
    EXPECT_EQ(TextTrim::Trim(""), "");
    // Two letters count 1 each, the emoji 2 as a surrogate pair and the accented letter 1, which
    // makes 5 units from 8 bytes.
    EXPECT_EQ(TextTrim::Utf16Length("ab\xF0\x9F\x98\x80\xC3\xA9"), 5u);
}

} // namespace
