// The revive dialog: its appear timeline (the revive button reacts from 0.7 s, give up from 1.5 s)
// on the unscaled clock, presses through the event system before and after those times, the
// record hint, and a revive that finds no rewarded video.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/loop/Time.h"
#include "src/game/GameOverDialog.h"
#include "src/game/ReviveDialog.h"
#include "src/ui/DialogManager.h"
#include "src/ui/I18N.h"

using namespace ScreenTest;

namespace {

// Drives the revive dialog inside the loaded main scene, after SetUp has moved the game from its
// start state into play. Open connects the dialog's two outcomes to counters; a test then runs the
// clock to a chosen point of the appear timeline, taps, and reads the counters and DialogManager
// to see which way the dialog went. The derived fixture at the end leaves Open out and lets the
// board open the dialog, so there the outcome shows on the board itself.
class ReviveDialogTest : public ScreenFixture {
protected:
    void SetUp() override {
        // The base goes first: it creates rt and fills hub, which the lines below use.
        ScreenFixture::SetUp();
        Tap(BoardPoint()); // the start overlay goes
        hub->ChangedGameState(GameState::Gaming);
        rt->RunFor(1.0);
    }
    // The dialog as the board opens it, with counters in place of the board's two actions.
    ReviveDialog& Open() {
        ReviveDialog* dialog = DialogManager::GetDialog<ReviveDialog>();
        // Both actions are set before Show, and they count into members because a press may run
        // them many frames after Open has returned.
        dialog->Init([this] { ++continued; }, [this] { ++gaveUp; });
        dialog->Show();
        return *dialog;
    }
    int continued = 0;
    int gaveUp = 0;
};

// At time scale 0 a timeline on the game clock would stay at its first values, so the later rows
// pass only on unscaled time.
TEST_F(ReviveDialogTest, TheAppearTimelineOnTheUnscaledClock) {
    Engine::Time::SetTimeScale(0); // the board's game clock stands still after a game ends
    ReviveDialog& dialog = Open();
    struct Row {
        double at;
        bool reviveReacts, giveUpReacts;
        float maskAlpha;   // 0 to 0.45 over 0-0.3
        float groupScale;  // revive group, 0 to 1 over 0.3-0.6
        float giveUpScale; // 0 until 1.2, then 1
        float giveUpAlpha; // 0 to 1 over 1.2-1.5
    };
    // A -1 marks a value still moving, checked only to lie strictly between its two ends. The
    // times sit 0.05 s to either side of a change: 0.65 and 0.75 around 0.7, 1.45 and 1.55 around
    // 1.5.
    const Row rows[] = {
        {0.05, false, false, -1, 0, 0, 0},    {0.35, false, false, 0.45f, -1, 0, 0},
        {0.65, false, false, 0.45f, 1, 0, 0}, {0.75, true, false, 0.45f, 1, 0, 0},
        {1.15, true, false, 0.45f, 1, 0, 0},  {1.25, true, false, 0.45f, 1, 1, -1},
        {1.45, true, false, 0.45f, 1, 1, -1}, {1.55, true, true, 0.45f, 1, 1, 1},
    };
    double elapsed = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Rows hold times since opening but RunFor takes a duration, so they must be in ascending
        // order: from 0.65 to 0.75 it runs 0.10 s.
        rt->RunFor(r.at - elapsed, 0.01);
        elapsed = r.at;
        EXPECT_EQ(dialog.reviveBtn->enabled(), r.reviveReacts);
        EXPECT_EQ(dialog.giveUpBtn->enabled(), r.giveUpReacts);
        float mask = dialog.maskImg->color().a;
        if (r.maskAlpha < 0) {
            EXPECT_TRUE(mask > 0 && mask < 0.45f) << mask;
        } else {
            EXPECT_NEAR(mask, r.maskAlpha, 0.001f);
        }
        float group = dialog.reviveBtnContainer->localScale().x;
        if (r.groupScale < 0) {
            EXPECT_TRUE(group > 0 && group < 1) << group;
        } else {
            EXPECT_NEAR(group, r.groupScale, 0.001f);
        }
        // The scale jumps from 0 to 1 with nothing between, so it needs no -1 branch.
        EXPECT_NEAR(dialog.giveUpHintTmp->transform().localScale().x, r.giveUpScale, 0.001f);
        float giveUpAlpha = dialog.giveUpHintTmp->color().a;
        if (r.giveUpAlpha < 0) {
            EXPECT_TRUE(giveUpAlpha > 0 && giveUpAlpha < 1) << giveUpAlpha;
        } else {
            EXPECT_NEAR(giveUpAlpha, r.giveUpAlpha, 0.001f);
        }
    }
    EXPECT_EQ(dialog.giveUpHintTmp->color(), (Engine::Color{1, 1, 1, 1}));
}

