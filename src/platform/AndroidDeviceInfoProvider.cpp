/*
 * Answers each device query with a direct forward and keeps no state of its own, so caching and
 * failure handling are those of the helper it calls. The system language, for instance, is
 * remembered by AndroidHelper once a non-empty value is read, while the clipboard is read anew on
 * each call. PrtStr can throw, since AndroidHelper::prtStr does so without its native library and
 * nothing here catches it.
 */
#include "src/platform/AndroidDeviceInfoProvider.h"

#include "engine/app/SystemInfo.h"
#include "src/platform/AndroidHelper.h"
#include "src/platform/AndroidVibration.h"

std::string AndroidDeviceInfoProvider::GetSystemLanguage() {
    return AndroidHelper::GetSystemLanguage();
}
int32_t AndroidDeviceInfoProvider::GetOSVersion() { return AndroidHelper::GetOSVersion(); }
std::string AndroidDeviceInfoProvider::GetBuild() { return AndroidHelper::GetBuild(); }
std::string AndroidDeviceInfoProvider::GetNetworkOperatorName() {
    return AndroidHelper::GetNetworkOperatorName();
}
std::string AndroidDeviceInfoProvider::GetClipboardText() {
    return AndroidHelper::GetClipboardText();
}
std::string AndroidDeviceInfoProvider::GetCPUInfo() { return AndroidHelper::GetCPUInfo(); }

std::string AndroidDeviceInfoProvider::PrtStr(uint32_t s, const std::string& u, int32_t l,
                                              int64_t t, int64_t st) {
    return AndroidHelper::prtStr(s, u, l, t, st);
}

std::string AndroidDeviceInfoProvider::DeviceModel() { return Engine::SystemInfo::deviceModel(); }
std::string AndroidDeviceInfoProvider::OperatingSystem() {
    return Engine::SystemInfo::operatingSystem();
}

void AndroidDeviceInfoProvider::Vibrate(int32_t milliseconds) {
    Pelk::Mobile::Android::AndroidVibration::Vibrate(milliseconds, -1, false);
}
