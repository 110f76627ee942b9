// The hub's game states and the home screen: which screen shows in each state, what the board does
// on entering it, and which touches start a game.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "src/game/SkinDialog.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingDialog.h"

using namespace ScreenTest;

namespace {

class HomeScreenTest : public ScreenFixture {
protected:
    bool HudShown() const { return hud->gameObject().activeSelf(); }
    bool HomeShown() const { return home->gameObject().activeSelf(); }
    int GameCount() { return Game::GameDataManager::Instance().GameCount(); }
    int GameStarts() {
        int n = 0;
        for (const auto& r : ServerLogManager::Pending()) n += r.label == "game_start";
        return n;
    }
};

TEST_F(HomeScreenTest, EachStateShowsItsScreenAndRepeatedRequestsDoNothing) {
    EXPECT_EQ(hub->GameState, GameState::WaitingStart)
        << "the hub enters the home state when it wakes";
    struct Step {
        GameState request;
        GameState state;
        bool hud, home;
        int gameCount;
        bool freshBoard; // the board was cleared and given a new current piece
    };
    const Step steps[] = {
        {GameState::Gaming, GameState::Gaming, true, false, 1, false},
        {GameState::Gaming, GameState::Gaming, true, false, 1,
         false}, // the same state again: nothing
        {GameState::Loading, GameState::Loading, true, false, 1, false}, // stored only
        {GameState::WaitingStart, GameState::WaitingStart, false, true, 1, true},
        {GameState::WaitingStart, GameState::WaitingStart, false, true, 1, false},
        {GameState::Gaming, GameState::Gaming, true, false, 2, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.request));
        Engine::Ref<Game::Fruit> before = board->FruitManager.CurFruit;
        hub->ChangedGameState(s.request);
        EXPECT_EQ(hub->GameState, s.state);
        EXPECT_EQ(HudShown(), s.hud);
        EXPECT_EQ(HomeShown(), s.home);
        EXPECT_EQ(GameCount(), s.gameCount);
        EXPECT_EQ(board->FruitManager.CurFruit.Raw() != before.Raw(), s.freshBoard);
        rt->RunFrames(1);
    }
}

TEST_F(HomeScreenTest, TheOverlayTakesTheFirstTouchAndTheBoardTheNext) {
    ASSERT_TRUE(home->startGameMask->activeSelf());
    Tap(BoardPoint());
    EXPECT_FALSE(home->startGameMask->activeSelf()) << "the first touch removes the start overlay";
    EXPECT_EQ(hub->GameState, GameState::WaitingStart) << "and starts nothing";
    EXPECT_EQ(GameStarts(), 0);

    input.PressAt(BoardPoint());
    rt->RunFrames(1);
    EXPECT_EQ(hub->GameState, GameState::Gaming);
    EXPECT_TRUE(board->IsPlaying);
    EXPECT_EQ(GameCount(), 1);
    EXPECT_EQ(GameStarts(), 1);
    EXPECT_TRUE(HudShown());
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(hud->scoreTmp->text(), "0");

    rt->RunFrames(3); // a touch lasts a few frames
    input.Release();
    rt->RunFrames(1);
    EXPECT_EQ(board->FruitManager.AllFruits.size(), 1u)
        << "the release of the starting press drops the first piece";
}

TEST_F(HomeScreenTest, AClickQuickerThanAFrameDropsAPiece) {
    Tap(BoardPoint());           // the start overlay goes
    input.PressAt(BoardPoint()); // starts the game; its release drops the first piece
    rt->RunFrames(3);
    input.Release();
    rt->RunFrames(1);
    ASSERT_EQ(board->FruitManager.AllFruits.size(), 1u);
    rt->RunFrames(60); // past the pause between two drops

    // A mouse click whose press and release arrive between two frames.
    input.PressAt(BoardPoint());
    input.Release();
    rt->RunFrames(2);
    EXPECT_EQ(board->FruitManager.AllFruits.size(), 2u);
}

TEST_F(HomeScreenTest, TheSettingsAndSkinButtonsNeverStartAGame) {
    Tap(BoardPoint()); // the start overlay goes
    struct Case {
        const char* name;
        Engine::Ref<Engine::Button> button;
        bool opensSkins;
    };
    const Case cases[] = {{"settings", home->settingBtn, false}, {"skins", home->skinBtn, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tap(*c.button);
        EXPECT_EQ(hub->GameState, GameState::WaitingStart);
        EXPECT_EQ(GameStarts(), 0);
        EXPECT_EQ(DialogManager::IsDialogShowing<SkinDialog>(), c.opensSkins);
        EXPECT_EQ(DialogManager::IsDialogShowing<SettingDialog>(), !c.opensSkins);
        // Either dialog hides the home screen while it shows.
        EXPECT_EQ(home->canvasGroup->alpha(), 0.0f);
        if (c.opensSkins)
            DialogManager::GetDialog<SkinDialog>()->Dismiss();
        else
            DialogManager::GetDialog<SettingDialog>()->Dismiss();
        EXPECT_EQ(home->canvasGroup->alpha(), 1.0f);
        rt->RunFrames(1);
    }
}

} // namespace
