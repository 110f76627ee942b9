#pragma once
// Pelk::Utility::DeviceInfoProvider: the device and app values that come from the Android side of a
// phone (the device bridge) and the engine's system information, and the vibrator. The platform's
// bridge (AndroidDeviceInfoProvider) is installed at start-up; until then BaseUtilities answers as a
// device without a bridge: empty texts, API level 0, no integrity code and no vibration. BaseUtilities
// reads every such value through the provider installed. Main thread only.
#include <cstdint>
#include <string>

namespace Pelk::Utility {

class DeviceInfoProvider {
public:
    virtual ~DeviceInfoProvider() = default;

    // The preferred languages, most preferred first, joined by "," ("de-DE,en-US").
    virtual std::string GetSystemLanguage() = 0;
    // The Android API level; 0 where there is none.
    virtual int32_t GetOSVersion() = 0;
    // The app's version code as decimal text.
    virtual std::string GetBuild() = 0;
    // The telephony network operator's name; empty without one.
    virtual std::string GetNetworkOperatorName() = 0;
    virtual std::string GetClipboardText() = 0;
    // The CPU description.
    virtual std::string GetCPUInfo() = 0;
    // The code of the integrity token from the maker's native function; empty when it gives none.
    // May throw: the token's caller reports the error and sends no token.
    virtual std::string PrtStr(uint32_t s, const std::string& u, int32_t l, int64_t t,
                               int64_t st) = 0;
    // The engine's system information: the device model and the operating-system description.
    virtual std::string DeviceModel() = 0;
    virtual std::string OperatingSystem() = 0;
    // One vibration of the given length at the full amplitude the device allows, through the rate-limited
    // haptics path; a device without a vibrator does nothing.
    virtual void Vibrate(int32_t /*milliseconds*/) {}
};

} // namespace Pelk::Utility
