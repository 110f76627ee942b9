#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GameFixture.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody2D.h"
#include "src/platform/ServerLogManager.h"

using namespace GameTest;

namespace {

class PlayLoopTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ServerLogManager::ResetState();
        StartGame();
    }
    Engine::Vec2 ScreenAt(float worldX, float worldY = 0) {
        Engine::Vec3 p = board->mainCamera->WorldToScreenPoint({worldX, worldY, 0});
        return {p.x, p.y};
    }
    // The play logs queued for the server log so far.
    static std::vector<LogEvent> PlayLogs() {
        std::vector<LogEvent> found;
        for (const LogEvent& record : ServerLogManager::Pending())
            if (record.event == "main_game_playroom") found.push_back(record);
        return found;
    }
    void PressAndRelease(float worldX) {
        input.PressAt(ScreenAt(worldX));
        rt.RunFrames(1);
        input.Release();
        rt.RunFrames(1);
    }
    Engine::ScriptedInput input;
};

TEST_F(PlayLoopTest, DropperClampKeepsThePieceInsideTheWalls) {
    struct Case {
        float x, halfWidth, expected;
    };
    const Case cases[] = {{3, 0.5f, 1.62f},
                          {-3, 0.5f, -1.62f},
                          {0.4f, 0.5f, 0.4f},
                          {2.0f, 0.25f, 1.87f},
                          {-9, 0, -2.12f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GameWorldPresenter::ClampDropperX(c.x, c.halfWidth), c.expected, 1e-5)
            << c.x << " " << c.halfWidth;

    // Through the pointer: the dropper follows a held press, clamped by the current piece.
    float hw = pieces().CurFruit->HalfWidth;
    input.PressAt(ScreenAt(3));
    rt.RunFrames(1);
    EXPECT_NEAR(board->pitcherParentPos.x, 2.12f - hw, 1e-3);
    EXPECT_NEAR(board->pitcherTrans->position().x, 2.12f - hw, 1e-3);
    input.Release();
    rt.RunFrames(1);
}

TEST_F(PlayLoopTest, DropPacingLosesAnEarlyReleaseAndPopsTheNextPieceInAtPointSeven) {
    PressAndRelease(0);
    ASSERT_EQ(pieces().AllFruits.size(), 1u);
    Game::Fruit* waiting = pieces().CurFruit.Get();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->gameObject().activeSelf());

    rt.RunFor(0.3 - 2.0 / 60);
    PressAndRelease(0.5f); // 0.3 s after the drop: lost, not queued
    EXPECT_EQ(pieces().AllFruits.size(), 1u);
    EXPECT_EQ(pieces().CurFruit.Get(), waiting);

    // The waiting piece stays at scale 0 until 0.7 s after the drop, then grows over 0.175 s.
    rt.RunFor(0.35); // about 0.65 s after the drop
    EXPECT_FLOAT_EQ(waiting->transform().localScale().x, 0.0f);
    rt.RunFor(0.1); // about 0.75 s
    float mid = waiting->transform().localScale().x;
    EXPECT_GT(mid, 0.0f);
    rt.RunFor(0.2); // past 0.875 s
    EXPECT_FLOAT_EQ(waiting->transform().localScale().x, 1.0f);
    EXPECT_TRUE(board->hasFruitWaitingToThrowNow());
    PressAndRelease(0);
    EXPECT_EQ(pieces().AllFruits.size(), 2u);
}

TEST_F(PlayLoopTest, GameOverTimerTable) {
    // A board piece held above the danger line, with physics off so it stays where it is put.
    Game::Fruit& high = Place(0, {0, 3.0f});
    high.SetPhysicalEnable(false);

    rt.RunFor(2.9);
    EXPECT_TRUE(board->IsPlaying);
    // One frame below the line restarts the count.
    high.transform().SetPosition({0, 1.0f, 0});
    rt.RunFrames(1);
    EXPECT_LT(board->gameEndTimerNow(), 0);
    high.transform().SetPosition({0, 3.0f, 0});
    rt.RunFor(2.9);
    EXPECT_TRUE(board->IsPlaying);
    rt.RunFor(0.2);
    EXPECT_FALSE(board->IsPlaying);
}

TEST_F(PlayLoopTest, AShakePausesTheGameOverCheckAndLeavesThreeMoreSeconds) {
    Game::Fruit& high = Place(0, {0, 3.0f});
    high.SetPhysicalEnable(false);
    rt.RunFor(2.5);
    board->ShakeFruit();
    rt.RunFor(3.1);
    EXPECT_TRUE(board->IsPlaying); // would have ended at 3 s without the shake
    EXPECT_TRUE(board->isShakingNow());
    rt.RunFor(0.2);
    EXPECT_FALSE(board->isShakingNow());
    rt.RunFor(2.8);
    EXPECT_TRUE(board->IsPlaying);
    rt.RunFor(0.3);
    EXPECT_FALSE(board->IsPlaying);
}

TEST_F(PlayLoopTest, ShakeKicksGiveEveryPieceTheSameVelocityChange) {
    std::vector<Game::Fruit*> all;
    for (int i = 0; i < 4; ++i) all.push_back(&Place(i, {-1.5f + i, -3.0f + 0.1f * i}));
    rt.RunFor(1.0); // settle
    for (auto* f : all) f->rigidbody2D->SetVelocity({0, 0});
    pieces().ShakeAllActiveFruit();
    Engine::Vec2 v0 = all[0]->rigidbody2D->velocity();
    EXPECT_EQ(std::fabs(v0.x), 8.0f);
    EXPECT_GE(v0.y, 8.0f);
    EXPECT_LE(v0.y, 13.0f);
    for (auto* f : all) {
        EXPECT_FLOAT_EQ(f->rigidbody2D->velocity().x, v0.x);
        EXPECT_FLOAT_EQ(f->rigidbody2D->velocity().y, v0.y);
    }
}

