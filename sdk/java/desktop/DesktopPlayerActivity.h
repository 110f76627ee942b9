#pragma once
// Sdk::Java::DesktopPlayerActivity: the engine player's main class with its static field
// "currentActivity" (stands in for the app's Android activity on this platform). The activity answers
// "getPackageName" (the app's package), "getPackageManager" (whose "getPackageInfo(name, 0)" gives an
// object with the field "versionCode"), "getSystemService" for "phone" (a telephony manager whose
// "getNetworkOperatorName" is empty: no carrier on a desktop) and "vibrator" (the vibrator given), and
// "ParsePush" (null: the desktop is never opened by a push). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/java/JavaClass.h"

namespace Sdk::Java {

struct DesktopActivityOptions {
    std::string packageName = "com.pomvex.merge";
    int32_t versionCode = 1;
    JavaObjectRef vibrator{}; // null: the activity has no vibrator service
};

class DesktopPlayerActivity : public JavaClass {
public:
    explicit DesktopPlayerActivity(DesktopActivityOptions options);
    JavaValue GetStatic(const std::string& field) override;

private:
    JavaObjectRef activity_;
};

} // namespace Sdk::Java
