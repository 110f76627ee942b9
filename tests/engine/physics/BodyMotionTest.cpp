/*
 * Checks how simulated bodies move and how they stay in step with the transforms of their objects.
 * Scenes are built from floors, balls or hand-made objects, time is advanced through the runtime
 * or by a single direct physics step, and positions and velocities are compared with values worked
 * out by hand. The tests cover both directions of the link: the body moves the transform, and a
 * transform set by other code moves the body. Where several cases share a test, the objects of one
 * are destroyed and a frame is run before the next is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace Engine;
using namespace PhysicsScene;

namespace {

class BodyMotionTest : public ::testing::Test {
protected:
    // One runtime per test, so bodies left by one test don't reach the next.
    Runtime rt;
};

TEST_F(BodyMotionTest, DroppedCircleLandsOnStaticFloorAndRests) {
    Floor(0);
    Rigidbody2D& ball = Ball({0.3f, 3}, 0.5f);
    // At 9.81 per second squared, 0.3 s of free fall gives about 2.9 units per second downwards
    // and a drop of about 0.44, so the ball is still well above the floor.
    rt.RunFor(0.3);
    EXPECT_LT(Position(ball).y, 3.0f) << "falling";
    EXPECT_LT(ball.velocity().y, -1.0f);

    rt.RunFor(3);
    // Box2D keeps a skin of a few millimetres around polygons.
    EXPECT_NEAR(Position(ball).y, 0.5f, 0.03f);
    // Nothing pushes sideways, so x has to stay at its starting value through fall and landing.
    EXPECT_NEAR(Position(ball).x, 0.3f, 1e-3f);
    EXPECT_LT(ball.velocity().Length(), 0.01f);
    EXPECT_EQ(Position(ball), ball.position()) << "the transform follows the body";
}

// An impulse changes velocity at once by push / mass, while a force waits for the step and adds
// push / mass * step. So {8, 10} on mass 2 gives {4, 5} immediately, and 50 on mass 4 gives 12.5 *
// step after the step.
TEST_F(BodyMotionTest, ForcesAndImpulsesChangeVelocityByMass) {
    struct Case {
        const char* what;
        float mass;
        ForceMode2D mode;
        Vec2 push;
        Vec2 expectedAtOnce;
        Vec2 expectedAfterStep; // gravity off: only the push counts
    };
    const float step = static_cast<float>(Time::fixedDeltaTime());
    const Case cases[] = {
        {"impulse on mass 1", 1, ForceMode2D::Impulse, {8, 10}, {8, 10}, {8, 10}},
        {"impulse on mass 2", 2, ForceMode2D::Impulse, {8, 10}, {4, 5}, {4, 5}},
        {"force acts over the next step",
         1,
         ForceMode2D::Force,
         {50, -25},
         {0, 0},
         {50 * step, -25 * step}},
        {"force on mass 4", 4, ForceMode2D::Force, {50, 0}, {0, 0}, {12.5f * step, 0}},
    };
    for (const Case& c : cases) {
        Rigidbody2D& body = Ball({0, 0});
        body.SetGravityScale(0);
        body.SetMass(c.mass);
        body.AddForce(c.push, c.mode);
        EXPECT_NEAR(body.velocity().x, c.expectedAtOnce.x, 1e-5f) << c.what;
        EXPECT_NEAR(body.velocity().y, c.expectedAtOnce.y, 1e-5f) << c.what;
        // Steps the world directly rather than through frames, so exactly one step of known length
        // lies between the two readings.
        PhysicsWorld::Current().Step(step);
        EXPECT_NEAR(body.velocity().x, c.expectedAfterStep.x, 1e-4f) << c.what;
        EXPECT_NEAR(body.velocity().y, c.expectedAfterStep.y, 1e-4f) << c.what;
        Destroy(body.gameObject());
        // Each row puts its ball at the origin, so the previous one has to be gone before the next
        // is made.
        rt.RunFrames(1);
    }
}

TEST_F(BodyMotionTest, ImpulseThenGravity) {
    Rigidbody2D& body = Ball({0, 0});
    body.AddForce({8, 10}, ForceMode2D::Impulse);
    EXPECT_EQ(body.velocity(), Vec2(8, 10));
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_NEAR(body.velocity().x, 8.0f, 1e-5f);
    // One step of gravity takes 9.81 * 0.02 = 0.1962 from the upward speed, leaving about 9.804.
    EXPECT_NEAR(body.velocity().y, 10.0f - 9.81f * 0.02f, 1e-4f);
    // Sideways speed is constant, so one step covers 8 * 0.02 = 0.16.
    EXPECT_NEAR(Position(body).x, 8.0f * 0.02f, 1e-4f);
}

TEST_F(BodyMotionTest, BodyFollowsTransformMovedByOthers) {
    Floor(0);
    Rigidbody2D& ball = Ball({0, 0.5f});
    rt.RunFor(1);
    // The ball must be at rest first, so that the fall seen after the move can come from nothing
    // but the move.
    ASSERT_NEAR(Position(ball).y, 0.5f, 0.03f);

    // Moved by hand while simulated: the body jumps there and falls from it.
    ball.transform().SetPosition({4, 2, 0});
    // A tenth of a second of fall covers about 0.05, so the ball must be below 2 yet above 1.8; a
    // body still at its old place would be near 0.5.
    rt.RunFor(0.1);
    EXPECT_NEAR(ball.position().x, 4, 1e-3f);
    EXPECT_LT(ball.position().y, 2.0f);
    EXPECT_GT(ball.position().y, 1.8f);

    // Dragged around while unsimulated, then released: it falls from where it was left.
    ball.SetSimulated(false);
    for (int i = 0; i < 10; ++i) {
        // The last round, i = 9, leaves the ball at x = -3 + 0.9 = -2.1, which is where it has to
        // land below.
        ball.transform().SetPosition({-3 + 0.1f * i, 4, 0});
        rt.RunFrames(1);
        EXPECT_EQ(Position(ball), Vec2(-3 + 0.1f * i, 4))
            << "an unsimulated body stays where it is put";
    }
    ball.SetSimulated(true);
    rt.RunFor(3);
    EXPECT_NEAR(Position(ball).x, -2.1f, 1e-3f);
    EXPECT_NEAR(Position(ball).y, 0.5f, 0.03f);

    // Through a moved parent, and MovePosition.
    GameObject& board = GameObject::Create("board");
    ball.transform().SetParent(&board.transform());
    // The ball stood at world x = -2.1 when it was attached, so moving the board by 1 carries it
    // to -1.1.
    board.transform().SetPosition({1, 0, 0});
    rt.RunFor(1);
    EXPECT_NEAR(ball.position().x, -1.1f, 1e-3f);
    ball.MovePosition({5, 0.5f});
    EXPECT_NEAR(ball.position().x, -1.1f, 1e-3f) << "MovePosition waits for the next step";
    rt.RunFor(0.05);
    EXPECT_NEAR(Position(ball).x, 5, 1e-3f);
    // The world position 5 is written back relative to the board at x = 1, which gives a local x
    // of 4.
    EXPECT_NEAR(ball.transform().localPosition().x, 4, 1e-3f);
}

// The transform follows the body in x, y and rotation only: the depth an object was given (its
// own and its parents') stays what it was, at any depth of the hierarchy.
TEST_F(BodyMotionTest, FallingBodyKeepsItsDepthUnderItsParents) {
    struct Case {
        std::vector<float> parentDepths; // root first
        float ownDepth;
    };
    // No parent, one parent, and three nested ones whose depths partly cancel: 1.5 - 0.75 + 0.1 -
    // 2 = -1.15.
    const Case cases[] = {{{}, 0.25f}, {{-3}, 0.5f}, {{1.5f, -0.75f, 0.1f}, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentDepths.size());
        Transform* parent = nullptr;
        float worldDepth = 0;
        for (float z : c.parentDepths) {
            GameObject& level = GameObject::Create("level", parent);
            level.transform().SetLocalPosition({0.5f, 0.25f, z});
            // The parents are shifted and tilted as well, so the local position has to be worked
            // out through the whole chain. A turn about z leaves z alone, which is why the world
            // depth is a plain sum.
            level.transform().SetLocalRotationZ(10);
            parent = &level.transform();
            worldDepth += z;
        }
        GameObject& go = GameObject::Create("falling", parent);
        go.transform().SetLocalPosition({0, 3, c.ownDepth});
        go.AddComponent<Rigidbody2D>();
        go.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        worldDepth += c.ownDepth;
        // Read from the world position, since under tilted parents the local height of 3 is not
        // the world height.
        const float startY = go.transform().position().y;

        rt.RunFor(0.5);
        EXPECT_LT(go.transform().position().y, startY - 0.5f) << "falling";
        EXPECT_FLOAT_EQ(go.transform().position().z, worldDepth);
        EXPECT_FLOAT_EQ(go.transform().localPosition().z, c.ownDepth);
        // Destroying the root takes the whole chain of parents with it; in the row without parents
        // the root is the object itself.
        Destroy(go.transform().root().gameObject());
        rt.RunFrames(1);
    }
}

// Switching off either collider or the floor's object removes the contact but leaves the ball
// falling, whereas an unsimulated ball doesn't move at all.
TEST_F(BodyMotionTest, DisabledBodiesNeitherMoveNorTouch) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider2D& floor, Rigidbody2D& ball)> disable;
        bool ballMoves;
        bool ballFallsThrough;
    };
    const Case cases[] = {
        {"floor collider disabled", [](BoxCollider2D& f, Rigidbody2D&) { f.SetEnabled(false); },
         true, true},
        {"floor object inactive",
         [](BoxCollider2D& f, Rigidbody2D&) { f.gameObject().SetActive(false); }, true, true},
        {"ball collider disabled",
         [](BoxCollider2D&, Rigidbody2D& b) {
             b.GetComponent<CircleCollider2D>()->SetEnabled(false);
         },
         true, true},
        {"ball unsimulated", [](BoxCollider2D&, Rigidbody2D& b) { b.SetSimulated(false); }, false,
         false},
    };
    for (const Case& c : cases) {
        BoxCollider2D& floor = Floor(0);
        Rigidbody2D& ball = Ball({0, 1});
        c.disable(floor, ball);
        // Two seconds of free fall cover more than 19 units, so a ball that meets no floor ends
        // far below the limit of -5.
        rt.RunFor(2);
        float y = Position(ball).y;
        if (!c.ballMoves) {
            // Compared exactly, because a body that isn't simulated must not drift even by a
            // rounding error.
            EXPECT_EQ(y, 1.0f) << c.what;
            ball.AddForce({0, 50}, ForceMode2D::Impulse);
            rt.RunFor(0.5);
            EXPECT_EQ(Position(ball).y, 1.0f) << c.what << ": impulses do nothing";
        } else if (c.ballFallsThrough) {
            EXPECT_LT(y, -5.0f) << c.what;
        }
        Destroy(floor.gameObject());
        Destroy(ball.gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(BodyMotionTest, UnsimulatedBodyDoesNotPushOthers) {
    // Without gravity the bodies keep to the line y = 0, where the mover can't miss the other
    // ball.
    Physics2D::SetGravity({0, 0});
    Rigidbody2D& frozen = Ball({0, 0}, 0.5f, "frozen");
    frozen.SetSimulated(false);
    Rigidbody2D& mover = Ball({-3, 0}, 0.5f, "mover");
    mover.SetVelocity({2, 0});
    // Three seconds at speed 2 cover 6 units, from -3 through the frozen ball at 0 to 3.
    rt.RunFor(3);
    EXPECT_NEAR(Position(mover).x, 3, 0.05f) << "passes straight through";
    EXPECT_EQ(Position(frozen), Vec2(0, 0));

    frozen.SetSimulated(true);
    // Sent back from x = 3 it meets the ball at 0 when their centres are 1 apart, after about one
    // second, leaving two seconds for the push to show.
    mover.SetVelocity({-2, 0});
    rt.RunFor(3);
    EXPECT_LT(Position(frozen).x, -0.5f) << "touched and pushed once simulated again";
    // Two balls of radius 0.5 that don't overlap have centres at least 1 apart; 0.95 allows for
    // solver slack.
    EXPECT_GT(Position(mover).x, Position(frozen).x + 0.95f) << "the mover stays on its side";
}

// Grows its object from zero to full size over 0.2 s, as a freshly merged piece does.
class Grower : public MonoBehaviour {
public:
    // Negative means not started yet: the first Update sets it, so growth counts from that frame
    // and begins at scale 0.
    double started = -1;
    void Update() override {
        if (started < 0) started = Time::time();
        // Rises linearly and stops at 1: 0.05 s after the start it is 0.25, and from 0.2 s on the
        // cap holds it at exactly 1.
        float k = static_cast<float>(std::min(1.0, (Time::time() - started) / 0.2));
        transform().SetLocalScale({k, k, 1});
    }
};

TEST_F(BodyMotionTest, GrowingObjectPushesItsNeighbourAsideAndKeepsItsMass) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> outline; // half a unit wide at full size
    };
    const Case cases[] = {
        {"circle", [](GameObject& go) { go.AddComponent<CircleCollider2D>().SetRadius(0.5f); }},
        {"box",
         [](GameObject& go) {
             go.AddComponent<BoxCollider2D>().SetSize({1, 1});
         }},
    };
    for (const Case& c : cases) {
        BoxCollider2D& floor = Floor(0);
        // At full size the grown object reaches 0.5 to the side and the neighbour has radius 0.5,
        // so centres 0.6 apart would overlap by 0.4. That overlap is what has to be pushed out.
        Rigidbody2D& neighbour = Ball({0.6f, 0.5f}, 0.5f, "neighbour");
        rt.RunFor(1);
        ASSERT_NEAR(Position(neighbour).x, 0.6f, 1e-3f) << c.what;

        GameObject& go = GameObject::Create("grown");
        go.transform().SetPosition({0, 0.5f, 0});
        go.transform().SetLocalScale({0, 0, 1});
        Rigidbody2D& grown = go.AddComponent<Rigidbody2D>();
        // Keeps the box upright, so its centre rests at 0.5 and its flat side faces the neighbour.
        grown.SetFreezeRotation(true);
        c.outline(go);
        rt.RunFor(0.1);
        EXPECT_NEAR(Position(neighbour).x, 0.6f, 1e-3f)
            << c.what << ": a zero-scale object touches nothing";
        // Added after the check above, so the object stays at zero scale for that whole stretch.
        go.AddComponent<Grower>();
        rt.RunFor(2);

        EXPECT_EQ(go.transform().localScale().x, 1.0f) << c.what;
        float gap = Vec2::Distance(Position(grown), Position(neighbour));
        // Clear of each other the centres are 0.5 + 0.5 = 1 apart, for the box too, since both
        // centres are at the same height; 0.97 leaves room for slack.
        EXPECT_GT(gap, 0.97f) << c.what << ": the neighbour was pushed out of the grown object";
        EXPECT_NEAR(Position(grown).y, 0.5f, 0.03f)
            << c.what << ": the grown object rests on the floor";
        // The push may have left some speed, so the impulse is judged by the change: 3 / mass 1 =
        // 3.
        float before = grown.velocity().x;
        grown.AddForce({3, 0}, ForceMode2D::Impulse);
        EXPECT_NEAR(grown.velocity().x - before, 3, 1e-4f)
            << c.what << ": the mass is still the hand-set 1";

        // The casts give three different component types one common pointer type, which the braced
        // list needs.
        for (Component* o : {static_cast<Component*>(&floor), static_cast<Component*>(&neighbour),
                             static_cast<Component*>(&grown)})
            Destroy(o->gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(BodyMotionTest, TwelveSidedPolygonRestsOnItsFlatSide) {
    Floor(0);
    GameObject& go = GameObject::Create("dodecagon");
    go.transform().SetPosition({0, 2, 0});
    auto& body = go.AddComponent<Rigidbody2D>();
    body.SetFreezeRotation(true);
    std::vector<Vec2> points;
    const float r = 0.5f;
    for (int i = 0; i < 12; ++i) {
        // Starting at 15 degrees puts corners at 255 and 285, so a flat side, not a corner, points
        // straight down at 270.
        float a = (15.0f + 30.0f * i) * Mathf::Deg2Rad;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    go.AddComponent<PolygonCollider2D>().SetPoints(points);
    rt.RunFor(3);
    // The distance from the centre to a side is r * cos(15°) = 0.5 * 0.966, about 0.483; resting
    // on a corner would give 0.5.
    EXPECT_NEAR(Position(body).y, r * std::cos(15.0f * Mathf::Deg2Rad), 0.03f);
    EXPECT_NEAR(Position(body).x, 0, 1e-3f) << "all twelve sides are there, so it does not tip";
    // The mass doesn't come from the outline, whose area is 3 * r * r = 0.75.
    EXPECT_EQ(body.mass(), 1.0f);
}

TEST_F(BodyMotionTest, ColliderOnChildBelongsToTheParentBody) {
    Floor(0);
    GameObject& piece = GameObject::Create("piece");
    piece.transform().SetPosition({0, 3, 0});
    GameObject& look = GameObject::Create("look", &piece.transform());
    // The child's scale doubles both collider values: radius 0.25 becomes 0.5 and the offset 0.1
    // becomes 0.2.
    look.transform().SetLocalScale({2, 2, 1});
    auto& circle = look.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.25f);
    circle.SetOffset({0, 0.1f});
    rt.RunFrames(2); // a static collider for now
    EXPECT_EQ(circle.attachedRigidbody(), nullptr);

    auto& body = piece.AddComponent<Rigidbody2D>();
    body.SetFreezeRotation(true);
    // Checked without a frame in between, so the link must be made by the time it is asked for.
    EXPECT_EQ(circle.attachedRigidbody(), &body) << "the collider joins the body added above it";

    rt.RunFor(3);
    // World radius 0.5, centred 0.2 above the piece's origin.
    EXPECT_NEAR(Position(body).y, 0.3f, 0.03f);
    EXPECT_EQ(look.transform().localPosition(), Vec3(0, 0, 0)) << "the child moves with its parent";
}

// No frame runs in this test, so the answers have to come from the transforms as they stand, not
// from the last physics step.
TEST_F(BodyMotionTest, OverlapPointFollowsTheObjectAsPlacedNow) {
    GameObject& round = GameObject::Create("round");
    round.transform().SetPosition({2, 3, 0});
    round.transform().SetLocalScale({2, 1, 1});
    auto& circle = round.AddComponent<CircleCollider2D>();

    GameObject& bar = GameObject::Create("bar");
    // Turned by 90 degrees, the 2 by 0.5 bar reaches 1 up and down but just 0.25 to each side, so
    // (0, 0.95) is inside and (0.3, 0) is not.
    bar.transform().SetRotationZ(90);
    auto& box = bar.AddComponent<BoxCollider2D>();
    box.SetSize({2, 0.5f});

    GameObject& ell = GameObject::Create("ell");
    ell.transform().SetPosition({-5, 0, 0});
    auto& polygon = ell.AddComponent<PolygonCollider2D>();
    // With the object at x = -5, the point (-3.5, 1.5) is (1.5, 1.5) in the outline's own terms.
    // That lies in the notch, which a convex hull would wrongly fill near its inner corner.
    polygon.SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}); // an L, concave

    struct Case {
        const char* what;
        Collider2D& collider;
        Vec2 point;
        bool inside;
    };
    // The first two points lie 0.95 and 1.05 from the circle's centre, on either side of its
    // scaled radius of 1; with the smaller factor both would be outside.
    const Case cases[] = {
        {"circle scaled by its larger factor", circle, {2.95f, 3}, true},
        {"outside the circle", circle, {3.05f, 3}, false},
        {"along the turned bar", box, {0, 0.95f}, true},
        {"across the turned bar", box, {0.3f, 0}, false},
        {"in the L's foot", polygon, {-3.5f, 0.5f}, true},
        {"in the L's notch", polygon, {-3.5f, 1.5f}, false},
        {"in the L's upright", polygon, {-4.5f, 1.5f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.collider.OverlapPoint(c.point), c.inside) << c.what;

    box.SetEnabled(false);
    EXPECT_FALSE(box.OverlapPoint({0, 0})) << "disabled";
    round.transform().SetLocalScale({0, 0, 1});
    // The point is the circle's own centre, so even that must not count as inside once the scale
    // is zero.
    EXPECT_FALSE(circle.OverlapPoint({2, 3})) << "zero scale";
}

} // namespace
