// The legacy consent dialog of the built-in resource: the walk through its steps, the answer it
// stores, the slide-in and the once-per-install rule of its helper.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/World.h"
#include "src/ui/GDPRHelper.h"
#include "src/ui/GDPRDialog.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;

namespace {

// Walks the consent dialog as a player would: the helper shows it, its buttons are clicked by
// raising their events, and the step, labels and stored answer are read back. The consent callback
// appends to a list, so a test sees how often an answer was given as well as which one. Showing
// and pressing each run one frame, so the checks see the state after the loop has had its turn.
class GDPRDialogTest : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        // The flag is static, so a dismissal by an earlier test in the same process would
        // otherwise still be set here.
        GDPRHelper::IsDialogDismiss = false;
    }
    void Press(const Engine::Ref<Engine::Button>& button) {
        // A failed assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(button);
        button->onClick.Raise();
        runtime.RunFrames(1);
    }
    GDPRDialog* Shown() {
        GDPRHelper::TryShowGDPRDialog(0, [this](bool consent) { answers.push_back(consent); });
        runtime.RunFrames(1);
        auto found = Engine::World::Current().FindObjectsOfType<GDPRDialog>();
        return found.empty() ? nullptr : found[0];
    }
    std::string Labels(const GDPRDialog& dialog) const {
        return dialog.declineButtonText->text() + " | " + dialog.agreeButtonText->text();
    }

    Engine::Runtime runtime;
    std::vector<bool> answers;
};

TEST_F(GDPRDialogTest, DeclineWalksForwardAgreeWalksBackAndTheLastDeclineDismisses) {
    GDPRDialog* dialog = Shown();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->UISteps.size(), 3u);
    EXPECT_EQ(dialog->titleText->text(), "Pomvex Merge");
    EXPECT_EQ(Labels(*dialog), "Manage Data Settings | Awesome!I Support that :)");
    // The reference turns false once the dialog is destroyed, which the raw pointer could not
    // tell.
    Engine::Ref<GDPRDialog> alive(dialog);

    Press(dialog->declineButton);
    EXPECT_EQ(dialog->step, 1);
    EXPECT_EQ(Labels(*dialog), "Next | Awesome!I Support that :)");
    Press(dialog->declineButton);
    EXPECT_EQ(dialog->step, 2);
    EXPECT_EQ(Labels(*dialog), "I understand | Let me fix my settings");
    EXPECT_TRUE(dialog->UISteps[2]->activeSelf());
    EXPECT_FALSE(dialog->UISteps[1]->activeSelf());
    Press(dialog->agreeButton); // back one step
    EXPECT_EQ(dialog->step, 1);
    Press(dialog->declineButton);
    Press(dialog->declineButton); // declines on the last step
    EXPECT_FALSE(alive);
    // Five presses gave one answer: moving between steps, forward or back, does not call the
    // callback.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(GDPRHelper::hasUserConsent());
    EXPECT_TRUE(GDPRHelper::IsGDPRDialogShown());
    EXPECT_TRUE(GDPRHelper::IsDialogDismiss);

    // Shown once per install: a second try only marks the dialog as dismissed.
    GDPRHelper::IsDialogDismiss = false;
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(GDPRHelper::IsDialogDismiss);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(GDPRDialogTest, AgreeingOnTheFirstStepConsentsAndThePanelSlidesIn) {
    GDPRDialog* dialog = Shown();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->showing);
    EXPECT_LT(dialog->panelRectTransform->anchoredPosition().y, -1000);
    runtime.RunFor(2);
    EXPECT_FALSE(dialog->showing);
    EXPECT_EQ(dialog->panelRectTransform->anchoredPosition().y, 0);
    Press(dialog->agreeButton);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(GDPRHelper::hasUserConsent());
}

} // namespace
