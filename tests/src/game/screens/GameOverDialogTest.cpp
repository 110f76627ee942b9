// The game-over dialog: the scores, the interstitial asked for on showing, the appear animation
// that follows the ad facade's answer, and the return home by its button or any other dismissal.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "src/game/GameOverDialog.h"
#include "src/ui/DialogManager.h"

using namespace ScreenTest;

namespace {

// Each test starts in a running game with 42 points. The ad SDK is not started here; a test that
// needs an interstitial calls ads->Start itself before it opens the dialog.
class GameOverDialogTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Tap(BoardPoint()); // the start overlay goes
        hub->ChangedGameState(GameState::Gaming);
        board->ScoreManager.AddScore(42);
        rt->RunFor(1.0);
    }
    GameOverDialog& Open() {
        GameOverDialog* dialog = DialogManager::GetDialog<GameOverDialog>();
        dialog->Show();
        return *dialog;
    }
};

TEST_F(GameOverDialogTest, ShowsTheScoresAsksForTheInterstitialAndAppearsAfterIt) {
    // A best score above the current 42 gives the two labels different numbers, so mixing them up
    // would fail the test.
    Game::GameDataManager::Instance().UpdateMaxScore(120);
    ads->Start(*rt);
    GameOverDialog& dialog = Open();
    EXPECT_EQ(dialog.curScoreTmp->text(), "42");
    EXPECT_EQ(dialog.maxScoreTmp->text(), "120");
    ASSERT_EQ(ads->InterstitialShows(), 1) << "a fresh install passes the game-over gate";
    EXPECT_EQ(ads->sdk->calls.back().unit, ads->PassiveId());
    rt->RunFor(1.0);
    EXPECT_FALSE(dialog.appearAnimation().IsActive()) << "the dialog waits while the ad shows";
    // The interstitial stays open until this call, which is why a whole second could pass above
    // without the animation starting.
    ads->sdk->UserClose(ads->PassiveId());
    rt->RunFrames(1);
    EXPECT_TRUE(dialog.appearAnimation().IsActive()) << "the closed ad lets the animation run";

    struct Row {
        double at;
        bool hintGrowing;   // 0 to 1 over 0-0.5 with an overshoot
        float restartScale; // 0 until 0.3, then 1
        float restartAlpha; // 0 to 1 over 0.3-0.6; -1: in between
    };
    // At 0.45 s the hint may be past full size because of the overshoot, so a growing row checks
    // only a lower bound. The restart hint is then halfway through its fade: (0.45 - 0.3) / 0.3 =
    // 0.5.
    const Row rows[] = {{0.2, true, 0, 0}, {0.45, true, 1, -1}, {0.7, false, 1, 1}};
    double elapsed = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Row times count from the start of the table, so only the difference is run: 0.2 s, then
        // 0.25 s twice.
        rt->RunFor(r.at - elapsed, 0.01);
        elapsed = r.at;
        float hint = dialog.hintTmp->transform().localScale().x;
        if (r.hintGrowing) {
            EXPECT_GT(hint, 0.3f);
        } else {
            EXPECT_NEAR(hint, 1.0f, 0.001f);
        }
        EXPECT_NEAR(dialog.restartHintTmp->transform().localScale().x, r.restartScale, 0.001f);
        float alpha = dialog.restartHintTmp->color().a;
        if (r.restartAlpha < 0) {
            EXPECT_TRUE(alpha > 0 && alpha < 1) << alpha;
        } else {
            EXPECT_NEAR(alpha, r.restartAlpha, 0.001f);
        }
    }
}

TEST_F(GameOverDialogTest, ATapReturnsHomeWithAFreshBoard) {
    // Without a piece on the board, the empty AllFruits at the end would prove nothing.
    Tap(BoardPoint()); // a piece on the board
    rt->RunFor(0.5);
    ASSERT_FALSE(board->FruitManager.AllFruits.empty());
    Open();
    rt->RunFor(0.2);
    Tap(BoardPoint());
    EXPECT_EQ(hub->GameState, GameState::WaitingStart);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<GameOverDialog>());
    EXPECT_TRUE(board->FruitManager.AllFruits.empty()) << "the board was prepared anew";
    EXPECT_TRUE(home->gameObject().activeSelf());
    EXPECT_FALSE(hud->gameObject().activeSelf());
}

// Dismiss is called directly, with no tap, so the return home has to hang on the dismissal itself
// and not only on the button.
TEST_F(GameOverDialogTest, AnyDismissalReturnsHome) {
    GameOverDialog& dialog = Open();
    dialog.Dismiss();
    EXPECT_EQ(hub->GameState, GameState::WaitingStart);
    EXPECT_TRUE(home->gameObject().activeSelf());
}

} // namespace
