/*
 * Loads, unloads and searches scenes through the world of a real runtime, checking which scene
 * owns an object and when objects die. Builders registered by name do not run until LoadScene, and
 * objects are then reached through Ref handles, scene references or world lookups.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

class Marker : public MonoBehaviour {};

class SceneTest : public ::testing::Test {
protected:
    // Declared before world, whose initialiser calls into it; swapping the two would use a runtime
    // that is not yet constructed.
    Runtime rt;
    World& world = rt.world();
};

TEST_F(SceneTest, KeptObjectSurvivesUnloadWhileFoundOneDiesWithItsScene) {
    Ref<GameObject> kept, found;
    world.RegisterScene("Level", [&](Scene&) {
        GameObject& a = GameObject::Create("kept");
        a.AddComponent<Marker>();
        DontDestroyOnLoad(a);
        kept = &a;
        found = &GameObject::Create("found");
    });
    Scene& level = world.LoadScene("Level");
    EXPECT_EQ(&found->scene(), &level);
    EXPECT_TRUE(kept->scene().isDontDestroyOnLoad());

    EXPECT_TRUE(world.UnloadScene("Level"));
    // The frame runs between the unload and the checks, so they see the state once destruction has
    // been carried out.
    rt.RunFrames(1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(found);
    // Reads the reference after the unload, so the world must keep the Scene object itself alive.
    EXPECT_FALSE(level.isLoaded());
    EXPECT_EQ(world.FindObjectOfType<Marker>(), kept->GetComponent<Marker>());
    EXPECT_FALSE(world.UnloadScene("Level"));
}

TEST_F(SceneTest, UnknownSceneIsAnError) {
    EXPECT_THROW(world.LoadScene("Nope"), std::out_of_range);
}

TEST_F(SceneTest, ObjectsMadeBySceneBuilderBelongToThatScene) {
    world.RegisterScene("A", [](Scene&) { GameObject::Create("a1"); });
    world.RegisterScene("B", [](Scene&) { GameObject::Create("b1"); });
    Scene& a = world.LoadScene("A");
    Scene& b = world.LoadScene("B");
    EXPECT_EQ(&world.FindByName("a1")->scene(), &a);
    EXPECT_EQ(&world.FindByName("b1")->scene(), &b);
    EXPECT_EQ(&world.activeScene(), &a); // the first loaded scene stays active
    // Scene B was loaded last, yet an object created outside a builder goes to the active scene,
    // A.
    EXPECT_EQ(&GameObject::Create("later").scene(), &a);
    EXPECT_EQ(world.LoadedScenes().size(), 2u);
}

TEST_F(SceneTest, FindsRespectActiveStateUnlessAskedForInactive) {
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    child.AddComponent<Marker>();
    child.SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Marker>(true), nullptr);
    // The search starts at the object itself, so the child's own Marker is the match.
    EXPECT_EQ(child.GetComponentInParent<Marker>(true), child.GetComponent<Marker>());
    child.SetActive(true);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
}

} // namespace
