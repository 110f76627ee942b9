#include <gtest/gtest.h>

#include "GameFixture.h"
#include "src/ads/ADHelper.h"
#include "tests/src/ads/AdTestKit.h"
#include "tests/support/RecordingVibrator.h"

using namespace GameTest;
using Game::FruitLevel;

namespace {

class MergeTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // In-game interstitials open after 9999 games and 60 s after the start: this player has
        // played enough and the app runs for a minute. Each ad closes at once and the next loads
        // at once, so that every merge meets a ready ad.
        gameCount = Pelk::Ads::ADHelper::GameCount;
        Pelk::Ads::ADHelper::GameCount = [] { return 10000; };
        ads.sdk->defaultLoad.latency = 0;
        ads.sdk->defaultShow = {Sdk::Ads::RecordingAdSdk::ShowKind::ClosedEarly, 0};
        rt.manualClock()->Advance(61);
        ads.Start(rt, 0.1);
        sink = std::make_unique<TestSupport::RecordingVibrator>();
        StartGame();
    }
    void TearDown() override {
        Pelk::Ads::ADHelper::GameCount = gameCount;
        sink.reset();
        BoardFixture::TearDown();
    }
    std::unique_ptr<TestSupport::RecordingVibrator> sink;
    AdTest::AdTestKit ads;
    std::function<int()> gameCount;
};

