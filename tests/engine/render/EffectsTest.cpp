// Particle bursts, the animator's code-defined states and the frame-by-frame skeletal stand-in.
#include <gtest/gtest.h>

#include "DemoScene.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

// Follows two bursts through one component. The fixed seed makes speeds and lifetimes repeatable,
// and equal minimum and maximum angles leave speed and lifetime as what varies between particles.
TEST(ParticleSystem, BurstFliesFallsFadesAndDiesWithinItsLifetime) {
    Runtime runtime;
    auto& go = GameObject::Create("Merge effect");
    auto& particles = go.AddComponent<ParticleSystem>();
    ParticleSystemSettings s;
    s.burstCount = 25;
    s.minSpeed = 2;
    s.maxSpeed = 4;
    s.minLifetime = 0.5f;
    s.maxLifetime = 1.0f;
    s.minAngle = 90; // straight up
    s.maxAngle = 90;
    s.gravity = {0, -10};
    s.startColor = s.endColor = Color(1, 0.5f, 0);
    s.seed = 7;
    particles.SetSettings(s);

    particles.Play({1, 2, 0});
    EXPECT_EQ(go.transform().position(), Vec3(1, 2, 0));
    ASSERT_EQ(particles.particleCount(), 25);
    for (const auto& p : particles.particles()) {
        // The sine and cosine of 90 degrees in floats leave a tiny sideways part, hence the
        // tolerance.
        EXPECT_NEAR(p.velocity.x, 0, 1e-4);
        EXPECT_GE(p.velocity.y, 2);
        EXPECT_LE(p.velocity.y, 4);
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
    }

    runtime.RunFor(0.3);
    ASSERT_EQ(particles.particleCount(), 25);
    for (const auto& p : particles.particles()) {
        // The slowest particle gains 2 * 0.3 and loses 0.5 * 10 * 0.09 to gravity: about 0.15
        // above its start at y = 2.
        EXPECT_GT(p.position.y, 2); // still rising
        // Gravity takes about 3 units per second in 0.3 s. Counting 0.25 s of it leaves room for
        // how the frames add up.
        EXPECT_LT(p.velocity.y, 4 - 10 * 0.25f);
        Color c = particles.ColorOf(p);
        // Start and end colours are equal, so the drop in alpha comes from fading alone and green
        // must stay at 0.5.
        EXPECT_LT(c.a, 1);
        EXPECT_FLOAT_EQ(c.g, 0.5f);
    }
    // A second Play adds a burst; the first burst lives on where it was.
    particles.Play({-1, 0, 0});
    EXPECT_EQ(particles.particleCount(), 50);

    // The first burst is now 1.05 s old, past the longest lifetime of 1 s. The second is 0.75 s
    // old, in the middle of the 0.5 to 1 s range, so some of its particles are gone and some
    // remain.
    runtime.RunFor(0.75);
    EXPECT_LT(particles.particleCount(), 50);
    EXPECT_GT(particles.particleCount(), 0);
    // The second burst reaches 1.1 s, so its longest-lived particles are gone too.
    runtime.RunFor(0.35);
    EXPECT_EQ(particles.particleCount(), 0);
    EXPECT_FALSE(particles.isAlive());
}

TEST(ParticleSystem, ParticlesDrawInTheWorldPass) {
    Runtime runtime;
    auto scene = DemoScene::Build(runtime);
    // The red square covers the same centre pixel and would hide whether the particle was drawn.
    scene.red->gameObject().SetActive(false);
    auto& particles = GameObject::Create("Sparks").AddComponent<ParticleSystem>();
    ParticleSystemSettings s;
    s.burstCount = 1;
    // With no speed and no gravity the particle stays on the world origin, which is pixel (270,
    // 480).
    s.minSpeed = s.maxSpeed = 0;
    s.gravity = {0, 0};
    s.startScale = s.endScale = 0.5f; // a 50 px white-texture square
    s.startColor = s.endColor = Color(0, 0, 1);
    s.fadeOut = false;
    particles.SetSettings(s);
    particles.Play({0, 0, 0});
    runtime.RunFrames(1);
    auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "sparks.png");
    Color centre = shot->GetPixel(270, 480);
    EXPECT_FLOAT_EQ(centre.b, 1);
    EXPECT_FLOAT_EQ(centre.r, 0);
    // The square reaches 25 px from its centre, so 40 px away the white background must show, with
    // red at 1 where the blue particle has 0.
    EXPECT_FLOAT_EQ(shot->GetPixel(270 + 40, 480).r, 1); // background beyond the square
}

