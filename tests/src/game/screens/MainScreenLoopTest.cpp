// The whole game loop through the screens on the manual clock: the main scene loads, a press on the
// board starts a game and its release drops the first piece, a seeded player drops pieces until the
// game ends, giving up leads to the game-over dialog, its button returns home, and the next press
// starts the second game.
#include <gtest/gtest.h>

#include <random>

#include "ScreenFixture.h"
#include "src/game/GameOverDialog.h"
#include "src/game/ReviveDialog.h"
#include "src/ui/DialogManager.h"

using namespace ScreenTest;

namespace {

class MainScreenLoopTest : public ScreenFixture {
protected:
    int Logged(const char* label) {
        int n = 0;
        for (const auto& r : ServerLogManager::Pending()) n += r.label == label;
        return n;
    }
    // The screen point over the board at world x (and y 0, inside the container).
    Engine::Vec2 Over(float worldX) {
        Engine::Vec3 p = board->mainCamera->WorldToScreenPoint({worldX, 0, 0});
        return {p.x, p.y};
    }
};

TEST_F(MainScreenLoopTest, AGameFromTheHomeScreenToTheGameOverDialogAndBack) {
    ASSERT_EQ(hub->GameState, GameState::WaitingStart);
    ASSERT_TRUE(home->gameObject().activeSelf());
    Tap(Over(0)); // the start overlay goes
    ASSERT_EQ(hub->GameState, GameState::WaitingStart);

    // The starting press, held a few frames and released: the first piece drops.
    input.PressAt(Over(0.5f));
    rt->RunFrames(4);
    ASSERT_EQ(hub->GameState, GameState::Gaming);
    EXPECT_EQ(Game::GameDataManager::Instance().GameCount(), 1);
    EXPECT_EQ(Logged("game_start"), 1);
    input.Release();
    rt->RunFrames(1);
    EXPECT_EQ(board->FruitManager.AllFruits.size(), 1u);

    // A seeded player: aims anywhere over the board and drops whenever a drop is ready.
    std::mt19937 aim(7);
    std::uniform_real_distribution<float> x(-2.4f, 2.4f);
    bool pressed = false;
    const double limit = Engine::Time::time() + 30 * 60;
    while (board->IsPlaying && Engine::Time::time() < limit) {
        if (pressed) {
            input.Release();
            pressed = false;
        } else if (board->hasFruitWaitingToThrowNow()) {
            input.PressAt(Over(x(aim)));
            pressed = true;
        }
        rt->RunFrames(1);
        ASSERT_EQ(hud->scoreTmp->text(), std::to_string(board->ScoreManager.Score))
            << "the HUD follows the score";
    }
    if (pressed) input.Release();
    ASSERT_FALSE(board->IsPlaying) << "the game did not end";
    EXPECT_GT(board->ScoreManager.Score, 0);

    // The board's game end opens the revive dialog; without a rewarded video the player gives up.
    ReviveDialog* revive = DialogManager::GetDialog<ReviveDialog>();
    ASSERT_TRUE(revive->IsShowing());
    EXPECT_EQ(revive->curScoreTmp->text(), std::to_string(board->ScoreManager.Score));
    EXPECT_FALSE(hud->shakeBtn->gameObject().activeSelf()) << "the HUD shows its game-over look";
    rt->RunFor(1.6);
    Tap(*revive->giveUpBtn);
    EXPECT_EQ(Logged("gameover"), 1);
    GameOverDialog* over = DialogManager::GetDialog<GameOverDialog>();
    ASSERT_TRUE(over->IsShowing());
    EXPECT_EQ(over->maxScoreTmp->text(),
              std::to_string(Game::GameDataManager::Instance().MaxScore()));
    EXPECT_EQ(hub->GameState, GameState::Gaming)
        << "the end-of-game dialogs do not change the state";

    rt->RunFor(0.7);
    Tap(*over->homeBtn);
    EXPECT_EQ(hub->GameState, GameState::WaitingStart);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<GameOverDialog>());
    EXPECT_TRUE(home->gameObject().activeSelf());
    EXPECT_FALSE(hud->gameObject().activeSelf());
    EXPECT_TRUE(board->FruitManager.AllFruits.empty());

    input.PressAt(Over(0));
    rt->RunFrames(3);
    input.Release();
    rt->RunFrames(1);
    EXPECT_EQ(hub->GameState, GameState::Gaming);
    EXPECT_TRUE(board->IsPlaying);
    EXPECT_EQ(Game::GameDataManager::Instance().GameCount(), 2);
    EXPECT_EQ(hud->scoreTmp->text(), "0");
}

} // namespace
