// A whole game as a player takes it: pieces drop where pressed and merge; Shake with its video
// watched to the end shakes the board, closed early does nothing; the board fills to game over;
// Continue with the video watched revives and play goes on, closed early leaves the revive dialog;
// Give up, the game-over dialog's home button, the skin dialog (a skin chosen rebuilds the board),
// and a new game.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "src/game/Fruit.h"
#include "src/game/FruitManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "tests/journeys/JourneyFixture.h"

namespace Journeys {
namespace {

GameWorldPresenter& Board() { return *MainSceneCenter::Instance()->GameWorldPresenter; }

// How fast the pieces on the board move, summed (world units per second).
float Motion() {
    float sum = 0;
    for (const Engine::Ref<Game::Fruit>& fruit : Board().FruitManager.AllFruits)
        if (fruit && fruit->rigidbody2D) {
            const Engine::Vec2 v = fruit->rigidbody2D->velocity();
            sum += std::sqrt(v.x * v.x + v.y * v.y);
        }
    return sum;
}

// The seconds a rewarded video plays before its reward.
constexpr double kWholeVideo = 5;

class GameJourney : public JourneyFixture {
protected:
    // Waits for the next piece, then presses at a world x: the piece drops there.
    void DropAt(float worldX) {
        ASSERT_TRUE(RunUntil([] { return Board().hasFruitWaitingToThrowNow(); }, 10))
            << "no piece to drop; shown: " << ScreenTexts();
        PressOnBoard(worldX);
    }
    // Drops at the centre, a tower that soon tops the line, until the revive dialog shows; each
    // press waits for its piece to fall before the next.
    void PlayToGameOver() {
        Game::FruitManager& pieces = Board().FruitManager;
        for (int drops = 0; drops < 300 && !Shows("ReviveBtn"); ++drops) {
            if (!RunUntil([] { return Board().hasFruitWaitingToThrowNow() || Shows("ReviveBtn"); },
                          10))
                break;
            if (Shows("ReviveBtn")) break;
            const int before = pieces.dropCount();
            PressOnBoard(0);
            RunUntil([&] { return pieces.dropCount() > before || Shows("ReviveBtn"); }, 2);
        }
        ASSERT_TRUE(WaitUntilShown("ReviveBtn", 20)) << "no game over; shown: " << ScreenTexts();
    }
    // Waits out the motion of the last drops.
    void Settle() {
        RunUntil([] { return Motion() < 0.5f; }, 4);
    }
    // The rewarded video: the placeholder shows; the player closes it early, or watches it to
    // its end, where it closes itself.
    void WatchVideo(bool toTheEnd) {
        ASSERT_TRUE(WaitUntilShown("Test ad - not real", 10)) << "no video";
        if (!toTheEnd) Tap("Close");
        ASSERT_TRUE(WaitUntilGone("Test ad - not real", kWholeVideo + 2)) << "the video stays";
    }
};

TEST_F(GameJourney, DropMergeShakeGameOverReviveGiveUpSkinAndANewGame) {
    Launch();
    WaitForMainScene();
    Tap("StartGameMask");
    StartGameFromBoard();
    Game::FruitManager& pieces = Board().FruitManager;

    // Drops where pressed.
    for (float x : {-1.5f, 1.5f}) {
        const int before = pieces.dropCount();
        DropAt(x);
        ASSERT_TRUE(RunUntil([&] { return pieces.dropCount() == before + 1; }, 3));
        RunFor(0.1);
        ASSERT_FALSE(pieces.AllFruits.empty());
        const Engine::Ref<Game::Fruit> dropped = pieces.AllFruits.back();
        ASSERT_TRUE(dropped);
        EXPECT_NEAR(dropped->transform().position().x, x, 0.5f) << "dropped away from the press";
    }
    // Equal pieces meet and merge (spread over the board, which a tower would end).
    const float spread[] = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f};
    for (int drops = 0; drops < 40 && pieces.mergeCount() == 0; ++drops) DropAt(spread[drops % 5]);
    ASSERT_TRUE(RunUntil([&] { return pieces.mergeCount() > 0; }, 5)) << "no merge in 40 drops";

    // Shake, the video closed early: nothing moves.
    Settle();
    RunFor(1.5); // the video loads
    Tap("ShakeBtn");
    WatchVideo(false);
    RunFor(0.3);
    EXPECT_LT(Motion(), 2.0f) << "a video closed early shook the board";
    // Shake, the video watched to the end: the board shakes.
    Settle();
    RunFor(1.5);
    Tap("ShakeBtn");
    WatchVideo(true);
    ASSERT_TRUE(RunUntil([] { return Motion() > 5.0f; }, 2)) << "the board did not shake";
    // Play goes on once the shake is over.
    RunFor(3.5);
    const int afterShake = pieces.dropCount();
    DropAt(0);
    ASSERT_TRUE(RunUntil([&] { return pieces.dropCount() == afterShake + 1; }, 3))
        << "no drop after the shake";

    // To game over; Continue with the video watched revives and play goes on.
    PlayToGameOver();
    TapWhenShown("ReviveBtn");
    WatchVideo(true);
    ASSERT_TRUE(WaitUntilGone("ReviveBtn")) << "still the revive dialog after the reward";
    const int afterRevive = pieces.dropCount();
    DropAt(0);
    ASSERT_TRUE(RunUntil([&] { return pieces.dropCount() == afterRevive + 1; }, 3))
        << "play did not go on after the revive";

    // To game over again; Continue with the video closed early leaves the revive dialog.
    PlayToGameOver();
    TapWhenShown("ReviveBtn");
    WatchVideo(false);
    RunFor(0.5);
    ASSERT_TRUE(Shows("ReviveBtn")) << "the revive dialog went without a reward";
    TapWhenShown("GiveUpBtn");
    // An ad between games may come first and close itself; then a tap anywhere goes home.
    TapWhenShown("HomeBtn", 15);
    ASSERT_TRUE(WaitUntilShown("Tap to start", 10)) << "not home; shown: " << ScreenTexts();

    // The skin dialog: another skin rebuilds the board.
    TapWhenShown("SkinBtn");
    ASSERT_TRUE(WaitUntilShown("RightChooseSkinBtn")) << "no skin dialog";
    const Engine::Ref<Game::Fruit> oldPiece = pieces.CurFruit;
    ASSERT_TRUE(oldPiece);
    Tap("RightChooseSkinBtn");
    ASSERT_TRUE(RunUntil([&] { return !oldPiece && pieces.CurFruit; }, 5))
        << "the board was not rebuilt for the new skin";
    if (Shows("CloseBtn")) Tap("CloseBtn");
    ASSERT_TRUE(WaitUntilGone("SkinDialog"));

    // A new game.
    EndJourney("board");
    EXPECT_LE(pieces.AllFruits.size(), 1u) << "the new game does not start on an empty board";
}

} // namespace
} // namespace Journeys
