#pragma once
// Pelk::Utility::BaseUtilities: where the system gets the current time, the app's and the device's
// descriptive values (the common query parameters of requests), the install id and the integrity
// token. Values from services above the foundation (server time, device id, app configuration,
// consent, deep links) and from the device bridge come through Sources, which those services set at
// start-up. All operations are static; main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Math.h"
#include "engine/json/Json.h"
#include "src/foundation/DeviceInfoProvider.h"
#include "src/foundation/SaveKey.h"

class DeviceInfoUtils;

namespace Pelk::Utility {

// A local calendar date and time of day.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};

class BaseUtilities {
public:
    struct SaveModel {
        std::map<std::string, int32_t> spotLightIndexIDDict;
    };

    struct Keys {
        static constexpr const char* INSTALL_ID_KEY = "YT.WQ.BU.IIK";
        static constexpr const char* LAST_VERSION_VALUE_KEY = "YT.WQ.BU.LVVK";
        static constexpr const char* CURRENT_VERSION_VALUE_KEY = "YT.WQ.BU.CVVK";
    };

    // Where the values of other services come from. A member left empty keeps its default.
    struct Sources {
        // The device clock, UTC milliseconds since 1970 (default: the system clock).
        std::function<int64_t()> clientMilliseconds{};
        // Server time (TimeCorrectionManager::CurrentServerTimestamp; default: the device clock, which
        // is what server time is before the first synchronisation).
        std::function<int64_t()> serverMilliseconds{};
        // The device id (UDIDManager::UDID; default: none yet).
        std::function<std::string()> deviceId{};
        // Whether the advertising id may be used (AppInitHelper::UseIDFAAvailable; default: no).
        std::function<bool()> useIDFAAvailable{};
        // The app configuration's "jmo" (AppConfigManager::Jmo, whose built-in value is the setting
        // "jmo"; default 0, that setting's shipped value).
        std::function<int32_t()> jmo{};
        // The deep-link service (OpenUrlManager::SendOpenUrlEvent; default: the link goes nowhere).
        std::function<void(const std::string& openUrl)> sendOpenUrlEvent{};
        // The device bridge (default: a device without one; the start-up installs AndroidDeviceInfoProvider).
        std::shared_ptr<DeviceInfoProvider> device{};
        // Opens an address with the platform's handler (mail drafts; default: the address goes nowhere).
        std::function<void(const std::string& url)> openUrl{};
    };
    static void SetSources(Sources sources);

    static inline bool logResult = false;
    static const ::Game::Save::SaveKey<SaveModel> saveKey;
    static inline int32_t ConvertRate = 100;
    static inline int32_t PositionConvertRate = 1000;

    // The app's package identifier and product name. The desktop engine has no package of its own,
    // so these are the app's published names.
    static constexpr const char* kPackageIdentifier = "com.pomvex.merge";
    static constexpr const char* kProductName = "Pomvex Merge";

    // Values of the common query parameters.
    static std::string AppId() { return kPackageIdentifier; }
    static std::string CommonParamAppName() { return "PomvexMerge"; }
    static std::string GetVersionName();
    static std::string GetSystemPreferedLanguages();
    static std::string GetPhoneType() { return "android"; }
    static std::string GetModel();
    static std::string GetDeviceType() { return "android"; }
    static std::string GetOSN();
    static std::string GetOSV();
    static std::string Channel() { return "Google Play"; }
    static std::string GetBuildVersion();
    static std::string GetResolution();
    static std::string GetInstallId();
    static std::string GetNetworkType();
    // The standard offset of the local zone in hours: whole hours, plus ".5" for a further half hour.
    static std::string GetTimeZone();
    static std::string GetCarrier() { return {}; }
    static std::string GetCarrierCode() { return {}; }
    static std::string GetIDFA() { return {}; }
    // Whether the advertising id may be used (the consent step's answer; no until it is installed).
    static bool UseIDFAAvailable();
    // The integrity token ("jms", code) for the time stamp ts, or none without a device id or code.
    static std::optional<std::pair<std::string, std::string>> JiaMuSi(int64_t ts);
    static std::string GetXCode(uint32_t s, const std::string& u, int32_t l, int64_t t, int64_t st);

