// The cached activeInHierarchy follows every change above an object, and the per-frame passes
// call exactly the started, active and enabled behaviours that override them, in the order the
// behaviours were made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

using Log = std::vector<std::string>;
// The behaviours below all append to this one log, and nothing empties it between tests, so a test
// clears it just before the frame whose calls it compares.
Log g_calls;

class UpdateOnly : public MonoBehaviour {
public:
    explicit UpdateOnly(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void Update() override { g_calls.push_back(tag + ".Update"); }
};

// The override is private on purpose: the pass must still be detected and called when the derived
// class does not expose the method.
class LateOnlyPrivate : public MonoBehaviour {
public:
    explicit LateOnlyPrivate(std::string t) : tag(std::move(t)) {}
    std::string tag;

private:
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
};

// Update is inherited from UpdateOnly rather than declared here, so the AllPasses check below also
// proves that an override from an intermediate base class counts.
class Everything : public UpdateOnly {
public:
    using UpdateOnly::UpdateOnly;
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
};

// These are checked at compile time, so a wrong pass mask stops the build before any test runs.
static_assert(MonoBehaviour::PassesOf<UpdateOnly>() == MonoBehaviour::UpdatePass);
static_assert(MonoBehaviour::PassesOf<LateOnlyPrivate>() == MonoBehaviour::LateUpdatePass);
static_assert(MonoBehaviour::PassesOf<Everything>() == MonoBehaviour::AllPasses);

TEST(ActivePassesTest, ActiveInHierarchyFollowsEveryChangeAboveIt) {
    Runtime rt;
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& leaf = GameObject::Create("leaf", &child.transform());
    GameObject& off = GameObject::Create("off");
    off.SetActive(false);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool child, leaf;
    };
    // The steps build on one another and cannot be reordered. For example, leaf is switched on
    // while root is off and still reads inactive; moving child to the top then makes both read
    // active, because leaf's own flag was already set.
    const std::vector<Step> steps = {
        {"made under an active root", [] {}, true, true},
        {"root deactivated", [&] { root.SetActive(false); }, false, false},
        {"root reactivated", [&] { root.SetActive(true); }, true, true},
        {"leaf itself deactivated", [&] { leaf.SetActive(false); }, true, false},
        {"root off, leaf on again", [&] { root.SetActive(false), leaf.SetActive(true); }, false,
         false},
        {"child moved to the top", [&] { child.transform().SetParent(nullptr); }, true, true},
        {"child moved under an inactive object",
         [&] { child.transform().SetParent(&off.transform()); }, false, false},
        {"that object activated", [&] { off.SetActive(true); }, true, true},
        {"that object destroyed at once", [&] { DestroyImmediate(&off); }, true, true},
    };
    for (const Step& s : steps) {
        s.act();
        // Both levels are checked after each step, since a change has to reach the grandchild as
        // well as the direct child.
        EXPECT_EQ(child.activeInHierarchy(), s.child) << s.what;
        EXPECT_EQ(leaf.activeInHierarchy(), s.leaf) << s.what;
    }
    // Root has been inactive since the fifth step, so a new object must take its state from the
    // parent at creation and not start out as active.
    GameObject& late = GameObject::Create("late", &root.transform());
    EXPECT_FALSE(late.activeInHierarchy()) << "made under the inactive root";
}

TEST(ActivePassesTest, PassesCallWhatEachBehaviourOverridesInTheOrderTheyWereMade) {
    Runtime rt;
    UpdateOnly& a = GameObject::Create("a").AddComponent<UpdateOnly>("a");
    GameObject& bObject = GameObject::Create("b");
    bObject.AddComponent<LateOnlyPrivate>("b");
    GameObject::Create("c").AddComponent<Everything>("c");
    g_calls.clear();
    rt.RunFrames(1, 0.02); // the fixed step comes before the first Start
    // The log is grouped by pass first and by creation order within a pass, which is why b, made
    // before c, appears only after both Update calls.
    EXPECT_EQ(g_calls, (Log{"a.Update", "c.Update", "b.LateUpdate", "c.LateUpdate"}));
    g_calls.clear();
    rt.RunFrames(1, 0.02); // one fixed step
    EXPECT_EQ(g_calls,
              (Log{"c.FixedUpdate", "a.Update", "c.Update", "b.LateUpdate", "c.LateUpdate"}));

    // Off and on again, each keeps its place; an inactive object's behaviour is left out.
    a.SetEnabled(false);
    bObject.SetActive(false);
    // This frame runs while a and b are both out, so a really has to return to its place ahead of
    // c afterwards instead of never having left.
    rt.RunFrames(1, 0.02);
    a.SetEnabled(true);
    g_calls.clear();
    rt.RunFrames(1, 0.02);
    EXPECT_EQ(g_calls, (Log{"c.FixedUpdate", "a.Update", "c.Update", "c.LateUpdate"}));

    // Enabled during a pass, a behaviour that left it waits for the pass's next run.
    class Enabler : public MonoBehaviour {
    public:
        Behaviour* target = nullptr;
        void Update() override {
            if (target) target->SetEnabled(true);
            // Clearing the target makes the enabling happen once, in the frame under test.
            target = nullptr;
        }
    };
    // The enabler is made before d, so d's place in the Update pass is still ahead when it gets
    // enabled. Even so, d must not run until the next frame.
    Enabler& enabler = GameObject::Create("enabler").AddComponent<Enabler>();
    UpdateOnly& d = GameObject::Create("d").AddComponent<UpdateOnly>("d");
    rt.RunFrames(1, 0.02);
    d.SetEnabled(false);
    // A whole frame with d disabled lets it drop out of the pass before the enabler brings it
    // back.
    rt.RunFrames(1, 0.02);
    enabler.target = &d;
    g_calls.clear();
    rt.RunFrames(1, 0.02);
    EXPECT_EQ(g_calls, (Log{"c.FixedUpdate", "a.Update", "c.Update", "c.LateUpdate"}));
    g_calls.clear();
    rt.RunFrames(1, 0.02);
    // The enabler logs nothing, so d shows up directly after c, in creation order.
    EXPECT_EQ(g_calls, (Log{"c.FixedUpdate", "a.Update", "c.Update", "d.Update", "c.LateUpdate"}));
}

} // namespace