TEST_F(PlayLoopTest, AShakeAfterTheGameEndedDoesNothing) {
    board->GameDead();
    rt.RunFor(0.5); // the line has faded out
    float lineAlpha = board->lineSpriteRenderer->color().a;
    board->ShakeFruit();
    rt.RunFor(0.5);
    EXPECT_FALSE(board->isShakingNow());
    EXPECT_FLOAT_EQ(board->lineSpriteRenderer->color().a, lineAlpha);
}

TEST_F(PlayLoopTest, ShakeRestoreToleratesTheShakenPieceBeingGone) {
    Game::Fruit* shaken = pieces().CurFruit.Get();
    board->ShakeFruit();
    rt.RunFor(1.5);
    Engine::Destroy(&shaken->gameObject());
    rt.RunFor(2.0);
    EXPECT_FALSE(board->isShakingNow());
}

TEST_F(PlayLoopTest, ReviveRegroupsEqualPiecesWithASeededShuffle) {
    // Levels A: 1 piece, B: 2, C: 3, D: 5, spread out so that nothing touches before the revive.
    std::vector<Game::Fruit*> a, b, c, d;
    float y = -3.2f;
    auto row = [&](int level, int n, std::vector<Game::Fruit*>& out) {
        for (int i = 0; i < n; ++i) out.push_back(&Place(level, {-1.8f + 0.9f * i, y}));
        y += 1.1f;
    };
    row(0, 1, a);
    row(2, 2, b);
    row(4, 3, c);
    row(6, 5, d);
    board->GameDead();
    for (auto* f : a) EXPECT_FALSE(f->rigidbody2D->simulated());
    Engine::Vec3 aBefore = a[0]->transform().position();

    board->Revive();
    EXPECT_TRUE(board->IsPlaying);
    EXPECT_EQ(a[0]->transform().position(), aBefore); // alone: untouched
    auto samePlace = [](Game::Fruit* x, Game::Fruit* y2) {
        return Engine::Vec3::Distance(x->transform().position(), y2->transform().position()) <
               1e-4f;
    };
    EXPECT_TRUE(samePlace(b[0], b[1]));
    int stackedC = samePlace(c[0], c[1]) + samePlace(c[0], c[2]) + samePlace(c[1], c[2]);
    EXPECT_EQ(stackedC, 1); // one pair stacked, the third where it was
    for (size_t i = 1; i < d.size(); ++i) EXPECT_TRUE(samePlace(d[0], d[i]));

    // The stacked pieces merge by the ordinary rule.
    rt.RunFrames(3);
    EXPECT_GT(board->ScoreManager.Score, 0);
}

TEST_F(PlayLoopTest, EveryPieceForTheDropperIsOneOfTheFiveSmallestLevels) {
    // The pieces of the start, then each next piece drawn by a drop through the pointer.
    std::vector<int> drawn = {Game::ToIndex(pieces().CurFruit->FruitLevel),
                              Game::ToIndex(pieces().NextFruit->FruitLevel)};
    auto id = pieces().OnNextFruitChanged.Subscribe(
        [&](Game::FruitLevel level) { drawn.push_back(Game::ToIndex(level)); });
    int drops = 0;
    while (board->IsPlaying && drops < 60) {
        if (board->hasFruitWaitingToThrowNow()) {
            PressAndRelease(-1.8f + 0.6f * static_cast<float>(drops % 7));
            ++drops;
        }
        rt.RunFrames(1);
    }
    pieces().OnNextFruitChanged.Unsubscribe(id);
    ASSERT_EQ(drawn.size(), static_cast<size_t>(drops) + 2);
    ASSERT_GT(drops, 30);
    std::set<int> levels(drawn.begin(), drawn.end());
    // Exactly Level1 to Level5, each of them drawn at some point.
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(PlayLoopTest, TheReviveCountCountsEachReviveOfOneGame) {
    struct Case {
        int revives;
    };
    for (Case c : {Case{0}, Case{1}, Case{3}}) {
        SCOPED_TRACE(c.revives);
        ServerLogManager::ResetState();
        board->SendLog(0); // a new game starts counting from nothing
        for (int i = 0; i < c.revives; ++i) {
            board->GameDead();
            board->Revive();
        }
        board->GameDead();
        board->GiveUpRevive();
        const auto sent = PlayLogs();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].extra->at("revive_count").get<int>(), c.revives);
        EXPECT_EQ(board->reviveCountNow(), c.revives);
        board->Revive();
    }
}

TEST_F(PlayLoopTest, PlayLogTable) {
    board->SendLog(0);
    rt.RunFor(2.0);
    board->GameDead();
    board->Revive();
    board->GameDead();
    board->GiveUpRevive();
    board->SendLog(2); // the game has ended: nothing
    board->SendLog(7); // unknown: nothing
    auto sent = PlayLogs();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].event, "main_game_playroom");
    EXPECT_EQ(sent[0].label, "game_start");
    EXPECT_EQ(sent[1].label, "gameover");
    EXPECT_EQ(sent[1].extra->at("type").get<int>(), 1);
    EXPECT_EQ(sent[1].extra->at("revive_count").get<int>(), 1);
    EXPECT_NEAR(sent[1].extra->at("duration").get<float>(), 2.0f, 0.05f);

    board->Revive();
    board->SendLog(2); // playing: the quit log
    sent = PlayLogs();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].extra->at("type").get<int>(), 2);
}

} // namespace
