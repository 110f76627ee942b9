#pragma once
// Game::Manager::ABManager: the A/B values of this install. Eight built-in keys start at their
// defaults; the cached values from the last launch replace them at Init, the app-platform SDK's remote
// configuration replaces them when it arrives, and entries of the server's dynamic configuration add
// keys. Values and their server query keys are cached in the encrypted preference store, and after
// every change the HTTP layer rebuilds the A/B query parameters, so every request tells the server
// which variant this install runs.
//
// A dynamic entry names the query key its value travels under; only keys starting with "ab_" are
// taken, so server data cannot replace the fixed query parameters of requests. A dynamic entry that
// cannot be read (a version that is not a dotted number) is reported and skipped; the others apply.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/json/Json.h"

namespace Game::Manager {

class ABManager {
public:
    struct Keys {
        static constexpr const char* QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY =
            "QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY";
        static constexpr const char* QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY =
            "QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY";
        static constexpr const char* QV_NOTIFICATION_MINUTES_CONFIG_FOR_RETENTION_KEY =
            "QV_NOTIFICATION_MINUTES_CONFIG_FOR_RETENTION_KEY";
        static constexpr const char* QV_PASSIVE_AD_OPEN_GAME_COUNT =
            "QV_PASSIVE_AD_OPEN_GAME_COUNT";
        static constexpr const char* QV_INNER_GAME_PASSIVE_AD_OPEN_GAME_COUNT =
            "QV_INNER_GAME_PASSIVE_AD_OPEN_GAME_COUNT";
        static constexpr const char* QV_PASSIVE_AD_SECOND_INTERVAL =
            "QV_PASSIVE_AD_SECOND_INTERVAL";
        static constexpr const char* QV_BANNER_OPEN_GAME_COUNT = "QV_BANNER_OPEN_GAME_COUNT";
        static constexpr const char* QV_INNER_GAME_PASSIVE_AD_OPEN_FRUIT_LEVEL =
            "QV_INNER_GAME_PASSIVE_AD_OPEN_FRUIT_LEVEL";
        static constexpr const char* LOCAL_CONFIG = "ZB.WQ.AB.LC";
        static constexpr const char* LOCAL_DYNAMIC_KEY_CONFIG = "ZB.WQ.AB.LDKC";
    };
    // The prefix every query key of a dynamic entry must have.
    static constexpr const char* kDynamicQueryKeyPrefix = "ab_";

    // One A/B entry of the dynamic configuration.
    struct ConfigForABTest {
        std::string key;
        std::string apiKey;
        std::string defaultValue;
        std::string version;
    };

    // Where the services of the A/B start are reached; the start-up installs them. Left empty, the
    // app platform is started through the SDK's own availability check, and the other two do nothing.
    struct Collaborators {
        // AppPlatformHelper::Init, WaitInitFinish, then isAvailable.
        std::function<Engine::Task<bool>()> startAppPlatform{};
        // CrashReportHelper::isAvailable = true.
        std::function<void()> markCrashReportAvailable{};
        // PushNotificationManager::ClearNotification.
        std::function<void()> clearNotification{};
    };
    static void SetCollaborators(Collaborators collaborators);

    // Takes the cached values and rebuilds the query parameters before it returns, then starts the
    // remote configuration in the background.
    static void Init();
    static bool IsFetched() { return state().Fetched; }

    static int32_t GetIntValueForAB(const std::string& key, int32_t defaultValue);
    static bool NotificationEnableForRetention();
    static int32_t PassiveADOpenGameCount();
    static int32_t InnerGamePassiveADOpenGameCount();
    static int32_t PassiveADSecondInterval();
    static int32_t BannerOpenGameCount();
    static int32_t InnerGamePassiveADOpenFruitLevel();

    // The A/B keys reported as query parameters, in order.
    static const std::vector<std::string>& localAllKeys() { return state().localAllKeys; }
    // The key's query key, or the empty text.
    static std::string RetServeQueryStringKey(const std::string& key);
    // The key's value as text, or none when it has none.
    static std::optional<std::string> RetServeQueryStringValue(const std::string& key);

    // Merges the dynamic entries, saves the caches when asked, and rebuilds the query parameters.
    static void RefreshABCommonParams(bool needSave);

    static const Engine::Json& GetABDict() { return state().abDict; }
    static bool HasSavedData();

    // Run once after the remote values arrive, then cleared.
    static void SetFetchedCallback(std::function<void()> callback) {
        state().FetchedCallback = std::move(callback);
    }

    // Sets one key's value and query key in memory, as a dynamic entry would (no value: the key has
    // none). For tools and tests.
    static void SetABEntry(const std::string& key, const std::string& queryKey,
                           std::optional<std::string> value);
    // Back to the state of a new process: the built-in values only.
    static void ResetState();

    // Compares two dotted versions of two to four parts; throws std::invalid_argument for a text of
    // another form. Negative when a is lower.
    static int CompareVersions(const std::string& a, const std::string& b);

private:
    struct State {
        Engine::Json abDict = BuiltInValues();
        std::vector<std::string> localAllKeys = BuiltInKeys();
        Engine::Json dynamicConfigApiKeyDict = Engine::Json::object();
        bool Fetched = false;
        std::function<void()> FetchedCallback;
        float initStartTime = 0;
        Collaborators collaborators;
    };
    static State& state();
    static Engine::Json BuiltInValues();
    static std::vector<std::string> BuiltInKeys();
    static std::string BuiltInQueryKey(const std::string& key);

    static void LoadCaches();
    static Engine::Task<void> StartRemoteConfig();
    static void OnRemoteValues();
    static bool MergeEntry(const std::string& key, const ConfigForABTest& entry);
};

POMVEX_JSON_FIELDS(ABManager::ConfigForABTest, (key, "key"), (apiKey, "api_key"),
                   (defaultValue, "default_value"), (version, "version"))

} // namespace Game::Manager