TEST_F(MergeTest, TwoTouchingPiecesOfALevelMergeByTheTable) {
    struct Case {
        int level;
        int score;      // of the merging level
        int madeLevel;  // -1: nothing is made
        int bestLevel;  // the record's highest merged level afterwards
        bool adOffered; // level + 1 reaches the in-game threshold (2)
    };
    const Case cases[] = {
        {0, 1, 1, 1, false},   {4, 15, 5, 5, true},   {5, 21, 6, 6, true},
        {9, 55, 10, 10, true}, {10, 66, -1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        pieces().ClearAllFruit();
        board->ScoreManager.Score = 0;
        Pelk::Ads::ADHelper::ResetState(); // no earlier ad: the minimum interval is met
        const int showsBefore = ads.InterstitialShows();
        sink->Clear();
        Pelk::Mobile::Android::AndroidVibration::Reset(); // a fresh rate limit for each case
        Game::GameDataManager::ResetCache();
        Game::GameDataManager::Instance(); // a fresh record: best level 1

        float r = Radius(c.level);
        Place(c.level, {-r * 0.9f, -3.0f});
        Place(c.level, {r * 0.9f, -3.0f});
        rt.RunFrames(3);

        EXPECT_EQ(board->ScoreManager.Score, c.score);
        if (c.madeLevel < 0) {
            EXPECT_TRUE(pieces().AllFruits.empty());
        } else {
            ASSERT_EQ(pieces().AllFruits.size(), 1u);
            EXPECT_EQ(Game::ToIndex(pieces().AllFruits[0]->FruitLevel), c.madeLevel);
        }
        EXPECT_EQ(Game::GameDataManager::Instance().MergeMaxFruitLevel(), c.bestLevel);
        EXPECT_EQ(sink->Vibrations().size(), 1u);
        EXPECT_EQ(ads.InterstitialShows() - showsBefore, c.adOffered ? 1 : 0);
    }
}

TEST_F(MergeTest, NewPieceAppearsAtTheMidpointGrowingFromZero) {
    // Two pieces far apart, merged directly: the new piece stands exactly between them.
    Game::Fruit& left = Place(3, {-1.5f, -2.0f});
    Game::Fruit& right = Place(3, {0.7f, 1.0f});
    pieces().MergeFruit(&left, &right);
    ASSERT_EQ(pieces().AllFruits.size(), 1u);
    const Engine::Vec3 between = pieces().AllFruits[0]->transform().position();
    EXPECT_FLOAT_EQ(between.x, -0.4f);
    EXPECT_FLOAT_EQ(between.y, -0.5f);
    pieces().ClearAllFruit();
    rt.RunFrames(1);

    // Through a contact: the pieces fall alike, so the new piece is on their common line.
    Place(0, {-0.3f, -3.3f});
    Place(0, {0.1f, -3.3f});
    rt.RunFrames(2);
    ASSERT_EQ(pieces().AllFruits.size(), 1u);
    Game::Fruit& made = *pieces().AllFruits[0];
    EXPECT_NEAR(made.transform().position().x, -0.1f, 0.01f);
    EXPECT_NEAR(made.transform().position().y, -3.3f, 0.05f);
    EXPECT_LT(made.transform().localScale().x, 1.0f);
    rt.RunFor(0.3);
    EXPECT_FLOAT_EQ(made.transform().localScale().x, 1.0f);
}

TEST_F(MergeTest, APieceTouchingTwoEqualPiecesInOneStepMergesOnce) {
    float r = Radius(2);
    Place(2, {0, -3.0f});
    Place(2, {-1.8f * r, -3.0f});
    Place(2, {1.8f * r, -3.0f});
    rt.RunFrames(2);
    // One pair made a Level4 piece; the third piece is left on its own.
    int level2 = 0, level3 = 0;
    for (auto& f : pieces().AllFruits) {
        if (Game::ToIndex(f->FruitLevel) == 2) ++level2;
        if (Game::ToIndex(f->FruitLevel) == 3) ++level3;
    }
    EXPECT_EQ(level3, 1);
    EXPECT_EQ(level2, 1);
    EXPECT_EQ(board->ScoreManager.Score, kScores[2]);
}

TEST_F(MergeTest, DifferentLevelsAndWallsDoNotMerge) {
    Place(1, {-0.3f, -3.3f});
    Place(2, {0.3f, -3.3f});
    rt.RunFor(1.0);
    EXPECT_EQ(pieces().AllFruits.size(), 2u);
    EXPECT_EQ(board->ScoreManager.Score, 0);
}

TEST(HalfWidthTest, MeasuresCollidersAsTheDropperClampWants) {
    Engine::Runtime rt;
    Engine::GameObject& go = Engine::GameObject::Create("body");
    auto& polygon = go.AddComponent<Engine::PolygonCollider2D>();
    polygon.SetPoints({{0.1f, 0}, {0.9f, 0}, {0.5f, 0.5f}});
    EXPECT_FLOAT_EQ(Game::Fruit::MeasureHalfWidth(&polygon), 0.45f); // measured from 0, not 0.1
    go.transform().SetLocalScale({2, 1, 1});
    EXPECT_FLOAT_EQ(Game::Fruit::MeasureHalfWidth(&polygon), 0.9f);
    Engine::GameObject& round = Engine::GameObject::Create("round");
    round.transform().SetLocalScale({3, 3, 1});
    auto& circle = round.AddComponent<Engine::CircleCollider2D>();
    circle.SetRadius(0.5f);
    EXPECT_FLOAT_EQ(Game::Fruit::MeasureHalfWidth(&circle), 0.5f); // radius, not scaled
    EXPECT_FLOAT_EQ(Game::Fruit::MeasureHalfWidth(nullptr), 0.3f);
}

class SparseSkinTest : public MergeTest {
protected:
    void SetUp() override {
        skinLevels = 6; // the skin has no look for Level7 and above
        MergeTest::SetUp();
    }
};

TEST_F(SparseSkinTest, AMergeIntoALevelTheSkinLacksMakesABodilessPieceNotAStuckPair) {
    Place(5, {-0.5f, -3.0f});
    Place(5, {0.5f, -3.0f});
    rt.RunFrames(3);
    ASSERT_EQ(pieces().AllFruits.size(), 1u);
    EXPECT_FLOAT_EQ(pieces().AllFruits[0]->HalfWidth, 0.0f);
    EXPECT_EQ(board->ScoreManager.Score, kScores[5]);
}

} // namespace
