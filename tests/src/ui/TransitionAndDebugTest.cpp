// The transition curtain's timings and progress text, and the debug panel's shared message log.
#include <gtest/gtest.h>

#include <string>

#include "src/ui/DebugDialog.h"
#include "src/ui/TransitionDialog.h"
#include "tests/src/ui/SystemDialogFixture.h"

namespace {

// Both curtain animations are coroutine-like tasks, so the tests measure game time until the task
// completes instead of waiting a fixed time and looking at the end state.
class TransitionDialogTest : public DialogTest::SystemDialogTest {
protected:
    // Runs until the task ends and returns the game time it took.
    double Timed(Engine::Task<void> task) {
        // Polls in slices of 0.01 s, so the result can exceed the real length by about a slice;
        // hence the 0.03 tolerance in the callers. A task that hangs is given up after 5 s of game
        // time and fails the expectation below.
        const double start = Engine::Time::time();
        while (!task.IsCompleted() && Engine::Time::time() - start < 5) runtime.RunFor(0.01);
        EXPECT_TRUE(task.IsCompleted());
        return Engine::Time::time() - start;
    }
};

TEST_F(TransitionDialogTest, ProgressTextRoundsTheFillToWholePercent) {
    struct Case {
        float fill;
        const char* text;
    };
    // 0.456 is 45.6 percent and must read 46, where cutting off the fraction would give 45. Both
    // ends, 0 and 1, are covered as well.
    for (const Case& c : {Case{0.456f, "Downloading...46%"}, Case{0.9f, "Downloading...90%"},
                          Case{0, "Downloading...0%"}, Case{1, "Downloading...100%"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TransitionDialog::ProgressText(c.fill), c.text);
    }
}

TEST_F(TransitionDialogTest, OpeningAfterTheCoverTakesPointNineSecondsAndDismisses) {
    TransitionDialog& dialog = *DialogManager::GetDialog<TransitionDialog>();
    dialog.Show();
    EXPECT_NEAR(Timed(dialog.PlayCloseAnim()), 0.6, 0.03);
    // The bar is read 0.95 s after the cover began, when it must rest at 0.9: the last tenth is
    // left for the opening, which ends with a full bar.
    runtime.RunFor(0.35);
    EXPECT_NEAR(dialog.progressSlider->fillAmount(), 0.9f, 0.01f);
    EXPECT_EQ(dialog.progressTmp->text(), "Downloading...90%");
    EXPECT_NEAR(Timed(dialog.PlayOpenAnim()), 0.9, 0.03);
    runtime.RunFor(0.5);
    EXPECT_FALSE(dialog.IsShowing());
    EXPECT_NEAR(dialog.progressSlider->fillAmount(), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(dialog.maskLogoTrans->localScale().x, 7.3f);
}

TEST_F(TransitionDialogTest, OpeningWithAnEmptyBarFirstFillsIt) {
    TransitionDialog& dialog = *DialogManager::GetDialog<TransitionDialog>();
    dialog.Show();
    dialog.progressSlider->SetFillAmount(0);
    // Same opening as in the test above, but 0.3 s longer, the time spent filling the bar from 0
    // first.
    EXPECT_NEAR(Timed(dialog.PlayOpenAnim()), 1.2, 0.03);
}

TEST_F(TransitionDialogTest, CoveringAgainStopsAnOpening) {
    TransitionDialog& dialog = *DialogManager::GetDialog<TransitionDialog>();
    dialog.Show();
    Timed(dialog.PlayCloseAnim());
    auto opening = dialog.PlayOpenAnim();
    runtime.RunFor(0.3);
    auto covering = dialog.PlayCloseAnim();
    // Checked before another frame runs: PlayCloseAnim itself has to stop the opening. The 1.5 s
    // that follow outlast even the longest opening of 1.2 s, so a surviving one would have
    // dismissed the dialog.
    EXPECT_FALSE(dialog.openAnimation().IsActive());
    runtime.RunFor(1.5);
    EXPECT_TRUE(dialog.IsShowing()) << "the stopped opening never dismissed the dialog";
    EXPECT_NEAR(dialog.maskLogoTrans->localScale().x, 0.6f, 0.01f);
}

class DebugDialogTest : public DialogTest::SystemDialogTest {
protected:
    void SetUp() override {
        SystemDialogTest::SetUp();
        // The message log is static and outlives a test, so it is emptied here; otherwise the line
        // counts below would depend on the tests run before.
        DebugDialog::ClearWSMessages();
    }
};

TEST_F(DebugDialogTest, KeepsTheLastThirtyLinesForEveryPanel) {
    for (int i = 1; i <= 31; ++i) DebugDialog::LogWSMsg("recv", "message " + std::to_string(i));
    ASSERT_EQ(DebugDialog::wsMessages().size(), 30u);
    // The line break in the search text matters: without it "message 2" would also match messages
    // 20 to 29.
    EXPECT_NE(DebugDialog::wsMessages().front().find("recv message 2\n"), std::string::npos);
    EXPECT_EQ(DebugDialog::wsMessages().front().rfind("<color=blue>[", 0), 0u);

    DebugDialog& panel = *DialogManager::GetDialog<DebugDialog>();
    panel.Show();
    runtime.RunFrames(2);
    const std::string shown = panel.wsMessage->text();
    EXPECT_EQ(shown.rfind("<nobr><color=blue>[", 0), 0u);
    EXPECT_EQ(shown.find("message 1\n"), std::string::npos);
    EXPECT_NE(shown.find("message 31\n"), std::string::npos);

    DebugDialog::LogWSMsg("send", "ping");
    runtime.RunFrames(2);
    EXPECT_NE(panel.wsMessage->text().find("send ping\n"), std::string::npos);
    EXPECT_FLOAT_EQ(panel.wsMessageSR->verticalNormalizedPosition(), 0.0f);
}

} // namespace
