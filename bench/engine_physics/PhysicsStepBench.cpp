// One fixed step of 60 circles of mixed sizes in a box: through the engine's physics (sync of
// bodies and transforms, the Box2D step, contact hand-out) beside the same bodies in raw Box2D, in
// the same run. Two piles: one that has come to rest (every body asleep: the cost of a quiet
// board), and one that is dropped into the box and then kicked up every second as a shake does
// (every body moving: the solver's cost). BM_StepRatio* time both worlds side by side in one loop
// and report engine / raw.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace Engine;

constexpr int kCircles = 60;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 500; // 10 s: the pile comes to rest
constexpr float kHalfWidth = 3.0f;
constexpr int kKickEvery = 50; // steps: once a second
// The kick of the moving pile: up and to one side, the side changing with each kick.
Vec2 Kick(long kick) { return {kick % 2 ? 3.0f : -3.0f, 6.0f}; }

struct Wall {
    Vec2 centre, size;
};
const Wall kWalls[] = {{{0, -0.5f}, {2 * kHalfWidth + 2, 1}},
                       {{-kHalfWidth - 0.5f, 10}, {1, 20}},
                       {{kHalfWidth + 0.5f, 10}, {1, 20}}};

struct Circle {
    Vec2 at;
    float radius;
};

std::vector<Circle> Circles() {
    const float radii[] = {0.2f, 0.35f, 0.25f, 0.45f, 0.3f};
    std::vector<Circle> out;
    for (int i = 0; i < kCircles; ++i) {
        int row = i / 6, column = i % 6;
        float x = -kHalfWidth + 0.5f + column * 1.0f + (row % 2) * 0.1f;
        out.push_back({{x, 0.6f + row * 1.0f}, radii[i % 5]});
    }
    return out;
}

struct EngineScene {
    Runtime runtime;
    PhysicsWorld& world = runtime.Service<PhysicsWorld>();
    std::vector<Rigidbody2D*> bodies;
    int Awake() const {
        int n = 0;
        for (Rigidbody2D* b : bodies) n += b->IsAwake();
        return n;
    }
    explicit EngineScene(int settleSteps) {
        for (const Wall& w : kWalls) {
            GameObject& go = GameObject::Create("wall");
            go.transform().SetPosition({w.centre.x, w.centre.y, 0});
            go.AddComponent<BoxCollider2D>().SetSize(w.size);
        }
        for (const Circle& c : Circles()) {
            GameObject& go = GameObject::Create("circle");
            go.transform().SetPosition({c.at.x, c.at.y, 0});
            bodies.push_back(&go.AddComponent<Rigidbody2D>());
            go.AddComponent<CircleCollider2D>().SetRadius(c.radius);
        }
        for (int i = 0; i < settleSteps; ++i) world.Step(kStep);
    }
    void Step() {
        if (steps++ % kKickEvery == kKickEvery - 1)
            for (Rigidbody2D* b : bodies)
                b->AddForce(Kick(steps / kKickEvery), ForceMode2D::Impulse);
        world.Step(kStep);
    }
    long steps = 0;
};

// The same bodies with the engine's defaults: friction 0.4, no bounce, angular damping 0.05, mass 1.
struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> bodies;
    long steps = 0;
    explicit RawScene(int settleSteps) {
        for (const Wall& w : kWalls) {
            b2BodyDef def;
            def.position.Set(w.centre.x, w.centre.y);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(w.size.x / 2, w.size.y / 2);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1;
            fixture.friction = 0.4f;
            body->CreateFixture(&fixture);
        }
        for (const Circle& c : Circles()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(c.at.x, c.at.y);
            def.angularDamping = 0.05f;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = c.radius;
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.density = 1;
            fixture.friction = 0.4f;
            body->CreateFixture(&fixture);
            b2MassData mass{1.0f, b2Vec2(0, 0), 0.5f * c.radius * c.radius};
            body->SetMassData(&mass);
            bodies.push_back(body);
        }
        for (int i = 0; i < settleSteps; ++i) world.Step(kStep, 8, 3);
    }
    void Step() {
        if (steps++ % kKickEvery == kKickEvery - 1) {
            Vec2 kick = Kick(steps / kKickEvery);
            for (b2Body* b : bodies) b->ApplyLinearImpulseToCenter(b2Vec2(kick.x, kick.y), true);
        }
        world.Step(kStep, 8, 3);
    }
    int Awake() const {
        int n = 0;
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody && b->IsAwake();
        return n;
    }
};

// A resting pile never kicked stays asleep; the moving pile is kicked once a second.
constexpr int kResting = kSettleSteps, kMoving = 0;

void BM_EngineStep(benchmark::State& state) {
    EngineScene scene(static_cast<int>(state.range(0)));
    const bool kicked = state.range(0) == kMoving;
    for (auto _ : state) kicked ? scene.Step() : scene.world.Step(kStep);
}
BENCHMARK(BM_EngineStep)->ArgName("settled_steps")->Arg(kResting)->Arg(kMoving);

void BM_RawBox2DStep(benchmark::State& state) {
    RawScene scene(static_cast<int>(state.range(0)));
    const bool kicked = state.range(0) == kMoving;
    for (auto _ : state) kicked ? scene.Step() : scene.world.Step(kStep, 8, 3);
}
BENCHMARK(BM_RawBox2DStep)->ArgName("settled_steps")->Arg(kResting)->Arg(kMoving);

void BM_StepRatio(benchmark::State& state) {
    const int settle = static_cast<int>(state.range(0));
    const bool kicked = settle == kMoving;
    auto engine = std::make_unique<EngineScene>(settle);
    auto raw = std::make_unique<RawScene>(settle);
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, rawTime{};
    double engineAwake = 0, rawAwake = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        kicked ? engine->Step() : engine->world.Step(kStep);
        auto t1 = Clock::now();
        kicked ? raw->Step() : raw->world.Step(kStep, 8, 3);
        auto t2 = Clock::now();
        engineTime += t1 - t0;
        rawTime += t2 - t1;
        engineAwake += engine->Awake();
        rawAwake += raw->Awake();
    }
    const double n = static_cast<double>(state.iterations());
    double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / n;
    double rawNs = std::chrono::duration<double, std::nano>(rawTime).count() / n;
    state.counters["engine_ns"] = engineNs;
    state.counters["raw_ns"] = rawNs;
    state.counters["ratio"] = engineNs / rawNs;
    // Both piles should be alike: the bodies awake in an average step, in each.
    state.counters["engine_awake"] = engineAwake / n;
    state.counters["raw_awake"] = rawAwake / n;
}
BENCHMARK(BM_StepRatio)->ArgName("settled_steps")->Arg(kResting)->Arg(kMoving);

} // namespace
