#pragma once
// Pelk::Module::Consent::Scripts::ConsentHelper: one consent request to the maker's Java consent plugin
// ("com.pelk.module.ump.AndroidGoogleUMPHelper"), which shows its form and answers onSuccess() or
// onFail(code, message) through a listener (AndroidConsentListener), on a thread of its own. Consented
// tells whether the last request ended in success.
//
// The wait for the answer is bounded (setting "consent_wait_timeout_seconds", default 60 s of real
// time): a plugin that never answers ends the request as not consented, and its late answer changes
// nothing. A request made while one is under way waits for that one instead of asking again.
//
// Threads: the plugin's answer reaches the listener on the plugin's thread; the listener's actions
// only store atomic flags (the answer, then the finished flag, with release ordering), which the main
// thread reads after it has seen the finished flag (acquire). Everything else runs on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/settings/Settings.h"
#include "sdk/java/JavaProxy.h"

namespace Pelk::Module::SignIn::Scripts {

// The proxy of the Java interface "com.pelk.module.ump.IAndroidGoogleUMPListener".
class AndroidConsentListener {
public:
    static constexpr const char* kInterface = "com.pelk.module.ump.IAndroidGoogleUMPListener";
    std::function<void()> OnSuccess;
    std::function<void(int32_t code, const std::string& message)> OnFail;

    // A Java object that calls OnSuccess on onSuccess() and OnFail on onFail(code, message), on the
    // thread the plugin calls from.
    Sdk::Java::JavaObjectRef MakeProxy() const;
};

} // namespace Pelk::Module::SignIn::Scripts

namespace Pelk::Module::Consent::Scripts {

namespace Platforms {

class AndroidNativeUtility {
public:
    static constexpr const char* ANDROID_JAVA_UTILITY_CLASS =
        "com.pelk.module.ump.AndroidGoogleUMPHelper";
    static void RequestConsent_Android(
        const Pelk::Module::SignIn::Scripts::AndroidConsentListener& listener);
};

// The holder of the other platform's answers; this platform does not use it.
struct iOSConsentListener {
    std::function<void()> OnSuccess;
    std::function<void()> OnFail;
};

} // namespace Platforms

class ConsentHelper {
public:
    static constexpr const char* kWaitTimeoutSetting = "consent_wait_timeout_seconds";
    static constexpr double kDefaultWaitTimeoutSeconds = 60;

    static inline std::atomic<bool> Consented{false};

    // One consent request, or the one under way. Never fails.
    static Engine::Task<void> DidFinishLaunchAsync();
    static void RequestConsent(std::function<void()> onSuccess,
                               std::function<void(int32_t, const std::string&)> onFail);

    static void UseSettings(const Engine::Settings& settings);
    static void SetWaitTimeoutSeconds(double seconds) { WaitTimeout() = seconds; }
    // Forgets a request under way, as a new process (tests).
    static void ResetState();

private:
    static double& WaitTimeout();
    static Engine::Task<void> RunRequest();
};

} // namespace Pelk::Module::Consent::Scripts
