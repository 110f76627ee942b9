/*
 * Checks a plain singleton, a singleton that is a component, and the notification center. Counter
 * counts its constructions so that a race between threads would show, while Service is looked up
 * in worlds that hold no such component, hold two, or are not playing. The hub tests register
 * handlers under the addresses of two integers and compare what a post calls. Counter's instance
 * and the default center can outlast a test, so they are reset before or cleared after it.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "src/foundation/NotificationCenter.h"
#include "src/foundation/Singleton.h"
#include "src/foundation/SingletonMono.h"

using namespace Engine;
using Game::Manager::NotificationCenter;
using Name = Game::Manager::NotificationCenter::Name;

namespace {

class Counter : public Pelk::Utility::Singleton<Counter> {
public:
    Counter() { ++made; }
    // Atomic because any of the racing threads may run the constructor. It outlives the instance,
    // so the test sets it back to zero.
    static inline std::atomic<int> made{0};
};

class Service : public Pelk::Utility::SingletonMono<Service> {
public:
    // Becomes part of the name of an object made on demand, after the prefix "(singleton) ".
    static constexpr const char* kTypeFullName = "Pelk.Utility.Service";
};

TEST(SingletonTest, MakesExactlyOneInstanceEvenWhenThreadsRace) {
    Pelk::Utility::SingletonRegistry::ResetAll();
    Counter::made = 0;
    EXPECT_TRUE(Counter::IsNull());
    std::vector<std::thread> threads;
    // Sized in advance, so each thread writes its own element and nothing reallocates; no lock is
    // needed because the elements are read after the joins. Each thread takes its index by value,
    // since the loop goes on changing i.
    std::vector<Counter*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &Counter::Instance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Counter::made, 1);
    for (Counter* c : seen) EXPECT_EQ(c, seen[0]);
    EXPECT_TRUE(Counter::IsNotNull());
    Counter::Instance().DestroyImmediate();
    EXPECT_TRUE(Counter::IsNull());
}

TEST(SingletonMonoTest, MakesOneKeptObjectNamedAfterTheFullType) {
    Runtime rt;
    EXPECT_TRUE(Service::IsNull());
    Service* first = Service::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "(singleton) Pelk.Utility.Service");
    // This scene is not unloaded with the others, so the object survives a change of scene, unlike
    // a component found in a loaded scene.
    EXPECT_TRUE(first->gameObject().scene().isDontDestroyOnLoad());
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(rt.world().FindObjectsOfType<Service>().size(), 1u);
}

TEST(SingletonMonoTest, FoundComponentsAreUsedAndDieWithTheirScene) {
    Runtime rt;
    rt.world().RegisterScene("Main", [](Scene&) {
        GameObject::Create("one").AddComponent<Service>();
        GameObject::Create("two").AddComponent<Service>();
    });
    rt.world().LoadScene("Main");
    // Counted before the first lookup, so an object made by it would show. Which of the two
    // components is returned is left open.
    size_t objectsBefore = rt.world().Objects().size();
    Service* found = Service::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(rt.world().Objects().size(), objectsBefore); // two in the scenes: nothing made

    rt.world().UnloadScene("Main");
    // The found component stayed in its own scene and goes with it. After this frame the singleton
    // must report null rather than hand out the old pointer.
    rt.RunFrames(1);
    EXPECT_TRUE(Service::IsNull());
    Service* made = Service::Instance(); // searches again, then makes one
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "(singleton) Pelk.Utility.Service");
}

TEST(SingletonMonoTest, OutsidePlayNothingIsMade) {
    RuntimeOptions options;
    options.playing = false;
    Runtime rt(options);
    // Outside play a caller gets null and has to check for it; the lookup must not leave an object
    // behind either.
    EXPECT_EQ(Service::Instance(), nullptr);
    EXPECT_TRUE(rt.world().Objects().empty());
}

class HubTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Clears the names with values 0 to 6. The center is shared by the whole process, and the
        // handlers hold addresses in this fixture.
        for (int n = 0; n <= 6; ++n) hub.RemoveAllObserver(static_cast<Name>(n));
    }
    NotificationCenter& hub = NotificationCenter::DefaultCenter();
    // Only the addresses are used, as two distinct observer identities; the values are never read.
    int a = 0, b = 0;
    std::vector<std::string> calls;
};

TEST_F(HubTest, SecondAddKeepsTheFirstHandlerAndLastRemoveDropsTheTable) {
    hub.AddObserver(&a, Name::ClickBoxItem, [this] { calls.push_back("first"); });
    hub.AddObserver(&a, Name::ClickBoxItem, [this] { calls.push_back("second"); });
    hub.AddObserver(nullptr, Name::ClickBoxItem, [this] { calls.push_back("null"); });
    hub.PostNotification(Name::ClickBoxItem);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // One removal is enough after two adds, because the second add for the same observer and name
    // was ignored.
    hub.RemoveObserver(&a, Name::ClickBoxItem);
    EXPECT_FALSE(hub.HasObservers(Name::ClickBoxItem));
    hub.PostNotification(Name::ClickBoxItem); // no observers: nothing happens
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(HubTest, ObserverAddedDuringAPostWaitsForTheNextPost) {
    hub.AddObserver(&a, Name::ChangeSkinSuccess, [this] {
        calls.push_back("a");
        hub.AddObserver(&b, Name::ChangeSkinSuccess, [this] { calls.push_back("b"); });
    });
    hub.PostNotification(Name::ChangeSkinSuccess);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The handler of a adds b again during this post, which changes nothing since b is already
    // registered. The post adds "a" and "b" to the earlier "a".
    hub.PostNotification(Name::ChangeSkinSuccess);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(HubTest, ArgumentHandlersGetTheArrayAndPlainOnesNothing) {
    std::vector<std::any> received;
    bool plainCalled = false;
    hub.AddObserver(&a, Name::NeedSilence,
                    [&](const std::vector<std::any>& args) { received = args; });
    hub.AddObserver(&b, Name::NeedSilence, [&] { plainCalled = true; });
    // The explicit std::string matters: a bare literal would be held as const char*, and the
    // any_cast below would throw.
    hub.PostNotification(Name::NeedSilence, {std::string("True")});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(received[0]), "True");
    EXPECT_TRUE(plainCalled);
}

TEST_F(HubTest, AThrowingHandlerEndsThePost) {
    hub.AddObserver(&a, Name::GetCoinByAdSuccess,
                    [] { throw std::runtime_error("handler failed"); });
    hub.AddObserver(&b, Name::GetCoinByAdSuccess, [this] { calls.push_back("b"); });
    // The center lets the exception through to the poster. a was added first, so b is not reached,
    // yet both remain registered for a later post.
    EXPECT_THROW(hub.PostNotification(Name::GetCoinByAdSuccess), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(hub.HasObservers(Name::GetCoinByAdSuccess));
}

} // namespace
