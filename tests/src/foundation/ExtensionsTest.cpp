/*
 * Checks small helpers for maps, transforms, layers, touches, tweens, JSON vectors and log
 * prefixes against exact values. Tests that work on game objects first create an Engine::Runtime,
 * keep it in scope to their end, and build a hierarchy by passing the parent's transform to
 * Create. The structs near the end exist to call CallerPrefix from different kinds of scope, and
 * the last test compares the prefixes they return.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/DevLog.h"
#include "src/foundation/DictionaryExtensions.h"
#include "src/foundation/InputExtension.h"
#include "src/foundation/ObjectExtensions.h"
#include "src/foundation/QuaternionConverter.h"
#include "src/foundation/TransformExtensions.h"
#include "src/foundation/TweenExtension.h"
#include "src/foundation/Vector2Converter.h"
#include "src/foundation/Vector3Converter.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Engine::GameObject;
using Engine::Vec3;

TEST(ExtensionsTest, LookupsGiveNeutralValuesAndReportANullKey) {
    FoundationTest::ReportRecorder recorder;
    const std::map<std::string, Engine::Json> objects{{"jmo", 5}};
    const std::map<std::string, int64_t> numbers{{"n", 9}};
    ASSERT_NE(Pelk::Utility::ObjectExtensions::TryGet(objects, "jmo"), nullptr);
    EXPECT_EQ(Pelk::Utility::ObjectExtensions::TryGet(objects, "missing"), nullptr);
    EXPECT_EQ(Pelk::Utility::ObjectExtensions::TryGet(numbers, "n"), 9);
    EXPECT_EQ(Pelk::Utility::ObjectExtensions::TryGet(numbers, "missing"), 0);
    EXPECT_TRUE(recorder.reports.empty());
    // A null key gives the same neutral value as a missing key, but it is also reported. The
    // object map's report reads "TEST 1" and the number map's "TEST 2", so the order of these two
    // calls matters to the check below.
    EXPECT_EQ(Pelk::Utility::ObjectExtensions::TryGet(objects, nullptr), nullptr);
    EXPECT_EQ(Pelk::Utility::ObjectExtensions::TryGet(numbers, nullptr), 0);
    EXPECT_EQ(recorder.Messages(), (std::vector<std::string>{"TEST 1", "TEST 2"}));

    std::map<std::string, int> map{{"a", 1}};
    Pelk::Utility::DictionaryExtensions::RemoveIfContains(&map, std::string("a"));
    // The cast gives the null pointer its map type. A null map has to be passed over without being
    // touched.
    Pelk::Utility::DictionaryExtensions::RemoveIfContains(
        static_cast<std::map<std::string, int>*>(nullptr), std::string("a"));
    EXPECT_TRUE(map.empty());
}

TEST(ExtensionsTest, FindDeepTestsEachChildBeforeItsSubtree) {
    Engine::Runtime rt;
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("a", &root.transform());
    GameObject& deep = GameObject::Create("target", &a.transform());
    GameObject& b = GameObject::Create("b", &root.transform());
    GameObject& shallow = GameObject::Create("target", &b.transform());
    (void)shallow;
    // Both targets lie two levels below root, whatever the variable names suggest. The one under a
    // is expected because a was added to root before b.
    EXPECT_EQ(TransformExtensions::FindDeep(&root.transform(), "target"), &deep.transform());
    EXPECT_EQ(TransformExtensions::FindDeep(&root.transform(), "none"), nullptr);

    Engine::Ref<Engine::Transform> ref(a.transform());
    const std::function<std::string(Engine::Transform&)> name = [](Engine::Transform& t) {
        return t.name();
    };
    EXPECT_EQ(Pelk::Utility::TransformExtensions::UseField(ref, name), "a");
    // The Ref outlives the object it refers to. The same call that gave "a" must now give nullopt
    // instead of running the function on a destroyed transform.
    Engine::Destroy(&a);
    EXPECT_EQ(Pelk::Utility::TransformExtensions::UseField(ref, name), std::nullopt);
}

TEST(ExtensionsTest, PositionHelpersKeepTheCoordinatesNotGiven) {
    Engine::Runtime rt;
    GameObject& go = GameObject::Create("moved");
    go.transform().SetPosition({1, 2, 3});
    // Only x is passed, so {1, 2, 3} becomes {5, 2, 3}. In the next call nullopt stands for "keep
    // x", and y alone changes to 7.
    Pelk::Utility::BaseExtension::ChangeTransformPosition(go.transform(), 5.0f);
    EXPECT_EQ(go.transform().position(), (Vec3{5, 2, 3}));
    Pelk::Utility::BaseExtension::ChangeTransformLocalPosition(go.transform(), std::nullopt, 7.0f);
    EXPECT_EQ(go.transform().localPosition(), (Vec3{5, 7, 3}));
    // These arguments are added, not assigned: {5, 7, 3} plus {1, 1, 1} is {6, 8, 4}. The object
    // has no parent, so its local and world positions agree and the checks can use either.
    Pelk::Utility::BaseExtension::ChangeTransformDeltaPosition(go.transform(), 1, 1, 1);
    EXPECT_EQ(go.transform().position(), (Vec3{6, 8, 4}));
}

TEST(ExtensionsTest, ChangeLayerReachesEveryDescendantAndNothingElse) {
    Engine::Runtime rt;
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& hidden = GameObject::Create("hidden", &child.transform());
    // An inactive object in the middle of the chain shows that the layer change does not stop
    // there: both hidden and the grandchild below it must get layer 5.
    hidden.SetActive(false);
    GameObject& grandchild = GameObject::Create("grandchild", &hidden.transform());
    GameObject& sibling = GameObject::Create("sibling");
    sibling.SetLayer(3);

    // The change starts at child, so root above it stays on 0, and sibling, which has no parent in
    // common, keeps its 3.
    Pelk::Utility::BaseExtension::ChangeLayer(child.transform(), 5);
    EXPECT_EQ(root.layer(), 0);
    EXPECT_EQ(child.layer(), 5);
    EXPECT_EQ(hidden.layer(), 5);
    EXPECT_EQ(grandchild.layer(), 5);
    EXPECT_EQ(sibling.layer(), 3);
}

TEST(ExtensionsTest, TouchHitTestsUseTheRawPositionAndSkipFilteredNames) {
    using Pelk::Utility::InputExtension;
    Engine::Runtime rt;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Engine::CanvasScaler>();
    canvas.AddComponent<Engine::Canvas>();
    GameObject& close = GameObject::Create("Btn_Close", &canvas.transform());
    Engine::RectTransform::Of(close).SetSizeDelta({200, 100}); // around the screen's centre
    close.AddComponent<Engine::Image>();
    const Engine::Vec2 onButton{270, 480}, empty{20, 20};

    Engine::Touch touch;

    // Rows where the two positions differ show which one decides: with rawPosition on the button
    // the touch counts as over it even if position is at {20, 20}, and the other way round it does
    // not. The filter is a name prefix that excludes matching objects, and an empty filter must
    // exclude nothing.
    struct Case {
        Engine::Vec2 position, rawPosition;
        const char* filter;
        bool over;
    };
    const Case cases[] = {
        {onButton, onButton, "", true},
        {empty, onButton, "", true}, // where the finger really is
        {onButton, empty, "", false},
        {onButton, onButton, "Btn_", false}, // a name with the prefix does not count
        {onButton, onButton, "Panel_", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + (c.over ? " over" : " not over"));
        touch.position = c.position;
        touch.rawPosition = c.rawPosition;
        EXPECT_EQ(InputExtension::IsTouchRaycastUI(touch, c.filter), c.over);
    }
}

TEST(ExtensionsTest, AMoveInTargetSpaceFollowsAMovingTarget) {
    Engine::Runtime rt;
    GameObject& mover = GameObject::Create("mover");
    GameObject& target = GameObject::Create("target");
    target.transform().SetPosition({10, 0, 0});
    Pelk::Utility::TweenExtension::TweenMoveInTargetLocalSpace(mover.transform(),
                                                               target.transform(), {0, 1, 0}, 0.5);
    // Half of the 0.5 second tween passes before the target jumps. The second run is longer than
    // what is left, so the tween has ended by the time of the checks.
    rt.RunFor(0.25);
    target.transform().SetPosition({20, 0, 0}); // the target moves on while the tween runs
    rt.RunFor(0.5);
    // The end point is the target's new position plus the offset, {20, 0, 0} + {0, 1, 0}. A goal
    // fixed when the tween started would have left x at 10.
    EXPECT_NEAR(mover.transform().position().x, 20, 1e-4);
    EXPECT_NEAR(mover.transform().position().y, 1, 1e-4);
}

TEST(ExtensionsTest, VectorConvertersWriteArraysAndFillMissingComponents) {
    Module::Json::Vector3Converter vector3;
    Engine::Json written;
    vector3.WriteJson(written, {1, 2.5f, -3});
    EXPECT_EQ(written.dump(), "[1.0,2.5,-3.0]");
    EXPECT_EQ(vector3.ReadJson(written), (Vec3{1, 2.5f, -3}));
    // A short array is filled up with zeros and JSON null gives the zero vector, but an object or
    // a string element below throws instead of being read as zeros.
    EXPECT_EQ(vector3.ReadJson(Engine::Json::parse("[4]")), (Vec3{4, 0, 0}));
    EXPECT_EQ(vector3.ReadJson(nullptr), (Vec3{0, 0, 0}));
    EXPECT_THROW(vector3.ReadJson(Engine::Json::parse("{\"x\":1}")), Engine::Json::exception);
    EXPECT_THROW(vector3.ReadJson(Engine::Json::parse("[\"x\"]")), Engine::Json::exception);
    EXPECT_TRUE(vector3.CanConvert(typeid(Vec3)));
    EXPECT_FALSE(vector3.CanConvert(typeid(Engine::Vec2)));

    Module::Json::Vector2Converter vector2;
    // Surplus elements are ignored: the 3 is dropped and {1, 2} remains.
    EXPECT_EQ(vector2.ReadJson(Engine::Json::parse("[1,2,3]")), (Engine::Vec2{1, 2}));
    Module::Json::QuaternionConverter quaternion;
    // The missing fourth component becomes 0, not 1, so a short array is not completed towards the
    // identity rotation.
    EXPECT_EQ(quaternion.ReadJson(Engine::Json::parse("[0,0,1]")),
              (Module::Json::Quaternion{0, 0, 1, 0}));
}

} // namespace

namespace Pelk::Utility {
struct Owner {
    static std::optional<std::string> Prefix() {
        // current() is written in the body, so it captures this very function. Moving the call
        // into a shared helper would make the location name the helper instead.
        return DevLog::CallerPrefix(std::source_location::current());
    }
    struct Inner {
        struct Deepest {
            static std::optional<std::string> Prefix() {
                return DevLog::CallerPrefix(std::source_location::current());
            }
        };
    };
};
// For a template the prefix keeps the argument: Box<int> gives "Box<int>-", and the nested Inner
// must give the same text because the outermost class counts.
template <class T> struct Box {
    struct Inner {
        static std::optional<std::string> Prefix() {
            return DevLog::CallerPrefix(std::source_location::current());
        }
    };
    static std::optional<std::string> Prefix() {
        return DevLog::CallerPrefix(std::source_location::current());
    }
};
// A function outside any class has no name to offer, so nullopt is expected rather than the
// namespace or an empty prefix.
std::optional<std::string> FreePrefix() {
    return DevLog::CallerPrefix(std::source_location::current());
}
} // namespace Pelk::Utility

namespace {
// The unnamed namespace around this struct must leave no trace in the prefix, which is expected to
// be plain "Hidden-".
struct Hidden {
    static std::optional<std::string> Prefix() {
        return DevLog::CallerPrefix(std::source_location::current());
    }
};
} // namespace

TEST(DevLogTest, TheCallerPrefixNamesTheOutermostDeclaringClass) {
    using namespace Pelk::Utility;
    EXPECT_EQ(Owner::Prefix(), "Owner-");
    EXPECT_EQ(Owner::Inner::Deepest::Prefix(), "Owner-");
    EXPECT_EQ(Box<int>::Prefix(), "Box<int>-");
    EXPECT_EQ(Box<int>::Inner::Prefix(), "Box<int>-");
    EXPECT_EQ(Hidden::Prefix(), "Hidden-");
    EXPECT_EQ(FreePrefix(), std::nullopt);
}
