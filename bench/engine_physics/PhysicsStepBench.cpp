// One fixed step of 60 circles of mixed sizes lying at rest in a box: through the engine's physics
// (sync of bodies and transforms, the Box2D step, contact hand-out) beside the same bodies in raw
// Box2D, in the same run. BM_StepRatio times both side by side and reports engine / raw.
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
    EngineScene() {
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
        for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep);
    }
};

// The same bodies with the engine's defaults: friction 0.4, no bounce, angular damping 0.05, mass 1.
struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    RawScene() {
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
        }
        for (int i = 0; i < kSettleSteps; ++i) Step();
    }
    void Step() { world.Step(kStep, 8, 3); }
    int Awake() const {
        int n = 0;
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody && b->IsAwake();
        return n;
    }
};

void BM_EngineStep(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) scene.world.Step(kStep);
}
BENCHMARK(BM_EngineStep);

void BM_RawBox2DStep(benchmark::State& state) {
    RawScene scene;
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_RawBox2DStep);

void BM_StepRatio(benchmark::State& state) {
    auto engine = std::make_unique<EngineScene>();
    auto raw = std::make_unique<RawScene>();
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, rawTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine->world.Step(kStep);
        auto t1 = Clock::now();
        raw->Step();
        auto t2 = Clock::now();
        engineTime += t1 - t0;
        rawTime += t2 - t1;
    }
    double engineNs =
        std::chrono::duration<double, std::nano>(engineTime).count() / state.iterations();
    double rawNs = std::chrono::duration<double, std::nano>(rawTime).count() / state.iterations();
    state.counters["engine_ns"] = engineNs;
    state.counters["raw_ns"] = rawNs;
    state.counters["ratio"] = engineNs / rawNs;
    // Both piles should be alike: bodies still awake after settling, in each.
    state.counters["engine_awake"] = engine->Awake();
    state.counters["raw_awake"] = raw->Awake();
}
BENCHMARK(BM_StepRatio);

} // namespace
