/*
 * Checks which callbacks a behaviour gets, in what order and at what moment, as objects are
 * activated, run through frames, deactivated, destroyed and instantiated. Most tests attach
 * Recorder behaviours that append "tag.Callback" to one shared log, drive the runtime a frame at a
 * time and compare the log with the exact expected sequence. Tests of destruction in the middle of
 * a pass count calls instead, because there the question is whether a bystander is skipped or run
 * twice. The log is global, so it has to be cleared before each stretch that is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

std::vector<std::string> g_log;

// Each callback logs under the tag, so one log shows the order between several behaviours as well
// as within one.
class Recorder : public MonoBehaviour {
public:
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

Recorder& AddRecorder(GameObject& go, std::string tag) {
    return go.AddComponent<Recorder>(std::move(tag));
}

class LifecycleTest : public ::testing::Test {
protected:
    // The log outlives a single test, so entries from an earlier one are dropped here. The runtime
    // needs no such reset, as googletest builds a new fixture object for each test.
    void SetUp() override { g_log.clear(); }
    Runtime rt;
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, CallbackOrderThroughActivationFramesDeactivationAndDestruction) {
    // Expected holds only what this one step logs, while the object's state carries over from the
    // steps before it.
    struct Step {
        const char* what;
        std::function<void(GameObject&)> act;
        Log expected;
    };
    GameObject* go = nullptr;
    std::vector<Step> steps = {
        {"add to an active object",
         [](GameObject& g) { AddRecorder(g, "a"); },
         {"a.Awake", "a.OnEnable"}},
        {"first frame",
         [this](GameObject&) { rt.RunFrames(1); },
         {"a.Start", "a.Update", "a.LateUpdate"}},
        {"second frame", [this](GameObject&) { rt.RunFrames(1); }, {"a.Update", "a.LateUpdate"}},
        {"deactivate", [](GameObject& g) { g.SetActive(false); }, {"a.OnDisable"}},
        {"inactive frame", [this](GameObject&) { rt.RunFrames(1); }, {}},
        {"reactivate: no second Awake or Start",
         [](GameObject& g) { g.SetActive(true); },
         {"a.OnEnable"}},
        {"destroy: callbacks wait for the end of the frame", [](GameObject& g) { Destroy(g); }, {}},
        {"end of frame", [this](GameObject&) { rt.RunFrames(1); }, {"a.OnDisable", "a.OnDestroy"}},
    };
    // The object is made after the table, which is why the steps take it as a parameter instead of
    // capturing it.
    go = &GameObject::Create("obj");
    for (auto& s : steps) {
        // Clearing before each step ties a stray callback to the step that caused it.
        g_log.clear();
        s.act(*go);
        EXPECT_EQ(g_log, s.expected) << s.what;
    }
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWaitsForActivation) {
    GameObject& go = GameObject::Create("obj");
    go.SetActive(false);
    AddRecorder(go, "a");
    EXPECT_TRUE(g_log.empty());
    rt.RunFrames(1);
    EXPECT_TRUE(g_log.empty());
    // Activation must deliver the delayed Awake and OnEnable, and the frame after it Start and the
    // updates, so the log holds all five calls in their usual order.
    go.SetActive(true);
    rt.RunFrames(1);
    EXPECT_EQ(g_log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// OnDestroy is paired with Awake: an object destroyed before it was ever active has nothing to
// undo, so the log stays empty even after the frame that removes it.
TEST_F(LifecycleTest, NeverAwokenComponentGetsNoOnDestroy) {
    GameObject& go = GameObject::Create("obj");
    go.SetActive(false);
    AddRecorder(go, "a");
    Destroy(go);
    rt.RunFrames(1);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(LifecycleTest, ParentDeactivationAndDestructionReachChildren) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    GameObject& hidden = GameObject::Create("hidden", &parent.transform());
    // Hidden is switched off before its recorder is added, so "h" never wakes and must be missing
    // from every log below, including the one for destruction.
    hidden.SetActive(false);
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    AddRecorder(hidden, "h");
    rt.RunFrames(1);

    g_log.clear();
    parent.SetActive(false);
    EXPECT_EQ(g_log, (Log{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    // The child keeps its own flag while the parent is off. That is how reactivating the parent
    // brings back the child but not hidden.
    EXPECT_TRUE(child.activeSelf());

    g_log.clear();
    parent.SetActive(true);
    EXPECT_EQ(g_log, (Log{"p.OnEnable", "c.OnEnable"}));

    g_log.clear();
    Ref<GameObject> childRef(child);
    Destroy(parent);
    EXPECT_FALSE(childRef); // children read as destroyed at once
    rt.RunFrames(1);
    // OnDisable runs through the whole tree before the first OnDestroy, with the parent ahead of
    // the child in both rounds.
    EXPECT_EQ(g_log, (Log{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_TRUE(rt.world().Objects().empty());
}

TEST_F(LifecycleTest, DestroyedHandleReadsNullAtOnceWhileRemovalWaitsForEndOfFrame) {
    GameObject& go = GameObject::Create("obj");
    Recorder& r = AddRecorder(go, "a");
    Ref<Recorder> ref(r);
    rt.RunFrames(1);
    g_log.clear();

    class Destroyer : public MonoBehaviour {
    public:
        GameObject* victim = nullptr;
        size_t objectsAfterDestroy = 0;
        void Update() override {
            Destroy(victim);
            // The count is taken inside Update, straight after the destruction, because by the end
            // of the frame the victim would be gone either way.
            objectsAfterDestroy = World::Current().Objects().size();
        }
    };
    // The victim updates first (it was made first); once destroyed it gets no LateUpdate.
    GameObject& killer = GameObject::Create("killer");
    auto& d = killer.AddComponent<Destroyer>();
    d.victim = &go;
    rt.RunFrames(1); // Start of the destroyer
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    // Two objects exist, the victim and the killer, so a count of 1 means only the killer is still
    // listed.
    EXPECT_EQ(d.objectsAfterDestroy, 1u); // the victim is already absent from live lookups
    EXPECT_EQ(g_log, (Log{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateOfAParentAfterDestroyOfItsChild) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    rt.RunFrames(1);
    g_log.clear();

    Destroy(child);
    // The child is already queued by Destroy when its parent takes it down as well, so two paths
    // lead to the same callbacks.
    DestroyImmediate(&parent);
    // The callbacks ran at once, each once; the queued child is not visited again when the
    // frame ends and releases both.
    EXPECT_EQ(g_log, (Log{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    rt.RunFrames(1);
    // The frame must add nothing to the four entries above; a fifth would mean the queued child
    // was torn down twice.
    EXPECT_EQ(g_log.size(), 4u);
    EXPECT_TRUE(rt.world().Objects().empty());
}

// A behaviour that, in one chosen callback, destroys two objects at once (one whose behaviour
// came before it in the pass, one after) and creates a new behaviour.
class Wrecker : public MonoBehaviour {
public:
    std::function<void()> act;
    void Run() {
        // The action is taken out before it is called, so it fires once although several callbacks
        // lead here in a frame. While it is empty, as in the starting frame, nothing happens.
        if (auto a = std::exchange(act, nullptr)) a();
    }
    void Update() override { Run(); }
    void LateUpdate() override { Run(); }
    void FixedUpdate() override { Run(); }
    void OnApplicationPause(bool) override { Run(); }
    void OnApplicationFocus(bool) override { Run(); }
    void OnApplicationQuit() override { Run(); }
};

// Counts every per-frame and application callback it receives.
class Tally : public MonoBehaviour {
public:
    // All callbacks share one counter, so a value of 1 is meaningful only if a single pass runs
    // between the reset and the check.
    int calls = 0;
    void Update() override { ++calls; }
    void LateUpdate() override { ++calls; }
    void FixedUpdate() override { ++calls; }
    void OnApplicationPause(bool) override { ++calls; }
    void OnApplicationFocus(bool) override { ++calls; }
    void OnApplicationQuit() override { ++calls; }
};

TEST_F(LifecycleTest, DestroyImmediateDuringAPassSkipsNoBystanderAndRunsNoneTwice) {
    struct Case {
        const char* pass;
        std::function<void(Runtime&)> run; // runs exactly one pass of the callback
    };
    // The passes are called directly because a full frame would run several of them and push the
    // tallies past 1.
    const std::vector<Case> cases = {
        {"Update", [](Runtime& r) { r.world().RunUpdate(); }},
        {"LateUpdate", [](Runtime& r) { r.world().RunLateUpdate(); }},
        {"FixedUpdate", [](Runtime& r) { r.world().RunFixedUpdate(); }},
        {"OnApplicationPause", [](Runtime& r) { r.SendApplicationPause(true); }},
        {"OnApplicationFocus", [](Runtime& r) { r.SendApplicationFocus(false); }},
        {"OnApplicationQuit", [](Runtime& r) { r.SendApplicationQuit(); }},
    };
    for (const Case& c : cases) {
        // Each case builds its own runtime, so objects left from one pass cannot affect the counts
        // of the next.
        Runtime local;
        GameObject& early = GameObject::Create("early");
        Tally& earlyTally = early.AddComponent<Tally>();
        Wrecker& wrecker = GameObject::Create("wrecker").AddComponent<Wrecker>();
        Tally& first = GameObject::Create("first").AddComponent<Tally>();
        Tally& second = GameObject::Create("second").AddComponent<Tally>();
        GameObject& late = GameObject::Create("late");
        // Late is destroyed during the pass, so it is held through a Ref, which can be asked
        // afterwards whether it reads as null.
        Ref<Tally> lateTally(late.AddComponent<Tally>());
        local.RunFrames(1); // everyone starts
        // The starting frame has already been counted, so the tallies go back to zero before the
        // pass under test.
        for (Tally* t : {&earlyTally, &first, &second}) t->calls = 0;
        lateTally->calls = 0;

        Tally* added = nullptr;
        wrecker.act = [&] {
            // Early has had its turn and late has not. If removing early shifted the entries under
            // the running pass, first could be skipped; if the pass did not notice late's removal,
            // it would call a destroyed behaviour.
            DestroyImmediate(&early);
            DestroyImmediate(&late);
            added = &GameObject::Create("added").AddComponent<Tally>();
        };
        c.run(local);
        EXPECT_EQ(earlyTally.calls, 1) << c.pass; // ran before the wrecker, memory still held
        EXPECT_EQ(first.calls, 1) << c.pass;
        EXPECT_EQ(second.calls, 1) << c.pass;
        EXPECT_FALSE(lateTally) << c.pass;
        ASSERT_NE(added, nullptr) << c.pass;
        EXPECT_EQ(added->calls, 0) << c.pass << ": a behaviour made during the pass waits";
        local.RunFrames(1); // the end of the frame releases the two destroyed objects
        // Five objects were made at the start and one during the pass; minus early and late, that
        // leaves 4.
        EXPECT_EQ(local.world().Objects().size(), 4u) << c.pass;
    }
}

TEST_F(LifecycleTest, InstantiateWiresTheTreeBeforeAwake) {
    class Wired : public MonoBehaviour {
    public:
        GameObject* target = nullptr;
        bool sawTarget = false;
        // Records whether the reference was already set when Awake ran, which cannot be told
        // afterwards.
        void Awake() override { sawTarget = target != nullptr; }
    };
    // The target is assigned after AddComponent returns. On an active object AddComponent normally
    // runs Awake at once, so the test passes only if Instantiate holds Awake back until the
    // builder has finished.
    Template t{"Thing", [](Transform* parent) -> GameObject& {
                   GameObject& root = GameObject::Create("Thing", parent);
                   GameObject& child = GameObject::Create("Child", &root.transform());
                   root.AddComponent<Wired>().target = &child;
                   return root;
               }};
    GameObject& made = Instantiate(t);
    EXPECT_TRUE(made.GetComponent<Wired>()->sawTarget);
    EXPECT_NE(made.transform().Find("Child"), nullptr);
    // A template without a builder function is refused with an exception.
    EXPECT_THROW(Instantiate(Template{"Empty", nullptr}), std::invalid_argument);
}

TEST_F(LifecycleTest, BehaviourCreatedInStartIsStartedInTheSamePass) {
    class Spawner : public MonoBehaviour {
    public:
        void Start() override {
            g_log.push_back("spawner.Start");
            // The recorder's Awake and OnEnable run inside this call. Its Start follows in the
            // same frame, so it also gets that frame's Update and LateUpdate, unlike a behaviour
            // made during an update pass.
            AddRecorder(GameObject::Create("spawned"), "s");
        }
    };
    GameObject::Create("spawner").AddComponent<Spawner>();
    rt.RunFrames(1);
    EXPECT_EQ(g_log, (Log{"spawner.Start", "s.Awake", "s.OnEnable", "s.Start", "s.Update",
                          "s.LateUpdate"}));
}

TEST_F(LifecycleTest, ApplicationCallbacksReachActiveBehaviours) {
    class App : public MonoBehaviour {
    public:
        void OnApplicationPause(bool p) override { g_log.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { g_log.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { g_log.push_back("quit"); }
    };
    GameObject::Create("a").AddComponent<App>();
    GameObject& off = GameObject::Create("b");
    off.AddComponent<App>();
    // This behaviour was added while its object was active, so it is the deactivation alone that
    // keeps it from being called.
    off.SetActive(false);
    rt.SendApplicationFocus(false);
    rt.SendApplicationPause(true);
    rt.SendApplicationPause(false);
    rt.SendApplicationQuit();
    // No frame has run, so the callbacks arrive even before Start. Each word appears once, which
    // shows the inactive object received none of them.
    EXPECT_EQ(g_log, (Log{"blur", "pause", "resume", "quit"}));
}

} // namespace
