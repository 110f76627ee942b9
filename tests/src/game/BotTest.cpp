#include <gtest/gtest.h>

#include <random>

#include "GameFixture.h"
#include "engine/input/ScriptedInput.h"

using namespace GameTest;

namespace {

// A seeded player on the manual clock: aims at random and drops whenever it may, until the game ends.
class BotTest : public BoardFixture {};

TEST_F(BotTest, PlaysAWholeGameByTheRules) {
    Engine::ScriptedInput input;
    std::mt19937 aim(99);
    std::uniform_real_distribution<float> x(-2.5f, 2.5f);
    StartGame();
    const double limit = 30 * 60; // game seconds
    int drops = 0;
    int unmergedFrames = 0;
    bool pressed = false;
    while (board->IsPlaying && Engine::Time::time() < limit) {
        if (pressed) {
            input.Release();
            pressed = false;
            ++drops;
        } else if (board->hasFruitWaitingToThrowNow()) {
            Engine::Vec3 p = board->mainCamera->WorldToScreenPoint({x(aim), 0, 0});
            input.PressAt({p.x, p.y});
            pressed = true;
        }
        rt.RunFrames(1);

        // No piece leaves the container; touching pieces of one level do not stay apart for long.
        bool touchingPair = false;
        auto& all = pieces().AllFruits;
        for (size_t i = 0; i < all.size(); ++i) {
            if (!all[i]) continue;
            Engine::Vec3 p = all[i]->transform().position();
            ASSERT_LT(std::fabs(p.x), 2.12f + 0.05f) << "a piece left through a wall";
            ASSERT_GT(p.y, -3.8f - 0.05f) << "a piece fell through the floor";
            for (size_t j = i + 1; j < all.size(); ++j) {
                if (!all[j] || all[i]->FruitLevel != all[j]->FruitLevel) continue;
                // Pieces grow in from nothing after a merge: measure them at their present size.
                float r = Radius(Game::ToIndex(all[i]->FruitLevel));
                float reach =
                    r * (all[i]->transform().lossyScale().x + all[j]->transform().lossyScale().x) -
                    0.02f;
                if (Engine::Vec3::Distance(p, all[j]->transform().position()) < reach)
                    touchingPair = true;
            }
        }
        unmergedFrames = touchingPair ? unmergedFrames + 1 : 0;
        ASSERT_LT(unmergedFrames, 3) << "two touching pieces of one level stayed unmerged";
    }
    EXPECT_FALSE(board->IsPlaying) << "the game did not end within " << limit << " s";
    EXPECT_GT(drops, 10);

    int expected = 0;
    const auto& merges = pieces().mergesByLevel();
    for (int level = 0; level < 11; ++level)
        expected += merges[static_cast<size_t>(level)] * kScores[level];
    EXPECT_EQ(board->ScoreManager.Score, expected);
    EXPECT_GT(pieces().mergeCount(), 0);
}

} // namespace
