#pragma once
// Sdk::Java desktop plugins: the maker's Java plugin classes (stand in for the maker's plugins on this
// platform), under the class and method names the system calls:
//   DesktopConsentHelper      "com.pelk.module.ump.AndroidGoogleUMPHelper", static RequestConsent(listener):
//                             a desktop shows no consent form; it answers onSuccess() on a worker thread
//                             of its own, as the phone's plugin answers on its thread
//   DesktopPushHelper         "com.pelk.module.push.AndroidPushHelper", static
//                             setAndroidPushOpenURLListener(listener) keeps the listener;
//                             GetLaunchPushClickOpenUrl() and GetLaunchPushClickOpenUrlOnlyOnce() are
//                             empty (no push opens a desktop app)
//   DesktopStoreReviewHelper  "com.pelk.mox.toolbox.googleplay.review.GoogleStoreReviewHelper", static
//                             RequestStoreReview(): there is no store, so the request is written to a
//                             JSON-lines file
// Called on the main thread.
#include <filesystem>
#include <memory>

#include "sdk/java/JavaClass.h"
#include "sdk/platform/JsonLinesFile.h"

namespace Sdk::Java {

class DesktopConsentHelper : public JavaClass {
public:
    static constexpr const char* kClass = "com.pelk.module.ump.AndroidGoogleUMPHelper";
    DesktopConsentHelper() : JavaClass(kClass) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;
};

class DesktopPushHelper : public JavaClass {
public:
    static constexpr const char* kClass = "com.pelk.module.push.AndroidPushHelper";
    DesktopPushHelper() : JavaClass(kClass) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;
    const JavaObjectRef& listener() const { return listener_; }

private:
    JavaObjectRef listener_;
};

class DesktopStoreReviewHelper : public JavaClass {
public:
    static constexpr const char* kClass =
        "com.pelk.mox.toolbox.googleplay.review.GoogleStoreReviewHelper";
    explicit DesktopStoreReviewHelper(std::filesystem::path file)
        : JavaClass(kClass), file_(std::make_shared<JsonLinesFile>(std::move(file))) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;

private:
    std::shared_ptr<JsonLinesFile> file_;
};

} // namespace Sdk::Java
