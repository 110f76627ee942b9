// Leaving and coming back: the window minimised and restored during a game and during a dialog, the
// game quit from the window, and the next launch continuing with the record and the settings kept.
#include <string>

#include "src/game/FruitManager.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/ui/SettingManager.h"
#include "tests/journeys/JourneyFixture.h"

namespace Journeys {
namespace {

using Game::Manager::SettingManager;

GameWorldPresenter& Board() { return *MainSceneCenter::Instance()->GameWorldPresenter; }

class ReturnJourney : public JourneyFixture {
protected:
    void DropAt(float worldX) {
        ASSERT_TRUE(RunUntil([] { return Board().hasFruitWaitingToThrowNow(); }, 10))
            << "no piece to drop; shown: " << ScreenTexts();
        const int before = Board().FruitManager.dropCount();
        PressOnBoard(worldX);
        ASSERT_TRUE(RunUntil([before] { return Board().FruitManager.dropCount() == before + 1; }, 3))
            << "the press dropped nothing";
    }
};

TEST_F(ReturnJourney, AwayDuringAGameAndADialogThenQuitAndTheNextLaunchKeepsRecordAndSettings) {
    Launch();
    WaitForMainScene();
    Tap("StartGameMask");

    // Away during a dialog: it is still there and still answers; the music switch goes off.
    Tap("SettingBtn");
    ASSERT_TRUE(WaitUntilShown("Sound effects"));
    Background();
    RunFor(1);
    Foreground();
    ASSERT_TRUE(Shows("Sound effects")) << "the settings dialog went while away";
    Tap("MusicButton");
    ASSERT_FALSE(SettingManager::IsMusicOpen());
    Tap("CloseBtn");
    ASSERT_TRUE(WaitUntilGone("SettingDialog"));

    // A game to a score.
    StartGameFromBoard();
    const float spread[] = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f};
    for (int drops = 0; drops < 40 && Board().ScoreManager.Score == 0; ++drops)
        DropAt(spread[drops % 5]);
    ASSERT_GT(Board().ScoreManager.Score, 0) << "no merge in 40 drops";

    // Away during the game: it goes on where it was (pieces may merge meanwhile).
    Background();
    RunFor(1);
    Foreground();
    EXPECT_TRUE(Board().IsPlaying);
    EXPECT_FALSE(Board().FruitManager.AllFruits.empty());
    EXPECT_EQ(ShowingDialogs(), std::vector<std::string>{}) << "coming back opened a dialog";
    DropAt(0);
    RunFor(1);
    const int record = Game::GameDataManager::Instance().MaxScore();
    EXPECT_EQ(record, Board().ScoreManager.Score);
    EndJourney("ShakeBtn");
    // The shake's video, closed.
    TapWhenShown("Close");

    // Quit from the window; the next launch keeps the record and the music off.
    QuitFromWindow();
    Launch();
    WaitForMainScene();
    EXPECT_EQ(Game::GameDataManager::Instance().MaxScore(), record);
    EXPECT_FALSE(SettingManager::IsMusicOpen());
    Tap("StartGameMask");
    EndJourney("board");
}

} // namespace
} // namespace Journeys
