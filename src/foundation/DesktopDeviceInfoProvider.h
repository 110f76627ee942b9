#pragma once
// Pelk::Utility::DesktopDeviceInfoProvider: the device values on the Linux desktop, read from the
// machine: the locale environment for the preferred languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// uname and /sys for the model and system, /proc/cpuinfo for the CPU. The values that a phone's bridge
// has and a desktop has not answer as on a device without them: API level 0, no network operator, an
// empty clipboard, and no integrity code (no native library on this machine, so requests carry no
// token). Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "src/foundation/DeviceInfoProvider.h"

namespace Pelk::Utility {

class DesktopDeviceInfoProvider : public DeviceInfoProvider {
public:
    // Reads environment variables; empty means the process environment.
    using Environment = std::function<std::optional<std::string>(const char* name)>;
    // versionCode: the app's version code, which the engine's application values give.
    explicit DesktopDeviceInfoProvider(std::string versionCode = "1", Environment environment = {});

    std::string GetSystemLanguage() override;
    int32_t GetOSVersion() override { return 0; }
    std::string GetBuild() override { return versionCode_; }
    std::string GetNetworkOperatorName() override { return {}; }
    std::string GetClipboardText() override { return {}; }
    std::string GetCPUInfo() override;
    std::string PrtStr(uint32_t, const std::string&, int32_t, int64_t, int64_t) override {
        return {};
    }
    std::string DeviceModel() override;
    std::string OperatingSystem() override;

    // A POSIX locale name as a language tag: "pt_BR.UTF-8" gives "pt-BR", "C" and "POSIX" give none.
    static std::optional<std::string> LanguageTag(const std::string& locale);

private:
    std::optional<std::string> Env(const char* name) const;

    std::string versionCode_;
    Environment environment_;
};

} // namespace Pelk::Utility