TEST_F(ReviveDialogTest, GiveUpIsIgnoredBefore1Point5SecondsAndThenLeadsToTheGameOverDialog) {
    ReviveDialog& dialog = Open();
    rt->RunFor(1.0);
    Tap(*dialog.giveUpBtn);
    EXPECT_EQ(gaveUp, 0) << "a press within the first 1.5 s does nothing";
    EXPECT_TRUE(DialogManager::IsDialogShowing<ReviveDialog>());

    // With the first 1.0 s this makes a little over 1.6 s, past the 1.5 s limit.
    rt->RunFor(0.6);
    Tap(*dialog.giveUpBtn);
    EXPECT_EQ(gaveUp, 1);
    EXPECT_EQ(continued, 0);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<ReviveDialog>()) << "the revive dialog was released";
    EXPECT_TRUE(DialogManager::IsDialogShowing<GameOverDialog>());
}

TEST_F(ReviveDialogTest, ARevivePressClosedBeforeTheRewardKeepsTheDialogOpen) {
    // With ads running, the zero shows below come from the button not reacting yet, not from a
    // lack of videos.
    ads->Start(*rt);
    ReviveDialog& dialog = Open();
    rt->RunFor(0.4);
    Tap(*dialog.reviveBtn);
    EXPECT_EQ(ads->RewardedShows(), 0) << "before 0.7 s the revive button does not react";

    rt->RunFor(0.4);
    Tap(*dialog.reviveBtn);
    ASSERT_EQ(ads->RewardedShows(), 1);
    // The video plays for 5 s, so a close after 2 s comes before the reward.
    rt->RunFor(2.0);
    ads->sdk->UserClose(ads->ManualId()); // closed before the end: no reward
    rt->RunFrames(2);
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(DialogManager::IsDialogShowing<ReviveDialog>());
    EXPECT_TRUE(dialog.reviveBtn->enabled());
}

TEST_F(ReviveDialogTest, TheRecordHintSaysWhetherTheGameSetOrTiedTheBest) {
    struct Case {
        int earlierBest;
        int score;
        const char* hint;
    };
    // The cases share one preference store. The earlier bests never go down (0, 80, 80, 80), and
    // the only case that raises the best, to 95, comes last.
    const Case cases[] = {
        {0, 0, "socre_breakthrough_hint"}, // a first game that scored nothing ties the record of 0
        {80, 50, "socre_not_breakthrough_hint"}, // below the best
        {80, 80, "socre_breakthrough_hint"},     // tied
        {80, 95, "socre_breakthrough_hint"},     // beaten: the best followed the score
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Game::GameDataManager::ResetCache();
        Game::GameDataManager::Instance().UpdateMaxScore(c.earlierBest);
        board->ScoreManager.Score = 0;
        // Points go in through AddScore, not the field, because the last case needs the best to
        // follow the score: 80 before, 95 scored, 95 expected as the maximum.
        if (c.score > 0) board->ScoreManager.AddScore(c.score);
        ReviveDialog& dialog = Open();
        EXPECT_EQ(dialog.curScoreTmp->text(), std::to_string(c.score));
        EXPECT_EQ(dialog.maxScoreTmp->text(), std::to_string(std::max(c.earlierBest, c.score)));
        EXPECT_EQ(dialog.hintTmp->text(), I18N::Text(c.hint));
        dialog.Dismiss();
        rt->RunFrames(1);
    }
}

} // namespace

namespace {

// Adds nothing to the fixture; it gives the board-driven test a suite name of its own with the
// same SetUp.
class ReviveThroughTheBoardTest : public ReviveDialogTest {};

TEST_F(ReviveThroughTheBoardTest, AWatchedVideoRevivesTheGameTheBoardEnded) {
    ads->Start(*rt);
    board->GameDead();
    // Checked before GetDialog, which also hands out a dialog nobody has shown yet, as in Open.
    // This proves that the board opened it.
    ASSERT_TRUE(DialogManager::IsDialogShowing<ReviveDialog>());
    ReviveDialog* dialog = DialogManager::GetDialog<ReviveDialog>();
    EXPECT_FALSE(board->IsPlaying);
    rt->RunFor(0.8);
    Tap(*dialog->reviveBtn);
    ASSERT_EQ(ads->RewardedShows(), 1);
    // The two runs, 4 s and then 2 s, fall on either side of the video's end at 5 s.
    rt->RunFor(4.0);
    EXPECT_FALSE(board->IsPlaying) << "the video plays for 5 s";
    rt->RunFor(2.0);
    EXPECT_TRUE(board->IsPlaying);
    EXPECT_EQ(board->reviveCountNow(), 1);
    EXPECT_FALSE(DialogManager::IsDialogShowing<ReviveDialog>());
}

} // namespace
