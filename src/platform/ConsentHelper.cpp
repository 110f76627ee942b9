#include "src/platform/ConsentHelper.h"

#include <optional>

#include "engine/async/Scheduler.h"
#include "engine/loop/Time.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AndroidUtil.h"

namespace Pelk::Module::SignIn::Scripts {

Sdk::Java::JavaObjectRef AndroidConsentListener::MakeProxy() const {
    auto bridge = Sdk::Services::Current().java;
    if (!bridge)
        throw Sdk::Java::JavaException("java.lang.UnsatisfiedLinkError",
                                       "no Java runtime on this device");
    std::shared_ptr<Sdk::Java::JavaProxy> proxy = bridge->MakeProxy(kInterface);
    proxy->On("onSuccess", [onSuccess = OnSuccess](const Sdk::Java::JavaArgs&) {
        if (onSuccess) onSuccess();
    });
    proxy->On("onFail", [onFail = OnFail](const Sdk::Java::JavaArgs& args) {
        if (!onFail) return;
        int32_t code = 0;
        std::string message;
        try {
            code = args.size() > 0 ? Sdk::Java::As<int32_t>(args[0]) : 0;
            message = args.size() > 1 ? Sdk::Java::As<std::string>(args[1]) : "";
        } catch (const Sdk::Java::JavaException&) {
            // Arguments of other types than the interface declares: still a failure, so the
            // request ends now as not consented; the malformed call is reported.
            Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        }
        onFail(code, message);
    });
    return proxy;
}

} // namespace Pelk::Module::SignIn::Scripts

namespace Pelk::Module::Consent::Scripts {

namespace {

// The answer of one request. The plugin's thread writes it; the main thread reads it once finished.
struct Answer {
    std::atomic<bool> consented{false};
    std::atomic<bool> finished{false};
};

std::optional<Engine::TaskCompletionSource<void>>& Pending() {
    static std::optional<Engine::TaskCompletionSource<void>> pending;
    return pending;
}

} // namespace

void Platforms::AndroidNativeUtility::RequestConsent_Android(
    const Pelk::Module::SignIn::Scripts::AndroidConsentListener& listener) {
    Pelk::Mox::ToolBox::Common::AndroidUtil::CallJavaStaticMethod(
        ANDROID_JAVA_UTILITY_CLASS, "RequestConsent", {listener.MakeProxy()});
}

double& ConsentHelper::WaitTimeout() {
    static double seconds = kDefaultWaitTimeoutSeconds;
    return seconds;
}

void ConsentHelper::UseSettings(const Engine::Settings& settings) {
    SetWaitTimeoutSeconds(settings.GetDouble(kWaitTimeoutSetting, kDefaultWaitTimeoutSeconds));
}

void ConsentHelper::ResetState() {
    Pending().reset();
    Consented = false;
}

void ConsentHelper::RequestConsent(std::function<void()> onSuccess,
                                   std::function<void(int32_t, const std::string&)> onFail) {
    Pelk::Module::SignIn::Scripts::AndroidConsentListener listener;
    listener.OnSuccess = std::move(onSuccess);
    listener.OnFail = std::move(onFail);
    Platforms::AndroidNativeUtility::RequestConsent_Android(listener);
}

Engine::Task<void> ConsentHelper::DidFinishLaunchAsync() {
    const bool underWay = Pending().has_value();
    if (!underWay) Pending().emplace();
    // A copy: the request may end, and clear the slot, before this caller resumes.
    const Engine::TaskCompletionSource<void> pending = *Pending();
    if (!underWay) RunRequest().Forget();
    co_await pending.GetTask();
}

// Asks the plugin; none when the plugin could not be asked. Kept out of the coroutine, whose frame
// must not own the listener's actions.
static std::shared_ptr<Answer> Ask() {
    auto answer = std::make_shared<Answer>();
    try {
        ConsentHelper::RequestConsent(
            [answer] {
                answer->consented.store(true, std::memory_order_relaxed);
                answer->finished.store(true, std::memory_order_release);
            },
            [answer](int32_t, const std::string&) {
                answer->finished.store(true, std::memory_order_release);
            });
    } catch (...) {
        return nullptr; // not consented, at once
    }
    return answer;
}

Engine::Task<void> ConsentHelper::RunRequest() {
    Consented = false;
    const std::shared_ptr<Answer> answer = Ask();
    if (answer) {
        const double deadline = Engine::Time::realtimeSinceStartup() + WaitTimeout();
        // Named, so that the frame keeps the condition alive while it waits.
        std::function<bool()> answeredOrLate = [answer, deadline] {
            return answer->finished.load(std::memory_order_acquire) ||
                   Engine::Time::realtimeSinceStartup() >= deadline;
        };
        co_await Engine::WaitUntil(answeredOrLate);
        // Past the deadline the request counts as not consented, whatever comes later.
        Consented = answer->finished.load(std::memory_order_acquire) &&
                    answer->consented.load(std::memory_order_relaxed);
    }
    std::optional<Engine::TaskCompletionSource<void>> done = std::move(Pending());
    Pending().reset();
    if (done) done->TrySetResult();
}

} // namespace Pelk::Module::Consent::Scripts
