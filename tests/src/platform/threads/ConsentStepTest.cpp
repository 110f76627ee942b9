// The launch configuration and consent step against the local game server, with a consent plugin that
// answers from a worker thread of its own, as the phone's plugin does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/ThreadPool.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/java/RecordingJavaClass.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AppInitHelper.h"
#include "src/platform/ConsentHelper.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;
using Pelk::Module::Common::Utility::AppInitHelper;
using Pelk::Module::Consent::Scripts::ConsentHelper;
using PomvexServer::ScriptedReply;
using namespace Sdk::Java;

namespace {

// Drives the launch configuration and consent steps with scripted server replies and a recorded
// plugin class whose reaction is picked by a Plugin value. SetUp installs the plugin's handler,
// which reads the fixture's fields when a request arrives, so a test sets behaviour before it
// starts a step. The test then runs frames until the step's task ends and checks the permission,
// the request count and the reported errors. Both helpers keep static state, so it is reset before
// and after each test.
enum class Plugin { Succeeds, Fails, FailsMalformed, Throws, NeverAnswers };

class ConsentStepTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        AppInitHelper::ResetState();
        ConsentHelper::ResetState();
        ConsentHelper::SetWaitTimeoutSeconds(2);
        // The reporter captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        Pelk::Global::ExceptionHelper::SetCrashReporter([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reports.push_back(e.what());
            }
        });
        plugin->On("RequestConsent", [this](const JavaArgs& args) -> JavaValue {
            // Counted before the switch, so a request that ends in a throw still counts as one.
            ++requests;
            JavaObjectRef listener = As<JavaObjectRef>(args.at(0));
            switch (behaviour) {
                case Plugin::Throws:
                    throw JavaException("java.lang.IllegalStateException", "no activity");
                case Plugin::NeverAnswers:
                    // Keeping the reference lets a test call the listener long after this handler
                    // has returned.
                    held = listener; // answers only when the test says so
                    break;
                case Plugin::FailsMalformed:
                    // A failure whose code is text: the interface declares an int.
                    Engine::ThreadPool::Current().Submit([listener] {
                        listener->Call("onFail", {std::string("E1"), std::string("m")});
                    });
                    break;
                case Plugin::Succeeds:
                case Plugin::Fails: {
                    // Copied to a local for the worker's lambda, since the test may change
                    // behaviour before the worker runs.
                    const bool success = behaviour == Plugin::Succeeds;
                    Engine::ThreadPool::Current().Submit([listener, success] {
                        // The pause lets the plugin call return first, so the answer normally
                        // arrives while the step is already waiting.
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        if (success)
                            listener->Call("onSuccess", {});
                        else
                            listener->Call("onFail", {int32_t{2}, std::string("form error")});
                    });
                    break;
                }
            }
            return JavaNull{};
        });
        bridge->Register(plugin);
        Sdk::Services::Install({.java = bridge});
    }
    void TearDown() override {
        Pelk::Global::ExceptionHelper::SetCrashReporter({});
        Sdk::Services::Reset();
        ConsentHelper::ResetState();
        // The time-out is static too: without this line a test's 1, 2 or 60 seconds would carry
        // over into later tests.
        ConsentHelper::SetWaitTimeoutSeconds(ConsentHelper::kDefaultWaitTimeoutSeconds);
        AppInitHelper::ResetState();
        ServerFixture::TearDown();
    }

    // Runs frames until the task ends, a millisecond of wall time apart, so that the plugin's
    // thread answers within a few frames while the game clock moves on.
    template <class T> bool Finish(const Engine::Task<T>& task, double realSeconds = 10) {
        return Pump(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return task.IsCompleted();
            },
            realSeconds);
    }
    // Builds the body in three parts: with true it reads {"status":1,"data":{"gdpr":true}}, the
    // last two braces closing data and the whole object.
    void ReplyGdpr(bool gdpr) {
        server.Script("/common/init/config",
                      ScriptedReply::Json(std::string(R"({"status":1,"data":{"gdpr":)") +
                                          (gdpr ? "true" : "false") + "}}"));
    }

    // Can use runtime here because the base fixture's members are constructed before these.
    std::shared_ptr<JavaBridge> bridge = std::make_shared<JavaBridge>(MainThread::Of(runtime));
    std::shared_ptr<RecordingJavaClass> plugin =
        std::make_shared<RecordingJavaClass>("com.pelk.module.ump.AndroidGoogleUMPHelper");
    Plugin behaviour = Plugin::Succeeds;
    std::atomic<int> requests{0};
    // Stays null unless the plugin runs as NeverAnswers.
    JavaObjectRef held;
    std::vector<std::string> reports; // what reached crash reporting
};

