/*
 * Answers the plugins' static calls without a phone: consent succeeds through a listener callback,
 * push links are empty and review requests are appended to a file. Other calls go to the JavaClass
 * base.
 */
#include "sdk/java/desktop/DesktopPlugins.h"

#include "engine/async/ThreadPool.h"

namespace Sdk::Java {

JavaValue DesktopConsentHelper::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method == "RequestConsent" && args.size() == 1) {
        JavaObjectRef listener = As<JavaObjectRef>(args[0]);
        // Checked before the task is queued, so the exception reaches the caller and not the
        // worker thread.
        if (!listener)
            throw JavaException("java.lang.NullPointerException", "RequestConsent(null)");
        // The lambda holds its own reference, so the listener lives until the task has run.
        // onSuccess may come before or after this method returns.
        Engine::ThreadPool::Current().Submit([listener] { listener->Call("onSuccess", {}); });
        return JavaNull{};
    }
    return JavaClass::CallStatic(method, args);
}

JavaValue DesktopPushHelper::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method == "setAndroidPushOpenURLListener" && args.size() == 1) {
        // A later call replaces the listener kept before.
        listener_ = As<JavaObjectRef>(args[0]);
        return JavaNull{};
    }
    if ((method == "GetLaunchPushClickOpenUrl" || method == "GetLaunchPushClickOpenUrlOnlyOnce") &&
        args.empty())
        return std::string();
    return JavaClass::CallStatic(method, args);
}

JavaValue DesktopStoreReviewHelper::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method == "RequestStoreReview" && args.empty()) {
        Engine::Json record = Engine::Json::object();
        record["time"] = JsonLinesFile::NowMilliseconds();
        record["request"] = "store_review";
        file_->Append(record);
        return JavaNull{};
    }
    return JavaClass::CallStatic(method, args);
}

} // namespace Sdk::Java