    // Time.
    static int64_t GetMillisecondTimestamp();
    static int64_t GetClientMillisecondTimestamp();
    // Server time in whole seconds; from 19 January 2038 on it stays at the largest 32-bit value.
    static int32_t GetSecondTimestamp();
    // The local date and time of an instant, with the zone's offset in force at that instant.
    static LocalDateTime UtcTimeStampToLocalDateTime(int64_t unixMillisecondTime);
    static LocalDateTime GetCurrentZoneDateTime(int64_t timestamp);
    // The instant of a local date and time, in milliseconds since 1970.
    static int64_t DateTimeTimestamp(const LocalDateTime& datetime);

    // Other values.
    static std::string AppName() { return kProductName; }
    static std::string GetClipboardText();
    static std::string GetLangBeforeUnderline();
    static std::string GetSystemCountry();

    // Fixed answers on this platform.
    static bool IDFAIsNotDetermined() { return false; }
    static bool IsATTrackingAuthorized() { return true; }
    static std::string GetKeyChainValue(const std::string& /*key*/) { return {}; }
    static void SaveKeyChainValue(const std::string& /*key*/, const std::string& /*value*/) {}
    static void RemoveKeyChainValue(const std::string& /*key*/) {}
    static int GetInstalledCommonAppCount() { return 0; }
    static std::vector<std::string> GetInstalledCommonAppStringArray() { return {}; }
    static void JudgeSpotlightIndex() {}
    static void LogResult(const std::string& /*logStr*/) {}

    // One vibration of the given length while the player's vibration switch is on.
    static void VibrateLight(int32_t milliseconds);
    static void VibrateMedium(int32_t milliseconds);
    static void VibrateHeavy(int32_t milliseconds);

    // Waits for task, then calls completeAction; a failed task fails the result and skips the action.
    static Engine::Task<void> UpdateProgressWhenDone(Engine::Task<void> task,
                                                     std::function<void()> completeAction);

    // Hands the deep link to the app's store page to the deep-link service.
    static void GoToCurrentAppStore();
    static std::string StorePageAddress();
    // Opens a mail draft: the five arguments fill their places of the mailto address as they are, and
    // the address is normalised as an absolute URI (see NormaliseUri).
    static void SendEmail(const std::string& toEmail, const std::string& subject,
                          const std::string& cc, const std::string& bcc, const std::string& body);
    static std::string MailToAddress(const std::string& toEmail, const std::string& subject,
                                     const std::string& cc, const std::string& bcc,
                                     const std::string& body);
    // A new random UUID, 36 lower-case characters with hyphens.
    static std::string UUID();
    static std::string UUIDForNewGameID();
    // Nearest integer, halves away from zero (saturating at the 32-bit range).
    static int32_t RoundToInt(float value);
    static Engine::Color ColorOverlay(Engine::Color childColor, Engine::Color parentColor,
                                      float childPercentage);
    static bool IsPhoneType();
    static void IncreaseConvertRate();
    static void IncreasePositionConvertRate();

    // RFC 3986 percent-encoding: every byte outside the unreserved characters as %XX.
    static std::string PercentEncode(const std::string& text);
    // The text as an absolute URI holds it: every byte that a URI may not hold (space, control
    // characters, non-ASCII bytes, and " < > \ ^ ` { | }) as %XX, and a "%" that starts no %XX
    // escape as %25; reserved characters such as "@", ",", "?" and "&" stay.
    static std::string NormaliseUri(const std::string& text);

private:
    // The device-description map reads the CPU description from the same bridge.
    friend class ::DeviceInfoUtils;
    static const Sources& sources();
};

POMVEX_JSON_FIELDS(BaseUtilities::SaveModel, (spotLightIndexIDDict, "spotLightIndexIDDict"))

} // namespace Pelk::Utility
