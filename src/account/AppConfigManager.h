#pragma once
// Pelk::Global::AppConfigManager: the app configuration, a flat key/value document the game server
// sends over the socket in answer to the device's description. It is cached as JSON in the preference
// store for the next launch and read through typed getters, each with its own answer for a missing
// and for an unreadable value ("reported": the error goes to ExceptionHelper::Handle first).
//
// Getters read a value through its text form: text as it is, a bool as "True" or "False", an integer
// in decimal, a float in its shortest round-trip form, an object or array as its JSON text.
// The numeric getter reports a value that is not a number and answers the caller's default, so an
// odd cached value never breaks the caller (the graphics quality read at the end of start-up).
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "engine/settings/Settings.h"
#include "src/foundation/Singleton.h"

namespace Pelk::Global {

class AppConfigManager : public Pelk::Utility::Singleton<AppConfigManager> {
public:
    struct Keys {
        static constexpr const char* APP_CONFIG_SAVE_KEY = "YT.WQ.ACM.ACK";
        static constexpr const char* APP_CONFIG_HAVE_SENT_WQ_GROUP_COUNT_SAVE_KEY =
            "YT.WQ.ACM.ACHSWGCSK";
        static constexpr const char* APP_CONFIG_HAVE_SENT_CAPP_COUNT_SAVE_KEY =
            "YT.WQ.ACM.ACHSCCSK";
        static constexpr const char* SKIN_MENU_ENABLE_KEY = "skin_enable";
        static constexpr const char* STAGE_ENTER_ENABLE_KEY = "stage_enter_ad_enable";
        static constexpr const char* SCORING_STAGE_LEVEL_KEY = "scoring_stage_level";
    };
    // The setting that holds the built-in "jmo", the number the server mixes into the integrity token.
    static constexpr const char* kJmoSetting = "jmo";

    // Where the services this configuration feeds are reached; the start-up installs them. Left
    // empty, the event is not sent and the consent-wait flag is not set.
    struct Collaborators {
        // Tracker::SendTrackServerLog(eventName, label) without extras.
        std::function<void(const std::string& eventName, const std::string& label)>
            sendTrackServerLog{};
        // AppInitHelper::NeedAwaitGDPR = value.
        std::function<void(bool)> setNeedAwaitGDPR{};
        // The current language's code (LocalizationManager), for GetI18nText; empty: English.
        std::function<std::string()> currentLanguageCode{};
    };
    static void SetCollaborators(Collaborators collaborators);
    // Takes the built-in "jmo" from the settings.
    static void UseSettings(const Engine::Settings& settings);

    AppConfigManager();

    // ---- fetching ----
    Engine::Task<void> DidFinishLaunchAsyncIfNeeded();
    // Sends the device description (with infoDict's entries on top) and takes the reply. A reply
    // without data or with no entries fails with the no-response error; a server error keeps the
    // current configuration and ends without error. timeout is not used.
    Engine::Task<void> FetchAsync(std::optional<std::map<std::string, std::string>> infoDict = {},
                                  int32_t timeout = 0);
    void FetchWithData(std::optional<std::map<std::string, std::string>> infoDict);
    void ResetAll() {}

    // ---- generic getters ----
    std::optional<Engine::Json> TryGetValue(const std::string& key) const;
    bool ContainKey(const std::string& key) const { return configs.contains(key); }
    std::optional<std::string> TryGetStringValue(const std::string& key) const;
    // "true" or "false" in any case, white space around ignored; anything else is reported and gives
    // defaultValue; a missing key reads as defaultValue.
    bool TryGetBooleanValue(const std::string& key, bool defaultValue) const;
    // None when the key is missing. A value that is not a number is reported and gives
    // defaultOnError (none in the one-argument form).
    std::optional<double> TryGetNumValue(const std::string& key) const;
    std::optional<double> TryGetNumValue(const std::string& key, double defaultOnError) const;
    // The value as a 32-bit integer: missing gives 0; an integer that fits; a float rounded half to
    // even; a bool 1 or 0; a decimal text. Anything else gives defaultValue, not reported.
    int32_t TryGetIntValue(const std::string& key, int32_t defaultValue) const;

    // ---- named getters and setters ----
    static bool WQMS();
    void SetWQMS(bool wqms);
    bool NeedSM() const;
    void SetSafeMode(bool isSM);
    bool NeedBannerEnable() const;
    bool UpgradeFruitNeedBoom() const;
    bool StageEnterADEnable() const;
    bool SkinMenuEnable() const;
    int32_t ScoringStageLevel() const;
    // "jmo" only when held as a 32-bit integer. Numbers read from JSON are held as 64-bit values and
    // never are, so the built-in value applies.
    int32_t Jmo() const;
    int32_t WorldLeaderboardItemsCount() const;
    // "ip_list" split at every ",", empty pieces kept, nothing trimmed; missing or empty: no entries.
    static std::vector<std::string> IPsList();
    // Sets "ip_list" in memory (not stored).
    void SetIPList(std::string value);
    int32_t RoomIDLength() const;
    // The text of key in the "i18n_text" table, in the current language when the table has it, else
    // in English; none when there is none.
    std::optional<std::string> GetI18nText(const std::string& key) const;

    const std::map<std::string, Engine::Json>& Configs() const { return configs; }

    // The text form a getter reads a value through.
    static std::string TextForm(const Engine::Json& value);

private:
    bool BoolGetter(const std::string& key, const char* missingText, bool unreadable) const;
    // The value of `key` read as a number; none when it is missing, `onError` when it is no number.
    std::optional<double> NumGetter(const std::string& key, std::optional<double> onError) const;
    void LoadCachedCopy();

    std::map<std::string, Engine::Json> configs;
};

} // namespace Pelk::Global
