// The in-game HUD: what it shows on entering a game, how it follows the board, its game-over look,
// its appear animation on the unscaled clock, and the shake button without a rewarded video.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/loop/Time.h"
#include "engine/tween/TweenSettings.h"
#include "src/game/WheelOfEvolutionPresenter.h"
#include "src/ui/DialogManager.h"
#include "src/ui/WeakTipDialog.h"

using namespace ScreenTest;

namespace {

class HudScreenTest : public ScreenFixture {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so this skin is already in the list
    // when the base class's SetUp runs.
    HudScreenTest() {
        // Level 4 has no look in this skin.
        auto skin = MakeSkin("Pomvex");
        skin->Fruits.erase(Game::FruitLevel::Level4);
        skins.push_back(SkinEntry("Pomvex", skin));
    }
    const Game::SkinAssetSO& skin() const { return *Game::SkinLoader::CurSkinAssetSo; }
    std::shared_ptr<Engine::Sprite> PreviewOf(Game::FruitLevel level) const {
        return skin().FindFruit(level)->sprite;
    }
    float ScaleOf(const Engine::Component& c) const { return c.transform().localScale().x; }
};

TEST_F(HudScreenTest, EnteringAGameShowsScoreZeroTheNextPieceAndTheChart) {
    board->ScoreManager.Score = 37; // left from an earlier game
    hub->ChangedGameState(GameState::Gaming);
    EXPECT_EQ(hud->scoreTmp->text(), "0");
    Game::FruitLevel next = board->FruitManager.NextFruit->FruitLevel;
    EXPECT_EQ(hud->nextFruitImg->sprite(), PreviewOf(next))
        << "the next piece made by the last board preparation";
    EXPECT_EQ(hud->nextFruitImg->color(), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(hud->wheelOfEvolutionPresenter->iconImg->sprite(), skin().wheelOfEvolutionSprite);
}

TEST_F(HudScreenTest, FollowsTheScoreAndTheNextPieceAndKeepsThePreviewForAMissingLevel) {
    hub->ChangedGameState(GameState::Gaming);
    board->ScoreManager.AddScore(15);
    EXPECT_EQ(hud->scoreTmp->text(), "15");
    // Raising the event by hand lets the test choose the level; a real drop would draw one.
    board->FruitManager.OnNextFruitChanged.Raise(Game::FruitLevel::Level2);
    EXPECT_EQ(hud->nextFruitImg->sprite(), PreviewOf(Game::FruitLevel::Level2));
    board->FruitManager.OnNextFruitChanged.Raise(Game::FruitLevel::Level4);
    EXPECT_EQ(hud->nextFruitImg->sprite(), PreviewOf(Game::FruitLevel::Level2))
        << "a level the skin lacks keeps the old picture";
    // Full alpha shows that the old picture is really kept visible and not just left assigned to a
    // hidden image.
    EXPECT_EQ(hud->nextFruitImg->color().a, 1.0f);
}

TEST_F(HudScreenTest, TheGameOverLookHidesTheControlsAndReviveBringsThemBack) {
    hub->ChangedGameState(GameState::Gaming);
    // A lambda, so that the active flags are read afresh at each call: preview, shake button,
    // chart.
    auto shown = [&] {
        return std::vector<bool>{hud->nextFruitImg->gameObject().activeSelf(),
                                 hud->shakeBtn->gameObject().activeSelf(),
                                 hud->wheelOfEvolutionPresenter->gameObject().activeSelf()};
    };
    hud->OnGameDead();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    hud->OnGameRevive();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(hud->scoreTmp->gameObject().activeSelf()) << "the score stays";
}

TEST_F(HudScreenTest, TheAppearAnimationRunsOnTheUnscaledClock) {
    // The time scale is shared by the whole process, so it has to be set back at the end or later
    // tests would run with stopped time. The checks in between are EXPECTs, which do not leave the
    // test when they fail.
    Engine::Time::SetTimeScale(0); // a paused game does not hold the HUD back
    hub->ChangedGameState(GameState::Gaming);
    // Preview 0-0.4, shake button 0.4-0.8, score 0.2-0.5, each from 0 to 1 with the tweens' default ease.
    auto eased = [](double t) {
        return static_cast<float>(Engine::Evaluate(Engine::TweenSettings{}.ease, t));
    };
    struct Row {
        double at;
        float preview, shake, score;
    };
    // Each fraction is (time - start) / duration. At 0.3 s the preview is at 0.3 / 0.4 = 0.75 and
    // the score at (0.3 - 0.2) / 0.3 = 1/3; at 0.6 s the shake button is at (0.6 - 0.4) / 0.4 =
    // 0.5.
    const Row rows[] = {{0.1, eased(0.25), 0, 0},
                        {0.3, eased(0.75), 0, eased(1.0 / 3)},
                        {0.6, 1, eased(0.5), 1},
                        {0.9, 1, 1, 1}};
    double elapsed = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Row times are absolute, so each pass runs only the time since the row before.
        rt->RunFor(r.at - elapsed, 0.005);
        elapsed = r.at;
        EXPECT_NEAR(ScaleOf(*hud->nextFruitImg), r.preview, 0.03f);
        EXPECT_NEAR(ScaleOf(*hud->shakeBtn), r.shake, 0.03f);
        EXPECT_NEAR(ScaleOf(*hud->scoreTmp), r.score, 0.03f);
    }
    Engine::Time::SetTimeScale(1);
}

TEST_F(HudScreenTest, AShakeWithoutARewardedVideoLeavesTheBoardAlone) {
    Tap(BoardPoint()); // the start overlay goes
    hub->ChangedGameState(GameState::Gaming);
    // The shake button has scale 0 until 0.4 s and reaches full size at 0.8 s, so an earlier tap
    // could miss it.
    rt->RunFor(1.0); // past the appear animation
    Tap(*hud->shakeBtn);
    EXPECT_EQ(ads->RewardedShows(), 0) << "the ad SDK has not started: no video is ready";
    EXPECT_TRUE(DialogManager::IsDialogShowing<WeakTipDialog>()) << "the no-ad tip shows";
    EXPECT_FALSE(board->isShakingNow());
    EXPECT_TRUE(board->FruitManager.AllFruits.empty())
        << "the press on the shake button drops no piece";
}

TEST_F(HudScreenTest, AShakeVideoShakesTheBoardOnlyWhenWatchedToTheEnd) {
    Tap(BoardPoint()); // the start overlay goes
    hub->ChangedGameState(GameState::Gaming);
    ads->Start(*rt);
    // Closed after 2 s: no reward, no shake.
    ads->sdk->ScriptShow(ads->ManualId(), {Sdk::Ads::RecordingAdSdk::ShowKind::ClosedEarly, 2});
    Tap(*hud->shakeBtn);
    ASSERT_EQ(ads->RewardedShows(), 1);
    // Half a second beyond the scripted close at 2 s, so a shake wrongly started by the closing
    // would be seen.
    rt->RunFor(2.5);
    EXPECT_FALSE(board->isShakingNow());
    rt->RunFor(1.5); // the next video is loaded
    Tap(*hud->shakeBtn);
    ASSERT_EQ(ads->RewardedShows(), 2);
    // The second show is not cut short. The reward falls between 4.0 s and 4.0 + 1.1 = 5.1 s after
    // the tap, and the two checks stand on either side of it.
    rt->RunFor(4.0);
    EXPECT_FALSE(board->isShakingNow()) << "the reward comes at the end of the video";
    rt->RunFor(1.1);
    EXPECT_TRUE(board->isShakingNow());
}

TEST_F(HudScreenTest, AGoneHudLeavesTheBoardsEvents) {
    hub->ChangedGameState(GameState::Gaming);
    // The counts are taken while the HUD is subscribed and compared as differences, so other
    // subscribers do not matter: exactly one handler must go from each event.
    size_t scoreHandlers = board->ScoreManager.OnScoreChanged.Count();
    size_t nextHandlers = board->FruitManager.OnNextFruitChanged.Count();
    Engine::Destroy(hud->gameObject());
    rt->RunFrames(1);
    EXPECT_EQ(board->ScoreManager.OnScoreChanged.Count(), scoreHandlers - 1);
    EXPECT_EQ(board->FruitManager.OnNextFruitChanged.Count(), nextHandlers - 1);
    board->ScoreManager.AddScore(3); // reaches no dead HUD (the sanitizers watch)
}

} // namespace
