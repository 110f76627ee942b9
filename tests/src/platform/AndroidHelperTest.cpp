/*
 * Each test drives the static device readers against a scripted Java side: recording objects sit
 * behind a bridge, the bridge is installed as the service, and the readers' caches are then
 * cleared. A test changes an answer before or between reads and compares both the value returned
 * and the number of Java calls, which is what makes caching visible. Errors handed to the crash
 * reporter collect in a list, so a reported failure can be told from a silent one. Services,
 * caches, reporter and parameter sources are process-wide, so teardown clears them for the next
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/java/JavaBridge.h"
#include "sdk/java/RecordingJavaClass.h"
#include "sdk/native/RecordingAppUtils.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AndroidDeviceInfoProvider.h"
#include "src/platform/AndroidHelper.h"
#include "src/platform/AndroidUtil.h"
#include "src/platform/JailbreakDetection.h"
#include "src/platform/StoreReviewHelper.h"

namespace {

using namespace Sdk::Java;

// A phone's Java side, scripted: the player class with its activity, package manager and telephony
// manager, and the device utility class.
class AndroidHelperTest : public testing::Test {
protected:
    void SetUp() override {
        info->Set("versionCode", int32_t{4217});
        // The name is checked inside the handler, so a build read that passes on anything but the
        // activity's own package name fails here, even if the value comes out right.
        packages->On("getPackageInfo", [this](const JavaArgs& args) -> JavaValue {
            EXPECT_EQ(As<std::string>(args.at(0)), "com.pomvex.merge");
            return JavaObjectRef(info);
        });
        telephony->Returns("getNetworkOperatorName", std::string("Carrier One"));
        activity->Returns("getPackageManager", JavaObjectRef(packages));
        activity->Returns("getPackageName", std::string("com.pomvex.merge"));
        // The service name decides the answer: "phone" gives the telephony manager, and any other
        // name gives a Java null.
        activity->On("getSystemService", [this](const JavaArgs& args) -> JavaValue {
            if (As<std::string>(args.at(0)) == "phone") return JavaObjectRef(telephony);
            return JavaNull{};
        });
        activity->Returns("ParsePush", JavaNull{});
        player->Set("currentActivity", JavaObjectRef(activity));
        utils->Returns("GetSystemPreferLanguage", std::string("ja-JP,en-US"));
        utils->Returns("GetAndroidVersion", int32_t{33});
        utils->Returns("GetCPUInfo", std::string("Cortex-A78"));
        utils->Returns("isRooted", true);
        // A null clipboard stands for "nothing copied"; the reader is expected to turn it into an
        // empty string.
        utils->Returns("GetClipboardText", JavaNull{});
        bridge->Register(player);
        bridge->Register(utils);
        Sdk::Services::Install({.java = bridge, .appUtils = native});
        // The caches are static and outlive a test. Without this reset a value read in an earlier
        // test would be returned and the call counts would come out too low.
        AndroidHelper::Reset();
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reported.push_back(e); });
    }
    // The reporter captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override {
        Pelk::Global::ExceptionHelper::SetCrashReporter(nullptr);
        Pelk::Utility::BaseUtilities::SetSources({});
        AndroidHelper::Reset();
        Sdk::Services::Reset();
    }

    std::shared_ptr<RecordingJavaObject> info =
        std::make_shared<RecordingJavaObject>("android.content.pm.PackageInfo");
    std::shared_ptr<RecordingJavaObject> packages =
        std::make_shared<RecordingJavaObject>("android.content.pm.PackageManager");
    std::shared_ptr<RecordingJavaObject> telephony =
        std::make_shared<RecordingJavaObject>("android.telephony.TelephonyManager");
    std::shared_ptr<RecordingJavaObject> activity =
        std::make_shared<RecordingJavaObject>(JavaBridge::kPlayerClass);
    std::shared_ptr<RecordingJavaClass> player =
        std::make_shared<RecordingJavaClass>(JavaBridge::kPlayerClass);
    std::shared_ptr<RecordingJavaClass> utils =
        std::make_shared<RecordingJavaClass>(JavaBridge::kUtilsClass);
    std::shared_ptr<Sdk::Native::RecordingAppUtils> native =
        std::make_shared<Sdk::Native::RecordingAppUtils>();
    std::shared_ptr<JavaBridge> bridge = std::make_shared<JavaBridge>(nullptr);
    std::vector<std::exception_ptr> reported;
};

// Has the shape of a method handler, so a test can pass it to On to make that Java method fail.
JavaValue Throws(const JavaArgs&) { throw JavaException("java.lang.RuntimeException", "broken"); }

TEST_F(AndroidHelperTest, EachCachedValueIsReadFromJavaOnce) {
    // Three rounds separate the two kinds of reader: a cached value leaves a call count of 1, an
    // uncached one a count of 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AndroidHelper::GetBuild(), "4217");
        EXPECT_EQ(AndroidHelper::GetSystemLanguage(), "ja-JP,en-US");
        EXPECT_EQ(AndroidHelper::GetNetworkOperatorName(), "Carrier One");
        EXPECT_EQ(AndroidHelper::GetOSVersion(), 33);
        EXPECT_EQ(AndroidHelper::GetCPUInfo(), "Cortex-A78");
        EXPECT_TRUE(AndroidHelper::IsRootedOrJB());
        EXPECT_EQ(AndroidHelper::GetClipboardText(), "");
    }
    for (const char* method : {"GetSystemPreferLanguage", "GetAndroidVersion", "GetCPUInfo"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(utils->CallsOf(method), 1);
    }
    EXPECT_EQ(packages->CallsOf("getPackageInfo"), 1);
    EXPECT_EQ(telephony->CallsOf("getNetworkOperatorName"), 1);
    // Not cached: asked on every call.
    EXPECT_EQ(utils->CallsOf("isRooted"), 3);
    EXPECT_EQ(utils->CallsOf("GetClipboardText"), 3);
    EXPECT_TRUE(reported.empty());
}

TEST_F(AndroidHelperTest, FailureValuesAreCachedAsTheTableSays) {
    packages->On("getPackageInfo", Throws);
    utils->On("GetAndroidVersion", Throws);
    // An empty CPU string is a successful read, unlike the throwing ones around it: it is cached
    // as "Null" and adds no report.
    utils->Returns("GetCPUInfo", std::string());
    utils->On("GetSystemPreferLanguage", Throws);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(AndroidHelper::GetBuild(), "Exception");
        EXPECT_EQ(AndroidHelper::GetOSVersion(), -1);
        EXPECT_EQ(AndroidHelper::GetCPUInfo(), "Null");
        EXPECT_EQ(AndroidHelper::GetSystemLanguage(), "");
    }
    EXPECT_EQ(packages->CallsOf("getPackageInfo"), 1); // "Exception" is never retried
    EXPECT_EQ(utils->CallsOf("GetAndroidVersion"), 1);
    EXPECT_EQ(utils->CallsOf("GetCPUInfo"), 1);              // "Null" stays
    EXPECT_EQ(utils->CallsOf("GetSystemPreferLanguage"), 2); // an empty cache is asked again
    // The build read threw as well but is not in this sum: 1 for the OS version plus 2 for the
    // language makes 3, so "Exception" is returned without a report.
    EXPECT_EQ(reported.size(), 3u); // the OS version once, the language twice

    // A CPU read that fails is tried again; a version 0 is not cached.
    AndroidHelper::Reset();
    utils->On("GetCPUInfo", Throws);
    utils->Returns("GetAndroidVersion", int32_t{0});
    EXPECT_EQ(AndroidHelper::GetCPUInfo(), "");
    EXPECT_EQ(AndroidHelper::GetCPUInfo(), "");
    EXPECT_EQ(AndroidHelper::GetOSVersion(), 0);
    EXPECT_EQ(AndroidHelper::GetOSVersion(), 0);
    // Resetting the helper clears its caches, not the recorder's counts: 1 call from the first
    // half plus 2 retries gives 3, here and for the version.
    EXPECT_EQ(utils->CallsOf("GetCPUInfo"), 3);
    EXPECT_EQ(utils->CallsOf("GetAndroidVersion"), 3);
}

TEST_F(AndroidHelperTest, RootedCheckErrorsReachTheCallerButJbAnswersNotRooted) {
    utils->On("isRooted", Throws);
    EXPECT_THROW(AndroidHelper::IsRootedOrJB(), JavaException);
    EXPECT_FALSE(JailbreakDetection::IsJailbroken());
    // The direct call threw to the caller without reporting; the one report comes from the
    // jailbreak check, which swallows the same error.
    EXPECT_EQ(reported.size(), 1u);

    Sdk::Services::Reset(); // off Android: false without a call
    // The count so far is taken as a baseline, so the last check shows that no further call was
    // made. The recorder is still readable because the fixture holds it, although the service has
    // let go of the bridge.
    const int calls = utils->CallsOf("isRooted");
    EXPECT_FALSE(AndroidHelper::IsRootedOrJB());
    EXPECT_FALSE(JailbreakDetection::IsJailbroken());
    EXPECT_EQ(utils->CallsOf("isRooted"), calls);
}

TEST_F(AndroidHelperTest, TheNativeCodeIsCopiedAndAFailingCallGivesNoTokenAndAReport) {
    native->answer = "f00d";
    EXPECT_EQ(AndroidHelper::prtStr(7, "device", 6, 1767000000000, 5), "f00d");
    ASSERT_EQ(native->Calls().size(), 1u);
    EXPECT_EQ(native->Calls()[0].u, "device");
    EXPECT_EQ(native->Calls()[0].st, 5);
    // An empty optional is a native call that gives no code, which is different from one that
    // throws; the token then comes back as an empty string.
    native->answer.reset();
    EXPECT_EQ(AndroidHelper::prtStr(7, "device", 6, 1767000000000, 5), "");

    // Through the device bridge: the common parameters' token.
    Pelk::Utility::BaseUtilities::SetSources(
        {.deviceId = [] { return std::string("device"); },
         .device = std::make_shared<AndroidDeviceInfoProvider>()});
    native->answer = "c0de";
    const auto token = Pelk::Utility::BaseUtilities::JiaMuSi(1767000000000);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->first, "jms");
    EXPECT_EQ(token->second, "c0de");
    // The answer "c0de" is still set, so the error has to win over it. The result is no pair at
    // all, not a pair with an empty code.
    native->error = std::make_exception_ptr(std::runtime_error("native call failed"));
    EXPECT_EQ(Pelk::Utility::BaseUtilities::JiaMuSi(1767000000000), std::nullopt);
    // One report for the whole test: the missing answer earlier added none, the thrown error added
    // this one.
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(AndroidHelperTest, AStaticCallReleasesItsObjectAlsoWhenItFails) {
    using Pelk::Mox::ToolBox::Common::AndroidUtil;
    auto review = std::make_shared<RecordingJavaClass>(
        Pelk::Mox::ToolBox::StoreReview::Android::AndroidNativeUtility::ANDROID_JAVA_UTILITY_CLASS);
    review->Returns("RequestStoreReview", JavaNull{});
    auto failing = std::make_shared<RecordingJavaClass>("com.example.Failing");
    failing->On("Run", Throws);
    bridge->Register(review);
    bridge->Register(failing);

    Pelk::Mox::ToolBox::StoreReview::StoreReviewHelper::RequestReview();
    // The call goes through a created instance: "new" is counted once, and no live instance may
    // remain afterwards, or a Java reference would leak on each request.
    EXPECT_EQ(review->CallsOf("new"), 1);
    EXPECT_EQ(review->CallsOf("RequestStoreReview"), 1);
    EXPECT_EQ(review->LiveInstances(), 0);

    EXPECT_THROW(AndroidUtil::CallJavaStaticMethod("com.example.Failing", "Run", {int32_t{1}}),
                 JavaException);
    EXPECT_EQ(failing->CallsOf("new"), 1);
    // The exception leaves through the caller, so the instance has to be released while the stack
    // unwinds.
    EXPECT_EQ(failing->LiveInstances(), 0);
    // The argument list reached Java before the failure: the last recorded call carries the single
    // value 1.
    ASSERT_EQ(failing->Calls().back().args.size(), 1u);
    // A class that is not registered on the bridge fails with the same exception type as a method
    // that throws.
    EXPECT_THROW(AndroidUtil::CallJavaStaticMethod("com.example.Missing", "Run", {}),
                 JavaException);
}

TEST_F(AndroidHelperTest, WithoutAnActivityTheActivityReadsAnswerEmpty) {
    // This replaces the activity from the set-up. The reads that need it fall back to their own
    // failure values, and a missing activity counts as an ordinary state, so nothing is reported.
    player->Set("currentActivity", JavaNull{});
    EXPECT_EQ(AndroidHelper::GetNetworkOperatorName(), "");
    EXPECT_EQ(AndroidHelper::GetPushData(), "");
    EXPECT_EQ(AndroidHelper::GetBuild(), "Exception");
    EXPECT_TRUE(reported.empty());
}

} // namespace
