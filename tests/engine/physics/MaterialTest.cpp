/*
 * Drops, slides and shoots bodies through small scenes and measures speed or travel, to pin down
 * how bounciness, friction and the collision detection mode take effect. Each case starts a new
 * Runtime, sets gravity, builds its objects and then steps time in frames of 0.02 seconds. The
 * expected numbers come from the mixing rules: the larger bounciness wins, while friction is the
 * root of the product.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace Engine;
using namespace PhysicsScene;

namespace {

// A ball dropped onto a floor: the ratio of its first rebound speed to its landing speed.
float ReboundRatio(Runtime& rt, Rigidbody2D& ball) {
    // The landing speed is the most negative vy before any upward motion, the rebound the largest
    // vy after it. A fall to -7 followed by a rise at 3.5 gives 0.5.
    float landing = 0, rebound = 0;
    // 150 steps cover 3 seconds. A ball that doesn't bounce uses them all, since only a fall after
    // a rebound ends the loop early.
    for (int step = 0; step < 150; ++step) {
        rt.RunFrames(1, 0.02);
        float vy = ball.velocity().y;
        if (rebound == 0) landing = std::min(landing, vy);
        if (landing < 0 && vy > 0) rebound = std::max(rebound, vy);
        if (rebound > 0 && vy < 0) break;
    }
    // -1 marks a ball that never moved down, which keeps it apart from 0, a ball that fell and
    // stayed down.
    return landing < 0 ? rebound / -landing : -1;
}

TEST(MaterialTest, BouncinessComesFromTheColliderOrTheWorldsDefaultAndMixesByTheLarger) {
    struct Case {
        const char* name;
        float defaultBounciness;
        std::optional<float> ballBounciness; // the ball's own material, if any
        bool defaultSetAfterFixturesExist;
        float bounceThreshold;
        float expectedRatio;
    };
    const Case cases[] = {
        {"the world's default on both", 0.5f, std::nullopt, false, 1, 0.5f},
        {"a default set later reaches built fixtures", 0.5f, std::nullopt, true, 1, 0.5f},
        {"the ball's own material, livelier than the floor", 0.0f, 0.8f, false, 1, 0.8f},
        {"the larger of the two wins", 0.5f, 0.2f, false, 1, 0.5f},
        {"a landing slower than the threshold does not bounce", 0.5f, std::nullopt, false, 20, 0},
        {"no bounciness anywhere", 0.0f, std::nullopt, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        Physics2D::SetGravity({0, -10});
        // The ball's underside falls 2.5 units, so it lands at sqrt(2 * 10 * 2.5), about 7.07. A
        // threshold of 1 lets that bounce, one of 20 suppresses it.
        Physics2D::SetBounceThreshold(c.bounceThreshold);
        if (!c.defaultSetAfterFixturesExist)
            Physics2D::SetDefaultMaterial({0.4f, c.defaultBounciness});
        Floor(0);
        Rigidbody2D& ball = Ball({0, 3}, 0.5f); // lands at about 7 units per second
        if (c.ballBounciness)
            ball.GetComponent<CircleCollider2D>()->SetSharedMaterial(
                PhysicsMaterial2D{0.4f, *c.ballBounciness});
        // The frame run first lets the fixtures come into being with the old default. The fall
        // takes about 0.7 seconds, so the new default is in place well before contact.
        if (c.defaultSetAfterFixturesExist) {
            local.RunFrames(1, 0.02);
            Physics2D::SetDefaultMaterial({0.4f, c.defaultBounciness});
        }
        EXPECT_NEAR(ReboundRatio(local, ball), c.expectedRatio, 0.05f);
    }
}

TEST(MaterialTest, FrictionSlowsASlidingBoxByTheMixOfBothSurfaces) {
    struct Case {
        const char* name;
        float defaultFriction;
        std::optional<float> boxFriction;
        float expectedDistance; // v^2 / (2 mu g) for mu = sqrt(friction a * friction b)
    };
    // With v = 4 and g = 10, equal frictions of 0.5 give mu 0.5 and 1.6 units of travel; 0.5 with
    // 0.125 gives sqrt(0.0625) = 0.25 and 3.2 units.
    const Case cases[] = {
        {"the world's default on both", 0.5f, std::nullopt, 16.0f / (2 * 0.5f * 10)},
        {"the box's own friction mixes with the floor's", 0.5f, 0.125f, 16.0f / (2 * 0.25f * 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        Physics2D::SetGravity({0, -10});
        Physics2D::SetDefaultMaterial({c.defaultFriction, 0});
        Floor(0, 40);
        GameObject& go = GameObject::Create("box");
        go.transform().SetPosition({0, 0.25f, 0});
        auto& body = go.AddComponent<Rigidbody2D>();
        // Without this, friction at the bottom edge could tip the box, and the distance would no
        // longer follow the sliding formula.
        body.SetFreezeRotation(true);
        auto& box = go.AddComponent<BoxCollider2D>();
        box.SetSize({0.5f, 0.5f});
        if (c.boxFriction) box.SetSharedMaterial(PhysicsMaterial2D{*c.boxFriction, 0});
        local.RunFrames(5, 0.02); // settle onto the floor
        const float start = Position(body).x;
        body.SetVelocity({4, 0});
        // The longer slide lasts v / (mu g) = 4 / 2.5 = 1.6 seconds, so 4 seconds leave ample time
        // to stop.
        local.RunFor(4, 0.02);
        EXPECT_LT(body.velocity().Length(), 0.01f) << "came to rest";
        EXPECT_NEAR(Position(body).x - start, c.expectedDistance, 0.1f * c.expectedDistance);
    }
}

TEST(MaterialTest, ContinuousCollisionStopsAFastBodyPassingThroughAThinMovingOne) {
    struct Case {
        CollisionDetectionMode2D mode;
        bool passesThrough;
    };
    const Case cases[] = {{CollisionDetectionMode2D::Discrete, true},
                          {CollisionDetectionMode2D::Continuous, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passesThrough ? "discrete" : "continuous");
        Runtime local;
        Physics2D::SetGravity({0, 0});
        GameObject& plankObject = GameObject::Create("plank");
        // The plank needs a body of its own: Box2D by default sweeps fast dynamic bodies against
        // static ones, so a static plank would stop the bullet in both modes.
        auto& plank = plankObject.AddComponent<Rigidbody2D>();
        plankObject.AddComponent<BoxCollider2D>().SetSize({0.1f, 2});
        // Two world units per step, the most Box2D moves a body: it never overlaps the plank at a
        // step's end.
        Rigidbody2D& bullet = Ball({-2.9f, 0}, 0.05f, "bullet");
        bullet.SetCollisionDetectionMode(c.mode);
        EXPECT_EQ(bullet.collisionDetectionMode(), c.mode);
        bullet.SetVelocity({100, 0});
        // In discrete mode the three steps end at x = -0.9, 1.1 and 3.1, while the two shapes
        // overlap only within 0.1 of the plank's centre.
        local.RunFrames(3, 0.02);
        if (c.passesThrough) {
            EXPECT_GT(Position(bullet).x, 1.0f);
            EXPECT_FLOAT_EQ(bullet.velocity().x, 100.0f);
            EXPECT_EQ(plank.velocity().x, 0.0f);
        } else {
            // Two equal masses that share a speed of 100 without bouncing end near 50 each,
            // between the bounds of 60 and 40.
            EXPECT_LT(bullet.velocity().x, 60.0f) << "the bullet gave its speed away";
            EXPECT_GT(plank.velocity().x, 40.0f) << "the plank took the hit";
        }
    }
}

} // namespace
