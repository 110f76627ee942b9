#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace Engine;
using namespace PhysicsScene;

namespace {

struct Heard {
    std::string receiver;
    std::string other;
    double fixedTime;
    bool transformAtBody; // the receiver's transform had already followed its body
};

std::vector<Heard> g_heard;
std::vector<std::string> g_merges;

class Listener : public MonoBehaviour {
public:
    void OnCollisionEnter2D(Collider2D& other) override {
        bool atBody = true;
        if (auto* body = GetComponent<Rigidbody2D>())
            atBody = transform().position().xy() == body->position();
        g_heard.push_back(
            {gameObject().name(), other.gameObject().name(), Time::fixedTime(), atBody});
    }
};

std::vector<Heard> HeardBy(const std::string& receiver) {
    std::vector<Heard> out;
    for (const Heard& h : g_heard)
        if (h.receiver == receiver) out.push_back(h);
    return out;
}

class ContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        g_merges.clear();
    }
    Runtime rt;
};

TEST_F(ContactTest, BothSidesHearEachBeginOnceAfterTheStep) {
    Floor(0).gameObject().AddComponent<Listener>();
    Rigidbody2D& ball = Ball({0, 1.5f});
    ball.gameObject().AddComponent<Listener>();

    rt.RunFor(3); // falls, lands, rests: one begin however long it lies there
    ASSERT_EQ(HeardBy("ball").size(), 1u);
    ASSERT_EQ(HeardBy("floor").size(), 1u);
    EXPECT_EQ(HeardBy("ball")[0].other, "floor");
    EXPECT_EQ(HeardBy("floor")[0].other, "ball");
    EXPECT_EQ(HeardBy("ball")[0].fixedTime, HeardBy("floor")[0].fixedTime) << "same step";
    EXPECT_TRUE(HeardBy("ball")[0].transformAtBody)
        << "delivered after the transforms followed the step";

    ball.SetPosition({0, 1.5f});
    ball.SetVelocity({0, 0});
    rt.RunFor(3);
    EXPECT_EQ(HeardBy("ball").size(), 2u) << "a second landing is a second begin";
    EXPECT_EQ(HeardBy("floor").size(), 2u);
}

TEST_F(ContactTest, ContactOfAChildColliderReachesTheBodysObjectToo) {
    Floor(0);
    GameObject& piece = GameObject::Create("piece");
    piece.transform().SetPosition({0, 1, 0});
    piece.AddComponent<Rigidbody2D>();
    piece.AddComponent<Listener>();
    GameObject& look = GameObject::Create("look", &piece.transform());
    look.AddComponent<CircleCollider2D>();
    look.AddComponent<Listener>();

    rt.RunFor(2);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[0].receiver, "look");
    EXPECT_EQ(g_heard[1].receiver, "piece");
    EXPECT_EQ(g_heard[1].other, "floor");
}

// Merges like a piece: on touching another merger, both go and a new body takes their place.
class Merger : public MonoBehaviour {
public:
    void OnCollisionEnter2D(Collider2D& other) override {
        if (!other.GetComponent<Merger>()) return;
        g_merges.push_back(gameObject().name() + "+" + other.gameObject().name());
        Vec2 mid = (transform().position().xy() + other.transform().position().xy()) * 0.5f;
        Destroy(other.gameObject());
        Destroy(gameObject());
        Rigidbody2D& merged = Ball(mid, 0.8f, "merged"); // larger, as a merged piece is
        merged.gameObject().AddComponent<Listener>();
    }
};

TEST_F(ContactTest, DestroyingInTheCallbackDropsTheQueuedContactsOfTheDestroyed) {
    Physics2D::SetGravity({0, 0});
    // b begins touching both a and c in the same step; a and c are apart.
    Rigidbody2D& a = Ball({-0.8f, 0}, 0.5f, "a");
    Rigidbody2D& b = Ball({0, 0}, 0.5f, "b");
    Rigidbody2D& c = Ball({0.8f, 0}, 0.5f, "c");
    for (Rigidbody2D* body : {&a, &b, &c}) body->gameObject().AddComponent<Merger>();
    Ref<GameObject> ra(a.gameObject()), rb(b.gameObject()), rc(c.gameObject());

    // A long frame: several fixed steps run between the callback and the removal at frame end.
    rt.RunFrames(1, 0.1);
    ASSERT_EQ(g_merges.size(), 1u) << "one merge; the other contact of the merged pair was dropped";
    EXPECT_FALSE(rb) << "b is in every contact, so it merged";
    const std::string survivor = ra ? "a" : "c";
    EXPECT_TRUE(ra || rc);
    EXPECT_FALSE(ra && rc);

    // The body made in the callback is simulated: it touches the survivor, which pushes it off.
    rt.RunFor(1);
    auto heardByMerged = HeardBy("merged");
    ASSERT_EQ(heardByMerged.size(), 1u);
    EXPECT_EQ(heardByMerged[0].other, survivor);
}

// Destroys what it lands on.
class Breaker : public MonoBehaviour {
public:
    double brokeAt = -1;
    void OnCollisionEnter2D(Collider2D& other) override {
        brokeAt = Time::fixedTime();
        Destroy(other.gameObject());
    }
};

TEST_F(ContactTest, DestroyedBodyStopsTouchingAtOnceNotAtTheEndOfTheFrame) {
    Floor(0);
    Rigidbody2D& ball = Ball({0, 0.55f});
    auto& breaker = ball.gameObject().AddComponent<Breaker>();
    rt.RunFrames(1, 0.32); // one frame of 16 fixed steps; lands in the fifth
    ASSERT_GT(breaker.brokeAt, 0);
    EXPECT_LE(breaker.brokeAt, 0.12);
    EXPECT_LT(Position(ball).y, 0.4f)
        << "it fell on through the broken floor within the same frame";
}

TEST_F(ContactTest, DisabledOrUnsimulatedBodiesDoNotTouch) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D& still = Ball({0, 0}, 0.5f, "still");
    still.SetSimulated(false);
    still.gameObject().AddComponent<Listener>();
    Rigidbody2D& ghost = Ball({0, 3}, 0.5f, "ghost");
    ghost.GetComponent<CircleCollider2D>()->SetEnabled(false);
    ghost.gameObject().AddComponent<Listener>();
    Rigidbody2D& mover = Ball({-3, 0}, 0.5f, "mover");
    mover.gameObject().AddComponent<Listener>();
    mover.SetVelocity({3, 0});
    ghost.SetVelocity({0, -1}); // passes through the path of the mover and still

    rt.RunFor(4);
    EXPECT_TRUE(g_heard.empty());
    EXPECT_GT(Position(mover).x, 8.0f);
    EXPECT_LT(Position(ghost).y, -0.5f);
}

} // namespace
