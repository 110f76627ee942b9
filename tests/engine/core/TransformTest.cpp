/*
 * Checks how a transform combines its local values with its parent's, and how reparenting, sibling
 * order and path lookup behave. Each test builds its own runtime first and then a small hierarchy,
 * setting values on one side (local or world) and reading back the other.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

// Uses an absolute tolerance because rotation goes through floating-point arithmetic, where a 90
// degree turn need not give exact zeros.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, WorldValuesFollowParentTranslationRotationAndScale) {
    Runtime rt;
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 1});
    parent.transform().SetLocalRotationZ(90);
    parent.transform().SetLocalScale({2, 2, 1});
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 2});
    // Scale applies first, then rotation, then translation: (1, 0) doubles to (2, 0), turns to (0,
    // 2) and moves to (10, 2); z is 2 * 1 + 1 = 3.
    ExpectNear(child.transform().position(), {10, 2, 3});
    EXPECT_NEAR(child.transform().rotationZ(), 90, 1e-4);
    ExpectNear(child.transform().lossyScale(), {2, 2, 1});

    child.transform().SetPosition({10, 4, 0});
    // The inverse path: (10, 4, 0) minus the parent's position is (0, 4, -1), turned back 90
    // degrees (4, 0, -1), and halved in x and y (2, 0, -1).
    ExpectNear(child.transform().localPosition(), {2, 0, -1});
}

TEST(TransformTest, SetParentKeepsOrDropsTheWorldPosition) {
    Runtime rt;
    GameObject& a = GameObject::Create("a");
    a.transform().SetLocalPosition({5, 5, 0});
    GameObject& b = GameObject::Create("b");
    b.transform().SetLocalPosition({1, 2, 0});

    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {1, 2, 0});
    ExpectNear(b.transform().localPosition(), {-4, -3, 0});

    b.transform().SetParent(nullptr, true);
    // Detaching with true has restored local (1, 2, 0). Passing false keeps those local numbers,
    // so the world position shifts by the parent's (5, 5) to (6, 7).
    b.transform().SetParent(&a.transform(), false);
    ExpectNear(b.transform().localPosition(), {1, 2, 0});
    ExpectNear(b.transform().position(), {6, 7, 0});
}

TEST(TransformTest, SiblingOrderAndPathLookup) {
    Runtime rt;
    GameObject& root = GameObject::Create("root");
    GameObject& x = GameObject::Create("x", &root.transform());
    GameObject& y = GameObject::Create("y", &root.transform());
    GameObject::Create("z", &y.transform());
    EXPECT_EQ(x.transform().GetSiblingIndex(), 0);
    x.transform().SetAsLastSibling();
    EXPECT_EQ(root.transform().GetChild(0), &y.transform());
    EXPECT_EQ(root.transform().Find("y/z")->gameObject().name(), "z");
    EXPECT_EQ(root.transform().Find("y/q"), nullptr);
    // A parent cannot become the child of its own descendant.
    root.transform().SetParent(&y.transform());
    EXPECT_EQ(root.transform().parent(), nullptr);
}

TEST(TransformTest, VersionChangesWhenAParentMoves) {
    Runtime rt;
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    // The child is not touched afterwards, so a changed version must come from its parent's move.
    auto before = child.transform().version();
    parent.transform().SetLocalPosition({1, 0, 0});
    EXPECT_NE(child.transform().version(), before);
}

} // namespace
