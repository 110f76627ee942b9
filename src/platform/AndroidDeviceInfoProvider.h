#pragma once
// AndroidDeviceInfoProvider: the foundation's device values (BaseUtilities) through the device bridge:
// the Android reads of AndroidHelper, the vibrations of AndroidVibration, and the engine's system
// information for the model and the operating system. The start-up installs it as BaseUtilities'
// device. Main thread only.
#include "src/foundation/DeviceInfoProvider.h"

class AndroidDeviceInfoProvider : public Pelk::Utility::DeviceInfoProvider {
public:
    std::string GetSystemLanguage() override;
    int32_t GetOSVersion() override;
    std::string GetBuild() override;
    std::string GetNetworkOperatorName() override;
    std::string GetClipboardText() override;
    std::string GetCPUInfo() override;
    std::string PrtStr(uint32_t s, const std::string& u, int32_t l, int64_t t, int64_t st) override;
    std::string DeviceModel() override;
    std::string OperatingSystem() override;
    void Vibrate(int32_t milliseconds) override;
};