TEST_F(ConsentStepTest, TheLaunchConfigurationAndTheConsentAnswerDecideTheAdvertisingId) {
    struct Case {
        const char* name;
        bool gdpr;
        Plugin plugin;
        bool allowed;
        int consentRequests;
        // Rows that give only five values get 0 here.
        long castErrorsReported = 0; // malformed plugin calls that reached crash reporting
    };
    const Case cases[] = {
        {"no form needed", false, Plugin::Succeeds, true, 0},
        {"form, consent given", true, Plugin::Succeeds, true, 1},
        {"form, plugin reports failure", true, Plugin::Fails, false, 1},
        // Counts as a failure at once, not after the wait; the malformed call is reported.
        {"form, a failure with arguments of the wrong types", true, Plugin::FailsMalformed, false,
         1, 1},
        {"form, the plugin call throws", true, Plugin::Throws, false, 1},
        {"form, the plugin never answers", true, Plugin::NeverAnswers, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::PlayerPrefs::DeleteAll();
        AppInitHelper::ResetState();
        requests = 0;
        reports.clear();
        behaviour = c.plugin;
        // Only the silent plugin has to run out the wait, so it gets 1 second. The others get 60,
        // because game time can run ahead of the worker's 10 ms of wall time and must not end the
        // wait first.
        ConsentHelper::SetWaitTimeoutSeconds(c.plugin == Plugin::NeverAnswers ? 1 : 60);
        // The opposite of the expected outcome, so that a step that leaves it shows.
        AppInitHelper::SetUseIDFAAvailable(!c.allowed);
        // Reset again after the setter, so that the step starts from fresh static state with only
        // the stored value left over.
        AppInitHelper::ResetState();
        ReplyGdpr(c.gdpr);

        EXPECT_TRUE(AppInitHelper::NeedAwaitGDPR()) << "a fresh install waits for the step";
        Engine::Task<void> step = AppInitHelper::InitAppConfig();
        ASSERT_TRUE(Finish(step, 10));
        // A refused, failed or unanswered consent is an ordinary outcome: the step ends without an
        // error and just denies the permission.
        EXPECT_NO_THROW(step.Result());
        EXPECT_EQ(AppInitHelper::UseIDFAAvailable(), c.allowed);
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(Engine::PlayerPrefs::GetInt(AppInitHelper::GDPR_KEY, -1), c.allowed ? 1 : 0);
        EXPECT_EQ(requests, c.consentRequests);
        // rfind with position 0 matches only at the start of the text, so reports of other
        // exceptions are not counted.
        const auto castErrors = std::count_if(reports.begin(), reports.end(), [](const auto& r) {
            return r.rfind("java.lang.ClassCastException", 0) == 0;
        });
        EXPECT_EQ(castErrors, c.castErrorsReported);
        held = nullptr;
    }
}

TEST_F(ConsentStepTest, ALateAnswerAfterTheTimeOutChangesNothingAndASecondRunReusesTheWait) {
    behaviour = Plugin::NeverAnswers;
    Engine::Task<void> first = ConsentHelper::DidFinishLaunchAsync();
    // Started before any frame runs, so both calls overlap on one request.
    Engine::Task<void> second = ConsentHelper::DidFinishLaunchAsync();
    runtime.RunFrames(3);
    EXPECT_EQ(requests, 1) << "the second run waits for the request under way";
    EXPECT_FALSE(first.IsCompleted());
    // Just past the 2 seconds set in SetUp, so the wait has run out for both tasks.
    runtime.RunFor(2.1);
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(ConsentHelper::Consented);

    // The plugin answers from its thread after the wait gave up.
    ASSERT_TRUE(held);
    std::thread late([listener = held] { listener->Call("onSuccess", {}); });
    late.join();
    // The late call has returned by now; these frames give anything it queued for the main thread
    // a chance to run before the check.
    runtime.RunFrames(3);
    EXPECT_FALSE(ConsentHelper::Consented);

    // A new request after the first ended asks the plugin again.
    behaviour = Plugin::Succeeds;
    ConsentHelper::SetWaitTimeoutSeconds(60);
    Engine::Task<void> third = ConsentHelper::DidFinishLaunchAsync();
    ASSERT_TRUE(Finish(third));
    // One request shared by the first two runs, plus one for the third.
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(ConsentHelper::Consented);
}

TEST_F(ConsentStepTest, AFailedConfigurationFailsAnAwaitedStepAndLeavesTheStoredPermission) {
    AppInitHelper::SetUseIDFAAvailable(true);
    server.Script("/common/init/config", ScriptedReply::ServerError(), 3);
    Engine::Task<void> awaited = AppInitHelper::InitAppConfig();
    ASSERT_TRUE(Finish(awaited));
    // With the step awaited, the server's failure comes out of the task's result.
    EXPECT_ANY_THROW(awaited.Result());
    EXPECT_TRUE(AppInitHelper::UseIDFAAvailable());

    // Not awaited: the chain goes on at once and the failure stays inside the step.
    AppInitHelper::SetNeedAwaitGDPR(false);
    server.Script("/common/init/config", ScriptedReply::ServerError(), 3);
    Engine::Task<void> beside = AppInitHelper::InitAppConfig();
    // Checked before any frame runs, so the step cannot have waited for the server's reply.
    EXPECT_TRUE(beside.IsCompleted());
    EXPECT_NO_THROW(beside.Result());
    // Three requests from the awaited step and three from this one make 6. Without this wait the
    // last check could pass before the second failure had happened.
    ASSERT_TRUE(Pump([&] { return server.Requests("/common/init/config").size() >= 6; }));
    runtime.RunFrames(3);
    // Still the 1 stored at the top of the test: neither failure overwrote it with 0 or removed
    // the key.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(AppInitHelper::GDPR_KEY, -1), 1);
}

} // namespace
