/*
 * Reads device values through the Java bridge and a native library, and keeps several of them in
 * one process-wide State. Methods that need the player class or the activity call EnsureHandles
 * first; the others go through CallUtils to a static Java method. In the cached fields an empty
 * string or zero means "not read yet", so what a failure stores decides whether the next call
 * tries again.
 */
#include "src/platform/AndroidHelper.h"

#include <cstdlib>
#include <stdexcept>

#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"

using Sdk::Java::As;
using Sdk::Java::JavaArgs;
using Sdk::Java::JavaBridge;
using Sdk::Java::JavaClass;
using Sdk::Java::JavaObjectRef;

namespace {

using Pelk::Global::ExceptionHelper;

struct State {
    bool handlesMade = false;
    std::shared_ptr<JavaClass> playerClass;
    JavaObjectRef currentActivity;
    std::string langStr;
    std::string ac;
    std::string cpuinfo;
    int32_t osVersion = 0;
    std::string buildStr;
    bool prtStrResolved = false;
    std::shared_ptr<Sdk::Native::AppUtilsLibrary> appUtils;
};

State& state() {
    static State instance;
    return instance;
}

JavaObjectRef Object(const Sdk::Java::JavaValue& value) { return As<JavaObjectRef>(value); }

// Turns a null Java object into an exception, so a chain of calls stops at the first missing link
// and ends in the caller's catch.
JavaObjectRef Required(const Sdk::Java::JavaValue& value, const char* what) {
    JavaObjectRef object = Object(value);
    if (!object) throw Sdk::Java::JavaException("java.lang.NullPointerException", what);
    return object;
}

} // namespace

std::shared_ptr<JavaBridge> AndroidHelper::Bridge() { return Sdk::Services::Current().java; }

// Replacing the whole State drops the handles, the cached values and the native library together,
// so each is looked up again on next use.
void AndroidHelper::Reset() { state() = State{}; }

void AndroidHelper::EnsureHandles() {
    State& s = state();
    if (s.handlesMade) return;
    // Set before the attempt, so a failed lookup is not repeated until Reset.
    s.handlesMade = true;
    // Made once, when the class is first used; a device without the player class keeps none.
    try {
        if (auto bridge = Bridge()) {
            s.playerClass = bridge->FindClass(JavaBridge::kPlayerClass);
            s.currentActivity = Object(s.playerClass->GetStatic("currentActivity"));
        }
    } catch (const std::exception&) {
        // The player class may already be stored when reading the activity throws; it is kept, and
        // GetBuild can still use it.
        s.currentActivity = nullptr;
    }
}

Sdk::Java::JavaValue AndroidHelper::CallUtils(const char* method) {
    auto bridge = Bridge();
    if (!bridge)
        throw Sdk::Java::JavaException("java.lang.UnsatisfiedLinkError",
                                       "no Java runtime on this device");
    return bridge->FindClass(JavaBridge::kUtilsClass)->CallStatic(method, {});
}

std::string AndroidHelper::GetBuild() {
    EnsureHandles();
    State& s = state();
    if (!s.buildStr.empty()) return s.buildStr;
    try {
        if (!s.playerClass)
            throw Sdk::Java::JavaException("java.lang.ClassNotFoundException",
                                           JavaBridge::kPlayerClass);
        JavaObjectRef activity =
            Required(s.playerClass->GetStatic("currentActivity"), "currentActivity");
        JavaObjectRef packageManager =
            Required(activity->Call("getPackageManager", {}), "getPackageManager");
        const std::string packageName = As<std::string>(activity->Call("getPackageName", {}));
        JavaObjectRef info = Required(
            packageManager->Call("getPackageInfo", {packageName, int32_t{0}}), "getPackageInfo");
        s.buildStr = std::to_string(As<int64_t>(info->Get("versionCode")));
    } catch (const std::exception&) {
        // This text is not empty, so it is cached like a real version code and the read is not
        // tried again.
        s.buildStr = "Exception";
    }
    return s.buildStr;
}

std::string AndroidHelper::GetSystemLanguage() {
    State& s = state();
    if (!s.langStr.empty()) return s.langStr;
    try {
        s.langStr = As<std::string>(CallUtils("GetSystemPreferLanguage"));
    } catch (const std::exception&) {
        ExceptionHelper::Handle(std::current_exception(),
                                ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
    }
    // After a failure langStr is still empty, so the next call asks Java again and reports again
    // if that fails too.
    return s.langStr;
}

std::string AndroidHelper::GetNetworkOperatorName() {
    EnsureHandles();
    State& s = state();
    if (!s.ac.empty()) return s.ac;
    if (!s.currentActivity) return {};
    try {
        JavaObjectRef telephony =
            Required(s.currentActivity->Call("getSystemService", {std::string("phone")}), "phone");
        s.ac = As<std::string>(telephony->Call("getNetworkOperatorName", {}));
    } catch (const std::exception&) {
        ExceptionHelper::Handle(std::current_exception());
        return {};
    }
    return s.ac;
}

int32_t AndroidHelper::GetOSVersion() {
    State& s = state();
    if (s.osVersion != 0) return s.osVersion;
    try {
        s.osVersion = As<int32_t>(CallUtils("GetAndroidVersion"));
    } catch (const std::exception&) {
        // Being non-zero, -1 is cached: the failure is reported once and later calls return -1
        // without asking Java.
        s.osVersion = -1;
        ExceptionHelper::Handle(std::current_exception());
    }
    return s.osVersion;
}

std::string AndroidHelper::GetCPUInfo() {
    State& s = state();
    if (!s.cpuinfo.empty()) return s.cpuinfo;
    try {
        const std::string answer = As<std::string>(CallUtils("GetCPUInfo"));
        // "Null" stands in for an empty answer so that the check above finds a cached value. An
        // exception stores nothing, and the next call retries.
        s.cpuinfo = answer.empty() ? "Null" : answer;
    } catch (const std::exception&) {
        return {};
    }
    return s.cpuinfo;
}

bool AndroidHelper::IsRootedOrJB() {
    // Without a bridge the answer is false, but an exception from the Java call itself reaches the
    // caller.
    if (!Bridge()) return false;
    return As<bool>(CallUtils("isRooted"));
}

std::string AndroidHelper::GetClipboardText() {
    try {
        return As<std::string>(CallUtils("GetClipboardText"));
    } catch (const std::exception&) {
        return {};
    }
}

std::string AndroidHelper::GetPushData() {
    EnsureHandles();
    State& s = state();
    if (!s.currentActivity) return {};
    return As<std::string>(s.currentActivity->Call("ParsePush", {}));
}

std::string AndroidHelper::prtStr(uint32_t s, const std::string& u, int32_t l, int64_t t,
                                  int64_t st) {
    State& state_ = state();
    // The lookup happens once and a null result is remembered as well, so a library that appears
    // later is not noticed until Reset.
    if (!state_.prtStrResolved) {
        state_.appUtils = Sdk::Services::Current().appUtils;
        state_.prtStrResolved = true;
    }
    if (!state_.appUtils) throw std::runtime_error("the native library app_utils is not loaded");
    char* code = state_.appUtils->prtStr(s, u.c_str(), l, t, st);
    if (code == nullptr) return {};
    // The returned buffer belongs to this method and is released with free, so the text is copied
    // out first.
    std::string copy(code);
    std::free(code);
    return copy;
}
