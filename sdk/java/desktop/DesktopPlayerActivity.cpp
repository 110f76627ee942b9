/*
 * Models the chain of objects a caller walks from the player class to app details and system
 * services. The static field currentActivity gives the activity, getPackageManager leads on to
 * getPackageInfo and its versionCode field, and getSystemService gives telephony or the vibrator.
 * Each class answers the few names it knows and passes the rest to its base. The values are fixed
 * at construction.
 */
#include "sdk/java/desktop/DesktopPlayerActivity.h"

#include "sdk/java/JavaBridge.h"

namespace Sdk::Java {

namespace {

class PackageInfo : public JavaObject {
public:
    explicit PackageInfo(int32_t versionCode)
        : JavaObject("android.content.pm.PackageInfo"), versionCode_(versionCode) {}
    JavaValue Get(const std::string& field) override {
        if (field == "versionCode") return versionCode_;
        return JavaObject::Get(field);
    }

private:
    int32_t versionCode_;
};

class PackageManager : public JavaObject {
public:
    PackageManager(std::string packageName, int32_t versionCode)
        : JavaObject("android.content.pm.PackageManager"),
          packageName_(std::move(packageName)),
          versionCode_(versionCode) {}
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getPackageInfo" && args.size() == 2) {
            // Just the app's own package is known; another name throws, with that name as the
            // message, as for a package that isn't installed.
            if (As<std::string>(args[0]) != packageName_)
                throw JavaException("android.content.pm.PackageManager$NameNotFoundException",
                                    As<std::string>(args[0]));
            // The second argument, the flags, must be present for the call to match but its value
            // is not read.
            return JavaObjectRef(std::make_shared<PackageInfo>(versionCode_));
        }
        return JavaObject::Call(method, args);
    }

private:
    std::string packageName_;
    int32_t versionCode_;
};

class TelephonyManager : public JavaObject {
public:
    TelephonyManager() : JavaObject("android.telephony.TelephonyManager") {}
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getNetworkOperatorName" && args.empty()) return std::string();
        return JavaObject::Call(method, args);
    }
};

class Activity : public JavaObject {
public:
    // Members are initialised in declaration order, so options_ must stay declared first:
    // packageManager_ reads the name and version from it, after the parameter has been moved from.
    explicit Activity(DesktopActivityOptions options)
        : JavaObject(JavaBridge::kPlayerClass),
          options_(std::move(options)),
          packageManager_(
              std::make_shared<PackageManager>(options_.packageName, options_.versionCode)),
          telephony_(std::make_shared<TelephonyManager>()) {}

    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getPackageName" && args.empty()) return options_.packageName;
        // The managers are built once, so repeated calls give the same object.
        if (method == "getPackageManager" && args.empty()) return packageManager_;
        if (method == "ParsePush" && args.empty()) return JavaNull{};
        if (method == "getSystemService" && args.size() == 1) {
            const std::string name = As<std::string>(args[0]);
            if (name == "phone") return telephony_;
            if (name == "vibrator") return options_.vibrator;
            // An unknown service name gives null rather than an exception, as on the platform, so
            // callers must check the result.
            return JavaNull{};
        }
        return JavaObject::Call(method, args);
    }

private:
    DesktopActivityOptions options_;
    JavaObjectRef packageManager_;
    JavaObjectRef telephony_;
};

} // namespace

// The activity is created here once, and each read of currentActivity shares it.
DesktopPlayerActivity::DesktopPlayerActivity(DesktopActivityOptions options)
    : JavaClass(JavaBridge::kPlayerClass),
      activity_(std::make_shared<Activity>(std::move(options))) {}

JavaValue DesktopPlayerActivity::GetStatic(const std::string& field) {
    if (field == "currentActivity") return activity_;
    return JavaClass::GetStatic(field);
}

} // namespace Sdk::Java