// Completion is reported two ways, by the animator's event and by the callback given to Play; both
// must come once.
TEST(Animator, ShakeStatePlaysForItsLengthCompletesOnceAndPutsTheObjectBack) {
    Runtime runtime;
    auto& camera = GameObject::Create("Camera");
    camera.transform().SetPosition({0, 0, -10});
    auto& animator = camera.AddComponent<Animator>();
    animator.AddState(MakeShakeState("ShakeAnim", 0.5f, 0.2f));
    animator.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);

    std::vector<std::string> completed;
    animator.stateCompleted.Subscribe([&](const std::string& name) { completed.push_back(name); });
    int callbacks = 0;
    ASSERT_TRUE(animator.Play("ShakeAnim", [&] { ++callbacks; }));
    // An unknown name is refused and leaves the running shake alone, as the next line checks.
    EXPECT_FALSE(animator.Play("NoSuchState"));
    EXPECT_EQ(animator.currentStateName(), "ShakeAnim");

    Time::SetTimeScale(0); // unscaled: the shake runs while the game is frozen
    runtime.RunUntil([&] { return !animator.isPlaying(); }, 2.0);
    // The state can end only on a frame, so up to one and a half frames of 1/60 s are allowed
    // around the 0.5 s length.
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 1.5 / 60);
    EXPECT_EQ(completed, std::vector<std::string>{"ShakeAnim"});
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(camera.transform().position(), Vec3(0, 0, -10));
    // Another second of frames shows that the finished state does not report again.
    runtime.RunFor(1);
    EXPECT_EQ(completed.size(), 1u);
}

TEST(Animator, ShakeMovesTheObjectWhileItRunsAndAReplacedStateDoesNotComplete) {
    Runtime runtime;
    auto& go = GameObject::Create("Board");
    go.transform().SetPosition({1, 1, 0});
    auto& animator = go.AddComponent<Animator>();
    animator.AddState(MakeShakeState("ShakeAnim", 1.0f, 0.3f));
    int pulses = 0;
    // A looping state of 0.25 s. It adds to pulses on frames where t is below 0.1, so the count
    // keeps growing as long as passes restart.
    animator.AddState({"Pulse", 0.25f, true, nullptr,
                       [&](GameObject&, float t) {
                           if (t < 0.1f) ++pulses;
                       },
                       nullptr});

    // One counter serves both the event and the callback, so zero at the end rules out both for
    // the replaced shake, and rules out the event for the looping Pulse too.
    int completions = 0;
    animator.stateCompleted.Subscribe([&](const std::string&) { ++completions; });
    animator.Play("ShakeAnim", [&] { ++completions; });
    float farthest = 0;
    // Twenty frames end well inside the 1 s shake. The largest distance is kept because a single
    // frame may happen to lie near the start position.
    for (int i = 0; i < 20; ++i) {
        runtime.RunFrames(1);
        farthest = std::max(farthest, Vec3::Distance(go.transform().position(), {1, 1, 0}));
    }
    EXPECT_GT(farthest, 0.05f);
    // Offsets of 0.3 on both x and y would lie about 0.42 away, under this limit of 0.45.
    EXPECT_LE(farthest, 0.3f * 1.5f);
    // Replacing the shake puts the object back at once and never reports its completion.
    animator.Play("Pulse");
    EXPECT_EQ(go.transform().position(), Vec3(1, 1, 0));
    runtime.RunFor(1.0);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(animator.isPlaying()); // looping
    EXPECT_GE(pulses, 3);
}

namespace {

// Fills the atlas with sprites named f0, f1 and f2, then parses two animations over them. The
// names must be set before parsing, because the JSON refers to frames by name.
std::shared_ptr<SkeletonData> ThreeFrameData(SpriteAtlas& atlas) {
    atlas.Add(DemoScene::SolidSprite(10, 10, 255, 0, 0));
    atlas.sprites().back()->SetName("f0");
    atlas.Add(DemoScene::SolidSprite(10, 10, 0, 255, 0));
    atlas.sprites().back()->SetName("f1");
    atlas.Add(DemoScene::SolidSprite(10, 10, 0, 0, 255));
    atlas.sprites().back()->SetName("f2");
    std::string error;
    // At 10 frames per second a frame lasts 0.1 s. "pop" takes 0.3 s with its event halfway
    // through f1; "idle" takes 0.2 s with its event at the very start.
    auto data = SkeletonData::FromJson(R"({"animations": [
        {"name": "pop", "fps": 10, "frames": ["f0", "f1", "f2"], "events": [{"name": "hit", "time": 0.15}]},
        {"name": "idle", "fps": 10, "frames": ["f2", "f0"], "events": [{"name": "tick", "time": 0}]}]})",
                                       atlas, &error);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failure the caller still receives the null data.
    EXPECT_TRUE(data) << error;
    return data;
}

} // namespace

