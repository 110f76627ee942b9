#pragma once
// AndroidHelper: the system's reads of device and app values through the engine's Java bridge, and the
// call of the maker's native function "prtStr" (library "app_utils") for the integrity token. Reads are
// cached in static fields for the life of the process, failure values included ("Exception", -1, "Null"),
// as the table of each operation says. Without a Java bridge the engine does not run on Android: the Java
// reads then fail as they would there, and IsRootedOrJB answers false. Main thread only; no locks.
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/java/JavaBridge.h"

class AndroidHelper {
public:
    // The app's version code as decimal text; "Exception" for good once the lookup has failed.
    static std::string GetBuild();
    static std::string GetSystemLanguage();
    static std::string GetNetworkOperatorName();
    // The Android API level; -1 for good once the read has failed; 0 is read again next time.
    static int32_t GetOSVersion();
    // The CPU description; "Null" when the device gives none; empty (tried again) on an error.
    static std::string GetCPUInfo();
    // Errors reach the caller.
    static bool IsRootedOrJB();
    static std::string GetClipboardText();
    // Errors reach the caller. Nothing in the system calls it.
    static std::string GetPushData();
    // The native function's code for the inputs; empty when it gives none. Errors reach the caller.
    static std::string prtStr(uint32_t s, const std::string& u, int32_t l, int64_t t, int64_t st);

    // Forgets the handles and every cached value, as a new process (tests).
    static void Reset();

private:
    static std::shared_ptr<Sdk::Java::JavaBridge> Bridge();
    static Sdk::Java::JavaValue CallUtils(const char* method);
    static void EnsureHandles();
};
