/*
 * Checks on which thread a Java listener's handlers run when a plugin answers from another thread,
 * after the runtime has ended, or on the main thread itself. Each test binds a JavaBridge to a
 * Runtime and makes a listener that writes into an Outcome on the test's stack. The thread running
 * the test counts as the main one, so an answer from elsewhere waits for a frame; the tests that
 * expect one keep running frames until it shows.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/async/ThreadPool.h"
#include "engine/loop/Runtime.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/java/RecordingJavaClass.h"
#include "sdk/java/desktop/DesktopPlugins.h"

namespace {

using namespace Sdk::Java;

// What a listener's handlers saw. Plain fields on purpose: the bridge must hand every callback to the
// main thread, so the ThreadSanitizer build reports a race if one ran on the plugin's thread.
struct Outcome {
    bool succeeded = false;
    bool failed = false;
    int32_t code = 0;
    std::string message;
    std::thread::id thread;
};

// The handlers keep a reference to outcome, so it must outlive every call that can still run them.
std::shared_ptr<JavaProxy> Listener(const JavaBridge& bridge, Outcome& outcome) {
    auto listener = bridge.MakeProxy("com.pelk.module.ump.IAndroidGoogleUMPListener");
    listener->On("onSuccess", [&outcome](const JavaArgs&) {
        outcome.succeeded = true;
        outcome.thread = std::this_thread::get_id();
    });
    listener->On("onFail", [&outcome](const JavaArgs& args) {
        outcome.failed = true;
        outcome.code = As<int32_t>(args.at(0));
        outcome.message = As<std::string>(args.at(1));
        outcome.thread = std::this_thread::get_id();
    });
    return listener;
}

// The answer comes from a real thread, so frames run against the wall clock, with a 1 ms sleep
// between them to let that thread work. After 5 s it gives up; the final done() still counts an
// answer that landed in the last frame.
bool RunUntilWallTime(Engine::Runtime& rt, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        rt.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(PluginThreadTest, ConsentAnswerFromThePluginThreadLandsOnTheMainThread) {
    Engine::Runtime rt;
    JavaBridge bridge(MainThread::Of(rt));
    bridge.Register(std::make_shared<DesktopConsentHelper>());
    Outcome outcome;

    bridge.FindClass(DesktopConsentHelper::kClass)
        ->CallStatic("RequestConsent", {JavaObjectRef(Listener(bridge, outcome))});
    ASSERT_TRUE(RunUntilWallTime(rt, [&] { return outcome.succeeded; }));
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_FALSE(outcome.failed);
}

TEST(PluginThreadTest, AScriptedFailureFromAWorkerKeepsItsArgumentsAndThread) {
    Engine::Runtime rt;
    JavaBridge bridge(MainThread::Of(rt));
    auto plugin =
        std::make_shared<RecordingJavaClass>("com.pelk.module.ump.AndroidGoogleUMPHelper");
    plugin->On("RequestConsent", [](const JavaArgs& args) -> JavaValue {
        JavaObjectRef listener = As<JavaObjectRef>(args.at(0));
        // The lambda copies the reference, which keeps the listener alive after RequestConsent has
        // returned. The 20 ms sleep puts the answer after the test's first look at outcome.
        Engine::ThreadPool::Current().Submit([listener] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            listener->Call("onFail", {int32_t{3}, std::string("form unavailable")});
        });
        return JavaNull{};
    });
    bridge.Register(plugin);
    Outcome outcome;

    plugin->CallStatic("RequestConsent", {JavaObjectRef(Listener(bridge, outcome))});
    EXPECT_FALSE(outcome.failed); // not before the plugin's thread has answered and a frame has run
    ASSERT_TRUE(RunUntilWallTime(rt, [&] { return outcome.failed; }));
    EXPECT_EQ(outcome.code, 3);
    EXPECT_EQ(outcome.message, "form unavailable");
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_FALSE(outcome.succeeded);
}

// The listener outlives the bridge and the runtime it was made with. Its call has no main thread
// left to go to and must return without running the handler; join() ends the thread before outcome
// is read.
TEST(PluginThreadTest, ACallbackAfterTheRuntimeEndedIsDropped) {
    std::shared_ptr<JavaProxy> listener;
    Outcome outcome;
    {
        Engine::Runtime rt;
        JavaBridge bridge(MainThread::Of(rt));
        listener = Listener(bridge, outcome);
    }
    std::thread late([&] { listener->Call("onSuccess", {}); });
    late.join();
    EXPECT_FALSE(outcome.succeeded);
}

// No frame runs in this test, so succeeded can only be true if Call ran the handler directly.
TEST(PluginThreadTest, ACallOnTheMainThreadRunsAtOnceAndUnknownMethodsDoNothing) {
    Engine::Runtime rt;
    JavaBridge bridge(MainThread::Of(rt));
    Outcome outcome;
    auto listener = Listener(bridge, outcome);
    listener->Call("onSuccess", {});
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_TRUE(IsNull(listener->Call("onSomethingElse", {})));
    EXPECT_THROW(bridge.FindClass("com.example.Missing"), JavaException);
}

} // namespace