TEST(SkeletonAnimation, PlayOnceRunsTheFramesThenCompletesOnceWithItsEvent) {
    Runtime runtime;
    SpriteAtlas atlas("frames");
    auto data = ThreeFrameData(atlas);
    auto& go = GameObject::Create("Character");
    auto& skeleton = go.AddComponent<SkeletonAnimation>();
    skeleton.SetSkeletonData(data);
    // The test adds no SpriteRenderer; the skeleton component has to bring the one it draws with.
    auto* renderer = go.GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);

    auto entry = skeleton.state().SetAnimation(0, "pop", false);
    ASSERT_TRUE(entry);
    // A missing animation returns nothing and leaves "pop" on the track.
    EXPECT_FALSE(skeleton.state().SetAnimation(0, "missing", false));
    EXPECT_EQ(skeleton.AnimationName(), "pop");
    std::vector<std::string> log;
    entry->complete.Subscribe(
        [&](TrackEntry& e) { log.push_back("complete " + e.animationName()); });
    // The first event only, as a play-once helper does: the handler removes itself.
    auto id = std::make_shared<unsigned long>();
    *id = skeleton.state().event.Subscribe([&, id](TrackEntry&, const SkeletonEvent& e) {
        log.push_back("event " + e.name);
        // The handler needs its own id, which exists only once Subscribe has returned. The shared
        // pointer is captured empty of meaning and filled before the first event comes.
        skeleton.state().event.Unsubscribe(*id);
    });

    std::vector<std::string> frames;
    // Thirty steps of 0.02 s make 0.6 s, twice the length of "pop", so a wrong restart would have
    // time to show.
    for (int i = 0; i < 30; ++i) {
        runtime.RunFrames(1, 0.02);
        const std::string& name = renderer->sprite()->name();
        // Repeats are dropped, so the list holds changes of frame; going back to f0 would appear
        // as a fourth entry.
        if (frames.empty() || frames.back() != name) frames.push_back(name);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"f0", "f1", "f2"}));
    EXPECT_EQ(log, (std::vector<std::string>{"event hit", "complete pop"}));
    EXPECT_TRUE(entry->isComplete());
    EXPECT_EQ(renderer->sprite()->name(), "f2"); // a finished animation holds its last frame
}

TEST(SkeletonAnimation, LoopCompletesEveryPassAndFiresStartEventsEachPass) {
    Runtime runtime;
    SpriteAtlas atlas("frames");
    auto data = ThreeFrameData(atlas);
    auto& skeleton = GameObject::Create("Character").AddComponent<SkeletonAnimation>();
    skeleton.SetSkeletonData(data);
    skeleton.SetLoop(true);
    skeleton.SetAnimationName("idle"); // 0.2 s a pass
    int completes = 0, ticks = 0;
    skeleton.state().complete.Subscribe([&](TrackEntry&) { ++completes; });
    skeleton.state().event.Subscribe([&](TrackEntry&, const SkeletonEvent&) { ++ticks; });
    runtime.RunFrames(55, 0.02); // 1.1 s: five passes done, the sixth begun
    // At 1.1 s the sixth pass is half done, 0.1 s from either boundary, so rounding in the summed
    // steps cannot tip the count.
    EXPECT_EQ(completes, 5);
    EXPECT_EQ(ticks, 6); // the event at 0 fires as each pass starts
    // Setting another animation from a completion handler replaces the track cleanly.
    skeleton.state().complete.Subscribe([&](TrackEntry& e) {
        // The handler hears "pop" complete as well. Without the name check it would start "pop"
        // over again each time.
        if (e.animationName() == "idle") skeleton.state().SetAnimation(0, "pop", false);
    });
    // The sixth "idle" pass ends 0.1 s into these 0.4 s. "pop" then takes the track, and its name
    // stays there after its last frame.
    runtime.RunFrames(20, 0.02);
    EXPECT_EQ(skeleton.AnimationName(), "pop");
}

TEST(SkeletonData, MalformedJsonAndMissingFramesAreReported) {
    SpriteAtlas atlas;
    std::string error;
    EXPECT_FALSE(SkeletonData::FromJson("not json", atlas, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SkeletonData::FromJson(R"({"animations": [{"name": "a", "frames": ["nope"]}]})",
                                        atlas, &error));
    EXPECT_NE(error.find("frame"), std::string::npos);
    // This entry has both a rate of 0 and an empty frame list, so the result does not tell which
    // of the two was refused.
    EXPECT_FALSE(SkeletonData::FromJson(
        R"({"animations": [{"name": "a", "fps": 0, "frames": []}]})", atlas, &error));
}
